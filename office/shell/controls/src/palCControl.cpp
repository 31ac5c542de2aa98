#include "controls/palCControl.h"

#include <cstring>

#include "framework/palCClassFactory.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/pal_text_rules.h"
#include "pal/window_results.h"
#include "porting/held_records.h"

namespace {

constexpr int32_t kFallbackFontSize = 13;

bool IsPointerEvent(uint32_t code)
{
    switch (code) {
        case palwin::kPenDown:
        case palwin::kPenUp:
        case palwin::kDoubleTap:
        case palwin::kLongPress: return true;
        default: return code >= palwin::kSecondDown && code <= palwin::kPointerMove;
    }
}

}  // namespace

palCControl::palCControl(EPAL_SkinType kind) : handle_(porting::HoldRecord(porting::RecordKind::Control, this))
{
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        sizeHandler_ = skins->SizeHandler(kind, &sizeUser_);
        paintHandler_ = skins->PaintHandler(kind, &paintUser_);
    }
    ResetFontSize();
}

palCControl::~palCControl()
{
    porting::ReleaseRecord(porting::RecordKind::Control, handle_);
    if (dc_ != nullptr) {
        dc_->ReleaseDC();
        palref::ReleaseInto(dc_);
    }
    palref::ReleaseInto(font_);
}

palCControl* palCControl::FromHandle(uint32_t handle)
{
    return static_cast<palCControl*>(porting::HeldRecord(porting::RecordKind::Control, handle));
}

tqResult palCControl::QueryInterface(ECLSID id, void** out)
{
    if (id == palctl::kControlInterfaceId) {
        if (out == nullptr) {
            return palctl::kBadArgument;
        }
        // As the window's own answers: no reference added.
        *out = static_cast<efIControl*>(this);
        return palctl::kOk;
    }
    return palCWindow::QueryInterface(id, out);
}

tqResult palCControl::CreateControl(tq_tagRECT*, efIWindow*, long)
{
    ResetFontSize();
    return palctl::kOk;
}

void palCControl::ResetFontSize()
{
    int32_t size = 0;
    if (palCApplet* applet = GetTheApplet()) {
        applet->IGetFontInfo(&size);
    }
    fontStyle_.size = static_cast<uint32_t>(size != 0 ? size : kFallbackFontSize);
}

tqResult palCControl::GetSoftKeyState(SOFTKEY key, SOFTKEY_STATE* out)
{
    if (out == nullptr) {
        return palctl::kNotSupported;
    }
    *out = softKeys_[key];
    return palctl::kOk;
}

tqResult palCControl::SetSoftKeyState(SOFTKEY key, SOFTKEY_STATE state)
{
    softKeys_[key] = state;
    return palctl::kOk;
}

tqResult palCControl::SetSoftKeyAction(EPAL_KEY_ACTION action, ESDK_VKEY key)
{
    // Positions: 0 action 0, 1 action 2, 2 action 1.
    static constexpr int kPositionOf[] = {0, 2, 1};
    if (action >= kKeyAction0 && action <= kKeyAction2) {
        const int at = kPositionOf[action];
        actionKeys_[at] = key;
        actions_[at] = action;
    }
    return palctl::kOk;
}

void palCControl::GiveSoftKeyActions(palCControl& to) const
{
    for (const int position : {0, 2, 1}) {
        to.SetSoftKeyAction(static_cast<EPAL_KEY_ACTION>(actions_[position]),
                            static_cast<ESDK_VKEY>(actionKeys_[position]));
    }
}

int32_t palCControl::TranslateKeyAction(int32_t key) const
{
    if (key == actionKeys_[0]) {
        return kVKeySoft0;
    }
    if (key == actionKeys_[2]) {
        return kVKeyOk;
    }
    if (key == actionKeys_[1]) {
        return kVKeySoft2;
    }
    return key;
}

tqResult palCControl::SetFontInfo(EPAL_FontInfoType type, long value)
{
    uint32_t* word = type == kFontInfoSize ? &fontStyle_.size : type == kFontInfoStyle ? &fontStyle_.weight : nullptr;
    if (word != nullptr && *word != static_cast<uint32_t>(value)) {
        *word = static_cast<uint32_t>(value);
        // A font made before is of the old style: the next use makes one of the new.
        palref::ReleaseInto(font_);
    }
    return palctl::kOk;
}

