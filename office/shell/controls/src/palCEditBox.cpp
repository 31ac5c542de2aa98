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

namespace paledit {

constexpr uint16_t kBackspace = 0x08;
constexpr uint32_t kDisabledText = 0xc0c0c0;
// The skin's words.
enum EditWord { kText = 0, kBack = 1, kActiveText = 2, kActiveBack = 3, kBorder = 4, kActiveBorder = 5 };
// The shell's profile services the field reads: symbol mode, block mode, rolling text.
constexpr int kProfileSymbolMode = 2;
constexpr int kProfileBlockMode = 3;
constexpr int kProfileRolling = 13;
constexpr int32_t kParentWithoutProfiles = 0x40000;
constexpr uint16_t kDefaultSample = 'a';
constexpr int kProfileActivateFirst = 5;
constexpr tqResult kKeyTaken = 0x40360107u;
constexpr tqResult kOwnerPainted = 0x80360101u;
// The window style that puts the vertical bar, and the text, on the left.
constexpr int32_t kBarOnTheLeft = 0x200;
constexpr tqResult kWindowHandles = 0x40360101u;
// The bar's usual width, what the field leaves for it while it has none of its own.
constexpr int32_t kScrollBarWidth = 8;
constexpr int32_t kStars = '*';
constexpr uint32_t kNotHandled = 0x80360100u;

}  // namespace paledit

using paledit::kBackspace;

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

int32_t palCEditBox::Replace(int32_t from, int32_t n, const uint16_t* with, int32_t count)
{
    const auto length = static_cast<int32_t>(text_.SizeOf());
    from = std::clamp(from, 0, length);
    n = std::clamp(n, 0, length - from);
    // What is replaced makes room for what comes in; the format's places bound it too.
    int32_t most = maxLength_;
    const int32_t formatted = format_.MaxLength();
    if (formatted >= 0) {
        most = most == 0 ? formatted : std::min(most, formatted);
    }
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
    text_ = text_.SubStr(0, from) + inserted + text_.SubStr(from + n, length - from - n);
    caret_ = from + std::max(kept, 0);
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
    return OnKeypadText(type, text, text != nullptr ? static_cast<int32_t>(length) : 0);
}

