#include "ui/dvPopupWindow.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "ui/dvAppMain.h"
#include "pal/palCImage.h"
#include "ui/dvCommon.h"
#include "ui/dvImageWidget.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvUIPivotProc.h"
#include "ui/dvVoidWindow.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr unsigned int kPopupStyle = 1;
constexpr unsigned int kVoidStyle = dvViewGroup::kTransparentStyle | 1;

}  // namespace

dvPopupWindow::~dvPopupWindow() { dvPopupWindow::Destroy(); }

void dvPopupWindow::ListenToFocusable(dvViewGroup* group, dvIClickEventListener* listener)
{
    for (dvWidget* w = group->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->IsFocusable()) {
            w->SetOnClickListener(listener);
        }
    }
}

void dvPopupWindow::Destroy()
{
    // The arrow lies in the view's layout, which deletes it.
    arrow_ = nullptr;
    delete view_;
    view_ = nullptr;
    delete void_;
    void_ = nullptr;
    dvViewGroup::Destroy();
    if (registered_) {
        registered_ = false;
        if (dvWndManager* manager = dvWndManager::instance()) {
            manager->RemovePopup(this);
        }
    }
}

void dvPopupWindow::GetHostArea(dvViewGroup* parent, dvRect& area)
{
    if (parent != nullptr) {
        parent->GetRect(area);
    } else {
        dvCommon::GetLCDRect(area);
    }
}

int dvPopupWindow::Create(dvViewGroup* parent, const char* layoutId, unsigned char withVoid, unsigned char dim)
{
    dvRect area;
    GetHostArea(parent, area);
    if (dvViewGroup::Create(parent, &area, kPopupStyle) != 1) {
        return 0;
    }
    view_ = new (std::nothrow) dvViewGroup;
    if (view_ == nullptr || dvUIBuilder::BuildByID(this, view_, layoutId) == 0) {
        delete view_;
        view_ = nullptr;
        return 0;
    }
    if (withVoid != 0) {
        CreateVoidWindow(dim);
    }
    Reposition();
    if (userManaged_ == 0) {
        // A popup the window manager does not hold would outlive the end, when it closes them all.
        dvWndManager* manager = dvWndManager::instance();
        registered_ = manager != nullptr && manager->AddPopup(this) == 1;
        if (!registered_) {
            return 0;
        }
    }
    ListenToFocusable(view_, this);
    if (IsSupportIMEPopup() == 0) {
        if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
            frame->PostMessage(dvAppMain::kHideKeypadMessage, 0, 0);
        }
    }
    SetTransparent();
    return 1;
}

int dvPopupWindow::CreateVoidWindow(unsigned char dim)
{
    void_ = dvVoidWindow::Create(dynamic_cast<dvViewGroup*>(GetParentWindow()), kVoidStyle, dim);
    return void_ != nullptr ? 1 : 0;
}

int dvPopupWindow::Reposition()
{
    if (view_ == nullptr) {
        return 0;
    }
    dvRect box;
    view_->GetRect(box);
    MoveWindow(box, 0);
    // The view is the popup's child: its origin is the popup's.
    const tq_tagRECT inside{0, 0, box.right - box.left, box.bottom - box.top};
    view_->MoveWindow(inside, 0);
    return 1;
}

void dvPopupWindow::KeepAbove(int bottom)
{
    dvRect box;
    GetRect(box);
    const int rise = std::min(box.bottom - bottom, box.top);
    if (rise > 0) {
        box.OffsetRect(0, -rise);
        MoveWindow(box, 0);
    }
}

int dvPopupWindow::SetOutsideTouchable(unsigned char on)
{
    outsideTouchable_ = on;
    return dvVoidWindow::Listen(void_, on != 0 ? this : nullptr);
}

int dvPopupWindow::ShowWindow(unsigned char show, unsigned char focus)
{
    if (void_ != nullptr) {
        void_->ShowWindow(show, 0);
    }
    if (view_ != nullptr) {
        view_->ShowWindow(show, focus);
    }
    return dvViewGroup::ShowWindow(show, 0);
}

