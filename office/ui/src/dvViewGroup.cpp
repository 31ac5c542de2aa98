#include "ui/dvViewGroup.h"

#include <algorithm>

#include "ui/dvImageWidget.h"
#include "ui/dvLayout.h"
#include "ui/dvLayoutPainter.h"
#include "ui/dvResManager.h"
#include "ui/dvScrollBar.h"
#include "ui/dvTouchEventProcessor.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/dvWndManager.h"
#include "ui/mfApplication.h"
#include "ui/mfDC.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr const char* kScrollBarLayout = "dvScrollBarView";
constexpr const char* kVerticalThumb = "vscroll";

int RectWidth(const tq_tagRECT& r) { return r.right - r.left + 1; }
int RectHeight(const tq_tagRECT& r) { return r.bottom - r.top + 1; }

// The saved origin kept inside the canvas: lowered to its end, never below 0.
int32_t Clamped(int32_t saved, int32_t canvas, int32_t client)
{
    if (saved < 0) {
        return 0;
    }
    return saved + client > canvas ? canvas - client : saved;
}

}  // namespace

dvViewGroup::~dvViewGroup() { dvViewGroup::Destroy(); }

void dvViewGroup::Destroy()
{
    // Popups opened over this group are its child windows: they go before its window does,
    // and before any popup they hold walks its parents through a window already gone.
    if (dvWndManager* manager = dvWndManager::instance()) {
        manager->ClosePopupsOf(this);
    }
    if (dismiss_ != nullptr) {
        dvIDismissEventListener* listener = dismiss_;
        dismiss_ = nullptr;
        listener->OnViewGroupDismiss(*this);
    }
    delete vScroll_;
    vScroll_ = nullptr;
    delete hScroll_;
    hScroll_ = nullptr;
    delete overlay_;
    overlay_ = nullptr;
    delete layout_;
    layout_ = nullptr;
    mfWindow::Destroy();
}

int dvViewGroup::Create(dvViewGroup* parent, tq_tagRECT* rect, unsigned int style)
{
    return mfWindow::Create(parent, rect, style);
}

void dvViewGroup::SetLayout(dvLayout* layout)
{
    if (layout_ != layout) {
        delete layout_;
    }
    layout_ = layout;
    if (layout_ == nullptr) {
        return;
    }
    layout_->SetParentLayout(this);
    OnLayoutCreated(*layout_);
    OnLayoutChanged(*layout_);
}

void dvViewGroup::Close()
{
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(kCommandMessage, kDvCommandClose, static_cast<uint32_t>(GetSequence()));
    }
}

void dvViewGroup::GetRect(dvRect& rect) { GetWindowRect(&rect, kMfRectWindow); }

dvViewGroup* dvViewGroup::GetFirstViewGroup() const
{
    return layout_ != nullptr ? layout_->GetFirstViewGroup() : nullptr;
}

dvViewGroup* dvViewGroup::GetViewGroupByIndex(int index) const
{
    return layout_ != nullptr ? layout_->FindViewGroupByIndex(index) : nullptr;
}

dvViewGroup* dvViewGroup::FindViewGroupById(const char* id) const
{
    return layout_ != nullptr ? layout_->FindViewGroupById(id) : nullptr;
}

dvWidget* dvViewGroup::GetFirstWidget() const { return layout_ != nullptr ? layout_->GetFirstWidget() : nullptr; }

dvWidget* dvViewGroup::GetLastWidget() const { return layout_ != nullptr ? layout_->GetLastWidget() : nullptr; }

dvWidget* dvViewGroup::FindWidgetById(const char* id) const
{
    return layout_ != nullptr ? layout_->FindWidgetById(id) : nullptr;
}

dvWidget* dvViewGroup::FindWidgetByPos(int x, int y) const
{
    return layout_ != nullptr ? layout_->FindWidgetByPos(x, y) : nullptr;
}

void dvViewGroup::AddWidget(dvWidget* widget)
{
    if (layout_ != nullptr) {
        layout_->AddWidget(widget);
    }
}

void dvViewGroup::RemoveWidget(dvWidget* widget)
{
    if (layout_ != nullptr) {
        layout_->RemoveWidget(widget, 1);
    }
}

void dvViewGroup::RemoveAllWidget()
{
    if (layout_ != nullptr) {
        layout_->RemoveAllWidget();
    }
}

void dvViewGroup::SwapWidget(dvWidget* a, dvWidget* b)
{
    if (layout_ != nullptr) {
        layout_->SwapWidget(a, b);
        RequestLayout(0);
    }
}

void dvViewGroup::MoveWidget(dvWidget* a, dvWidget* b, unsigned char before)
{
    if (layout_ != nullptr) {
        layout_->MoveWidget(a, b, before);
        RequestLayout(0);
    }
}

void dvViewGroup::HideAllViewGroup()
{
    if (layout_ != nullptr) {
        layout_->ShowAuto(0);
    }
}

void dvViewGroup::UpdateCanvasSize(const dvRect& rect)
{
    int width = 0, height = 0;
    GetCanvasSize(&width, &height);
    const int newWidth = std::max(width, rect.right + 1), newHeight = std::max(height, rect.bottom + 1);
    if (newWidth != width || newHeight != height) {
        SetCanvasSize(newWidth, newHeight);
    }
}

