#include "controls/palCSpinCtrl.h"

#include <algorithm>
#include <new>

#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/marked_text.h"
#include "controls/palCRichText.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/window_results.h"

struct palCSpinCtrl::Item : common_IHeapOpInline {
    tqWString text;
    uint16_t value;
};

namespace {

constexpr uint16_t kSlideSample[] = {'a'};
constexpr uint32_t kSlideInterval = 200;
constexpr unsigned long kWheelToParent = 4;

uint32_t Inverse(uint32_t colour) { return ~colour & 0xFFFFFFu; }

}  // namespace

palCSpinCtrl::palCSpinCtrl() : palControlOf(kSkinSpinCtrl)
{
    type_ = kWindowSpin;
    LookupOwnerDraw(kClassId, 0);
}

palCSpinCtrl::~palCSpinCtrl()
{
    RemoveItem();
    SlideTimerEnd();
    if (timer_ != nullptr) {
        timer_->KillTimer();
        palref::ReleaseInto(timer_);
    }
    delete text_;
    common_IHeapInl_Free(skin_);
}

tqResult palCSpinCtrl::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    SetState(false);
    ResetFontSize();
    return created;
}

tqResult palCSpinCtrl::SetStyle(int32_t style)
{
    if (style != style_) {
        style_ = style;
        measured_ = 0;
        UpdateControl(true);
        SlideTimerEnd();
        SlideTimerStart();
    }
    return palctl::kOk;
}

tqResult palCSpinCtrl::GetStyle(int32_t* out) { return palctl::Out(out, style_); }

tq_tagSIZE palCSpinCtrl::SizeFor(const tq_tagSIZE& text, bool atLeastSix)
{
    int32_t half = text.cy / 2;
    if (half % 2 != 0) {
        --half;
    }
    arrow_ = atLeastSix ? std::max(half, 6) : half;
    return {text.cx + (arrow_ + 2) * 2, text.cy + 4};
}

tqResult palCSpinCtrl::GetControlSize(int characters, tq_tagSIZE* size)
{
    if (characters <= 0 || size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, characters, nullptr, 0, 'A', 0) == 1) {
        arrow_ = size->cy / 2;
        return palctl::kOk;
    }
    *size = SizeFor(GetTextSize(characters), true);
    return palctl::kOk;
}

tqResult palCSpinCtrl::GetControlSizeEx(const char* text, tq_tagSIZE* size)
{
    if (text == nullptr || *text == '\0') {
        return palctl::kBadArgument;
    }
    return GetUnicodeControlSizeEx(palctl::FromDefaultCharset(text), size);
}

tqResult palCSpinCtrl::GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size)
{
    if (text.IsEmpty() || size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, static_cast<int>(text.SizeOf()), text.GetWStr(), 0, 'A', 0) == 1) {
        arrow_ = size->cy / 2;
        return palctl::kOk;
    }
    *size = SizeFor(GetUnicodeTextSize(text), false);
    return palctl::kOk;
}

palCSpinCtrl::Item* palCSpinCtrl::ItemAt(int index) const
{
    if (index < 0 || index >= items_.GetCount()) {
        return nullptr;
    }
    return static_cast<Item*>(const_cast<tqVoidList&>(items_).ElementAt(index));
}

void palCSpinCtrl::SetFocusedItem(int index)
{
    focused_ = static_cast<int16_t>(index);
    const Item* item = ItemAt(index);
    if (item == nullptr || item->text.IsEmpty()) {
        delete text_;
        text_ = nullptr;
    } else {
        if (text_ == nullptr) {
            text_ = new (std::nothrow) palCRichText(this);
        }
        if (text_ != nullptr) {
            text_->SetText(item->text);
        }
    }
    measured_ = 0;
    SlideTimerEnd();
    SlideTimerStart();
    UpdateControl(true);
}

tqResult palCSpinCtrl::SetSelectedItem(int index)
{
    if (!HasItem(index)) {
        return palctl::kBadArgument;
    }
    selected_ = static_cast<int16_t>(index);
    SetFocusedItem(index);
    return palctl::kOk;
}

tqResult palCSpinCtrl::AddItem(const char* text, int value)
{
    if (text == nullptr || value < 0) {
        return palctl::kBadArgument;
    }
    return AddUnicodeItem(palctl::FromDefaultCharset(text), value);
}

