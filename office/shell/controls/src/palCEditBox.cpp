#include "controls/palCEditBox.h"

#include <algorithm>

#include <cstring>

#include "common/component_heap.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCAutoFillData.h"
#include "controls/palCLineBreaker.h"
#include "controls/palCListCtrl.h"
#include "pal/palCDC.h"
#include "pal/palCApplet.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/window_results.h"
#include "common/pl_editbox.h"
#include "common/pl_results.h"
#include "framework/palCShell.h"
#include "pal/ref_counted.h"
#include "porting/held_records.h"
#include "edit_box_words.h"

palCEditBox::palCEditBox() : palControlOf(kSkinEditBox)
{
    type_ = kWindowEdit;
    SetSoftKeyState(kSoftKeyRight, 9);
    Check4OwnerDrawing();
    symbolProfile_ = ProfileOn(paledit::kProfileSymbolMode) ? 1 : 0;
    blockProfile_ = ProfileOn(paledit::kProfileBlockMode) ? 1 : 0;
    rollingProfile_ = ProfileOn(paledit::kProfileRolling) ? 1 : 0;
}

palCEditBox::~palCEditBox()
{
    HideAutofill();
    DeleteControl();
    if (odRecord_ != nullptr) {
        common_IHeapInl_Free(odRecord_->text);
        common_IHeapInl_Free(odRecord_);
    }
    common_IHeapInl_Free(savedSkin_);
    common_IHeapInl_Free(modes_);
    common_IHeapInl_Free(autofillId_);
    common_IHeapInl_Free(autofillName_);
    palref::ReleaseInto(autofillParent_);
    delete lines_;
}

void palCEditBox::Check4OwnerDrawing() { TakeOwnerDrawing(kClassId, editStyle_, Own(), &odMetrics_, odRecord_); }

tqResult palCEditBox::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    int parentStyle = 0;
    if (parent != nullptr) {
        parent->GetWindowStyle(&parentStyle);
    }
    if ((parentStyle & paledit::kParentWithoutProfiles) != 0) {
        symbolProfile_ = blockProfile_ = 0;
    }
    ResetFontSize();
    UpdateScrollBar();
    Relayout();
    return created;
}

tqResult palCEditBox::CreateControlEx(int32_t style, tq_tagRECT* rect, efIWindow* parent, void* data)
{
    long userData = 0;
    if ((style & kEditAutofill) != 0 && data != nullptr) {
        const auto* setup = static_cast<const PAL_AUTOFILL_SETUP*>(data);
        const bool hasId = setup->id != nullptr && *setup->id != '\0';
        const bool hasName = setup->name != nullptr && *setup->name != '\0';
        if (!hasId && !hasName) {
            return palctl::kNotSupported;
        }
        if (autofillData_ == nullptr) {
            autofillData_ = palCAutoFillData::Instance();
        }
        if (autofillData_ == nullptr || autofillData_->SetFileName(setup->fileName) != palctl::kOk) {
            return palctl::kNotSupported;
        }
        common_IHeapInl_Free(autofillId_);
        common_IHeapInl_Free(autofillName_);
        autofillId_ = hasId ? palctl::CopyBytes(setup->id) : nullptr;
        autofillName_ = hasId ? nullptr : palctl::CopyBytes(setup->name);
        editStyle_ = kEditSingle | kEditAutofill;
        userData = setup->userData;
    }
    return CreateControl(rect, parent, userData);
}

tqResult palCEditBox::ISetStyle(int32_t style)
{
    editStyle_ = style;
    if ((style & kEditPassword) != 0) {
        editMode_ = kEditModeHidden;
    }
    Check4OwnerDrawing();
    if (native_ != 0) {
        pl_IEditBox_SetStyle(native_, static_cast<uint32_t>(style));
    }
    UpdateScrollBar();
    Relayout();
    return palctl::kOk;
}

tqResult palCEditBox::SetEditMode(EPAL_EditMode mode)
{
    editMode_ = mode;
    if (native_ != 0) {
        pl_IEditBox_SetEditMode(native_, mode);
    }
    return palctl::kOk;
}

