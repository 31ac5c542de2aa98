#include "ui/dvIME.h"

#include <cstring>

#include "common/pl_fb.h"
#include "pal/palCLanguageEx.h"
#include "middleware.h"
#include "porting/held_records.h"
#include "result_words.h"
#include "ui/dvCommon.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvForm.h"
#include "ui/dvLayout.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr tqResult kHandled = 0x40160101u;
// The command the keypad's action key posts to the active form.
constexpr uint32_t kKeypadActionCommand = 6;

void PutLittle16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// `count` units of `text` as UTF-8 in `room` bytes with a terminating zero: a longer text is cut
// before the first character that does not fit whole. The UTF-16 units kept.
unsigned int PutUtf8(const uint16_t* text, unsigned int count, uint8_t* out, size_t room)
{
    // At most three bytes a unit (a surrogate pair gives four for two).
    char utf8[3 * dvIME::kMaxInsertLength + 1] = {};
    if (text != nullptr && count > 0) {
        palCLanguageEx::UnicodeToUTF(kMimeUtf8, text, utf8, count);
    }
    size_t length = std::strlen(utf8);
    if (length <= room - 1) {
        std::memcpy(out, utf8, length + 1);
        return count;
    }
    length = room - 1;
    // Back to the start of the character cut.
    while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(out, utf8, length);
    out[length] = 0;
    unsigned int units = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// The least move of a visible span [start, start + length) that shows [low, high] whole: the
// low edge when it lies before the span, else the high edge when it lies beyond it.
int Scrolled(int start, int length, int low, int high)
{
    if (low < start) {
        return low;
    }
    if (high > start + length - 1) {
        return high - length + 1;
    }
    return start;
}

}  // namespace

dvIME* dvIME::instance() { return static_cast<dvIME*>(dvSingletonMgr::get(kUIIME)); }

int dvIME::PostFocusRequest(dvEditTextWidget* edit)
{
    mfWindow* frame = mfMMIFramework::ActiveMainFrame();
    const uint32_t handle = edit != nullptr ? edit->GetInputHandle() : 0;
    if (frame == nullptr || handle == 0) {
        return 0;
    }
    return ui_result::Succeeded(frame->PostMessage(kFocusWidget, handle, 0)) ? 1 : 0;
}

int dvIME::PostHideIfShown()
{
    dvIME* ime = instance();
    mfWindow* frame = mfMMIFramework::ActiveMainFrame();
    if (ime == nullptr || frame == nullptr || !ime->IsShowKeypad()) {
        return 0;
    }
    frame->PostMessage(kHideKeypad, 0, 0);
    return 1;
}

dvEditTextWidget* dvIME::GetInputEdit() const
{
    // By its handle: an edit deleted while it had the input is no longer held.
    return static_cast<dvEditTextWidget*>(porting::HeldRecord(porting::RecordKind::InputEdit, inputEdit_));
}

void dvIME::SetInputEdit(dvEditTextWidget* edit)
{
    dvEditTextWidget* previous = GetInputEdit();
    if (previous == edit) {
        return;
    }
    // Cleared first: the one going asks to hide the keypad as it loses the focus.
    inputEdit_ = 0;
    if (previous != nullptr) {
        previous->SetFocus(0);
    }
    inputEdit_ = edit != nullptr ? edit->GetInputHandle() : 0;
}

const uint16_t* dvIME::HeldText(uint32_t handle, unsigned int& count) const
{
    const auto* text = static_cast<const uint16_t*>(porting::HeldRecord(porting::RecordKind::UnicodeText, handle));
    // The held text ends with a zero: a count past it reads nothing more.
    unsigned int units = 0;
    while (text != nullptr && units < count && text[units] != 0) {
        ++units;
    }
    count = units;
    return text;
}

