// The edit box's autofill list: what was typed before in a field of style 0x80 that begins
// with the field's text, newest first, in a list below the field (above it when the screen
// has no room below). The keys stay with the field: down and up walk the list, OK takes the
// value; a tap on a value takes it too.
#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "controls/control_text.h"
#include "controls/palCAutoFillData.h"
#include "controls/palCEditBox.h"
#include "controls/palCListCtrl.h"
#include "framework/palCShell.h"
#include "framework/tqSingleLinkedList.h"
#include "pal/ref_counted.h"
#include "pal/window_results.h"

namespace {

// The skin's word with the most rows the list shows.
constexpr int kMostRowsWord = 10;
constexpr int32_t kAutofillListStyle = kListSelectable | kListPlainFocus;

bool IsPointer(uint32_t code)
{
    return code == palwin::kPenDown || code == palwin::kPenUp || code == palwin::kDoubleTap ||
           code == palwin::kLongPress || (code >= palwin::kSecondDown && code <= palwin::kPointerMove);
}

}  // namespace

bool palCEditBox::IsAutofillEnabled() const
{
    return (editStyle_ & kEditAutofill) != 0 && autofillData_ != nullptr &&
           (autofillId_ != nullptr || autofillName_ != nullptr);
}

tqResult palCEditBox::AddAutofillData()
{
    if (!IsAutofillEnabled() || text_.IsEmpty() || (editStyle_ & kEditPassword) != 0) {
        return 0;
    }
    char* bytes = palctl::ToDefaultCharset(text_);
    if (bytes == nullptr) {
        return 0;
    }
    const bool stored = autofillData_->SetAutoFillItem(autofillId_, autofillName_, bytes) == palautofill::kOk &&
                        autofillData_->SaveAutoFillDB() == palautofill::kOk;
    common_IHeapInl_Free(bytes);
    return stored ? 1 : 0;
}

int palCEditBox::CreateAutofillListCtrl()
{
    HideAutofill();
    if (!IsAutofillEnabled() || text_.IsEmpty()) {
        return 0;
    }
    palCAutoFillItem* item = nullptr;
    if (autofillData_->GetAutoFillItem(autofillId_, autofillName_, &item) != palautofill::kOk || item == nullptr) {
        return 0;
    }
    char* prefix = palctl::ToDefaultCharset(text_);
    tqSingleLinkedList matches;
    if (prefix == nullptr || item->GetMatchedDataList(prefix, &matches) == 0 || matches.GetHead() == nullptr) {
        common_IHeapInl_Free(prefix);
        return 0;
    }
    auto* list = new palCListCtrl;
    if (list == nullptr) {
        common_IHeapInl_Free(prefix);
        return 0;
    }
    list->AddRef();
    list->SetAlternateWindow(this);
    list->RegisterHandler(&OnAutofillEvent);
    tq_tagRECT none{0, 0, 0, 0};
    list->CreateControl(&none, this, static_cast<long>(Handle()));
    int style = 0;
    list->GetWindowStyle(&style);
    list->SetWindowStyle(style | palwin::kStylePopup);
    list->SetStyle(kAutofillListStyle);
    list->ShowWindow(0, 0);
    list->RegisterNotify(&OnAutofillEvent);
    for (const tqSingleLinkedList::Node* node = matches.GetHead(); node != nullptr; node = node->next) {
        const auto* value = static_cast<const char*>(node->data);
        // What is typed already is no offer.
        if (std::strcmp(value, prefix) != 0) {
            list->AddItem(value, 0, 0);
        }
    }
    common_IHeapInl_Free(prefix);
    int count = 0;
    list->GetItemCount(&count);
    if (count == 0) {
        list->Release();
        return 0;
    }
    autofillList_ = list;
    return 1;
}

void palCEditBox::PlaceAutofill()
{
    int count = 0;
    autofillList_->GetItemCount(&count);
    const int most = std::max(static_cast<int>(Skin().colors[kMostRowsWord]), 1);
    tq_tagSIZE size{};
    autofillList_->GetControlSize(1, std::min(count, most), 0, &size);
    tq_tagRECT field{}, screen{};
    GetWindowRect(kRectVisible, &field);
    if (palCWindow* root = GetRootWindow()) {
        root->GetWindowRect(kRectVisible, &screen);
    }
    const bool below = field.bottom + size.cy <= screen.bottom || field.top - size.cy < screen.top;
    const int32_t top = below ? field.bottom + 1 : field.top - size.cy;
    autofillList_->MoveWindow(field.left, top, field.right - field.left + 1, size.cy, 1);
    autofillState_ = below ? kAutofillBelow : kAutofillAbove;
}