void dvViewGroup::SaveViewPort()
{
    GetViewPort(&savedX_, &savedY_);
    GetCanvasSize(&savedCanvasW_, &savedCanvasH_);
    tq_tagRECT client{};
    GetClientRect(&client);
    savedClientW_ = RectWidth(client);
    savedClientH_ = RectHeight(client);
}

void dvViewGroup::RestoreViewPort()
{
    tq_tagRECT client{};
    GetClientRect(&client);
    int canvasW = 0, canvasH = 0;
    GetCanvasSize(&canvasW, &canvasH);
    SetViewPort(Clamped(savedX_, canvasW, RectWidth(client)), Clamped(savedY_, canvasH, RectHeight(client)));
}

int dvViewGroup::ShowWindow(unsigned char show, unsigned char focus)
{
    const int shown = mfWindow::ShowWindow(show, focus);
    if (layout_ != nullptr) {
        layout_->ShowAuto(show);
    }
    return shown;
}

void dvViewGroup::PaintLayout(dvLayout* layout)
{
    mfDC dc(this);
    dvLayoutPainter painter;
    painter.SetDC(&dc);
    painter.Paint(layout);
}

tqResult dvViewGroup::OnPaint(tq_tagRECT*)
{
    if (layout_ != nullptr) {
        PaintLayout(layout_);
    }
    if (overlay_ != nullptr) {
        PaintLayout(overlay_);
    }
    return mfwin::kDone;
}

void dvViewGroup::ShowScrollBar(unsigned char show)
{
    for (dvScrollBar* bar : {vScroll_, hScroll_}) {
        if (bar != nullptr) {
            bar->Show(show);
        }
    }
    UpdateWindow();
}

void dvViewGroup::CreateScrollBar()
{
    dvResManager* resources = dvResManager::instance();
    if (overlay_ == nullptr && (verticalBar_ != 0 || horizontalBar_ != 0) && resources != nullptr) {
        dvRect client;
        GetClientRect(&client);
        overlay_ = dvUIBuilder::MakeLayout(client, resources->GetLayoutDataByID(kScrollBarLayout));
    }
    if (verticalBar_ != 0 && vScroll_ == nullptr && overlay_ != nullptr) {
        if (auto* thumb = dynamic_cast<dvImageWidget*>(overlay_->FindWidgetById(kVerticalThumb))) {
            vScroll_ = new (std::nothrow) dvScrollBar(dvScrollBar::kVertical, thumb);
        }
    }
}

void dvViewGroup::UpdateScrollRange()
{
    CreateScrollBar();
    int x = 0, y = 0, canvasW = 0, canvasH = 0;
    GetViewPort(&x, &y);
    GetCanvasSize(&canvasW, &canvasH);
    tq_tagRECT client{};
    GetClientRect(&client);
    const auto follow = [](dvScrollBar* bar, int canvas, int span, int offset) {
        if (bar != nullptr) {
            bar->SetRange(0, static_cast<uint32_t>(std::max(canvas, 0)));
            bar->SetValue(0, static_cast<uint32_t>(std::max(span, 0)));
            bar->SetOffset(static_cast<uint32_t>(std::max(offset, 0)));
        }
    };
    follow(vScroll_, canvasH, RectHeight(client), y);
    follow(hScroll_, canvasW, RectWidth(client), x);
    UpdateWindow();
}

tqResult dvViewGroup::OnSize(int width, int height)
{
    if (layout_ != nullptr) {
        OnLayoutChanged(*layout_);
    }
    return mfWindow::OnSize(width, height);
}

int dvViewGroup::UpdateLayout(dvRect& rect, unsigned char fromDefault)
{
    if (layout_ == nullptr) {
        return 0;
    }
    layout_->UpdateLayout(rect);
    dvRect target;
    if (fromDefault != 0) {
        layout_->GetDefRect(target);
    } else {
        layout_->GetDynamicRect(target);
    }
    dvRect window;
    GetRect(window);
    if (target.left != window.left || target.top != window.top || target.right != window.right ||
        target.bottom != window.bottom) {
        MoveWindow(target, 0);
        SetCanvasSize(RectWidth(target), RectHeight(target));
    }
    return 0;
}

int dvViewGroup::RequestLayout(unsigned char flag)
{
    if (layout_ != nullptr) {
        layout_->SetBasePosition();
        layout_->RequestLayout(flag);
        OnLayoutChanged(*layout_);
    }
    if (overlay_ != nullptr) {
        dvRect client;
        GetClientRect(&client);
        overlay_->UpdateLayout(client);
        overlay_->RequestLayout(1);
    }
    return layout_ != nullptr ? 1 : 0;
}

void dvViewGroup::OnLayoutCreated(const dvLayout& layout)
{
    for (dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->GetType() == kDvEditTextWidget) {
            w->SetOnClickListener(this);
        }
    }
}

void dvViewGroup::OnLayoutChanged(const dvLayout&) { UpdateScrollRange(); }