tqResult palCControl::GetFontInfo(EPAL_FontInfoType type, long* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (type == kFontInfoSize) {
        *out = static_cast<long>(fontStyle_.size);
    } else if (type == kFontInfoStyle) {
        *out = static_cast<long>(fontStyle_.weight);
    }
    return palctl::kOk;
}

tqResult palCControl::SetFont(void* object)
{
    if (object == nullptr) {
        return palctl::kBadArgument;
    }
    palref::ReleaseInto(font_);
    void* found = nullptr;
    static_cast<common_IUnknown*>(object)->QueryObject(palfont::kFontClassId, &found);
    if (found == nullptr) {
        return palctl::kNotSupported;
    }
    font_ = static_cast<palCFont*>(found);
    font_->GetFontStyle(&fontStyle_);
    return palctl::kOk;
}

int palCControl::SetFont(palCFont* font)
{
    if (font == nullptr) {
        return 0;
    }
    font->GetFontStyle(&fontStyle_);
    return 1;
}

palCFont* palCControl::GetFont()
{
    if (font_ == nullptr) {
        auto* made = static_cast<palCFont*>(palCClassFactory::CreateInstance(palfont::kFontClassId));
        if (made == nullptr) {
            return nullptr;
        }
        made->AddRef();
        if (static_cast<int32_t>(fontStyle_.size) < 1) {
            fontStyle_.size = kFallbackFontSize;
        }
        made->CreateFont(&fontStyle_);
        font_ = made;
    }
    font_->AddRef();
    return font_;
}

void palCControl::ReleaseFont(palCFont* font)
{
    if (font != nullptr) {
        font->Release();
    }
}

palCDC* palCControl::GetDC(bool renew)
{
    if (renew && dc_ != nullptr) {
        dc_->ReleaseDC();
        palref::ReleaseInto(dc_);
    }
    if (dc_ == nullptr) {
        dc_ = palCDC::FromPool();
        if (dc_ == nullptr) {
            return nullptr;
        }
        dc_->AddRef();
    }
    dc_->PrepareDC(this, 0);
    dc_->AddRef();
    return dc_;
}

void palCControl::ReleaseDC(palCDC* dc, bool update)
{
    palCDC* target = dc != nullptr ? dc : dc_;
    if (target == nullptr) {
        return;
    }
    if (update) {
        target->Update();
    }
    target->ReleaseDC();
    target->Release();
}

tq_tagSIZE palCControl::GetTextSize(const char* text, palCDC* dc, palCFont* font)
{
    tq_tagSIZE size{0, 0};
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    if (length > 0 && dc != nullptr) {
        dc->MeasureText(font, text, 0, length, &size);
    }
    return size;
}

tq_tagSIZE palCControl::GetUnicodeTextSize(const tqWString& text, palCDC* dc, palCFont* font)
{
    tq_tagSIZE size{0, 0};
    if (!text.IsEmpty() && dc != nullptr) {
        dc->MeasureUnicodeText(font, text.GetWStr(), 0, static_cast<int>(text.SizeOf()), &size, kPreserve);
    }
    return size;
}

namespace {

// Runs `measure` (dc, font) with the control's context and font, then hands both back.
template <typename Measure>
tq_tagSIZE WithOwnTools(palCControl& control, Measure measure)
{
    palCDC* dc = control.GetDC(false);
    palCFont* font = control.GetFont();
    const tq_tagSIZE size = dc != nullptr ? measure(dc, font) : tq_tagSIZE{0, 0};
    palCControl::ReleaseFont(font);
    if (dc != nullptr) {
        control.ReleaseDC(nullptr, true);
    }
    return size;
}

}  // namespace

tq_tagSIZE palCControl::GetTextSize(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return {0, 0};
    }
    return WithOwnTools(*this, [&](palCDC* dc, palCFont* font) { return GetTextSize(text, dc, font); });
}

tq_tagSIZE palCControl::GetUnicodeTextSize(const tqWString& text)
{
    if (text.IsEmpty()) {
        return {0, 0};
    }
    return WithOwnTools(*this, [&](palCDC* dc, palCFont* font) { return GetUnicodeTextSize(text, dc, font); });
}