tqResult palCSpinCtrl::AddUnicodeItem(const tqWString& text, int value)
{
    if (text.IsEmpty() || value < 0) {
        return palctl::kBadArgument;
    }
    auto* item = new (std::nothrow) Item;
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    item->text = text;
    item->value = static_cast<uint16_t>(value);
    if (items_.AddTail(item) == 0) {
        delete item;
        return palctl::kNotSupported;
    }
    if (items_.GetCount() == 1) {
        selected_ = 0;
        SetFocusedItem(0);
    }
    return palctl::kOk;
}

tqResult palCSpinCtrl::RemoveItem()
{
    while (items_.GetCount() > 0) {
        delete static_cast<Item*>(items_.RemoveElementAt(0));
    }
    return palctl::kOk;
}

tqResult palCSpinCtrl::RemoveItemAt(int index)
{
    if (index < 0) {
        return palctl::kBadArgument;
    }
    if (!HasItem(index)) {
        return palctl::kNotSupported;
    }
    delete static_cast<Item*>(items_.RemoveElementAt(index));
    return palctl::kOk;
}

tqResult palCSpinCtrl::GetItemCount(int* out) { return palctl::Out(out, items_.GetCount()); }

tqResult palCSpinCtrl::GetSelectedItem(int* out) { return palctl::Out(out, selected_); }

tqResult palCSpinCtrl::Activate(uint8_t on) { return ActivateView(on); }

tqResult palCSpinCtrl::ISetSkin(void* skin)
{
    if (skin == nullptr) {
        return palctl::kBadArgument;
    }
    if (skin_ == nullptr) {
        skin_ = static_cast<PAL_SPINCTRL_SKIN*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(PAL_SPINCTRL_SKIN))));
        if (skin_ == nullptr) {
            return palctl::kNotSupported;
        }
    }
    *skin_ = *static_cast<const PAL_SPINCTRL_SKIN*>(skin);
    return palctl::kOk;
}

tqResult palCSpinCtrl::IGetSkin(void* out)
{
    if (out == nullptr || skin_ == nullptr) {
        return palctl::kBadArgument;
    }
    *static_cast<PAL_SPINCTRL_SKIN*>(out) = *skin_;
    return palctl::kOk;
}

int palCSpinCtrl::Step(bool back)
{
    const int count = items_.GetCount();
    if (count == 0 || !HasItem(focused_)) {
        return 0;  // nothing shown: no step
    }
    pressed_ =
        back ? ((style_ & kSpinHorizontal) != 0 ? kLeft : kUp) : ((style_ & kSpinHorizontal) != 0 ? kRight : kDown);
    StartPressTimer();
    const bool wraps = back ? focused_ == 0 : focused_ == count - 1;
    const int next = wraps ? (back ? count - 1 : 0) : focused_ + (back ? -1 : 1);
    SetFocusedItem(next);
    return wraps ? 0 : 1;
}

int palCSpinCtrl::StepUp() { return Step(true); }
int palCSpinCtrl::StepDown() { return Step(false); }

void palCSpinCtrl::StartPressTimer()
{
    if (timer_ != nullptr) {
        return;  // a running press is not restarted
    }
    timer_ = new palCTimer;
    if (timer_ == nullptr) {
        return;
    }
    timer_->AddRef();
    timer_->SetTimer(kPressMilliseconds, &PressTimerProc, this, 1, 0);
}

unsigned int palCSpinCtrl::PressTimerProc(void* data)
{
    auto* spin = static_cast<palCSpinCtrl*>(data);
    spin->pressed_ = kNoArrow;
    spin->timer_->KillTimer();
    palref::ReleaseInto(spin->timer_);
    spin->UpdateControl(true);
    return palctl::kOk;
}

tqResult palCSpinCtrl::OnKeyDown(unsigned long key, unsigned long)
{
    switch (TranslateKeyAction(static_cast<int32_t>(key))) {
        case kVKeyUp:
        case kVKeyLeft: StepUp(); break;
        case kVKeyDown:
        case kVKeyRight: StepDown(); break;
        case kVKeyOk:
            if (HasItem(focused_)) {
                selected_ = focused_;
                SendNotify(kSelectedCode, static_cast<uint32_t>(focused_), 0, 0);
            }
            break;
        case kVKeyClear:
            if (HasItem(selected_)) {
                SetFocusedItem(selected_);
            }
            SendNotify(kRefocusedCode, 0, 0, 0);
            break;
        default: break;
    }
    return palctl::kKeyUsed;
}