int dvViewGroup::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.GetType() != kDvEditTextWidget) {
        return 0;
    }
    const_cast<dvWidget&>(widget).SetFocus(1);
    return 1;
}

int dvViewGroup::OnCommand(E_DV_COMMAND command, unsigned int)
{
    if (command != kDvCommandRelayout) {
        return 0;
    }
    SaveViewPort();
    RequestLayout(1);
    RestoreViewPort();
    return 1;
}

tqResult dvViewGroup::OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    if (code == kCommandMessage) {
        OnCommand(static_cast<E_DV_COMMAND>(param1 & 0xff), param2);
    }
    return mfwin::kNotHandled;
}

tqResult dvViewGroup::OnScroll(int x, int y)
{
    if (scroll_ != nullptr) {
        scroll_->OnViewGroupScroll(*this, x, y);
    }
    if (GetTouchStatus() != 0 || GetPanningStatus() != 0) {
        // The range first: a bar whose content fits stays hidden.
        UpdateScrollRange();
        ShowScrollBar(1);
    }
    return mfWindow::OnScroll(x, y);
}

tqResult dvViewGroup::OnPhyEGComplete()
{
    if (scroll_ != nullptr) {
        scroll_->OnPhyEGComplete(*this);
    }
    ShowScrollBar(0);
    return mfWindow::OnPhyEGComplete();
}

tqResult dvViewGroup::OnLButtonFlick(int vx, int vy)
{
    if (flick_ != nullptr && flick_->OnViewGroupFlick(*this, vx, vy) != 0) {
        return mfwin::kHandledDone;
    }
    return mfWindow::OnLButtonFlick(vx, vy);
}

// The platform hands the pen's points over on the canvas already (the window's own point
// plus its viewport), where the layout's widgets stand: taking them there once more would
// miss every widget of a window that is not at the screen's corner.
int dvViewGroup::Touch(TouchStep step, int x, int y)
{
    if (layout_ == nullptr) {
        return 0;
    }
    dvTouchEventProcessor touch(layout_);
    return (touch.*step)(x, y);
}

int dvViewGroup::Touch(MultiTouchStep step, int x0, int y0, int x1, int y1)
{
    if (layout_ == nullptr) {
        return 0;
    }
    dvTouchEventProcessor touch(layout_);
    return (touch.*step)(x0, y0, x1, y1);
}

tqResult dvViewGroup::OnLButtonDown(int x, int y)
{
    Touch(&dvTouchEventProcessor::OnTouchDown, x, y);
    return mfWindow::OnLButtonDown(x, y);
}

// A move during a long press belongs to what the press opened: the widgets and the window's
// scrolling do not see it.
tqResult dvViewGroup::OnMouseMove(int x, int y)
{
    UpdateScrollRange();
    ShowScrollBar(1);
    if (IsLongDownProc() != 0 || Touch(&dvTouchEventProcessor::OnTouchMove, x, y) != 0) {
        return mfwin::kHandled;
    }
    return mfWindow::OnMouseMove(x, y);
}

// A release a widget took ends the touch as no tap: the click the window would make of it
// would reach the widgets a second time.
tqResult dvViewGroup::OnLButtonUp(int x, int y)
{
    ShowScrollBar(0);
    if (Touch(&dvTouchEventProcessor::OnTouchUp, x, y) != 0) {
        IgnoreClickEvent();
    }
    return mfWindow::OnLButtonUp(x, y);
}

tqResult dvViewGroup::OnLButtonClick(int x, int y)
{
    if (Touch(&dvTouchEventProcessor::OnSingleTouch, x, y) != 0) {
        return mfwin::kHandled;
    }
    return mfWindow::OnLButtonClick(x, y);
}

// The window took the long press's screen point to the canvas.
tqResult dvViewGroup::OnLButtonLongDown(int x, int y)
{
    if (Touch(&dvTouchEventProcessor::OnLongTouchDown, x, y) != 0) {
        return mfwin::kHandledDone;
    }
    return mfWindow::OnLButtonLongDown(x, y);
}

tqResult dvViewGroup::OnLButtonDoubleClick(int x, int y)
{
    Touch(&dvTouchEventProcessor::OnDoubleTouch, x, y);
    return mfWindow::OnLButtonDoubleClick(x, y);
}

tqResult dvViewGroup::OnMTouchDown(int x0, int y0, int x1, int y1)
{
    Touch(&dvTouchEventProcessor::OnMultiTouchDown, x0, y0, x1, y1);
    return mfWindow::OnMTouchDown(x0, y0, x1, y1);
}

tqResult dvViewGroup::OnMTouchMove(int x0, int y0, int x1, int y1)
{
    Touch(&dvTouchEventProcessor::OnMultiTouchMove, x0, y0, x1, y1);
    return mfWindow::OnMTouchMove(x0, y0, x1, y1);
}

tqResult dvViewGroup::OnMTouchUp(int x0, int y0, int x1, int y1)
{
    Touch(&dvTouchEventProcessor::OnMultiTouchUp, x0, y0, x1, y1);
    return mfWindow::OnMTouchUp(x0, y0, x1, y1);
}
