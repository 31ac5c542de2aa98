#include "controls/palCMsgBox.h"

#include <cstring>

#include "common/pl_sound.h"
#include "controls/palCMsgKinds.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCResource.h"
#include "pal/window_results.h"

namespace {

constexpr int32_t kTopBand = 15;
constexpr int32_t kBottomBand = 40;
constexpr int32_t kSideMargin = 5;

// The root applet's resource table, held while the box reads it.
class HeldResources {
public:
    HeldResources()
    {
        palCApplet* applet = palCWindow::GetTheApplet();
        if (applet == nullptr || !common::Succeeded(applet->IGetResourceHandle(&resource_))) {
            resource_ = nullptr;
        }
    }
    ~HeldResources()
    {
        if (resource_ != nullptr) {
            resource_->Release();
        }
    }
    HeldResources(const HeldResources&) = delete;
    HeldResources& operator=(const HeldResources&) = delete;
    efIResource* Get() const { return resource_; }

private:
    efIResource* resource_ = nullptr;
};

}  // namespace

palCMsgBox::palCMsgBox() : palControlOf(kSkinMsgBox) { type_ = kWindowMessageBox; }

palCMsgBox::~palCMsgBox() { delete kind_; }

void palCMsgBox::RenewSkin()
{
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        PAL_MSGBOX_SKIN fresh{};
        PAL_FONT_STYLE font{};
        fresh.fontStyle = &font;
        skins->GetSkin(kSkinMsgBox, &fresh);
        skin_ = fresh;
        skinFont_ = font;
        skin_.fontStyle = &skinFont_;
    }
}

tqResult palCMsgBox::CreateControl(PAL_MSGBOX_STYLEPARAM* style, tq_tagRECT* rect, efIWindow* parent, long data)
{
    if (style == nullptr || style->kind < kMsgAlert || style->kind > kMsgPrompt) {
        return palctl::kBadArgument;
    }
    delete kind_;
    kind_ = palCMsgData::Make(this, style->kind);
    if (kind_ == nullptr) {
        return palctl::kBadArgument;
    }
    HeldResources held;
    efIResource* resource = held.Get();
    if (resource == nullptr) {
        return palctl::kNoFont;
    }
    if (style->beep != 0) {
        pl_ISound_Beep(1);
    }
    if (!kind_->InitMsgBoxData(*style, resource) || !SetMsgMaxRect()) {
        return palctl::kBadArgument;
    }
    tq_tagSIZE ignored{};
    ODControlSize(Own(), &ignored, 0, nullptr, 0, 'A', 0);
    if (!CalcMsgBoxSize()) {
        return palctl::kBadArgument;
    }
    user_ = data;
    focusLock_ = 1;
    const tqResult created = CreateWindow(kWindowStyle, &box_, nullptr, data);
    palCControl::CreateControl(rect, parent, data);
    return created;
}

bool palCMsgBox::SetMsgMaxRect()
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr || applet->RootWindow() == nullptr) {
        return false;
    }
    tq_tagRECT area{};
    applet->RootWindow()->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &area);
    const tqRect& max = kind_->MaxRect();
    if (max.left == 0 && max.top == 0 && max.right == 0 && max.bottom == 0) {
        area.top += kTopBand;
        area.bottom -= kBottomBand;
    } else {
        area = max;
    }
    RenewSkin();
    const int32_t width = area.right - area.left + 1;
    const int32_t skinWidth = static_cast<int32_t>(skin_.colors[9]);
    const int32_t margin = skinWidth != 0 ? (width - skinWidth) / 2 : kSideMargin;
    area.left += margin;
    area.right -= margin;
    box_ = area;
    kind_->SetMaxHeight(area.bottom - area.top + 1);
    return true;
}

// Runs `work` (dc, font) with the box's font and a context measuring on the root window,
// which stands before the box does.
template <typename Work>
bool WithMeasuringTools(palCControl& box, Work work)
{
    palCApplet* applet = palCWindow::GetTheApplet();
    palCFont* font = box.GetFont();
    palCDC* dc = applet != nullptr ? palCDC::FromPool() : nullptr;
    bool done = false;
    if (dc != nullptr && font != nullptr) {
        dc->AddRef();
        if (common::Succeeded(dc->PrepareDC(applet->RootWindow(), 0))) {
            done = work(dc, font);
        }
        dc->ReleaseDC();
        dc->Release();
    }
    palCControl::ReleaseFont(font);
    return done;
}