tqResult palCEditBox::OnKeypadText(uint32_t type, const uint16_t* text, int32_t length)
{
    if (ReadOnly() || length < 0 || (length > 0 && text == nullptr)) {
        return palctl::kNotSupported;
    }
    if (type == kKeypadCompose || type == kKeypadReplace || type == kKeypadCommit) {
        // Typed text takes the selection's place.
        const bool backspace = type == kKeypadCompose && length == 1 && text[0] == kBackspace;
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
            if (length == 1 && text[0] == kBackspace) {
                // Taking back the character being composed, or the one before the caret.
                const int32_t gone = composing_ > 0 ? composing_ : UnitsBeforeCaret();
                composing_ = 0;
                Replace(caret_ - gone, gone, nullptr, 0);
                return palctl::kOk;
            }
            composing_ = Replace(caret_ - composing_, composing_, text, length);
            return palctl::kOk;
        case kKeypadReplace: composing_ = Replace(caret_ - composing_, composing_, text, length); return palctl::kOk;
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
                static constexpr uint16_t kBack[] = {kBackspace};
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
        static_cast<palCListCtrl*>(focus)->AlternateWindow() != nullptr) {
        static_cast<palCListCtrl*>(focus)->AlternateWindow()->OnDefocus();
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

void palCEditBox::Relayout()
{
    relayout_ = 1;
    visibleLines_ = 0;
    ShowCaret();
}

int32_t palCEditBox::LineHeight()
{
    long size = 0;
    GetFontInfo(kFontInfoSize, &size);
    return std::max(static_cast<int32_t>(size), 1);
}

bool palCEditBox::IsNeedScrollBar() { return MultiLine() || (visibleLines_ != 0 && visibleLines_ < GetTotalLine()); }

int32_t palCEditBox::GetScrollBarWidth() const
{
    const palCScrollBar* bar = VScrollBar();
    return bar != nullptr ? bar->WindowRect().Width() : paledit::kScrollBarWidth;
}

int32_t palCEditBox::BreakWidth()
{
    const int32_t bar = IsNeedScrollBar() ? GetScrollBarWidth() : 0;
    return std::max(Width() - 1 - margins_.left - margins_.right - 2 - bar, 1);
}

palCLineBreaker* palCEditBox::Break(const tqWString& text)
{
    palCDC* dc = GetDC(false);
    palCFont* font = GetFont();
    palCLineBreaker* made = nullptr;
    if (dc != nullptr && font != nullptr) {
        made = new palCLineBreaker(dc, font, static_cast<uint32_t>(BreakWidth()), text);
        if (made != nullptr) {
            made->SetInfo(palCLineBreaker::kWordWrap, wordWrap_);
            made->Parse2Lines();
        }
    }
    ReleaseFont(font);
    ReleaseDC(dc, false);
    return made;
}

palCLineBreaker* palCEditBox::Lines()
{
    if (!MultiLine()) {
        return nullptr;
    }
    if (relayout_ != 0 || lines_ == nullptr) {
        delete lines_;
        lines_ = Break(text_);
        relayout_ = lines_ == nullptr ? 1 : 0;
    }
    return lines_;
}

int32_t palCEditBox::GetTotalLine()
{
    palCLineBreaker* lines = Lines();
    if (lines == nullptr) {
        return 1;
    }
    return std::max(static_cast<int32_t>(lines->LineCount()), 1);
}

// The caret's line is counted at the width the rows are broken to, so that it is the row
// that shows the caret.
int32_t palCEditBox::GetLineToCursor(const tqWString& text)
{
    if (!MultiLine()) {
        return 1;
    }
    palCLineBreaker* lines = Break(text);
    const int32_t count = lines != nullptr ? static_cast<int32_t>(lines->LineCount()) : 0;
    delete lines;
    return count;
}

// The row that shows the caret at `pos`: the rows are runs of the text in order, so the caret
// passes from one row to the next after a line feed between them, or after the next row's
// first character where the text wrapped; at a wrap it stays at the end of the row before.
int32_t palCEditBox::GetLineFromPos(int32_t pos)
{
    pos = std::clamp(pos, 0, static_cast<int32_t>(text_.SizeOf()));
    palCLineBreaker* lines = Lines();
    if (!MultiLine() || pos == 0 || lines == nullptr) {
        return 0;
    }
    const uint16_t* text = text_.GetWStr();
    const auto length = static_cast<int32_t>(text_.SizeOf());
    int32_t line = 0;
    int32_t end = 0;  // where the row before ended
    for (uint32_t k = 0; k < lines->LineCount(); ++k) {
        const uint16_t* row = lines->LineAt(k);
        int32_t n = 0;
        while (row[n] != 0) {
            ++n;
        }
        const int32_t start = FindRun(text, length, end, row, n);
        if (start < 0) {
            // Not a run of the text (white space collapsed): the prefix's own lines.
            return std::max(GetLineToCursor(text_.SubStr(0, pos)) - 1, 0);
        }
        if (k > 0) {
            int32_t feed = -1;
            for (int32_t i = end; i < start && feed < 0; ++i) {
                feed = text[i] == '\n' ? i : -1;
            }
            if (feed >= 0 ? pos <= feed : pos <= start) {
                return line;
            }
            ++line;
        }
        end = start + n;
    }
    return line;
}

int32_t palCEditBox::FindRun(const uint16_t* text, int32_t length, int32_t from, const uint16_t* run, int32_t n)
{
    for (int32_t at = from; at + n <= length; ++at) {
        if (std::memcmp(text + at, run, sizeof(uint16_t) * static_cast<size_t>(n)) == 0) {
            return at;
        }
    }
    return -1;
}

void palCEditBox::GetCRInsertedString(const char* bytes, tqcCString& out)
{
    out.Empty();
    if (bytes == nullptr || *bytes == '\0') {
        return;
    }
    palCLineBreaker* lines = MultiLine() ? Break(palctl::FromDefaultCharset(bytes)) : nullptr;
    if (lines == nullptr) {
        out = bytes;
        return;
    }
    for (uint32_t k = 0; k < lines->LineCount(); ++k) {
        char* line = palctl::ToDefaultCharset(tqWString(lines->LineAt(k)));
        if (line != nullptr) {
            out.Append(line);
        }
        common_IHeapInl_Free(line);
        out.Append("\r\n");
    }
    delete lines;
}

void palCEditBox::ShowCaret()
{
    if (!MultiLine() || Height() <= 0) {
        firstVisible_ = 0;
        return;
    }
    const int32_t height = LineHeight();
    visibleLines_ = std::max((Height() - margins_.top - margins_.bottom) / height, 1);
    const int32_t line = GetLineFromPos(caret_);
    if (line < firstVisible_) {
        firstVisible_ = line;
    } else if (line > firstVisible_ + visibleLines_ - 1) {
        firstVisible_ = line - visibleLines_ + 1;
    }
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(GetTotalLine() - visibleLines_, 0));
    UpdateScrollBar();
}

void palCEditBox::UpdateScrollBar()
{
    const bool wanted = MultiLine() && (editStyle_ & kEditNoScrollBar) == 0 && Width() > 0;
    if (wanted && VScrollBar() == nullptr) {
        int32_t width = paledit::kScrollBarWidth;
        if (palCApplet* applet = GetTheApplet()) {
            applet->IGetScrollBarWidth(&width);
        }
        CreateVScrollBar(static_cast<unsigned int>(width));
    } else if (!wanted && VScrollBar() != nullptr) {
        DeleteVScrollBar();
    }
    if (palCScrollBar* bar = VScrollBar()) {
        bar->RegisterNotify(&OnScrollEventCB);
        bar->SetScrollRange(static_cast<uint32_t>(LineHeight() * GetTotalLine()));
        bar->SetHandlePosition(static_cast<uint32_t>(firstVisible_ * LineHeight()));
        bar->UpdateWindow();
    }
}

void palCEditBox::Scrolled()
{
    if (palCScrollBar* bar = VScrollBar()) {
        bar->SetHandlePosition(static_cast<uint32_t>(firstVisible_ * LineHeight()));
        bar->UpdateWindow();
    }
    UpdateControl(true);
}

uint32_t palCEditBox::OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long)
{
    palCWindow* owner = bar != nullptr ? bar->Parent() : nullptr;
    if (owner == nullptr || owner->WindowType() != kWindowEdit) {
        return paledit::kNotHandled;
    }
    return static_cast<palCEditBox*>(owner)->OnScrollEvent(type, first, second);
}