tq_tagSIZE palCControl::GetTextSize(int n)
{
    if (n <= 0) {
        return {0, 0};
    }
    char* letters = static_cast<char*>(common_IUnknown::operator new(static_cast<size_t>(n) + 1));
    if (letters == nullptr) {
        return {0, 0};
    }
    std::memset(letters, 'A', static_cast<size_t>(n));
    letters[n] = '\0';
    const tq_tagSIZE size = GetTextSize(letters);
    common_IUnknown::operator delete(letters);
    return size;
}

void palCControl::GetMarkerProperty(int type, palCDC* dc, palCFont* font, __tagMarkerProperty* property)
{
    if (property == nullptr) {
        return;
    }
    if (type == 0) {
        property->text = "...";
        property->length = 3;
    } else if (type == 1) {
        property->text = "..";
        property->length = 2;
    }
    property->size = {0, 0};
    if (dc != nullptr && property->text != nullptr && property->length > 0) {
        dc->MeasureText(font, property->text, 0, property->length, &property->size);
    }
}

tqResult palCControl::SendNotify(uint32_t code, uint32_t a, uint32_t b, long user)
{
    PAL_WINDOW_EVENT event{code, code, a, b};
    if (notify_ != nullptr) {
        return notify_(&event, user != 0 ? user : UserData());
    }
    if (Parent() != nullptr) {
        return SendNotify2Parent(&event);
    }
    return palctl::kNotSupported;
}

tqResult palCControl::SendNotify2Parent(PAL_WINDOW_EVENT* event)
{
    if (IsPointerEvent(event->type)) {
        tq_tagRECT at{};
        GetWindowRect(static_cast<EPAL_WindowRectStyle>(1), &at);
        event->param2 =
            palwin::PackPoint(palwin::PointX(event->param2) + at.left, palwin::PointY(event->param2) + at.top);
    }
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return palctl::kNotSupported;
    }
    return applet->IPostEvent(Parent(), event);
}

tqResult palCControl::ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user)
{
    sizeHandler_ = handler;
    sizeUser_ = user;
    return palctl::kOk;
}

tqResult palCControl::ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user)
{
    paintHandler_ = handler;
    paintUser_ = user;
    return palctl::kOk;
}

tqResult palCControl::SendODSizeMessage(MW_OD_SIZE_DATA* data, tq_tagRECT* rect)
{
    if (data == nullptr || rect == nullptr) {
        return palctl::kBadArgument;
    }
    if (sizeHandler_ == nullptr) {
        return palctl::kNothingToDo;
    }
    return sizeHandler_(data, rect, sizeUser_);
}

tqResult palCControl::SendODPaintMessage(MW_OD_PAINT_DATA* data)
{
    if (data == nullptr) {
        return palctl::kBadArgument;
    }
    if (paintHandler_ == nullptr) {
        return palctl::kNothingToDo;
    }
    return paintHandler_(data, paintUser_);
}

tqResult palCControl::OwnerPaint(void* object, palCDC* dc, tq_tagRECT* rect)
{
    if (paintHandler_ == nullptr) {
        return palctl::kOk;
    }
    MW_OD_PAINT_DATA data{object, dc, rect != nullptr ? *rect : tq_tagRECT{0, 0, 0, 0}};
    return SendODPaintMessage(&data);
}

int palCControl::ODControlSize(void* object, tq_tagSIZE* out, int count, const uint16_t* text, int lines,
                               uint16_t sample, uint8_t flag)
{
    MW_OD_SIZE_DATA data{object, count, lines, text, sample, flag};
    tq_tagRECT rect{0, 0, 0, 0};
    const tqResult answer = SendODSizeMessage(&data, &rect);
    const bool empty = rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
    if (palwin::Steering(answer) != palwin::kWindowHandles || empty || out == nullptr) {
        return 0;
    }
    *out = {rect.right - rect.left + 1, rect.bottom - rect.top + 1};
    return 1;
}

tqResult palCControl::TurnOnOwnerDrawing(uint8_t on)
{
    odOn_ = on;
    return palctl::kOk;
}

