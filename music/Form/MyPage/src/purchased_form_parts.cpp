#include "music/form/purchased_form_parts.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/form/base_form.h"
#include "music/form/store_form_parts.h"
#include "music/string/string_table.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace PurchasedFormParts {

namespace {

const Color kPurchasedGrey(187, 187, 187);
const Color kPurchasedWhite(255, 255, 255);
constexpr PopupType kPurchasedClosePopup = 1;

}  // namespace

void InitializeHeader(Kwd::Ui::Controls::Header* header, const String& title, Kwd::Ui::IActionEventListener& listener)
{
    if (header == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(title);
    header->AddActionEventListener(listener);
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*header, kActionPlayer);
    }
}

void InitializeFooter(Kwd::Ui::Controls::Footer* footer, BaseForm& form, Kwd::Ui::IActionEventListener& listener,
                      int sortAction)
{
    if (footer == nullptr) {
        return;
    }
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    footer->AddActionEventListener(listener);
    if (sortAction > 0) {
        const StoreFormParts::FooterEntry items[] = {{sortAction, L"STR_LIST_BY"}};
        StoreFormParts::AddFooterItems(*footer, items);
    }
    footer->SetBackButton();
    form.SetFormBackEventListener(&form);
    footer->Invalidate(false);
}

Kwd::Ui::Controls::ListView* CreateListView(BaseForm& form, Kwd::Ui::Controls::IListViewItemProvider& provider,
                                            Kwd::Ui::Controls::IListViewItemEventListener& listener)
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return nullptr;
    }
    list->SetTextOfEmptyList(String());
    list->SetItemProvider(provider);
    list->AddListViewItemEventListener(listener);
    Kwd::Ui::Controls::ListView* view = list.release();
    if (IsFailed(form.AddControl(*view))) {
        delete view;
        return nullptr;
    }
    return view;
}

void AddRowTexts(Kwd::Ui::Controls::CustomItem& item, const String& first, const String& second, bool lifted)
{
    const int lift = lifted ? 5 : 0;
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item.AddElement(Rectangle(114, 12 - lift, 284, 40), ELEMENT_FIRST_LINE, first, 38, system, system, system, true);
    item.AddElement(Rectangle(114, 52 - lift, 284, 32), ELEMENT_SECOND_LINE, second, 32, kPurchasedGrey,
                    kPurchasedWhite, kPurchasedGrey, true);
}

void DrawBottomBar(Kwd::Ui::Controls::Form& form)
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(form.GetCanvasN());
    const Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (canvas && bar != nullptr) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
}

void ShowDownloadError(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener)
{
    String text = StringTable::Text(L"STR_DOWNLOAD_ERROR");
    text.Append(L", ");
    text.Append(StringTable::Text(L"STR_TRY_AGAIN"));
    StoreFormParts::ShowPopup(form, listener, kDownloadErrorPopup, text, kPurchasedClosePopup);
}

}  // namespace PurchasedFormParts