tqResult palCEditBox::GetEditMode(EPAL_EditMode* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (native_ != 0) {
        int32_t mode = editMode_;
        if (pl_IEditBox_GetEditMode(native_, &mode) == pl::kOk) {
            editMode_ = static_cast<EPAL_EditMode>(mode);
        }
    }
    *out = editMode_;
    return palctl::kOk;
}

tqResult palCEditBox::SetEditModeEx(const EPAL_EditMode* modes, int32_t count, int32_t position)
{
    if (modes == nullptr || count <= 0) {
        return palctl::kBadArgument;
    }
    auto* copy = static_cast<EPAL_EditMode*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(EPAL_EditMode) * count)));
    if (copy == nullptr) {
        return palctl::kNotSupported;
    }
    std::memcpy(copy, modes, sizeof(EPAL_EditMode) * static_cast<size_t>(count));
    common_IHeapInl_Free(modes_);
    modes_ = copy;
    modeCount_ = count;
    modePos_ = position;
    if (native_ != 0) {
        pl_IEditBox_SetEditModeEx(native_, count);
    }
    return palctl::kOk;
}

tqResult palCEditBox::GetEditModeEx(EPAL_EditMode* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (modes_ == nullptr || modeCount_ == 0) {
        return palctl::kNotSupported;
    }
    std::memcpy(out, modes_, sizeof(EPAL_EditMode) * static_cast<size_t>(modeCount_));
    return palctl::kOk;
}

tqResult palCEditBox::GetEditModePos(int32_t* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (native_ != 0) {
        tq_tagPOINT at{modePos_, 0};
        if (pl_IEditBox_GetEditModePos(native_, &at) == pl::kOk) {
            modePos_ = at.x;
        }
    }
    *out = modePos_;
    return palctl::kOk;
}

tqResult palCEditBox::SetEditBlockModeProfile(uint8_t on)
{
    blockProfile_ = on != 0 ? 1 : 0;
    return palctl::kOk;
}

tqResult palCEditBox::ShowLinkWindow(uint8_t on)
{
    linkWindow_ = on != 0 ? 1 : 0;
    return palctl::kOk;
}

tqResult palCEditBox::SetAutofillParent(efIWindow* window)
{
    if (window != nullptr) {
        window->AddRef();
    }
    palref::ReleaseInto(autofillParent_);
    autofillParent_ = window;
    return palctl::kOk;
}