int dvPopupWindow::RequestLayout(unsigned char flag)
{
    // The view's margins are taken from the area the popup was made over: laid out in the
    // box it shrank to, a view held to an edge (a toast's bottom) would leave the screen.
    dvRect area;
    GetHostArea(dynamic_cast<dvViewGroup*>(GetParentWindow()), area);
    MoveWindow(area, 0);
    const int laid = dvViewGroup::RequestLayout(flag);
    dvRect client;
    GetClientRect(&client);
    for (dvViewGroup* group : {void_, view_}) {
        if (group != nullptr) {
            group->UpdateLayout(client, flag);
            group->RequestLayout(flag);
        }
    }
    Reposition();
    return laid;
}

void dvPopupWindow::SetTransparent()
{
    dvViewGroup::SetTransparent();
    if (view_ != nullptr) {
        view_->SetTransparent();
    }
}

int dvPopupWindow::OnWidgetClicked(const dvWidget& widget)
{
    dvViewGroup::OnWidgetClicked(widget);
    if (widget.IsID("positive")) {
        ClosePositive(widget);
    } else if (widget.IsID("negative")) {
        CloseNegative(widget);
    } else if (widget.IsID("neutral")) {
        CloseNeutral(widget);
    } else {
        return 0;
    }
    return 1;
}

int dvPopupWindow::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo&)
{
    if (!dvVoidWindow::IsArea(widget)) {
        return 0;
    }
    Close();
    return 1;
}

void dvPopupWindow::ClosePositive(const dvWidget& button)
{
    Close();
    if (listener_ != nullptr) {
        listener_->OnPopupPositive(button);
    }
}

void dvPopupWindow::CloseNegative(const dvWidget& button)
{
    Close();
    if (listener_ != nullptr) {
        listener_->OnPopupNegative(button);
    }
}

void dvPopupWindow::CloseNeutral(const dvWidget& button)
{
    Close();
    if (listener_ != nullptr) {
        listener_->OnPopupNeutral(button);
    }
}

dvWidget* dvPopupWindow::ViewWidget(const char* id) const
{
    return view_ != nullptr ? view_->FindWidgetById(id) : nullptr;
}

dvWidget* dvPopupWindow::GetPositiveButton() const { return ViewWidget("positive"); }
dvWidget* dvPopupWindow::GetNegativeButton() const { return ViewWidget("negative"); }
dvWidget* dvPopupWindow::GetNeutralButton() const { return ViewWidget("neutral"); }

void dvPopupWindow::Pivot()
{
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    MoveWindow(screen, 0);
    for (dvViewGroup* group : {view_, void_}) {
        if (group != nullptr) {
            dvUIPivotProc::Pivot(group);
        }
    }
    Reposition();
}

void dvPopupWindow::SetArrow(E_ARROW_TYPE type, int x, int y, const char* drawableId)
{
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    dvLayout* layout = view_ != nullptr ? view_->GetLayout() : nullptr;
    if (resources == nullptr || images == nullptr || layout == nullptr) {
        return;
    }
    dvDrawable drawable;
    images->LoadDrawable(resources->GetDrawableDataByID(drawableId), &drawable);
    if (drawable.images[0] == nullptr) {
        return;
    }
    tq_tagSIZE size{0, 0};
    drawable.images[0]->GetSize(&size);
    const int w = size.cx, h = size.cy;
    dvRect popup;
    GetRect(popup);
    const int dx = x - popup.left, dy = y - popup.top;
    int left = 0, top = 0;
    switch (type) {
        case kArrowTop: left = dx - w / 2; break;
        case kArrowLeft: top = dy - h / 2; break;
        case kArrowRight:
            left = dx - w;
            top = dy - h / 2;
            break;
        default:
            left = dx - w / 2;
            top = popup.Height() - h;
            break;
    }
    if (type == kArrowLeft || type == kArrowRight) {
        // Clear of the corners by the image's width.
        if (top < 2 * w) {
            top = w;
        } else if (top > popup.Height() - 2 * w) {
            top -= w;
        }
    }
    if (arrow_ != nullptr) {
        layout->RemoveWidget(arrow_, 1);
        arrow_ = nullptr;
    }
    arrow_ = new (std::nothrow) dvImageWidget;
    if (arrow_ == nullptr) {
        return;
    }
    arrow_->SetMargin(left, top, dvUnit::kUnset, dvUnit::kUnset);
    arrow_->SetWidth(static_cast<unsigned>(w));
    arrow_->SetHeight(static_cast<unsigned>(h));
    arrow_->SetDrawRes(kDvStateNormal, drawable);
    layout->AddWidget(arrow_, 1);
    dvRect box;
    layout->GetRect(box);
    arrow_->UpdateLayout(box);
}