tqResult dvIME::OnUserMessage(uint32_t message, uint32_t param, uint32_t object)
{
    switch (message) {
        case kKeypadState: {
            const unsigned char state = param != 0 ? 1 : 0;
            if ((IsShowKeypad() ? 1 : 0) != state) {
                keypad_.ShowDummyKeypad(state);
                AdjustWindowSize(state);
            }
            if (dvWndManager* manager = dvWndManager::instance()) {
                if (dvForm* form = manager->GetActiveForm()) {
                    form->InvalidateRect(nullptr, 0);
                    form->UpdateWindow();
                }
            }
            break;
        }
        case kKeypadCompose:
        case kKeypadReplace:
        case kKeypadCommit: {
            unsigned int count = object;
            const uint16_t* text = HeldText(param, count);
            if (message == kKeypadReplace) {
                const uint16_t clear = kClearKey;
                CheckClearKey(&clear, 1);
                CheckClearKey(&clear, 1);
            }
            InsertString(message == kKeypadCommit ? 1 : 0, text, count);
            break;
        }
        case kKeypadAction: {
            dvWndManager* manager = dvWndManager::instance();
            if (dvForm* form = manager != nullptr ? manager->GetActiveForm() : nullptr) {
                form->PostMessage(dvViewGroup::kCommandMessage, kKeypadActionCommand, param);
            }
            break;
        }
        case kShowKeypad: {
            auto* request = static_cast<tagUI_VKInfo*>(porting::HeldRecord(porting::RecordKind::KeypadRequest, param));
            showing_ = 1;
            SetInputEdit(request != nullptr ? request->edit : nullptr);
            ShowKeypad(1, request);
            ClearComposing(0);
            showing_ = 0;
            break;
        }
        case kHideKeypad:
            inputEdit_ = 0;
            if (showing_ == 0) {
                ShowKeypad(0, nullptr);
            }
            break;
        case kEndComposition: ClearComposing(0); break;
        case kFocusWidget:
            if (auto* edit =
                    static_cast<dvEditTextWidget*>(porting::HeldRecord(porting::RecordKind::InputEdit, param))) {
                edit->SetFocus(1);
            }
            break;
        default: return mfwin::kNotHandled;
    }
    return kHandled;
}

void dvIME::UpdateScreen()
{
    pl_IFB_SetUpdateMode(1);
    if (efIMiddleware* middleware = ui_middleware::Table()) {
        middleware->RefreshScreen();
    }
    pl_IFB_SetUpdateMode(0);
}

int dvIME::ShowKeypad(unsigned char show, tagUI_VKInfo* request)
{
    const bool shown = IsShowKeypad();
    int fitted = -1;
    if (!shown && show == 1) {
        AdjustWindowSize(1);
        UpdateScreen();
        fitted = 1;
    } else if (shown && show == 0) {
        keypad_.ShowDummyKeypad(0);
        AdjustWindowSize(0);
        UpdateScreen();
        fitted = 0;
    }
    const int done = keypad_.ShowKeypad(show, request);
    if (done == 0 && fitted == 0) {
        // The keypad stays: so does its place.
        keypad_.ShowDummyKeypad(1);
        AdjustWindowSize(1);
    } else if (done == 0 && fitted == 1) {
        AdjustWindowSize(0);
    }
    return done;
}

dvViewGroup* dvIME::FittedGroup()
{
    dvWndManager* manager = dvWndManager::instance();
    if (manager == nullptr) {
        return nullptr;
    }
    if (dvPopupWindow* popup = manager->GetActivePopup()) {
        return popup;
    }
    return manager->GetActiveForm();
}

void dvIME::AdjustWindowSize(unsigned char shown)
{
    dvRect keypad;
    const bool placed = keypad_.GetKeypadRect(keypad) == 1 || (shown == 1 && keypad_.GetKeypadSupposeRect(keypad) == 1);
    dvRect area;
    dvCommon::GetLCDRect(area);
    if (shown != 0 && placed) {
        area.SetHeight(area.Height() - keypad.Height() + 1);
    }
    dvWndManager* manager = dvWndManager::instance();
    if (manager == nullptr) {
        return;
    }
    for (dvViewGroup* group :
         {static_cast<dvViewGroup*>(manager->GetActiveForm()), static_cast<dvViewGroup*>(manager->GetActivePopup())}) {
        if (group != nullptr) {
            group->MoveWindow(area, 0);
            group->RequestLayout(1);
        }
    }
    // A popup lays itself out over the whole screen: one reaching under the keypad goes up.
    if (dvPopupWindow* popup = manager->GetActivePopup(); popup != nullptr && shown != 0 && placed) {
        popup->KeepAbove(area.bottom);
    }
    dvViewGroup* fitted = FittedGroup();
    if (fitted == nullptr) {
        return;
    }
    if (fitted->IsAutoAdjustViewPort() != 0) {
        ScrollInputEditIntoView();
    }
    fitted->OnShowKeypad(shown);
}