uint32_t palCEditBox::OnScrollEvent(uint32_t type, uint32_t first, uint32_t second)
{
    if (type == palbar::kVerticalDrag) {
        DoThumbTracking(static_cast<int32_t>(second));
        return paledit::kNotHandled;
    }
    if (type == palbar::kVerticalPress) {
        switch (first) {
            case palbar::kLineUp: DoLineUp(0); break;
            case palbar::kLineDown: DoLineDown(0); break;
            case palbar::kPageUp: DoPageUp(); break;
            case palbar::kPageDown: DoPageDown(); break;
            default: break;
        }
    }
    UpdateControl(true);
    return palctl::kOk;
}

void palCEditBox::DoLineDown(int32_t target)
{
    const int32_t last = std::max(GetTotalLine() - visibleLines_, 0);
    if (target == 0) {
        target = firstVisible_ >= last ? firstVisible_ : firstVisible_ + 1;
    }
    firstVisible_ = std::min(target, last);
    Scrolled();
}

void palCEditBox::DoLineUp(int32_t target)
{
    if (target == 0) {
        target = firstVisible_ < 2 ? 0 : firstVisible_ - 1;
    }
    firstVisible_ = std::clamp(target, 0, std::max(GetTotalLine() - visibleLines_, 0));
    Scrolled();
}