bool palCControl::LookupOwnerDraw(ECLSID classId, long style, const int32_t** metrics)
{
    palCApplet* applet = GetTheApplet();
    void* data2 = nullptr;
    if (applet == nullptr || !applet->GetOwnerDrawInfo(classId, style, &odCallback_, &odUser_, &data2)) {
        odCallback_ = nullptr;
        odUser_ = nullptr;
        data2 = nullptr;
    }
    if (metrics != nullptr) {
        *metrics = static_cast<const int32_t*>(data2);
    }
    return odCallback_ != nullptr;
}

tqResult palCControl::CallODCallback(void* record)
{
    using Callback = unsigned (*)(unsigned long, unsigned long, void*, void*);
    if (odCallback_ == nullptr) {
        return palctl::kNotSupported;
    }
    return reinterpret_cast<Callback>(odCallback_)(0, 0, odUser_, record);
}

void palCControl::SetFocusViewState(bool on)
{
    if (on && (view_ == kViewNormal || view_ == kViewActivated)) {
        view_ = static_cast<EMW_CONTROL_VIEW_STATE>(view_ + 2);
    } else if (!on && (view_ == kViewFocused || view_ == kViewFocusedActivated)) {
        view_ = static_cast<EMW_CONTROL_VIEW_STATE>(view_ - 2);
    }
}

void palCControl::SetActivateViewState(bool on)
{
    if (on && (view_ == kViewNormal || view_ == kViewFocused)) {
        view_ = static_cast<EMW_CONTROL_VIEW_STATE>(view_ + 1);
    } else if (!on && (view_ == kViewActivated || view_ == kViewFocusedActivated)) {
        view_ = static_cast<EMW_CONTROL_VIEW_STATE>(view_ - 1);
    }
}

tqResult palCControl::IGetViewState(EMW_CONTROL_VIEW_STATE* out) { return palctl::Out(out, view_); }

tqResult palCControl::ISetEnableState(uint8_t enable)
{
    enable_ = enable;
    return palctl::kOk;
}

tqResult palCControl::IGetEnableState(uint8_t* out) { return palctl::Out(out, enable_); }

void palCControl::UpdateControl(bool full)
{
    if (full) {
        InvalidateRect(nullptr, 0);
    }
    UpdateWindow();
}

void palCControl::SetBGColorToTransparent(uint32_t colour)
{
    if (TransparencyOrigin() == 1) {
        return;
    }
    if (colour == palCDC::kNoBrush) {
        SetTransparentByColour(true);
    } else if (TransparencyOrigin() == 2) {
        SetTransparentByColour(false);
    }
}

tqResult palCControl::OnBeforeDraw(palCDC*, tq_tagRECT*) { return palctl::kOk; }

tqResult palCControl::OnDraw(palCDC*, tq_tagRECT*) { return palctl::kOk; }

tqResult palCControl::OnPaint(tq_tagRECT* rect)
{
    palCDC* dc = GetDC(true);
    if (palwin::RunsDefault(OnBeforeDraw(dc, rect))) {
        OnDraw(dc, rect);
    }
    if (dc != nullptr) {
        ReleaseDC(nullptr, true);
    }
    return palctl::kOk;
}

tqResult palCControl::ActivateView(uint8_t on)
{
    SetActivateViewState(on != 0);
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCControl::ForwardWheel(unsigned long first, unsigned long second)
{
    if (Parent() == nullptr) {
        return palctl::kPointerNotUsed;
    }
    PAL_WINDOW_EVENT wheel{palwin::kWheel, 0, static_cast<uint32_t>(first), static_cast<uint32_t>(second)};
    return Parent()->SendMessage(&wheel);
}

bool palCControl::ProfileOn(int service)
{
    const palCShell* shell = palCShell::Instance();
    return shell != nullptr && shell->GetProfileServiceInfo(service) != 0;
}

tq_tagRECT palCControl::RectOrParents(const tq_tagRECT* rect, efIWindow* parent)
{
    tq_tagRECT chosen{0, 0, 0, 0};
    if (rect != nullptr) {
        chosen = *rect;
    } else if (parent != nullptr) {
        parent->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &chosen);
    }
    return chosen;
}