tqResult palCSpinCtrl::OnLButtonUp(int x, int y, unsigned long)
{
    tq_tagRECT client{};
    GetClientRect(&client);
    if (style_ == 0 || style_ == 2) {
        const int middle = (client.bottom - client.top) / 2;
        if (x > client.right - kVerticalTouchWidth && x <= client.right) {
            if (y < middle) {
                StepUp();
            } else {
                StepDown();
            }
        }
    } else if (style_ == kSpinHorizontal) {
        if (x < client.left + kHorizontalTouchWidth) {
            StepUp();
        } else if (x > client.right - kHorizontalTouchWidth) {
            StepDown();
        }
    }
    return palctl::kPointerNotUsed;
}

tqResult palCSpinCtrl::OnVirtualMouseBoundMove(unsigned long first, unsigned long)
{
    if ((first >> 16) == 0) {
        return palwin::kNotHandled;
    }
    const int moved = (first & 0x80000000u) != 0 ? StepUp() : StepDown();
    return moved == 1 ? 0x40360101u : palctl::kPointerNotUsed;
}

tqResult palCSpinCtrl::OnMouseWheel(unsigned long first, unsigned long second)
{
    if ((first & 0xFFFFu) != kWheelToParent) {
        const int moved = (first >> 16) == 0 ? StepDown() : StepUp();
        if (moved == 1) {
            return palctl::kOk;
        }
    }
    return ForwardWheel(first, second);
}

tqResult palCSpinCtrl::OnMouseMove(int, int) { return palctl::kOk; }

tqResult palCSpinCtrl::OnFocus()
{
    SetFocusViewState(true);
    SetState(false);
    measured_ = 0;
    SlideTimerStart();
    return palctl::kOk;
}

tqResult palCSpinCtrl::OnDefocus()
{
    SetFocusViewState(false);
    SetState(false);
    measured_ = 0;
    SlideTimerEnd();
    return palctl::kOk;
}

tqResult palCSpinCtrl::MoveWindow(int x, int y, int width, int height, unsigned char repaint)
{
    measured_ = 0;
    return palCWindow::MoveWindow(x, y, width, height, repaint);
}

void palCSpinCtrl::SetState(bool repaint)
{
    PAL_SPINCTRL_SKIN skin{};
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        skins->GetSkin(kSkinSpinCtrl, &skin);
    }
    // Three words for each of normal, activated and focused, then the three border colours.
    const EMW_CONTROL_VIEW_STATE state = ViewState();
    const int set = state == kViewNormal ? 0 : state == kViewActivated ? 1 : 2;
    const uint32_t* c = skin.colors;
    colours_ = {c[set * 3], c[set * 3 + 1], c[set * 3 + 2], c[9], c[10], c[11]};
    if (repaint) {
        UpdateControl(true);
    }
}

tq_tagRECT palCSpinCtrl::GetTextClientRect() const
{
    tq_tagRECT area{};
    const_cast<palCSpinCtrl*>(this)->GetClientRect(&area);
    area.top += 1;
    area.bottom -= 2;
    if ((style_ & kSpinHorizontal) != 0) {
        area.left += 2 * arrow_ + 2;
        area.right -= 2 * arrow_ + 2;
    } else {
        area.right -= 2 * arrow_;
    }
    return area;
}

bool palCSpinCtrl::IsSliding() const { return text_ != nullptr && text_->IsSliding(); }

void palCSpinCtrl::SlideTimerStart()
{
    if (!IsFocusState() || text_ == nullptr) {
        return;
    }
    const tq_tagRECT area = GetTextClientRect();
    const int32_t areaWidth = area.right - area.left + 1;
    const tq_tagSIZE text = text_->GetTextSize();
    if (text.cx > areaWidth) {
        const int32_t step = std::max(GetUnicodeTextSize(tqWString(kSlideSample, 1)).cx / 2, 1);
        text_->SlideStart(text.cx + areaWidth / 10, kSlideInterval, step);
        UpdateControl(true);
    }
}

void palCSpinCtrl::SlideTimerEnd()
{
    if (text_ != nullptr) {
        text_->SlideEnd();
    }
}

