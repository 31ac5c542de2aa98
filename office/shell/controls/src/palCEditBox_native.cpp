// The edit box's native input control: made through the porting layer when the field takes
// the focus, handed the field's properties, fed its keys, read back, moved and deleted. This
// platform makes none (the handle stays 0), so the field edits its text itself and every step
// below that needs the control is skipped.
#include <cstring>

#include "common/component_heap.h"
#include "common/pl_editbox.h"
#include "common/pl_results.h"
#include "controls/control_text.h"
#include "controls/palCAutoFillData.h"
#include "controls/palCEditBox.h"
#include "framework/palCShell.h"
#include "pal/palCScrollBar.h"
#include "pal/palCSkinManager.h"
#include "porting_kwd/pl_services.h"

namespace {

long ShellHandle() { return reinterpret_cast<long>(palCShell::Instance()); }

// The keypad's styles: its single-line field or its multi-line area.
constexpr int32_t kKeypadSingleLine = 0x1000;
constexpr int32_t kKeypadMultiLine = 0x2000;

}  // namespace

tqResult palCEditBox::CreateControl()
{
    if (native_ != 0) {
        return palctl::kOk;
    }
    if ((editStyle_ & kEditAutofill) != 0 && autofillData_ != nullptr) {
        autofillData_->GetAutoFillItem(autofillId_, autofillName_, &autofillItem_);
    }
    tq_tagRECT edit = GetEditRect();
    if ((editStyle_ & kEditNoProfileModes) != 0) {
        symbolProfile_ = blockProfile_ = 0;
    }
    const tq_tagPOINT origin = Parent() != nullptr ? Parent()->ViewportOrigin() : tq_tagPOINT{0, 0};
    if (MultiLine() && (Style() & 0x200) != 0) {
        edit.left += GetScrollBarWidth();
        edit.right += GetScrollBarWidth();
    }
    const tq_tagRECT window = WindowRect();
    const tqResult made =
        pl_IEditBox_CreateControl(&edit, &window, &origin, ShellHandle(), &native_, symbolProfile_, blockProfile_);
    if (!common::Succeeded(made) || native_ == 0) {
        native_ = 0;
        return made;
    }
    long size = 0;
    GetFontInfo(kFontInfoSize, &size);
    pl_IEditBox_SetFontSize(native_, static_cast<int32_t>(size));
    if (modes_ != nullptr) {
        pl_IEditBox_SetEditModeEx(native_, modePos_);
    }
    pl_IEditBox_SetEditMode(native_, editMode_);
    pl_IEditBox_SetStyle(native_, static_cast<uint32_t>(editStyle_));
    if (maxLength_ != 0) {
        pl_IEditBox_SetMaxDataLen(native_, maxLength_);
    }
    if (char* bytes = palctl::ToDefaultCharset(text_)) {
        pl_IEditBox_SetData(native_, bytes);
        common_IHeapInl_Free(bytes);
    }
    pl_IEditBox_SetCursorPos(native_, static_cast<int32_t>(text_.SizeOf()));
    if (!format_.IsEmpty()) {
        pl_IEditBox_SetFormatString(native_, format_.Text().GetBuffer());
    }
    const PAL_EDITBOX_SKIN skin = Skin();
    pl_IEditBox_SetColor(native_, skin.colors[0], skin.colors[1]);
    pl_IEditBox_SetSelect(native_, selStart_, selEnd_);
    selStart_ = selEnd_ = 0;
    if (palCShell* shell = palCShell::Instance()) {
        shell->AddEditControlItem(this, static_cast<uint32_t>(native_));
    }
    return palctl::kOk;
}

void palCEditBox::ShowHostKeypad(bool show)
{
    if (native_ != 0) {
        return;
    }
    if (show) {
        pl_IVirtualKeypad_SetKeypadStyle(MultiLine() ? kKeypadMultiLine : kKeypadSingleLine);
    }
    // A host without a keypad leaves the field to its data operations.
    pl_IVirtualKeypad_Show(show ? 1 : 0);
}

tqResult palCEditBox::OnPreEditDone()
{
    EndComposition();
    if (native_ != 0) {
        return NotifyEventHelper(kEndCode);
    }
    pl_IVirtualKeypad_ClearComposing();
    return palctl::kOk;
}

void palCEditBox::DeleteControl()
{
    autofillItem_ = nullptr;
    if (native_ == 0) {
        return;
    }
    uint32_t style = 0;
    if (pl_IEditBox_GetStyle(native_, &style) == pl::kOk) {
        editStyle_ = static_cast<int32_t>(style);
    }
    int32_t mode = editMode_;
    if (pl_IEditBox_GetEditMode(native_, &mode) == pl::kOk) {
        editMode_ = static_cast<EPAL_EditMode>(mode);
    }
    pl_IEditBox_DeleteControl(ShellHandle(), native_);
    if (palCShell* shell = palCShell::Instance()) {
        shell->RemoveEditControlItem(static_cast<uint32_t>(native_));
    }
    native_ = 0;
}