void palCEditBox::DoPageDown()
{
    const int32_t n = GetTotalLine();
    int32_t target = firstVisible_ + visibleLines_;
    if (n - target < visibleLines_) {
        target = n - visibleLines_ - 1;
    }
    if (target > n) {
        target = visibleLines_;
    }
    if (target >= 0 && target < n) {
        firstVisible_ = target;
    }
    Scrolled();
}

void palCEditBox::DoPageUp()
{
    firstVisible_ = firstVisible_ > visibleLines_ ? firstVisible_ - visibleLines_ : 0;
    Scrolled();
}

tqResult palCEditBox::DoThumbTracking(int32_t pixels)
{
    const int32_t h = LineHeight();
    const int32_t n = GetTotalLine();
    const int32_t v = visibleLines_;
    const int32_t f = firstVisible_;
    if (pixels > 0) {
        int32_t target = f + 1;
        if (h < pixels) {
            target = v < pixels / h + 1 ? n - v : pixels / h + f + 1;
        }
        DoLineDown(target);
    } else {
        int32_t target = f < 2 ? 0 : f - 1;
        if (h < -pixels) {
            const int32_t k = -pixels / h + 1;
            target = v < k || f < k ? 0 : f - k;
        }
        DoLineUp(target);
    }
    return palctl::kCounted;
}

tqResult palCEditBox::OnBeforeDraw(palCDC* dc, tq_tagRECT* rect)
{
    if (!OwnerDrawingOn() || !HasODCallback() || odRecord_ == nullptr) {
        return OwnerPaint(Own(), dc, rect);
    }
    FillOwnerDraw(0);
    CallODCallback(odRecord_);
    return paledit::kOwnerPainted;
}

tqResult palCEditBox::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return 0x80360A00u;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    if ((Style() & paledit::kBarOnTheLeft) != 0 && VScrollBar() != nullptr) {
        client.left += VScrollBar()->WindowRect().Width() - 1;
    }
    DrawBackGround(dc, client);
    const tq_tagRECT area{client.left + margins_.left, client.top + margins_.top, client.right - margins_.right,
                          client.bottom - margins_.bottom};
    dc->SetClipRect(&client);
    DrawText(dc, area);
    dc->ClearClipRect();
    return palctl::kOk;
}

void palCEditBox::DrawBackGround(palCDC* dc, const tq_tagRECT& rect)
{
    const PAL_EDITBOX_SKIN skin = Skin();
    const bool activated = IsActivateState();
    palctl::Fill(dc, skin.colors[paledit::kBack], rect.left, rect.top, rect.right, rect.bottom);
    const PAL_DC_BRUSH fill{skin.colors[activated ? paledit::kActiveBack : paledit::kBack]};
    const PAL_DC_PEN border{skin.colors[activated ? paledit::kActiveBorder : paledit::kBorder], 1};
    dc->SetPen(&border, nullptr);
    dc->SetBrush(&fill, nullptr);
    tq_tagRECT outline = rect;
    dc->DrawFillRect(&outline);
    dc->DrawRect(&outline);
}

void palCEditBox::DrawText(palCDC* dc, const tq_tagRECT& rect)
{
    palCFont* font = GetFont();
    if (font != nullptr && !text_.IsEmpty()) {
        const tq_tagRECT area{rect.left + textIndent_ + 2, rect.top + 1, rect.right, rect.bottom};
        const PAL_EDITBOX_SKIN skin = Skin();
        const uint32_t colour = !IsEnabled()        ? paledit::kDisabledText
                                : IsActivateState() ? skin.colors[paledit::kActiveText]
                                                    : skin.colors[paledit::kText];
        const PAL_DC_PEN pen{colour, 1};
        dc->SetPen(&pen, nullptr);
        const PAL_DC_BRUSH none{palCDC::kNoBrush};
        dc->SetBrush(&none, nullptr);
        if ((editStyle_ & kEditPassword) != 0 || !MultiLine()) {
            DrawInputData(dc, font, area);
        } else {
            DrawLines(dc, font, area);
        }
    }
    ReleaseFont(font);
}