void palCSpinCtrl::DrawArrows(palCDC* dc, const tq_tagRECT& c)
{
    const int a = arrow_;
    auto colourOf = [&](uint8_t arrow) { return pressed_ == arrow ? Inverse(colours_.arrow) : colours_.arrow; };
    if ((style_ & kSpinHorizontal) == 0) {
        const int separator = c.right - 2 * a + 1;
        const int middle = (c.bottom - c.top) / 2;
        palctl::Line(dc, colours_.separator, separator, c.top + 1, separator, c.bottom - 2);
        palctl::Line(dc, colours_.separator, separator, middle, c.right - 2, middle);
        const int left = separator + a / 2 - 1;
        const int right = c.right - 2 - a / 2 + 2;
        // Each triangle narrows a pixel per side and line, away from the middle line.
        for (int k = 0, l = left, r = right; l <= r; ++k, ++l, --r) {
            palctl::Line(dc, colourOf(kUp), l, middle - 2 - k, r, middle - 2 - k);
            palctl::Line(dc, colourOf(kDown), l, middle + 2 + k, r, middle + 2 + k);
        }
        return;
    }
    const int leftSeparator = c.left + 2 * a + 1;
    const int rightSeparator = c.right - 2 * a - 1;
    palctl::Line(dc, colours_.separator, leftSeparator, c.top + 1, leftSeparator, c.bottom - 2);
    palctl::Line(dc, colours_.separator, rightSeparator, c.top + 1, rightSeparator, c.bottom - 2);
    for (int k = 0, t = c.bottom / 2 - a / 2, b = c.bottom / 2 + a / 2; t <= b; ++k, ++t, --b) {
        palctl::Line(dc, colourOf(kLeft), leftSeparator - 2 - k, t, leftSeparator - 2 - k, b);
        palctl::Line(dc, colourOf(kRight), rightSeparator + 2 + k, t, rightSeparator + 2 + k, b);
    }
}

tqResult palCSpinCtrl::DrawText(palCDC* dc)
{
    if (text_ == nullptr || text_->Text().IsEmpty()) {
        return palctl::kOk;
    }
    palCFont* font = GetFont();
    if (font == nullptr) {
        return palctl::kNoFont;
    }
    const tq_tagRECT area = GetTextClientRect();
    const int32_t areaWidth = area.right - area.left + 1;
    const tq_tagSIZE whole = text_->GetTextSize(dc, font);
    const bool cut = (style_ & kSpinCutWithMarker) != 0 && !IsFocusState() && whole.cx > areaWidth;
    const bool shortMarker = (style_ & kSpinShortMarker) != 0;
    if (measured_ == 0) {
        int32_t width = std::min(whole.cx, areaWidth);
        if (cut) {
            width = palctl::MarkedWidth(*this, dc, font, text_->Text(), whole.cx, areaWidth, shortMarker);
        }
        text_->SetDrawRect({area.left, area.top, area.left + width, area.bottom});
        measured_ = 1;
    }
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    dc->SetBrush(&none, nullptr);
    tq_tagRECT at = text_->DrawRect();
    dc->SetClipRect(&at);
    text_->Draw(dc, font);
    dc->ClearClipRect();
    if (cut) {
        palctl::DrawMarker(*this, dc, font, at, area.right, shortMarker);
    }
    ReleaseFont(font);
    return palctl::kOk;
}

tqResult palCSpinCtrl::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNothingToDo;
    }
    tq_tagRECT c{};
    GetClientRect(&c);
    palctl::Fill(dc, colours_.background, c.left, c.top, c.right, c.bottom);
    palctl::Line(dc, colours_.borderLight, c.left, c.top, c.right, c.top);
    palctl::Line(dc, colours_.borderLight, c.left, c.top, c.left, c.bottom - 1);
    palctl::Line(dc, colours_.separator, c.right - 1, c.top + 1, c.right - 1, c.bottom - 1);
    palctl::Line(dc, colours_.separator, c.left + 1, c.bottom - 1, c.right - 1, c.bottom - 1);
    palctl::Line(dc, colours_.borderDark, c.right, c.top, c.right, c.bottom);
    palctl::Line(dc, colours_.borderDark, c.left, c.bottom, c.right, c.bottom);
    DrawArrows(dc, c);
    const PAL_DC_PEN pen{0, 1};
    dc->SetPen(&pen, nullptr);
    return DrawText(dc);
}