bool palCMsgBox::CalcMsgBoxSize()
{
    SetFontInfo(kFontInfoSize, static_cast<long>(skinFont_.size != 0 ? skinFont_.size : FontStyle().size));
    SetFontInfo(kFontInfoStyle, static_cast<long>(skinFont_.weight));
    const int32_t width = box_.right - box_.left + 1;
    return WithMeasuringTools(*this, [&](palCDC* dc, palCFont* font) {
        static const uint16_t kSample[] = {'A'};
        const int32_t line = GetUnicodeTextSize(tqWString(kSample, 1), dc, font).cy;
        if (line <= 0) {
            return false;
        }
        kind_->SetLineHeight(line);
        if (!kind_->CalcPosition(dc, font, width)) {
            return false;
        }
        kind_->DecisionPosition(box_);
        return true;
    });
}

tqResult palCMsgBox::GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (kind_ == nullptr) {
        return palctl::kNotSupported;
    }
    out->kind = kind_ != nullptr ? static_cast<int32_t>(kind_->Kind()) : 0;
    kind_->GetMsgBoxData(out);
    return palctl::kOk;
}

tqResult palCMsgBox::SetMaxSize(tq_tagRECT* rect)
{
    if (rect == nullptr || kind_ == nullptr) {
        return palctl::kNotSupported;
    }
    kind_->SetMaxRect(*rect);
    return IReSize(0);
}

tqResult palCMsgBox::IReSize(uint8_t apply)
{
    if (kind_ == nullptr) {
        return palctl::kNotSupported;
    }
    const tqRect& managers =
        palCSkinManager::Instance() != nullptr ? palCSkinManager::Instance()->MaxRect(kSkinMsgBox) : kind_->MaxRect();
    if (apply == 1) {
        kind_->SetMaxRect(managers);
    }
    if (managers.left == 0 && managers.top == 0 && managers.right == 0 && managers.bottom == 0) {
        return palctl::kOk;
    }
    kind_->InitReData();
    if (!SetMsgMaxRect()) {
        return palctl::kBadArgument;
    }
    CalcMsgBoxSize();
    MoveWindow(box_.left, box_.top, box_.right - box_.left + 1, box_.bottom - box_.top + 1, 1);
    return OnReSize();
}

tqResult palCMsgBox::ISetSkin(PAL_MSGBOX_SKIN* skin)
{
    if (skin == nullptr) {
        return palctl::kNotSupported;
    }
    std::memcpy(skin_.colors, skin->colors, sizeof skin_.colors);
    PAL_FONT_STYLE* into = &skinFont_;
    return palCSkinManager::CopyMsgFontStyle(skin->fontStyle, &into, 0) != 0 || skin->fontStyle == nullptr
               ? palctl::kOk
               : palctl::kNotSupported;
}

tqResult palCMsgBox::IGetSkin(PAL_MSGBOX_SKIN* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    std::memcpy(out->colors, skin_.colors, sizeof skin_.colors);
    if (out->fontStyle != nullptr) {
        *out->fontStyle = skinFont_;
    }
    return palctl::kOk;
}

tqResult palCMsgBox::IGetTitleText(char* buffer)
{
    if (kind_ == nullptr) {
        return buffer == nullptr ? palctl::kBadArgument : palctl::kNotSupported;
    }
    return kind_->GetTitleText(buffer);
}

tqResult palCMsgBox::IGetContentText(char* buffer)
{
    if (kind_ == nullptr) {
        return buffer == nullptr ? palctl::kBadArgument : palctl::kNotSupported;
    }
    return kind_->GetContentText(buffer);
}

tqResult palCMsgBox::IGetTitleTextLength(int* out)
{
    return palctl::Out(out, kind_ != nullptr ? kind_->GetTitleTextLength() : 0);
}

