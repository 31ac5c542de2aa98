#include "app/marlo/form_helper.h"

#include <array>
#include <memory>

#include "app/marlo/util.h"
#include "kwd/app/notification_manager.h"
#include "kwd/ui/controls/header_footer.h"

namespace Marlo::FormHelper {

using Kwd::E_FAILURE;
using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using namespace Kwd::Ui::Controls;

namespace {

// The badge numbers of the three tabs, for every tab footer made later.
std::array<int, kFooterTabCount> gBadges{};

struct Button {
    int action;
    const wchar_t* textId;  // a string resource id, or the text itself when `literal`
    bool literal = false;
};

result AddItem(Footer& footer, const Button& button, const wchar_t* icon = nullptr)
{
    FooterItem item;
    result r = item.Construct(button.action);
    if (!IsFailed(r)) {
        r = item.SetText(button.literal ? String(button.textId) : Util::GetStringRes(button.textId));
    }
    if (!IsFailed(r) && icon) {
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap(Util::LoadBitmapN(icon));
        r = bitmap ? item.SetIcon(FOOTER_ITEM_STATUS_NORMAL, bitmap.get()) : E_SUCCESS;
    }
    return IsFailed(r) ? r : footer.AddItem(item);
}

result AddItems(Footer& footer, std::initializer_list<Button> buttons)
{
    for (const Button& button : buttons) {
        if (result r = AddItem(footer, button); IsFailed(r)) {
            return r;
        }
    }
    return E_SUCCESS;
}

result AddTabs(Footer& footer, FooterTabIndex selected)
{
    footer.SetStyle(FOOTER_STYLE_TAB);
    const std::pair<Button, const wchar_t*> tabs[kFooterTabCount] = {
        {{ACTION_TAB_MY_CONTENT, L"IDS_VEXL_TAB4_MY_CONTENT"}, L"footer_icon_contents.png"},
        {{ACTION_TAB_FRIENDS, L"IDS_VEXL_TAB4_FRIENDS"}, L"footer_icon_friend.png"},
        {{ACTION_TAB_SETTINGS, L"IDS_COM_BODY_SETTINGS"}, L"footer_icon_setting.png"},
    };
    for (int i = 0; i < kFooterTabCount; ++i) {
        if (result r = AddItem(footer, tabs[i].first, tabs[i].second); IsFailed(r)) {
            return r;
        }
        footer.SetItemNumberedBadgeIcon(i, gBadges[static_cast<std::size_t>(i)]);
    }
    if (selected >= 0 && selected < kFooterTabCount) {
        footer.SetItemSelected(selected);
    }
    return E_SUCCESS;
}

// A back button and a button for each bit of `kind`.
result AddBackAndBits(Footer& footer, unsigned long kind)
{
    footer.SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    result r = footer.SetBackButton();
    const std::pair<unsigned long, Button> bits[] = {
        {FOOTER_BIT_SHARE_VIA, {ACTION_SHARE, L"IDS_VEXL_SK4_SHARE_VIA"}},
        {FOOTER_BIT_OPEN_IN_BROWSER, {ACTION_OPEN_IN_BROWSER, L"IDS_VEXL_SK4_OPEN_IN_BROWSER"}},
        {FOOTER_BIT_SAVE_IMAGE, {ACTION_SAVE_IMAGE, L"IDS_VEXL_SK4_SAVE_IMAGE"}},
        {FOOTER_BIT_SHOW_ON_MAP, {ACTION_SHOW_ON_MAP, L"Show on map", true}},
    };
    for (const auto& [bit, button] : bits) {
        if (IsFailed(r) || (kind & bit) == 0) {
            continue;
        }
        r = AddItem(footer, button);
        if (!IsFailed(r) && bit == FOOTER_BIT_SAVE_IMAGE) {
            r = footer.SetItemEnabled(footer.GetItemCount() - 1, false);
        }
    }
    return r;
}

}  // namespace

result SetFormFooter(Form* form, Kwd::Ui::IActionEventListener* listener, unsigned long kind, FooterTabIndex selected)
{
    Footer* footer = form ? form->GetFooter() : nullptr;
    if (!footer) {
        return E_FAILURE;
    }
    footer->RemoveAllItems();
    footer->RemoveBackButton();
    if (listener) {
        footer->AddActionEventListener(*listener);
    }
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    switch (kind) {
        case FOOTER_KIND_TABS: return AddTabs(*footer, selected);
        case FOOTER_KIND_SEND_REQUEST:
            return AddItems(*footer,
                            {{ACTION_OK, L"IDS_VEXL_SK2_SEND_REQUEST"}, {ACTION_CANCEL, L"IDS_COM_SK_CANCEL"}});
        case FOOTER_KIND_OK_CANCEL:
            return AddItems(*footer, {{ACTION_OK, L"IDS_COM_SK_OK"}, {ACTION_CANCEL, L"IDS_COM_SK_CANCEL"}});
        case FOOTER_KIND_BACK_DELETE_ALL:
            return IsFailed(footer->SetBackButton())
                       ? E_FAILURE
                       : AddItems(*footer, {{ACTION_DELETE_ALL, L"IDS_COM_BODY_DELETE_ALL"}});
        case FOOTER_KIND_BACK_ACCEPT_DECLINE:
            return IsFailed(footer->SetBackButton()) ? E_FAILURE
                                                     : AddItems(*footer, {{ACTION_ACCEPT, L"IDS_VEXL_SK3_ACCEPT"},
                                                                          {ACTION_DECLINE, L"IDS_VEXL_SK3_DECLINE"}});
        case FOOTER_KIND_DELETE_CANCEL:
            return AddItems(*footer, {{ACTION_DELETE, L"IDS_COM_SK_DELETE"}, {ACTION_CANCEL, L"IDS_COM_SK_CANCEL"}});
        case FOOTER_KIND_SHARE_CANCEL:
            return AddItems(*footer, {{ACTION_SHARE, L"IDS_VEXL_SK4_SHARE"}, {ACTION_CANCEL, L"IDS_COM_SK_CANCEL"}});
        default:
            // Kind 4, and every other value: a back button and the buttons of its bits.
            return AddBackAndBits(*footer, kind);
    }
}

namespace {

result SetIconButton(Header& header, ButtonPosition position, int action, const wchar_t* icon,
                     const wchar_t* pressedIcon = nullptr)
{
    ButtonItem button;
    result r = button.Construct(BUTTON_ITEM_STYLE_ICON, action);
    if (!IsFailed(r)) {
        std::unique_ptr<Kwd::Graphics::Bitmap> normal(Util::LoadBitmapN(icon));
        button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal.get());
        if (pressedIcon) {
            std::unique_ptr<Kwd::Graphics::Bitmap> pressed(Util::LoadBitmapN(pressedIcon));
            button.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed.get());
        }
        r = header.SetButton(position, button);
    }
    return r;
}

}  // namespace