// One star a character; a unit with bit 0x80 set takes the unit after it along.
tqWString palCEditBox::Stars() const
{
    tqWString shown;
    const uint16_t* units = text_.GetWStr();
    for (uint32_t i = 0; i < text_.SizeOf(); ++i) {
        shown += tqWString(static_cast<uint16_t>(paledit::kStars));
        if ((units[i] & 0x80) != 0 && units[i] >= 0xd800 && units[i] < 0xdc00) {
            ++i;
        }
    }
    return shown;
}

// The highlight behind the selected part of one row (text[rowStart, rowStart + rowLength)),
// and the pen for the text on it.
void palCEditBox::DrawSelection(palCDC* dc, palCFont* font, const uint16_t* row, int32_t rowStart, int32_t rowLength,
                                const tq_tagRECT& band)
{
    const int32_t from = std::max(selStart_, rowStart) - rowStart;
    const int32_t to = std::min(selEnd_, rowStart + rowLength) - rowStart;
    if (!HasSelection() || to <= from) {
        return;
    }
    tq_tagSIZE before{0, 0}, selected{0, 0};
    if (from > 0) {
        dc->MeasureUnicodeText(font, row, 0, from, &before, kPreserve);
    }
    dc->MeasureUnicodeText(font, row, from, to - from, &selected, kPreserve);
    palctl::Fill(dc, kSelectionBrush, band.left + before.cx, band.top, band.left + before.cx + selected.cx - 1,
                 band.top + LineHeight() - 1);
    const PAL_DC_PEN pen{kSelectionText, 1};
    dc->SetPen(&pen, nullptr);
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    dc->SetBrush(&none, nullptr);
}

// One line: the text, or one star a character for a password.
void palCEditBox::DrawInputData(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    const bool password = (editStyle_ & kEditPassword) != 0;
    const tqWString shown = password ? Stars() : text_;
    tq_tagRECT at{area.left, area.top, area.right, area.bottom - 1};
    if ((Style() & paledit::kBarOnTheLeft) != 0) {
        tq_tagSIZE size{0, 0};
        dc->MeasureUnicodeText(font, shown.GetWStr(), 0, static_cast<int>(shown.SizeOf()), &size, kPreserve);
        at.left = at.right - size.cx;
    }
    if (!password) {
        DrawSelection(dc, font, shown.GetWStr(), 0, static_cast<int32_t>(shown.SizeOf()), at);
    }
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    dc->DrawUnicodeText(font, shown.GetWStr(), 0, static_cast<int>(shown.SizeOf()), &at, kPreserve, rtl);
}

void palCEditBox::DrawLines(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    palCLineBreaker* lines = Lines();
    if (lines == nullptr) {
        return;
    }
    const int32_t height = LineHeight();
    const auto count = static_cast<int32_t>(lines->LineCount());
    const PAL_DC_PEN pen{
        IsEnabled() ? Skin().colors[IsActivateState() ? paledit::kActiveText : paledit::kText] : paledit::kDisabledText,
        1};
    int32_t top = area.top;
    for (int32_t k = firstVisible_; k < count && k <= firstVisible_ + visibleLines_; ++k) {
        const uint16_t* line = lines->LineAt(static_cast<uint32_t>(k));
        int n = 0;
        while (line[n] != 0) {
            ++n;
        }
        tq_tagRECT band{area.left, top, area.right, top + height};
        if ((Style() & paledit::kBarOnTheLeft) != 0) {
            band.left = band.right - lines->GetWidth(line, n) - GetScrollBarWidth();
        }
        dc->SetPen(&pen, nullptr);
        if (HasSelection()) {
            const int32_t start = LineStart(k);
            DrawSelection(dc, font, line, start, n, band);
        }
        dc->DrawUnicodeText(font, line, 0, n, &band, kPreserve, rtl);
        top += height;
    }
}