tqResult palCMsgBox::IGetContentTextLength(int* out)
{
    return palctl::Out(out, kind_ != nullptr ? kind_->GetContentTextLength() : 0);
}

namespace {

tqResult GiveChild(palCControl* child, efIControl** out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    *out = child != nullptr ? static_cast<efIControl*>(child) : nullptr;
    if (child == nullptr) {
        return palctl::kNotSupported;
    }
    child->AddRef();
    return palctl::kOk;
}

}  // namespace

tqResult palCMsgBox::IGetFirstChildControl(efIControl** out)
{
    return GiveChild(kind_ != nullptr ? kind_->GetFirstChildControl() : nullptr, out);
}

tqResult palCMsgBox::IGetNextChildControl(efIControl** out)
{
    return GiveChild(kind_ != nullptr ? kind_->GetNextChildControl() : nullptr, out);
}

tqResult palCMsgBox::WithChildTools(bool create)
{
    HeldResources held;
    efIResource* resource = held.Get();
    if (resource == nullptr) {
        return palctl::kNoFont;
    }
    palCDC* dc = GetDC(false);
    palCFont* font = GetFont();
    tqResult result = palctl::kNotSupported;
    if (dc != nullptr && font != nullptr && kind_ != nullptr) {
        result = create ? kind_->OnCreate(dc, font, resource) : kind_->OnReSize(dc, font, resource);
    }
    ReleaseFont(font);
    if (dc != nullptr) {
        ReleaseDC(nullptr, false);
    }
    return result;
}

tqResult palCMsgBox::OnCreate() { return WithChildTools(true); }

tqResult palCMsgBox::OnReSize() { return WithChildTools(false); }

tqResult palCMsgBox::OnDestroy()
{
    focusLock_ = 0;
    if (kind_ != nullptr) {
        kind_->OnDestroy();
    }
    NotifyClient(kDestroyedCode);
    return palctl::kOk;
}

tqResult palCMsgBox::OnFocus()
{
    if (kind_ == nullptr || kind_->OnFocus() == 0) {
        return palctl::kNotSupported;
    }
    SetCapture();
    return palctl::kOk;
}

tqResult palCMsgBox::OnDefocus()
{
    ReleaseCapture();
    return palctl::kOk;
}

tqResult palCMsgBox::OnKeyDown(unsigned long key, unsigned long)
{
    return kind_ != nullptr ? kind_->OnKeyDown(static_cast<int32_t>(key)) : palctl::kKeyUsed;
}

tqResult palCMsgBox::OnLButtonUp(int x, int y, unsigned long)
{
    return kind_ != nullptr ? kind_->OnLButtonUp(x, y) : palctl::kNotSupported;
}

tqResult palCMsgBox::OnLButtonDown(int x, int y, unsigned long)
{
    return kind_ != nullptr ? kind_->OnLButtonDown(x, y) : palctl::kNotSupported;
}

tqResult palCMsgBox::OnLButtonClick(int x, int y, unsigned long)
{
    return kind_ != nullptr ? kind_->OnLButtonClick(x, y) : palctl::kNotSupported;
}

tqResult palCMsgBox::OnMouseMove(int x, int y)
{
    return kind_ != nullptr ? kind_->OnMouseMove(x, y) : palctl::kNotSupported;
}

tqResult palCMsgBox::OnLButtonDBClick(int x, int y)
{
    return kind_ != nullptr ? kind_->OnLButtonDBClick(x, y) : palctl::kNotSupported;
}

tqResult palCMsgBox::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNotSupported;
    }
    palCFont* font = GetFont();
    if (font == nullptr || kind_ == nullptr) {
        ReleaseFont(font);
        return 0;
    }
    RenewSkin();
    kind_->OnDraw(dc, font);
    ReleaseFont(font);
    return palctl::kOk;
}

void palCMsgBox::NotifyClient(uint32_t code)
{
    if (code == kDoneCode) {
        focusLock_ = 0;
    }
    if (HasNotifyHandler()) {
        SendNotify(code, Handle(), 0, user_);
    }
}
