#include "controls/palCCheckBox.h"

#include <algorithm>

#include "controls/control_drawing.h"
#include "pal/window_results.h"

namespace {

constexpr int32_t kNeverDimmed = 0x400;

}  // namespace

palCCheckBox::palCCheckBox() : palControlOf(kSkinCheckBox) { type_ = kWindowCheckBox; }

tqResult palCCheckBox::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    int parentStyle = 0;
    if (parent != nullptr) {
        parent->GetWindowStyle(&parentStyle);
    }
    const tqResult created = CreateWindow(parentStyle & kNeverDimmed, &at, parent, data);
    ResetFontSize();
    return created;
}

tqResult palCCheckBox::SetStyle(int32_t style)
{
    style_ = style;
    return palctl::kOk;
}

tqResult palCCheckBox::GetStyle(int32_t* out) { return palctl::Out(out, style_); }

tqResult palCCheckBox::SetCheckState(int32_t state)
{
    if (state != state_) {
        state_ = state;
        UpdateControl(true);
    }
    return palctl::kOk;
}

tqResult palCCheckBox::GetCheckState(int32_t* out) { return palctl::Out(out, state_); }

tqResult palCCheckBox::ResetState()
{
    if (IsEnabled()) {
        state_ = palctl::kUnchecked;
    }
    return palctl::kOk;
}

tqResult palCCheckBox::Activate(uint8_t on) { return ActivateView(on); }

tqResult palCCheckBox::SetSkin(void* skin) { return skin_.Set(skin) ? palctl::kOk : palctl::kBadArgument; }

tqResult palCCheckBox::IGetSkin(void* out) { return skin_.Get(out) ? palctl::kOk : palctl::kBadArgument; }

tqResult palCCheckBox::ChangeStatus()
{
    state_ = state_ == palctl::kUnchecked ? palctl::kChecked : palctl::kUnchecked;
    UpdateControl(true);
    SendNotify(kNotifyCode, Handle(), 0, 0);
    return palctl::kOk;
}

tqResult palCCheckBox::GetControlSize(tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, 0, nullptr, 0, 'A', 0) == 1) {
        return palctl::kOk;
    }
    const int32_t side = std::max(std::max(static_cast<int32_t>(FontStyle().size) - 2, 1), 2 * Height() / 3);
    *size = {side, side};
    return palctl::kOk;
}

tqResult palCCheckBox::OnKeyDown(unsigned long key, unsigned long)
{
    if (key == kVKeyOk) {
        ChangeStatus();
    }
    return palctl::kKeyUsed;
}

tqResult palCCheckBox::OnDefocus()
{
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCCheckBox::OnLButtonUp(int, int, unsigned long) { return palctl::kPointerNotUsed; }

tqResult palCCheckBox::OnLButtonClick(int, int, unsigned long)
{
    ChangeStatus();
    return palctl::kPointerNotUsed;
}

tqResult palCCheckBox::OnMouseWheel(unsigned long first, unsigned long second) { return ForwardWheel(first, second); }

tqResult palCCheckBox::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNothingToDo;
    }
    const PAL_CHECKBOX_SKIN skin = skin_.Current();
    const uint32_t* c = skin.colors;
    const int W = Width();
    const int H = Height();
    tq_tagSIZE box{0, 0};
    GetControlSize(&box);
    const int cx = box.cx;
    const int cy = box.cy;
    const int x0 = (W - cx) / 2;
    const int y0 = (H - cy) / 2;
    const bool activated = IsActivateState();
    const bool enabled = IsEnabled();

    palctl::Fill(dc, enabled ? c[0] : c[11], 0, 0, W - 1, H - 1);
    palctl::Fill(dc, c[12], x0 + 1, y0 + 1, x0 + cx - 1, y0 + cy - 1);
    // A box with open corners.
    const uint32_t border = activated ? c[8] : !enabled ? c[10] : c[3];
    palctl::Line(dc, border, x0, y0 + 1, x0, y0 + cy - 2);
    palctl::Line(dc, border, x0 + 1, y0, x0 + cx - 2, y0);
    palctl::Line(dc, border, x0 + cx - 1, y0 + 1, x0 + cx - 1, y0 + cy - 2);
    palctl::Line(dc, border, x0 + 1, y0 + cy - 1, x0 + cx - 1, y0 + cy - 1);
    if (activated) {
        palctl::Line(dc, c[9], x0 + 1, y0 + 1, x0 + 1, y0 + cy - 2);
        palctl::Line(dc, c[9], x0 + 2, y0 + 1, x0 + cx - 2, y0 + 1);
    } else {
        const uint32_t shadow = !enabled ? c[10] : c[4];
        palctl::Line(dc, shadow, x0 + cx - 2, y0 + 1, x0 + cx - 2, y0 + cy - 2);
        palctl::Line(dc, shadow, x0 + 1, y0 + cy - 2, x0 + cx - 2, y0 + cy - 2);
    }
    if (state_ == palctl::kChecked) {
        DrawTick(dc, x0, y0, cx, skin);
    }
    if (activated) {
        palctl::Fill(dc, c[5], 0, 0, W - 1, H - 1);
    }
    return palctl::kOk;
}

void palCCheckBox::DrawTick(palCDC* dc, int x0, int y0, int s, const PAL_CHECKBOX_SKIN& skin) const
{
    const int t = s / 15;
    const int m = std::max(1, (s - 12) / 6);
    int a = s / 7;
    int b = 2 * s / 5;
    const int x1 = s / 7 + t + x0;
    while (a + b < s - 2 * t - 5) {
        if (3 * a <= b) {
            ++a;
        } else {
            ++b;
        }
    }
    int y1 = y0 + s - s / 4 - m - a;
    // Each pass draws both strokes, then the tick moves up a pixel.
    auto passes = [&](int count, uint32_t colour) {
        for (int k = 0; k < count; ++k, --y1) {
            palctl::Line(dc, colour, x1, y1, x1 + a, y1 + a);
            palctl::Line(dc, colour, x1 + a + b, y1 + a - b, x1 + a, y1 + a);
        }
    };
    if (IsActivateState()) {
        passes(t + 2, skin.colors[6]);
        passes(t + 1, skin.colors[7]);
    } else {
        passes(t + 1, skin.colors[1]);
        passes(t + 2, skin.colors[2]);
    }
}