void dvIME::ScrollInputEditIntoView()
{
    dvEditTextWidget* edit = GetInputEdit();
    const dvLayout* layout = edit != nullptr ? edit->GetParentLayout() : nullptr;
    dvViewGroup* owner = layout != nullptr ? layout->GetParentLayout() : nullptr;
    if (owner == nullptr) {
        return;
    }
    dvRect box;
    edit->GetRect(box);
    tq_tagRECT client;
    owner->GetClientRect(&client);
    int x = 0, y = 0;
    owner->GetViewPort(&x, &y);
    const int nx = Scrolled(x, dvRect(client).Width(), box.left, box.right);
    const int ny = Scrolled(y, dvRect(client).Height(), box.top, box.bottom);
    if (nx != x || ny != y) {
        owner->SetViewPort(nx, ny);
    }
}

int dvIME::CheckClearKey(const uint16_t* text, unsigned int count)
{
    if (text == nullptr || count != 1 || text[0] != kClearKey) {
        return 0;
    }
    composingReset_ = 1;
    if (dvEditTextWidget* edit = GetInputEdit()) {
        edit->OnClearData();
    } else if (document_ != nullptr) {
        document_->CharInsert(kCharDelete, kClearKey);
    }
    return 1;
}

int dvIME::InsertString(unsigned int final, const uint16_t* text, unsigned int count)
{
    if (CheckClearKey(text, count) != 0 || count > static_cast<unsigned int>(kMaxInsertLength)) {
        return 0;
    }
    if (dvEditTextWidget* edit = GetInputEdit()) {
        const int n = static_cast<int>(count);
        return final != 0 ? edit->CompositeEnd(text, n) : edit->Compositing(text, n, 0);
    }
    if (document_ == nullptr) {
        return 0;
    }
    uint8_t record[kInsertStringRecordSize] = {};
    PutLittle16(record, kInsertStringType);
    // A text cut to the record's area counts the characters it kept.
    const unsigned int kept = PutUtf8(text, count, record + kInsertTextAt, kInsertFinalAt - kInsertTextAt);
    PutLittle32(record + kInsertFinalAt, final != 0 ? 1 : 0);
    PutLittle32(record + kInsertZeroAt, 0);
    PutLittle32(record + kInsertCountAt, kept);
    return ui_result::Succeeded(document_->InsertString(record, sizeof record)) ? 1 : 0;
}

int dvIME::InsertChar(uint16_t character)
{
    if (CheckClearKey(&character, 1) != 0) {
        return 1;
    }
    if (dvEditTextWidget* edit = GetInputEdit()) {
        return edit->InsertChar(character);
    }
    return document_ != nullptr ? (ui_result::Succeeded(document_->CharInsert(kCharInsert, character)) ? 1 : 0) : 0;
}

int dvIME::ReplaceChar(uint16_t character)
{
    if (CheckClearKey(&character, 1) != 0) {
        return 1;
    }
    if (dvEditTextWidget* edit = GetInputEdit()) {
        if (edit->GetEditMode() == dvEditTextWidget::kNumericMode) {
            return 0;
        }
        edit->DeleteText();
        return edit->CompositeEnd(&character, 1);
    }
    return document_ != nullptr ? (ui_result::Succeeded(document_->CharInsert(kCharReplace, character)) ? 1 : 0) : 0;
}

void dvIME::ClearComposing(unsigned char c)
{
    composingReset_ = 1;
    keypad_.ClearComposing(c);
}

void dvIME::Pivot()
{
    keypad_.Pivot();
    AdjustWindowSize(IsShowKeypad() ? 1 : 0);
}

dvViewGroup* dvIME::ActiveFormGroup(const char* id)
{
    dvWndManager* manager = dvWndManager::instance();
    dvForm* form = manager != nullptr ? manager->GetActiveForm() : nullptr;
    return form != nullptr && form->GetView() != nullptr ? form->GetView()->FindViewGroupById(id) : nullptr;
}

void dvIME::ShowMenuButton(unsigned char hide)
{
    if (dvViewGroup* group = ActiveFormGroup("menu_view")) {
        group->ShowWindow(hide == 0 ? 1 : 0, 0);
    }
}

void dvIME::ShowCloseButton(unsigned char keypadClose)
{
    dvViewGroup* group = ActiveFormGroup("back_view");
    if (group == nullptr) {
        return;
    }
    if (dvWidget* back = group->FindWidgetById("back")) {
        back->SetVisible(keypadClose == 0 ? 1 : 0);
    }
    if (dvWidget* close = group->FindWidgetById("keypad_close")) {
        close->SetVisible(keypadClose == 1 ? 1 : 0);
    }
}
