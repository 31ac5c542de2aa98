// The document screen's fingers on the page (touches, taps, two-finger zoom, flicks), its
// docked bars, its layout and turns, and the page's paint.
#include <cmath>
#include <cstdlib>

#include "framework/palCTimer.h"
#include "framework/proxy_pal.h"
#include "pal/palCImage.h"
#include "timer_handle.h"
#include "ui/dvDocBase.h"
#include "ui/dvIME.h"
#include "ui/dvLayout.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvViewUnit.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfDC.h"

namespace {

constexpr uint32_t kBackdropWhite = 0xFFFFFF;
// The phone's back key as the shell hands it to windows (its key 19 through the browser key
// table).
constexpr int kBackKey = 16;
// The engine's finger actions.
constexpr int kFingerDown = 0, kFingerMove = 1, kFingerUp = 2, kFingerDoubleTap = 3, kFingerCancel = 5;
// A flick's velocity reaches the engine scaled down by this much.
constexpr float kFlickScale = 1.0f / 12;
// One component more than this many times the other makes the flick straight.
constexpr int kStraightRatio = 5;
// The page's moves and lifts go on to the window as well: its gestures make the flick (and
// the tap) of them.
constexpr int kWindowSeesTouch = 0;
// The zoom's steps while fingers move and once they lift.
constexpr int kPinchMoving = 1, kPinchDone = 2;

float Span(const dvTouchEventInfo& info)
{
    const double dx = info.GetX(1) - info.GetX(0);
    const double dy = info.GetY(1) - info.GetY(0);
    return static_cast<float>(proxy_pal_IStd_Sqrt(dx * dx + dy * dy));
}

uint32_t MidX(const dvTouchEventInfo& info) { return static_cast<uint32_t>((info.GetX(0) + info.GetX(1)) / 2); }
uint32_t MidY(const dvTouchEventInfo& info) { return static_cast<uint32_t>((info.GetY(0) + info.GetY(1)) / 2); }

}  // namespace

int dvDocBase::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != main_) {
        return 0;
    }
    touchDown_ = 1;
    if (evCompInterface* engine = Engine()) {
        engine->HIDAction(kFingerDown, info.GetX(0), info.GetY(0), 1);
    }
    UpdateWindow();
    main_->CaptureTouchEvent(1);
    return 1;
}

int dvDocBase::OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != main_) {
        return 0;
    }
    if (evCompInterface* engine = Engine()) {
        engine->HIDAction(kFingerMove, info.GetX(0), info.GetY(0), 0);
    }
    UpdateWindow();
    ShowScrollBars(1);
    return kWindowSeesTouch;
}

int dvDocBase::OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != main_ || touchDown_ == 0) {
        return 0;
    }
    touchDown_ = 0;
    dvWndManager* manager = dvWndManager::instance();
    if (manager != nullptr && manager->GetActiveContextMenu() != nullptr) {
        return 1;
    }
    if (evCompInterface* engine = Engine()) {
        engine->HIDAction(kFingerUp, info.GetX(0), info.GetY(0), 1);
    }
    UpdateWindow();
    ShowScrollBars(0);
    main_->CaptureTouchEvent(0);
    return kWindowSeesTouch;
}

int dvDocBase::OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != main_) {
        return 0;
    }
    if (evCompInterface* engine = Engine()) {
        engine->HIDAction(kFingerDoubleTap, info.GetX(0), info.GetY(0), 0);
    }
    if (dvIME* ime = dvIME::instance()) {
        ime->ClearComposing(0);
    }
    StopClickTimer();
    UpdateWindow();
    return 1;
}

int dvDocBase::OnWidgetMultiTouchDown(const dvWidget&, const dvTouchEventInfo& info)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return 0;
    }
    // The finger down first starts no tap: the engine forgets it, and its lift sends nothing.
    // Taken for a tap, the pinch put the caret where the finger lifted.
    if (touchDown_ != 0) {
        touchDown_ = 0;
        engine->HIDAction(kFingerCancel, info.GetX(0), info.GetY(0), 1);
        main_->CaptureTouchEvent(0);
    }
    _tagEV_CONFIG_INFO config{};
    engine->GetViewConfig(&config);
    multiTouchDown_ = 1;
    multiTouchStartZoom_ = config.zoom;
    multiTouchStartSpan_ = Span(info);
    return 1;
}