tqResult palCEditBox::ShowAutofill(int32_t index)
{
    if (autofillList_ == nullptr) {
        return palctl::kOk;
    }
    PlaceAutofill();
    autofillList_->ShowWindow(1, 1);
    if (index >= 0) {
        autofillList_->SetCurItem(index);
    }
    return palctl::kOk;
}

tqResult palCEditBox::GetAutofillState(uint8_t* shown, int32_t* index)
{
    if (shown == nullptr) {
        return palctl::kBadArgument;
    }
    const bool open =
        autofillList_ != nullptr && (autofillState_ == kAutofillAbove || autofillState_ == kAutofillBelow ||
                                     autofillState_ == kAutofillInList || autofillState_ == kAutofillInListToo);
    *shown = open ? 1 : 0;
    if (!open) {
        if (index != nullptr) {
            *index = -1;
        }
        return palctl::kOk;
    }
    return index != nullptr ? autofillList_->GetFocusedItemIndex(index) : palctl::kOk;
}

void palCEditBox::HideAutofill()
{
    if (autofillList_ == nullptr) {
        return;
    }
    // Hiding the list may hand the focus back at once: the field is settled first.
    palCListCtrl* list = autofillList_;
    autofillList_ = nullptr;
    if (autofillState_ != kAutofillChosen) {
        autofillState_ = kAutofillNone;
    }
    list->SetAlternateWindow(nullptr);
    list->ShowWindow(0, 1);
    list->Release();
}

// The value at `index` of the list becomes the field's text.
void palCEditBox::TakeAutofill(int32_t index)
{
    tqWString value;
    if (autofillList_ == nullptr || autofillList_->GetUnicodeItemText(index, value) != palctl::kOk) {
        return;
    }
    SetUnicodeData(value);
    autofillState_ = kAutofillChosen;
    HideAutofill();
    if (!IsFocusedWindow()) {
        SetFocus();
    }
}

bool palCEditBox::AutofillKey(int32_t key)
{
    if (autofillList_ == nullptr || autofillState_ == kAutofillNone || autofillState_ == kAutofillChosen) {
        return false;
    }
    switch (key) {
        case kVKeyDown:
        case kVKeyUp: {
            int focused = -1;
            autofillList_->GetFocusedItemIndex(&focused);
            if (focused < 0) {
                autofillList_->SetCurItem(0);
            } else if (key == kVKeyDown) {
                autofillList_->FocusItemDown();
            } else {
                autofillList_->FocusItemUp();
            }
            autofillState_ = kAutofillInList;
            return true;
        }
        case kVKeyOk: {
            int focused = -1;
            autofillList_->GetFocusedItemIndex(&focused);
            if (focused < 0) {
                return false;
            }
            TakeAutofill(focused);
            return true;
        }
        case kVKeyClear:
            if (autofillState_ == kAutofillInList) {
                HideAutofill();
                return true;
            }
            return false;
        default: return false;
    }
}

// A pen on the list while the field loses the focus to it: the field stays as it is.
bool palCEditBox::PointerOnAutofill() const
{
    const palCShell* shell = palCShell::Instance();
    const uint32_t* event = shell != nullptr ? shell->CurrentEvent() : nullptr;
    if (autofillList_ == nullptr || event == nullptr || !IsPointer(event[0])) {
        return false;
    }
    return autofillList_->IsInPoint(palwin::PointX(event[3]), palwin::PointY(event[3]));
}

unsigned int palCEditBox::OnAutofillEvent(PAL_WINDOW_EVENT* event, long user)
{
    palCControl* control = palCControl::FromHandle(static_cast<uint32_t>(user));
    if (control == nullptr || control->WindowType() != kWindowEdit || event == nullptr) {
        return palwin::kNotHandled;
    }
    auto* field = static_cast<palCEditBox*>(control);
    if (event->type == palCListCtrl::kOkCode) {
        field->TakeAutofill(static_cast<int32_t>(event->param1));
        return palctl::kOk;
    }
    if (event->type == palwin::kClick && field->autofillList_ == nullptr) {
        return 0x40360101u;
    }
    return palctl::kOk;
}
