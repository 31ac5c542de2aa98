#include "music/form/catalogue_bars.h"

#include <memory>

#include "music/form/base_form.h"
#include "music/string/string_table.h"

namespace CatalogueBars {

bool InitializeHeader(Kwd::Ui::Controls::Header* header, const Kwd::Base::String& title, int playerAction,
                      int basketAction, Kwd::Ui::IActionEventListener& listener)
{
    Kwd::Graphics::Bitmap* basket = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    if (basket == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return false;
    }
    if (header == nullptr) {
        return true;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*header, playerAction);
    }
    Kwd::Ui::Controls::ButtonItem basketButton;
    basketButton.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, basketAction);
    basketButton.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, basket);
    header->SetButton(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT, basketButton);
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(title);
    header->AddActionEventListener(listener);
    return true;
}

void InitializeFooter(Kwd::Ui::Controls::Footer* footer, std::span<const StoreFormParts::FooterEntry> items,
                      BaseForm& form, Kwd::Ui::IActionEventListener& listener)
{
    if (footer == nullptr) {
        return;
    }
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    StoreFormParts::AddFooterItems(*footer, items);
    footer->AddActionEventListener(listener);
    footer->SetBackButton();
    // The picks wait for the list.
    EnablePicks(footer, false);
    form.SetFormBackEventListener(&form);
}

void EnablePicks(Kwd::Ui::Controls::Footer* footer, bool enabled)
{
    if (footer != nullptr) {
        footer->SetItemEnabled(1, enabled);
        footer->SetItemEnabled(2, enabled);
    }
}

bool AddSearchEntry(BaseForm& form, Kwd::Ui::ITouchEventListener& listener, Kwd::Ui::Controls::SearchBar*& bar,
                    Kwd::Ui::Controls::Panel*& touch)
{
    const Kwd::Graphics::Rectangle area(0, 0, 480, kSearchEntryHeight);
    auto entry = std::make_unique<Kwd::Ui::Controls::SearchBar>();
    if (IsFailed(entry->Construct(area, true, Kwd::Ui::KEYPAD_ACTION_SEARCH))) {
        return false;
    }
    entry->SetGuideText(StringTable::Text(L"STR_SEARCHIN_MELVORA"));
    if (IsFailed(form.AddControl(*entry))) {
        return false;
    }
    bar = entry.release();
    auto panel = std::make_unique<Kwd::Ui::Controls::Panel>();
    if (IsFailed(panel->Construct(area))) {
        return false;
    }
    panel->AddTouchEventListener(listener);
    if (IsFailed(form.AddControl(*panel))) {
        return false;
    }
    touch = panel.release();
    return true;
}

bool OnSearchEntry(const Kwd::Graphics::Point& point)
{
    // Compared unsigned, as the entry's own test: a y above the panel is far out of it.
    return static_cast<unsigned>(point.y) <= static_cast<unsigned>(kSearchEntryHeight);
}

}  // namespace CatalogueBars