int dvDocBase::OnWidgetMultiTouchMove(const dvWidget&, const dvTouchEventInfo& info)
{
    evCompInterface* engine = Engine();
    // Fingers that started on one point give no ratio to zoom by.
    if (engine == nullptr || multiTouchDown_ == 0 || multiTouchStartSpan_ <= 0) {
        return 0;
    }
    _tagEV_CONFIG_INFO config{};
    engine->GetViewConfig(&config);
    const int zoom = PinchZoom(multiTouchStartZoom_, multiTouchStartSpan_, Span(info), config.minZoom, config.maxZoom);
    if (zoom != config.zoom) {
        engine->SetZoom(0, static_cast<uint16_t>(zoom), 0, 0, 0, 0, kPinchMoving, 0, 1, MidX(info), MidY(info));
    }
    return 1;
}

int dvDocBase::PinchZoom(int startZoom, float startSpan, float span, int minZoom, int maxZoom)
{
    const int zoom = static_cast<int>(static_cast<float>(startZoom) * span / startSpan);
    return zoom < minZoom ? minZoom : zoom > maxZoom ? maxZoom : zoom;
}

int dvDocBase::OnWidgetMultiTouchUp(const dvWidget&, const dvTouchEventInfo& info)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr || multiTouchDown_ == 0) {
        return 0;
    }
    _tagEV_CONFIG_INFO config{};
    engine->GetViewConfig(&config);
    engine->SetZoom(0, static_cast<uint16_t>(config.zoom), 0, 0, 0, 0, kPinchDone, 0, 1, MidX(info), MidY(info));
    multiTouchDown_ = 0;
    multiTouchStartZoom_ = 0;
    multiTouchStartSpan_ = 0;
    return 1;
}

int dvDocBase::OnViewGroupFlick(const dvViewGroup&, int vx, int vy)
{
    const dvLayout* layout = main_ != nullptr ? main_->GetParentLayout() : nullptr;
    if (main_ != nullptr && (layout == nullptr || layout->GetLastTouchWidget() != main_)) {
        return 0;
    }
    // A flick straight along one axis moves nothing: the engine's pages turn on both.
    if (vx == 0 || vy == 0) {
        return 1;
    }
    int x = static_cast<int>(static_cast<float>(vx) * kFlickScale);
    int y = static_cast<int>(static_cast<float>(vy) * kFlickScale);
    if (std::abs(x) / kStraightRatio > std::abs(y)) {
        y = 0;
    } else if (std::abs(y) / kStraightRatio > std::abs(x)) {
        x = 0;
    }
    if (evCompInterface* engine = Engine()) {
        engine->SetFlick(-x, -y);
    }
    return 1;
}

int dvDocBase::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget == main_) {
        StartClickTimer();
        return 1;
    }
    if (&widget == GetBackButton() && docked_ != nullptr) {
        docked_->Close();
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}

void dvDocBase::StartClickTimer()
{
    if (clickTimer_ || !clickTimer_.CreateInstance(palCTimer::kClassId)) {
        return;
    }
    ui_timer::AsTimer(clickTimer_)->SetTimer(kClickMs, &OnClickTimerFired, this, 1, 0);
}

void dvDocBase::StopClickTimer()
{
    if (clickTimer_) {
        ui_timer::AsTimer(clickTimer_)->KillTimer();
        clickTimer_ = nullptr;
    }
}

unsigned int dvDocBase::OnClickTimerFired(void* user)
{
    static_cast<dvDocBase*>(user)->OnClickTimer();
    return ui_timer::kAnswer;
}

void dvDocBase::OnClickTimer() { StopClickTimer(); }

