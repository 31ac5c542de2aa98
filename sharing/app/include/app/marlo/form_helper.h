#pragma once

#include "kwd/base/string.h"
#include "kwd/result.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/form.h"

namespace Marlo::FormHelper {

// The tabs of the main footer.
enum FooterTabIndex : int {
    FOOTER_TAB_NONE = -1,
    FOOTER_TAB_MY_CONTENT = 0,
    FOOTER_TAB_FRIENDS = 1,
    FOOTER_TAB_SETTINGS = 2,
};
constexpr int kFooterTabCount = 3;

// The footer's kinds; any other value is a back button and the buttons of its bits.
enum FooterKind : unsigned long {
    FOOTER_KIND_TABS = 1,
    FOOTER_KIND_SEND_REQUEST = 2,
    FOOTER_KIND_OK_CANCEL = 3,
    FOOTER_KIND_BACK = 4,
    FOOTER_KIND_BACK_DELETE_ALL = 5,
    FOOTER_KIND_BACK_ACCEPT_DECLINE = 6,
    FOOTER_KIND_DELETE_CANCEL = 7,
    FOOTER_KIND_SHARE_CANCEL = 8,
    FOOTER_BIT_SHARE_VIA = 0x100,
    FOOTER_BIT_OPEN_IN_BROWSER = 0x1000,
    FOOTER_BIT_SAVE_IMAGE = 0x10000,
    FOOTER_BIT_SHOW_ON_MAP = 0x100000,
};

enum FooterAction : int {
    ACTION_TAB_MY_CONTENT = 24577,
    ACTION_TAB_FRIENDS = 24578,
    ACTION_TAB_SETTINGS = 24579,
    ACTION_CANCEL = 24594,
    ACTION_OK = 24596,
    ACTION_DELETE_ALL = 24597,
    ACTION_ACCEPT = 24598,
    ACTION_DECLINE = 24599,
    ACTION_DELETE = 24600,
    ACTION_SHARE = 24832,
    ACTION_OPEN_IN_BROWSER = 24833,
    ACTION_SAVE_IMAGE = 24834,
    ACTION_SHOW_ON_MAP = 24835,
};

enum VexelHeaderType : int {
    HEADER_TYPE_PLAIN = 1,
    HEADER_TYPE_LIST_DELETE = 2,
    HEADER_TYPE_FRIENDS = 3,
    HEADER_TYPE_DELETE = 4,
    HEADER_TYPE_FIND_FRIENDS = 5,
    HEADER_TYPE_SELECT_FRIENDS = 6,
};

enum HeaderAction : int {
    ACTION_HEADER_LIST = 20481,
    ACTION_HEADER_DELETE_CONTENTS = 20482,
    ACTION_HEADER_DELETE = 20483,
    ACTION_HEADER_INVITE = 20484,
    ACTION_HEADER_INBOX = 20485,
    ACTION_HEADER_FACEBOOK = 20486,
};

// Empties the form's footer, adds `listener` and the buttons of `kind` (texts from the
// string resources; a tab footer shows the stored badge numbers and selects `selected` when
// it is a tab). The "Save image" button comes disabled: its form enables it. E_FAILURE when
// the form has no footer.
Kwd::result SetFormFooter(Kwd::Ui::Controls::Form* form, Kwd::Ui::IActionEventListener* listener, unsigned long kind,
                          FooterTabIndex selected);
// Adds `listener` to the header and the buttons and title of `type`. E_FAILURE without one.
Kwd::result SetFormHeader(Kwd::Ui::Controls::Form* form, Kwd::Ui::IActionEventListener* listener, VexelHeaderType type);
// Sets the tab's badge and keeps the number for later tab footers; the first tab's number is
// also the application's badge.
Kwd::result UpdateFooterItemNumberedBadge(Kwd::Ui::Controls::Form* form, FooterTabIndex index, int number);
int StoredFooterBadge(FooterTabIndex index);
Kwd::result UpdateHeaderTitle(Kwd::Ui::Controls::Form* form, const Kwd::Base::String& title,
                              const Kwd::Base::String& description);
// A plain header (type 1) with `title` and no description: what most forms show.
Kwd::result SetPlainHeader(Kwd::Ui::Controls::Form* form, Kwd::Ui::IActionEventListener* listener,
                           const Kwd::Base::String& title);

}  // namespace Marlo::FormHelper
