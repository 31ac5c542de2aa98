#include "music/form/base_tab_form.h"

#include <array>

#include "kwd/ui/controls/header_footer.h"
#include "music/form/form_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"

namespace {

struct Tab {
    const wchar_t* normal;
    const wchar_t* pressed;
    const wchar_t* text;
};

constexpr std::array<Tab, 4> kTabs = {{
    {L"RES_COMMON_IMAGE_TAB_FEATURED_NORMAL", L"RES_COMMON_IMAGE_TAB_FEATURED_PRESS", L"STR_FEATURED_ABB"},
    {L"RES_COMMON_IMAGE_TAB_CATEGORIES_NORMAL", L"RES_COMMON_IMAGE_TAB_CATEGORIES_PRESS", L"STR_GENRES_ABB"},
    {L"RES_COMMON_IMAGE_TAB_MY_MUSIC_NORMAL", L"RES_COMMON_IMAGE_TAB_MY_MUSIC_PRESS", L"STR_PLAYLISTS_ABB"},
    {L"RES_COMMON_IMAGE_TAB_MY_PAGE_NORMAL", L"RES_COMMON_IMAGE_TAB_MY_PAGE_PRESS", L"STR_MY_PAGE_ABB"},
}};

Kwd::Graphics::Bitmap* Picture(const wchar_t* id)
{
    return ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(Kwd::Base::String(id)) : nullptr;
}

Kwd::Base::String Text(const wchar_t* id)
{
    return StringTable::ms_this != nullptr ? StringTable::ms_this->GetString(Kwd::Base::String(id))
                                           : Kwd::Base::String(id);
}

}  // namespace

Kwd::result BaseTabForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    std::array<std::array<Kwd::Graphics::Bitmap*, 2>, 4> pictures{};
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        pictures[i] = {Picture(kTabs[i].normal), Picture(kTabs[i].pressed)};
        if (pictures[i][0] == nullptr || pictures[i][1] == nullptr) {
            return Kwd::E_FAILURE;
        }
    }
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return Kwd::E_SUCCESS;
    }
    // The platform's tab footer.
    footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_TAB);
    footer->AddActionEventListener(*this);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        Kwd::Ui::Controls::FooterItem item;
        item.Construct(kFirstTabAction + static_cast<int>(i));
        item.SetIcon(Kwd::Ui::Controls::FOOTER_ITEM_STATUS_NORMAL, pictures[i][0]);
        item.SetIcon(Kwd::Ui::Controls::FOOTER_ITEM_STATUS_SELECTED, pictures[i][1]);
        item.SetText(Text(kTabs[i].text));
        footer->AddItem(item);
    }
    return Kwd::E_SUCCESS;
}

void BaseTabForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId < kFirstTabAction || actionId >= kFirstTabAction + static_cast<int>(kTabs.size()) ||
        FormManager::ms_this == nullptr) {
        return;
    }
    const auto type = static_cast<FormType>(FORM_TYPE_FEATURED + (actionId - kFirstTabAction));
    if (FormManager::ms_this->m_currentFormType != type) {
        FormManager::ms_this->SetCurrentForm(type, true, false);
    }
}

void BaseTabForm::SetTabSelected(int index)
{
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemSelected(index);
    }
}
