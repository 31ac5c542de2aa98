#pragma once

#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/list_view.h"
#include "music/control/popup_event_listener.h"

class BaseForm;

// What the purchased list and the purchased album share: the header with its player button,
// the footer, the list of 100-pixel rows, a row's two text lines, the bottom bar and the
// download error.
namespace PurchasedFormParts {

constexpr int kActionPlayer = 100;
constexpr int kRowHeight = 100;
constexpr int kLoadingPopup = 9999;
constexpr int kDownloadErrorPopup = 0;
enum Element {
    ELEMENT_DETAILS = 200,
    ELEMENT_ICON = 201,
    ELEMENT_FIRST_LINE = 202,
    ELEMENT_SECOND_LINE = 203,
};

// Nothing is built when the player button's picture cannot be had.
void InitializeHeader(Kwd::Ui::Controls::Header* header, const Kwd::Base::String& title,
                      Kwd::Ui::IActionEventListener& listener);
// The back button and, when `sortAction` is above 0, the sort item.
void InitializeFooter(Kwd::Ui::Controls::Footer* footer, BaseForm& form, Kwd::Ui::IActionEventListener& listener,
                      int sortAction);
// The 480 x 582 list at the top of the form's base panel; null when it cannot be made.
Kwd::Ui::Controls::ListView* CreateListView(BaseForm& form, Kwd::Ui::Controls::IListViewItemProvider& provider,
                                            Kwd::Ui::Controls::IListViewItemEventListener& listener);
// The title and the grey second line of a row, both 5 pixels higher when `lifted`.
void AddRowTexts(Kwd::Ui::Controls::CustomItem& item, const Kwd::Base::String& first, const Kwd::Base::String& second,
                 bool lifted);
void DrawBottomBar(Kwd::Ui::Controls::Form& form);
// "STR_DOWNLOAD_ERROR, STR_TRY_AGAIN" with one close button.
void ShowDownloadError(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener);

}  // namespace PurchasedFormParts