tqResult palCEditBox::SetTextIndent(int32_t pixels)
{
    textIndent_ = pixels;
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::SetFormatString(const char* format)
{
    if (format == nullptr || !format_.Set(format)) {
        return palctl::kBadArgument;
    }
    if (native_ != 0) {
        pl_IEditBox_SetFormatString(native_, format);
    }
    return palctl::kOk;
}

tqResult palCEditBox::GetFormatString(char* buffer)
{
    if (buffer == nullptr) {
        return palctl::kBadArgument;
    }
    if (format_.IsEmpty()) {
        return palctl::kNotSupported;
    }
    std::memcpy(buffer, format_.Text().GetBuffer(), static_cast<size_t>(format_.Text().GetLength()) + 1);
    return palctl::kOk;
}

tqResult palCEditBox::GetFormatStringLen(int32_t* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (format_.IsEmpty()) {
        return palctl::kNotSupported;
    }
    *out = format_.Text().GetLength();
    return palctl::kOk;
}

tqResult palCEditBox::GetData(char* buffer)
{
    if (buffer == nullptr) {
        return palctl::kBadArgument;
    }
    SyncMsgData();
    char* bytes = text_.IsEmpty() ? nullptr : palctl::ToDefaultCharset(text_);
    if (bytes == nullptr) {
        return palctl::kNotSupported;
    }
    std::memcpy(buffer, bytes, std::strlen(bytes) + 1);
    common_IHeapInl_Free(bytes);
    return palctl::kOk;
}

tqResult palCEditBox::GetDataLen(int32_t* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    SyncMsgData();
    char* bytes = palctl::ToDefaultCharset(text_);
    *out = bytes != nullptr ? static_cast<int32_t>(std::strlen(bytes)) : 0;
    common_IHeapInl_Free(bytes);
    return palctl::kOk;
}

tqResult palCEditBox::GetDataWidth(int32_t* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    int32_t width = 0;
    if (native_ != 0) {
        pl_IEditBox_GetDataWidth(native_, &width);
    }
    *out = width;
    return palctl::kOk;
}

tqResult palCEditBox::GetUnicodeDataLen(int32_t* out)
{
    SyncMsgData();
    return palctl::Out(out, text_.SizeOf());
}

tqResult palCEditBox::GetControlSize(uint16_t character, int32_t columns, int32_t lines, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    const uint16_t sample = character != 0 ? character : paledit::kDefaultSample;
    if (ODControlSize(Own(), size, columns, nullptr, lines, sample, 0) == 1) {
        return palctl::kOk;
    }
    palCDC* dc = GetDC(false);
    palCFont* font = GetFont();
    const bool measured = dc != nullptr && font != nullptr;
    ReleaseFont(font);
    ReleaseDC(dc, false);
    if (!measured) {
        return palctl::kNotSupported;
    }
    const tqResult answer = pl_IEditBox_GetControlSize(sample, columns, lines, size);
    if (OwnerDrawingOn() && odMetrics_ != nullptr) {
        size->cx += odMetrics_[0] + odMetrics_[1];
        size->cy += odMetrics_[2] + odMetrics_[3];
    }
    tq_tagRECT bar{};
    GetVScrollBarRect(&bar);
    size->cx += bar.right - bar.left + 1;
    return answer;
}

tqResult palCEditBox::SetSkin(const PAL_EDITBOX_SKIN* skin)
{
    if (!skin_.Set(skin)) {
        return skin == nullptr ? palctl::kBadArgument : palctl::kNotSupported;
    }
    SetBGColorToTransparent(skin->colors[IsActivateState() ? paledit::kActiveBack : paledit::kBack]);
    if (native_ != 0) {
        pl_IEditBox_SetColor(native_, skin->colors[paledit::kText], skin->colors[paledit::kBack]);
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::IGetSkin(PAL_EDITBOX_SKIN* out) { return skin_.Get(out) ? palctl::kOk : palctl::kBadArgument; }

PAL_EDITBOX_SKIN palCEditBox::Skin() const { return skin_.Current(); }

tqResult palCEditBox::Activate(uint8_t on)
{
    if (!IsEnabled()) {
        return palctl::kNotSupported;
    }
    SetActivateViewState(on != 0);
    const PAL_EDITBOX_SKIN skin = Skin();
    SetBGColorToTransparent(skin.colors[on != 0 ? paledit::kActiveBack : paledit::kBack]);
    if (palCScrollBar* bar = VScrollBar()) {
        bar->Activate(on);
    }
    if (autofillState_ == kAutofillAbove || autofillState_ == kAutofillBelow) {
        HideAutofill();
    } else if (autofillState_ == kAutofillInList || autofillState_ == kAutofillInListToo) {
        NotifyEventHelper(kEndCode);
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::SetSelect(int32_t start, int32_t end)
{
    const auto length = static_cast<int32_t>(text_.SizeOf());
    selStart_ = std::clamp(std::min(start, end), 0, length);
    selEnd_ = std::clamp(std::max(start, end), 0, length);
    if (native_ != 0) {
        pl_IEditBox_SetSelect(native_, selStart_, selEnd_);
    }
    UpdateControl(true);
    return palctl::kOk;
}

void palCEditBox::DeleteSelection()
{
    if (!HasSelection()) {
        return;
    }
    const int32_t from = selStart_, n = selEnd_ - selStart_;
    selStart_ = selEnd_ = 0;
    Replace(from, n, nullptr, 0);
}

tqResult palCEditBox::PostKeyCode(uint32_t key, uint32_t param)
{
    // A key the field edits itself by goes through OnKeyDown; only a native control takes
    // keys posted to it.
    if (native_ == 0 || param == kVKeyOk) {
        return palctl::kNotSupported;
    }
    firstKey_ = 0;
    EditBlockChange(0);
    pl_IEditBox_ClearData(native_);
    return KeyDown(key, param);
}

tqResult palCEditBox::NotifyEventHelper(uint32_t code)
{
    const uint32_t event[4] = {code, code, Handle(), 0};
    return NotifyEvent(event);
}

tqResult palCEditBox::NotifyEvent(const uint32_t* event)
{
    if (event == nullptr || notifyGuard_ != 0) {
        return palctl::kNotSupported;
    }
    notifyGuard_ = 1;
    const uint32_t code = event[0];
    switch (code) {
        case kEndCode:
            keyPending_ = 0;
            HideAutofill();
            [[fallthrough]];
        case kNativeEndCode:
            SyncMsgData();
            DeleteControl();
            autofillState_ = kAutofillNone;
            break;
        case kNativeQuietCode: notifyGuard_ = 0; return palctl::kOk;
        default: break;
    }
    const tqResult answer = SendNotify(code, Handle(), 0, 0);
    notifyGuard_ = 0;
    return answer;
}

int palCEditBox::NotifyCB(const PAL_WINDOW_EVENT& event)
{
    if (!HasNotifyHandler()) {
        return 0;
    }
    PAL_WINDOW_EVENT copy = event;
    return (CallNotifyHandler(&copy, UserData()) & 0x40000000u) != 0 ? 1 : 0;
}

tqResult palCEditBox::SetReadOnly(uint8_t on)
{
    editStyle_ = on != 0 ? (editStyle_ | kEditReadOnly) : (editStyle_ & ~kEditReadOnly);
    return palctl::kOk;
}

void palCEditBox::SetWordWrap(bool on)
{
    wordWrap_ = on ? 1 : 0;
    Relayout();
}

tqResult palCEditBox::SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    margins_ = {left, top, right, bottom};
    Relayout();
    return palctl::kOk;
}

tqResult palCEditBox::ClearData()
{
    text_.Empty();
    caret_ = 0;
    composing_ = 0;
    Changed();
    return palctl::kOk;
}

tqResult palCEditBox::SetData(const char* bytes)
{
    if (bytes == nullptr) {
        return palctl::kBadArgument;
    }
    return SetUnicodeData(palctl::FromDefaultCharset(bytes));
}

// The maximum binds what is typed; a text set by the owner is kept whole, as the owner gave it.
tqResult palCEditBox::SetUnicodeData(const tqWString& text)
{
    // Any change breaks the lines again, one of letter case too: the rows hold the text they show.
    const bool differs = text != text_;
    text_ = text;
    caret_ = static_cast<int32_t>(text_.SizeOf());
    composing_ = 0;
    if (differs) {
        relayout_ = 1;
    }
    ShowCaret();
    UpdateControl(true);
    SendNotify(kChangedCode, Handle(), 0, 0);
    return palctl::kCounted;
}

tqResult palCEditBox::SetMaxDataLen(int32_t n)
{
    maxLength_ = std::max(n, 0);
    return palctl::kOk;
}

tqResult palCEditBox::GetUnicodeData(int32_t, tqWString* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (text_.IsEmpty()) {
        return palctl::kNotSupported;
    }
    *out = text_;
    return palctl::kOk;
}

tqResult palCEditBox::SetCursorPos(int32_t pos)
{
    caret_ = std::clamp(pos, 0, static_cast<int32_t>(text_.SizeOf()));
    composing_ = 0;
    ShowCaret();
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::Focus()
{
    if (ReadOnly()) {
        return palctl::kNotSupported;
    }
    return SetFocus();
}

int32_t palCEditBox::MostUnits() const
{
    const int32_t formatted = format_.MaxLength();
    if (formatted < 0) {
        return maxLength_;
    }
    return maxLength_ == 0 ? formatted : std::min(maxLength_, formatted);
}

void palCEditBox::Compose(const uint16_t* text, int32_t length)
{
    const int32_t most = MostUnits();
    // Refused, the composition ends: what the keypad composes on from it is not shown.
    if (most != 0 && static_cast<int32_t>(text_.SizeOf()) - composing_ + length > most) {
        composing_ = 0;
        return;
    }
    const int32_t kept = Replace(caret_ - composing_, composing_, text, length);
    const bool pair = kept >= 2 && text[kept - 2] >= 0xd800 && text[kept - 2] < 0xdc00;
    composing_ = pair ? 2 : std::min(kept, 1);
}

int32_t palCEditBox::Replace(int32_t from, int32_t n, const uint16_t* with, int32_t count)
{
    const auto length = static_cast<int32_t>(text_.SizeOf());
    from = std::clamp(from, 0, length);
    n = std::clamp(n, 0, length - from);
    // What is replaced makes room for what comes in.
    const int32_t most = MostUnits();
    const int32_t room = most == 0 ? count : std::max(most - length + n, 0);
    int32_t kept = std::min(count, room);
    // A character the format does not take at its place is refused, and what follows it.
    for (int32_t k = 0; k < kept; ++k) {
        if (!format_.Accepts(from + k, with[k])) {
            kept = k;
        }
    }
    // A surrogate pair is never split by the maximum.
    if (kept > 0 && kept < count && with[kept - 1] >= 0xd800 && with[kept - 1] < 0xdc00) {
        --kept;
    }
    const tqWString inserted(with, static_cast<uint32_t>(std::max(kept, 0)));
    const tqWString replaced = text_.SubStr(0, from) + inserted + text_.SubStr(from + n, length - from - n);
    caret_ = from + std::max(kept, 0);
    // A composed character committed as it stands changes nothing, and tells nothing.
    if (replaced.SizeOf() == text_.SizeOf() && (replaced.SizeOf() == 0 || replaced == text_)) {
        ShowCaret();
        return kept;
    }
    text_ = replaced;
    Changed();
    return kept;
}

void palCEditBox::Changed()
{
    relayout_ = 1;
    ShowCaret();
    UpdateControl(true);
    SendNotify(kChangedCode, Handle(), 0, 0);
}

// The units of the character before the caret: 2 for a pair of surrogates, 0 at the start.
int32_t palCEditBox::UnitsBeforeCaret() const
{
    if (caret_ <= 0) {
        return 0;
    }
    const uint16_t* units = text_.GetWStr();
    const bool pair = caret_ >= 2 && units[caret_ - 1] >= 0xdc00 && units[caret_ - 1] < 0xe000 &&
                      units[caret_ - 2] >= 0xd800 && units[caret_ - 2] < 0xdc00;
    return pair ? 2 : 1;
}

tqResult palCEditBox::OnKeypadEvent(uint32_t type, uint32_t handle, uint32_t length)
{
    const auto* text = static_cast<const uint16_t*>(porting::HeldRecord(porting::RecordKind::UnicodeText, handle));
    if (text == nullptr && !(type == kKeypadCommit && handle == 0)) {
        return palctl::kNotSupported;
    }
    // The held text ends with a zero: a length the event claims past it reads nothing more.
    int32_t units = 0;
    while (text != nullptr && static_cast<uint32_t>(units) < length && units < INT32_MAX && text[units] != 0) {
        ++units;
    }
    return OnKeypadText(type, text, units);
}

tqResult palCEditBox::OnKeypadText(uint32_t type, const uint16_t* text, int32_t length)
{
    if (ReadOnly() || length < 0 || (length > 0 && text == nullptr)) {
        return palctl::kNotSupported;
    }
    if (type == kKeypadCompose || type == kKeypadReplace || type == kKeypadCommit) {
        // Typed text takes the selection's place.
        const bool backspace = type == kKeypadCompose && length == 1 && text[0] == paledit::kBackspace;
        if (HasSelection() && (length > 0 || backspace)) {
            DeleteSelection();
            composing_ = 0;
            if (backspace) {
                return palctl::kOk;
            }
        }
    }
    const tqResult answer = TypeKeypadText(type, text, length);
    if (answer == palctl::kOk && IsAutofillEnabled() && focused_ != 0) {
        CreateAutofillListCtrl();
        ShowAutofill(-1);
    }
    return answer;
}

tqResult palCEditBox::TypeKeypadText(uint32_t type, const uint16_t* text, int32_t length)
{
    switch (type) {
        case kKeypadCompose:
            if (length == 1 && text[0] == paledit::kBackspace) {
                // Taking back the character being composed, or the one before the caret.
                const int32_t gone = composing_ > 0 ? composing_ : UnitsBeforeCaret();
                composing_ = 0;
                Replace(caret_ - gone, gone, nullptr, 0);
                return palctl::kOk;
            }
            Compose(text, length);
            return palctl::kOk;
        case kKeypadReplace: Compose(text, length); return palctl::kOk;
        case kKeypadCommit: {
            const int32_t composed = composing_;
            EndComposition();
            if (length > 0) {
                Replace(caret_ - composed, composed, text, length);
            }
            return palctl::kOk;
        }
        default: return palctl::kNotSupported;
    }
}

tqResult palCEditBox::OnKeyDown(unsigned long key, unsigned long flags)
{
    if (key == 0) {
        return palctl::kBadArgument;
    }
    if (AutofillKey(TranslateKeyAction(static_cast<int32_t>(key)))) {
        return paledit::kKeyTaken;
    }
    SaveCurrentData();
    const auto length = static_cast<int32_t>(text_.SizeOf());
    switch (key) {
        case kVKeyLeft:
        case kVKeyRight: {
            EndComposition();
            selStart_ = selEnd_ = 0;
            const int32_t step = key == kVKeyLeft ? -1 : 1;
            int32_t next = std::clamp(caret_ + step, 0, length);
            // Over a surrogate pair as one character.
            if (next > 0 && next < length) {
                const uint16_t unit = text_.GetWStr()[next];
                if (unit >= 0xdc00 && unit < 0xe000) {
                    next = std::clamp(next + step, 0, length);
                }
            }
            SetCursorPos(next);
            return palctl::kKeyUsed;
        }
        case kVKeyUp:
        case kVKeyDown:
            // Between lines of a multi-line field; past its first or last line the key moves
            // the focus as the owner decides.
            EndComposition();
            if (MultiLine() && MoveCaretLine(key == kVKeyUp ? -1 : 1)) {
                return palctl::kKeyUsed;
            }
            return palCControl::OnKeyDown(key, flags);
        case kVKeyClear:
            if (ReadOnly()) {
                return palCControl::OnKeyDown(key, flags);
            }
            if (HasSelection()) {
                DeleteSelection();
                return palctl::kKeyUsed;
            }
            if (caret_ <= 0 && composing_ == 0) {
                SendNotify(kClearAtStartCode, 0, 0, 0);
                return palctl::kKeyUsed;
            }
            {
                static constexpr uint16_t kBack[] = {paledit::kBackspace};
                OnKeypadText(kKeypadCompose, kBack, 1);
            }
            return palctl::kKeyUsed;
        default: return palCControl::OnKeyDown(key, flags);
    }
}

tqResult palCEditBox::OnKeyUp(unsigned long key, unsigned long flags)
{
    char* now = palctl::ToDefaultCharset(text_);
    const bool changed = std::strcmp(now != nullptr ? now : "", savedData_.GetBuffer()) != 0;
    common_IHeapInl_Free(now);
    if (changed && IsAutofillEnabled() && focused_ != 0) {
        CreateAutofillListCtrl();
        ShowAutofill(-1);
    }
    return palCControl::OnKeyUp(key, flags);
}

int32_t palCEditBox::LineStart(int32_t line)
{
    // The caret's line only grows along the text: the first place on `line` by halving.
    int32_t low = 0, high = static_cast<int32_t>(text_.SizeOf());
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        if (GetLineFromPos(mid) < line) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

int32_t palCEditBox::LineEnd(int32_t line) { return LineStart(line + 1) - 1; }

bool palCEditBox::MoveCaretLine(int step)
{
    const int32_t line = CaretLine();
    const int32_t target = line + step;
    if (target < 0 || target >= GetTotalLine()) {
        return false;
    }
    const int32_t column = caret_ - LineStart(line);
    const int32_t start = LineStart(target);
    const int32_t end = target == GetTotalLine() - 1 ? static_cast<int32_t>(text_.SizeOf()) : LineEnd(target);
    SetCursorPos(std::min(start + column, std::max(end, start)));
    return true;
}

tqResult palCEditBox::OnFocus()
{
    focused_ = 1;
    SetFocusViewState(true);
    if (palCApplet* applet = GetTheApplet()) {
        applet->SetFocusDimmingMode(1, this);
    }
    firstKey_ = 1;
    if (ReadOnly()) {
        SendNotify(kEndCode, Handle(), 0, 0);
        UpdateControl(true);
        return palctl::kOk;
    }
    // The focus coming back with a value just taken from the list offers nothing again.
    const bool chosen = autofillState_ == kAutofillChosen;
    autofillState_ = kAutofillNone;
    if (OwnerDrawingOn() && HasODCallback() && savedSkin_ == nullptr) {
        savedSkin_ = static_cast<PAL_EDITBOX_SKIN*>(common_IHeapInl_Alloc(sizeof(PAL_EDITBOX_SKIN)));
        if (savedSkin_ != nullptr && palCSkinManager::Instance() != nullptr) {
            palCSkinManager::Instance()->GetSkin(kSkinEditBox, savedSkin_);
        }
    }
    if (native_ == 0 && !common::Succeeded(CreateControl())) {
        return palctl::kNotSupported;
    }
    UpdateScrollBar();
    palCShell* shell = palCShell::Instance();
    if (!common::Succeeded(pl_IEditBox_Focus(native_, reinterpret_cast<long>(shell)))) {
        return palctl::kNotSupported;
    }
    ShowHostKeypad(true);
    if (IsAutofillEnabled() && !chosen) {
        CreateAutofillListCtrl();
        ShowAutofill(-1);
    }
    SendNotify(kReadyCode, Handle(), 0, 0);
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::OnDefocus()
{
    if (PointerOnAutofill()) {
        return palctl::kOk;
    }
    EndComposition();
    focused_ = 0;
    SetFocusViewState(false);
    if (palCApplet* applet = GetTheApplet()) {
        applet->SetFocusDimmingMode(0, this);
    }
    ShowHostKeypad(false);
    AddAutofillData();
    if (autofillList_ != nullptr && (autofillState_ == kAutofillAbove || autofillState_ == kAutofillBelow)) {
        HideAutofill();
        SendNotify(kEndCode, Handle(), 0, 0);
        UpdateControl(true);
        return palctl::kOk;
    }
    if (native_ != 0) {
        NotifyEventHelper(kEndCode);
    }
    palCShell* shell = palCShell::Instance();
    if (!common::Succeeded(pl_IEditBox_DeFocus(native_, reinterpret_cast<long>(shell)))) {
        return palctl::kNotSupported;
    }
    RestoreSkin();
    UpdateScrollBar();
    DeleteControl();
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::OnDestroy()
{
    DeleteControl();
    return palCControl::OnDestroy();
}

tqResult palCEditBox::OnLButtonDown(int x, int y, unsigned long flags)
{
    if (flags == 0) {
        focused_ = IsFocusedWindow() ? 1 : 0;
    }
    if (native_ != 0) {
        pl_IEditBox_OnLButtonDown(native_, x, y);
    }
    return paledit::kWindowHandles;
}

tqResult palCEditBox::OnLButtonUp(int x, int y, unsigned long)
{
    activePolicy_ = 0;
    if (native_ != 0) {
        pl_IEditBox_OnLButtonUp(native_, x, y);
    }
    return palctl::kOk;
}

tqResult palCEditBox::OnLButtonClick(int, int, unsigned long)
{
    if (ReadOnly()) {
        return palctl::kOk;
    }
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return palctl::kNotSupported;
    }
    palCWindow* focus = applet->FocusWindow();
    if (focus != nullptr && focus->WindowType() == kWindowMessageBox) {
        return palctl::kOk;
    }
    const bool activateFirst = ProfileOn(paledit::kProfileActivateFirst);
    if (activateFirst && focus != nullptr && focus->WindowType() == kWindowList &&
        focus->AlternateWindow() != nullptr) {
        focus->AlternateWindow()->OnDefocus();
    }
    if (activateFirst && activePolicy_ == 0) {
        return palctl::kOk;
    }
    if (!IsFocusedWindow()) {
        SetFocus();
        UpdateWindow();
    }
    activePolicy_ = 0;
    return palctl::kOk;
}

tqResult palCEditBox::SetActivePolicy()
{
    activePolicy_ = IsActivateState() ? 1 : 0;
    return palctl::kOk;
}

tqResult palCEditBox::MoveWindow(int x, int y, int width, int height, unsigned char repaint)
{
    const int32_t before = Width();
    const tqResult moved = palCControl::MoveWindow(x, y, width, height, repaint);
    if (MultiLine() && Width() != before) {
        Relayout();
    }
    return moved;
}

tqResult palCEditBox::OnPltPosChanged()
{
    const tqResult answer = palCControl::OnPltPosChanged();
    InformMove();
    return answer;
}

tqResult palCEditBox::OnSize(tq_tagSIZE* size)
{
    Relayout();
    const tqResult answer = palCControl::OnSize(size);
    InformMove();
    return answer;
}