void dvDocBase::OnAdjustLayout(int reason, dvViewUnit* unit)
{
    dvViewGroup* content = GetContent();
    dvLayout* layout = content != nullptr ? content->GetLayout() : nullptr;
    if (docked_ != nullptr && docked_ != unit) {
        docked_->SetOnDismissListener(nullptr);
    }
    adjustReason_ = reason;
    docked_ = reason != kDocAdjustNone ? unit : nullptr;
    if (docked_ != nullptr) {
        docked_->SetOnDismissListener(this);
    }
    if (layout == nullptr) {
        RequestLayout(1);
        return;
    }
    if (reason == kDocAdjustNone || unit == nullptr) {
        RequestLayout(1);
        layout->SetDynamicLayout(1);
        RequestLayout(1);
        return;
    }
    dvRect bar;
    unit->GetRect(bar);
    dvViewGroup* view = GetView();
    dvViewGroup* toolbar = view != nullptr ? view->FindViewGroupById("toolbar") : nullptr;
    if (toolbar == nullptr && view != nullptr) {
        toolbar = view->FindViewGroupById("dvTtsToolbar");
    }
    long bottom = 0;
    if (toolbar != nullptr) {
        dvRect below;
        toolbar->GetRect(below);
        bottom = below.Height();
    }
    layout->SetMargin(0, bar.Height(), 0, bottom);
    layout->SetDefLayout();
    RequestLayout(1);
}

void dvDocBase::ChangeScreen(int width, int height)
{
    if (CreateFrameBuffer(width, height) == 0) {
        return;
    }
    if (evCompInterface* engine = Engine()) {
        engine->ChangeScreen(width, height);
    }
}

int dvDocBase::RequestLayout(unsigned char flag)
{
    const int before = pageWidth_ << 16 | pageHeight_;
    const int laid = dvForm::RequestLayout(flag);
    int width = 0, height = 0;
    ContentSize(width, height);
    // A turn resizes through PivotScreen, once the document can take it.
    const bool turnWaits = pivoting_ != 0 || pendingRotation_ != 0 || autoAction_ == kDocAutoPivot;
    if (!turnWaits && frameBuffer_ && before != (width << 16 | height)) {
        ChangeScreen(width, height);
    }
    return laid;
}

void dvDocBase::Pivot()
{
    const dvDocInfo* info = DocInfo();
    dvIME* ime = dvIME::instance();
    dvWndManager* manager = dvWndManager::instance();
    const bool keypadOverThis =
        ime != nullptr && ime->IsShowKeypad() && manager != nullptr && manager->GetActiveForm() == this;
    // Decided before the layout follows the turn, which must not resize the engine's screen
    // before the document can take it.
    bool now = false;
    if (info != nullptr && info->saving != 0) {
        autoAction_ = kDocAutoPivot;
    } else if (info == nullptr || info->loaded == 0) {
        pendingRotation_ = 1;
    } else {
        now = !keypadOverThis;
    }
    pivoting_ = 1;
    dvForm::Pivot();
    if (docked_ != nullptr) {
        OnAdjustLayout(adjustReason_, docked_);
    }
    pivoting_ = 0;
    if (now) {
        PivotScreen();
    }
}

void dvDocBase::PivotScreen()
{
    int width = 0, height = 0;
    ContentSize(width, height);
    if (CreateFrameBuffer(width, height) == 0) {
        return;
    }
    evCompInterface* engine = Engine();
    const uint8_t* turned = engine != nullptr ? engine->PivotScreenEx(width, height) : nullptr;
    if (turned != nullptr) {
        UpdateViewScreen(0, turned, width, height);
    }
}

tqResult dvDocBase::OnKeyUp(int key)
{
    if (key != kBackKey || GetBackButton() == nullptr) {
        return dvForm::OnKeyUp(key);
    }
    OnWidgetClicked(*GetBackButton());
    return mfwin::kHandled;
}

int dvDocBase::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    if (dc == nullptr) {
        return 1;
    }
    dvRect box;
    widget.GetRect(box);
    if (!frameBuffer_ || drawn_ == 0) {
        dc->DrawFillRect(box, kBackdropWhite);
        return 1;
    }
    auto* image = static_cast<palCImage*>(frameBuffer_.Get());
    const dvDocInfo* info = info_;
    if (info != nullptr && info->saving != 0) {
        // While saving the page stands still in the middle, whatever the widget's size now.
        dc->DrawFillRect(box, kBackdropWhite);
        const int left = box.left + (box.Width() - pageWidth_) / 2;
        const int top = box.top + (box.Height() - pageHeight_) / 2;
        dc->DrawImage(image, {left, top}, {pageWidth_, pageHeight_});
        return 1;
    }
    dc->DrawImage(image, {box.left, box.top}, {box.Width(), box.Height()});
    return 1;
}