result SetFormHeader(Form* form, Kwd::Ui::IActionEventListener* listener, VexelHeaderType type)
{
    Header* header = form ? form->GetHeader() : nullptr;
    if (!header) {
        return E_FAILURE;
    }
    if (listener) {
        header->AddActionEventListener(*listener);
    }
    switch (type) {
        case HEADER_TYPE_LIST_DELETE:
            SetIconButton(*header, BUTTON_POSITION_LEFT, ACTION_HEADER_LIST, L"header_icon_list.png");
            return SetIconButton(*header, BUTTON_POSITION_RIGHT, ACTION_HEADER_DELETE_CONTENTS,
                                 L"header_icon_delete.png");
        case HEADER_TYPE_FRIENDS:
            SetIconButton(*header, BUTTON_POSITION_LEFT, ACTION_HEADER_INVITE, L"header_icon_invite.png");
            SetIconButton(*header, BUTTON_POSITION_RIGHT, ACTION_HEADER_INBOX, L"header_icon_inbox.png");
            return header->SetTitleText(Util::GetStringRes(L"IDS_VEXL_TAB4_FRIENDS"));
        case HEADER_TYPE_DELETE:
            return SetIconButton(*header, BUTTON_POSITION_RIGHT, ACTION_HEADER_DELETE, L"header_icon_delete.png");
        case HEADER_TYPE_FIND_FRIENDS:
            SetIconButton(*header, BUTTON_POSITION_RIGHT, ACTION_HEADER_FACEBOOK, L"00_header_icon_facebook.png",
                          L"00_header_icon_facebook_press.png");
            header->SetItemEnabled(0, true);
            return header->SetTitleText(Util::GetStringRes(L"IDS_VEXL_HEADER_FIND_FRIENDS"));
        case HEADER_TYPE_SELECT_FRIENDS:
            return header->SetTitleText(Util::GetStringRes(L"IDS_VEXL_HEADER_SELECT_FRIENDS"));
        default: return E_SUCCESS;
    }
}

result UpdateFooterItemNumberedBadge(Form* form, FooterTabIndex index, int number)
{
    if (index < 0 || index >= kFooterTabCount || number < 0) {
        return Kwd::E_INVALID_ARG;
    }
    gBadges[static_cast<std::size_t>(index)] = number;
    if (index == FOOTER_TAB_MY_CONTENT) {
        Kwd::App::NotificationManager notifications;
        if (!IsFailed(notifications.Construct())) {
            notifications.Notify(number);
        }
    }
    Footer* footer = form ? form->GetFooter() : nullptr;
    if (!footer || footer->GetItemCount() <= index) {
        return E_FAILURE;
    }
    result r = footer->SetItemNumberedBadgeIcon(index, number);
    footer->Invalidate(false);
    return r;
}

int StoredFooterBadge(FooterTabIndex index)
{
    return index >= 0 && index < kFooterTabCount ? gBadges[static_cast<std::size_t>(index)] : 0;
}

result UpdateHeaderTitle(Form* form, const String& title, const String& description)
{
    Header* header = form ? form->GetHeader() : nullptr;
    if (!header) {
        return E_FAILURE;
    }
    result r = header->SetTitleText(title);
    if (!IsFailed(r) && !description.IsEmpty()) {
        r = header->SetDescriptionText(description);
    }
    header->Invalidate(false);
    return r;
}

result SetPlainHeader(Form* form, Kwd::Ui::IActionEventListener* listener, const String& title)
{
    const result r = SetFormHeader(form, listener, HEADER_TYPE_PLAIN);
    return IsFailed(r) ? r : UpdateHeaderTitle(form, title, L"");
}

}  // namespace Marlo::FormHelper