void palCEditBox::SyncMsgData()
{
    if (native_ == 0) {
        return;
    }
    int32_t length = 0;
    pl_IEditBox_GetDataLen(native_, &length);
    if (length <= 0) {
        relayout_ |= text_.IsEmpty() ? 0 : 1;
        text_.Empty();
        return;
    }
    auto* buffer = static_cast<char*>(common_IHeapInl_Alloc(length + 1));
    if (buffer == nullptr) {
        return;
    }
    std::memset(buffer, 0, static_cast<size_t>(length) + 1);
    if (pl_IEditBox_GetData(native_, buffer, length + 1) == pl::kOk) {
        const tqWString text = palctl::FromDefaultCharset(buffer);
        if (!text.IsEmpty()) {
            relayout_ |= text != text_ ? 1 : 0;
            text_ = text;
        }
    }
    common_IHeapInl_Free(buffer);
}

tqResult palCEditBox::KeyDown(uint32_t key, uint32_t param)
{
    return native_ != 0 ? pl_IEditBox_KeyDown(native_, static_cast<int32_t>(key), param) : palctl::kNotSupported;
}

void palCEditBox::EditBlockChange(uint8_t block)
{
    if (native_ != 0) {
        pl_IEditBox_EditBlockChange(native_, block);
    }
}

int32_t palCEditBox::GetEditMode_Symbol()
{
    int32_t mode = -1;
    if (native_ == 0 || pl_IEditBox_GetEditMode_Symbol(native_, &mode) != pl::kOk) {
        return -1;
    }
    return mode;
}

bool palCEditBox::IsFocusChange(uint32_t, uint32_t)
{
    return native_ != 0 && (pl_IEditBox_IsFocusChange(native_) & 0x40000000u) != 0;
}

void palCEditBox::MoveControl()
{
    if (native_ != 0) {
        const tq_tagRECT edit = GetEditRect();
        pl_IEditBox_MoveControl(native_, &edit);
    }
}

void palCEditBox::InformMove()
{
    if (autofillList_ != nullptr && (autofillState_ == kAutofillAbove || autofillState_ == kAutofillBelow)) {
        PlaceAutofill();
    }
    MoveControl();
}

void palCEditBox::SaveCurrentData()
{
    char* bytes = palctl::ToDefaultCharset(text_);
    savedData_ = bytes != nullptr ? bytes : "";
    common_IHeapInl_Free(bytes);
}

void palCEditBox::RestoreSkin()
{
    if (savedSkin_ == nullptr) {
        return;
    }
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        skins->SetSkin(kSkinEditBox, savedSkin_);
    }
    common_IHeapInl_Free(savedSkin_);
    savedSkin_ = nullptr;
}

void palCEditBox::FillOwnerDraw(uint8_t focused)
{
    odRecord_->object = Own();
    odRecord_->activated = IsActivateState() ? 1 : 0;
    odRecord_->focused = focused;
    common_IHeapInl_Free(odRecord_->text);
    odRecord_->text = nullptr;
    char* bytes = palctl::ToDefaultCharset(text_);
    if (MultiLine() && bytes != nullptr) {
        tqcCString broken;
        GetCRInsertedString(bytes, broken);
        common_IHeapInl_Free(bytes);
        bytes = palctl::CopyBytes(broken.GetBuffer());
    }
    odRecord_->text = bytes;
    odRecord_->format = format_.Text().GetBuffer();
    odRecord_->style = editStyle_;
}

// Where the native control goes: the field's visible rectangle, kept clear of the parent's
// bars and borders, and inside the owner's margins.
tq_tagRECT palCEditBox::GetEditRect()
{
    tqRect r{};
    GetWindowRect(kRectVisible, &r);
    const bool bar = IsNeedScrollBar() && !OwnerDrawingOn();
    if (palCWindow* parent = Parent()) {
        tq_tagRECT vertical{}, horizontal{}, shown{};
        parent->GetWindowRect(kRectVerticalBar, &vertical);
        parent->GetWindowRect(kRectHorizontalBar, &horizontal);
        parent->GetPltViewPortRect(&shown);
        const int32_t w3 = vertical.right - vertical.left + 1;
        const int32_t h4 = horizontal.bottom - horizontal.top + 1;
        if (!IsNeedScrollBar() && w3 > 1 && r.right > shown.right - w3) {
            r.right = shown.right - w3;
        }
        if (bar && h4 > 1 && r.bottom > shown.bottom - h4) {
            r.bottom = shown.bottom - h4;
        }
        if (r.right > shown.right - w3) {
            int border = 0;
            parent->GetBorderWidth(&border);
            r.right -= border;
        }
    } else {
        const tq_tagPOINT at = ScreenPosition();
        r = tqRect{at.x, at.y, at.x + Width() - 1, at.y + Height() - 1};
    }
    if (bar) {
        r.right = r.right + 1 - GetScrollBarWidth();
    }
    if (OwnerDrawingOn() && odMetrics_ != nullptr) {
        r.left += odMetrics_[0];
        r.right -= odMetrics_[1];
        r.top += odMetrics_[2] + 2;
        r.bottom -= odMetrics_[3] + (MultiLine() ? 0 : 2);
    }
    return r;
}
