#include "controls/palCRadioButton.h"

#include <algorithm>

#include "controls/control_drawing.h"
#include "pal/window_results.h"

namespace {

constexpr uint32_t kDisabledRing = 0xC0C0C0;
constexpr uint32_t kDotOutline = 0x0C0C0C;

// A square of `size` at (x, y) with its corners cut by `cut` at 45 degrees: a middle band
// over the full height, then `cut` lines each side, each a pixel further out and shorter
// at both ends.
void FillOctagon(palCDC* dc, uint32_t colour, int x, int y, int size, int cut)
{
    palctl::Fill(dc, colour, x + cut, y, x + size - 1 - cut, y + size - 1);
    for (int k = 1; k <= cut; ++k) {
        palctl::Line(dc, colour, x + cut - k, y + k, x + cut - k, y + size - 1 - k);
        palctl::Line(dc, colour, x + size - 1 - cut + k, y + k, x + size - 1 - cut + k, y + size - 1 - k);
    }
}

// The octagon's corners from its top left, clockwise, `inset` pixels in.
struct Octagon {
    tq_tagPOINT p[8];
};

Octagon OctagonAt(int x, int y, int size, int cut, int inset)
{
    const int l = x + inset, t = y + inset, r = x + size - 1 - inset, b = y + size - 1 - inset;
    const int c = std::max(cut - inset / 2, 0);
    return {{{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c}, {r - c, b}, {l + c, b}, {l, b - c}, {l, t + c}}};
}

// Sides `from` to `to` (indices of the corners, wrapping) of the outline.
void Sides(palCDC* dc, uint32_t colour, const Octagon& o, int from, int count)
{
    for (int k = 0; k < count; ++k) {
        const tq_tagPOINT& a = o.p[(from + k) % 8];
        const tq_tagPOINT& z = o.p[(from + k + 1) % 8];
        palctl::Line(dc, colour, a.x, a.y, z.x, z.y);
    }
}

}  // namespace

palCRadioButton::palCRadioButton() : palControlOf(kSkinRadioButton) { type_ = kWindowRadio; }

tqResult palCRadioButton::CreateControl(uint16_t group, tq_tagRECT* rect, efIWindow* parent, long data)
{
    group_ = group;
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    ResetFontSize();
    return created;
}

tqResult palCRadioButton::SetStyle(int32_t style)
{
    style_ = style;
    return palctl::kOk;
}

tqResult palCRadioButton::GetStyle(int32_t* out) { return palctl::Out(out, style_); }

tqResult palCRadioButton::SetCheckState(int32_t state)
{
    if (state != state_) {
        state_ = state;
        UpdateControl(true);
    }
    return palctl::kOk;
}

tqResult palCRadioButton::GetCheckState(int32_t* out) { return palctl::Out(out, state_); }

tqResult palCRadioButton::ResetState()
{
    state_ = palctl::kUnchecked;
    return palctl::kOk;
}

tqResult palCRadioButton::GetControlSize(tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, 0, nullptr, 0, 'A', 0) == 1) {
        return palctl::kOk;
    }
    const int32_t side = std::max(std::max(static_cast<int32_t>(FontStyle().size) - 2, 1), Height() / 2);
    *size = {side, side};
    return palctl::kOk;
}

tqResult palCRadioButton::Activate(uint8_t on) { return ActivateView(on); }

tqResult palCRadioButton::SetSkin(void* skin) { return skin_.Set(skin) ? palctl::kOk : palctl::kBadArgument; }

tqResult palCRadioButton::IGetSkin(void* out) { return skin_.Get(out) ? palctl::kOk : palctl::kBadArgument; }

void palCRadioButton::UncheckGroup()
{
    if (group_ == 0) {
        return;
    }
    for (const tqVoidList* list : {&Parent()->NormalChildren(), &Parent()->PopupChildren()}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            palCWindow* sibling = palwin::WindowAt(*list, k);
            void* radio = nullptr;
            if (sibling == this || !common::Succeeded(sibling->QueryInterface(kClassId, &radio)) || radio == nullptr) {
                continue;
            }
            auto* other = static_cast<palCRadioButton*>(static_cast<efIRadioButton*>(radio));
            if (other->group_ == group_) {
                other->SetCheckState(palctl::kUnchecked);
                other->UpdateControl(true);
            }
        }
    }
}

tqResult palCRadioButton::ChangeStatus()
{
    state_ = palctl::kChecked;
    if (Parent() == nullptr) {
        return palctl::kOk;
    }
    UncheckGroup();
    UpdateControl(true);
    if (HasNotifyHandler()) {
        SendNotify(kNotifyCode, Handle(), 0, 0);
    }
    return palctl::kOk;
}

tqResult palCRadioButton::OnKeyDown(unsigned long key, unsigned long)
{
    if (key != kVKeyOk) {
        return palctl::kOk;
    }
    ChangeStatus();
    return palctl::kKeyUsed;
}

tqResult palCRadioButton::OnFocus() { return ChangeStatus(); }

tqResult palCRadioButton::OnDefocus()
{
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCRadioButton::OnLButtonUp(int, int, unsigned long) { return palctl::kOk; }

tqResult palCRadioButton::OnLButtonClick(int, int, unsigned long flags)
{
    if ((flags & kClickChecks) == 0) {
        return palctl::kNotSupported;
    }
    ChangeStatus();
    return palctl::kPointerNotUsed;
}

tqResult palCRadioButton::OnMouseWheel(unsigned long first, unsigned long second)
{
    return ForwardWheel(first, second);
}

tqResult palCRadioButton::OnDraw(palCDC* dc, tq_tagRECT*)
{
    const int W = Width();
    const int H = Height();
    if (dc == nullptr || W <= 0 || H <= 0) {
        return palctl::kNotSupported;
    }
    const PAL_RADIOBUTTON_SKIN skin = skin_.Current();
    const uint32_t* c = skin.colors;
    tq_tagSIZE mark{0, 0};
    GetControlSize(&mark);
    const int d = mark.cx;
    const int mx = (W - d) / 2;
    const int my = (H - d) / 2;
    const int t = d / 3;
    const bool activated = IsActivateState();
    const int halfHeight = std::max(H / 2, 1);

    palctl::Fill(dc, c[0], 0, 0, W - 1, H - 1);
    FillOctagon(dc, c[18], mx, my, d, t);
    if (activated) {
        palctl::Fill(dc, c[6], 0, 0, W - 1, H - 1);
    }
    const uint32_t ring = !IsEnabled() ? kDisabledRing : activated ? c[10] : c[4];
    const int rings = d / (3 * halfHeight) + 1;
    for (int k = 0; k < rings; ++k) {
        Sides(dc, ring, OctagonAt(mx, my, d, t, k), 0, 8);
    }
    // Inside the ring: a highlight on the upper and left sides, or a shadow on the lower and
    // right ones.
    const Octagon inner = OctagonAt(mx, my, d, t, rings);
    if (activated) {
        Sides(dc, c[11], inner, 6, 3);
    } else {
        Sides(dc, c[5], inner, 2, 3);
    }
    if (state_ == palctl::kChecked) {
        const int e = d / 3;
        const int t2 = e / 3;
        const int ex = mx + (d - e) / 2;
        const int ey = my + (d - e) / 2;
        FillOctagon(dc, activated ? c[7] : c[1], ex, ey, e, t2);
        const int outlines = e / (3 * halfHeight) + 1;
        for (int k = 0; k < outlines; ++k) {
            Sides(dc, kDotOutline, OctagonAt(ex, ey, e, t2, k), 0, 8);
        }
    }
    return palctl::kOk;
}
