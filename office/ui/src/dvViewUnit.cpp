#include "ui/dvViewUnit.h"

#include "ui/dvIME.h"
#include "ui/dvLayout.h"
#include "ui/dvUIPivotProc.h"
#include "ui/dvVoidWindow.h"
#include "ui/dvWidgetBuilder.h"

dvViewUnit::~dvViewUnit() { dvViewUnit::Destroy(); }

void dvViewUnit::Destroy()
{
    dvViewGroup* parent = GetParentViewGroup();
    if (parent != nullptr && parent->GetLayout() != nullptr) {
        parent->GetLayout()->RemoveViewGroup(this, 0);
    }
    SetParentLayout(nullptr);
    delete void_;
    void_ = nullptr;
    dvViewGroup::Destroy();
}

int dvViewUnit::Create(dvViewGroup* parent, const char* layoutId, unsigned char withVoid, unsigned char dim)
{
    if (parent == nullptr || parent->GetLayout() == nullptr || dvUIBuilder::BuildByID(parent, this, layoutId) == 0) {
        return 0;
    }
    SetParentLayout(parent);
    parent->GetLayout()->AddViewGroup(this);
    if (withVoid != 0) {
        CreateVoidWindow(dim);
    }
    return 1;
}

int dvViewUnit::CreateVoidWindow(unsigned char dim)
{
    delete void_;
    void_ = dvVoidWindow::Create(GetParentViewGroup(), kTransparentStyle, dim);
    return void_ != nullptr ? 1 : 0;
}

int dvViewUnit::SetOutsideTouchable(unsigned char on)
{
    outsideTouchable_ = on;
    return dvVoidWindow::Listen(void_, on != 0 ? this : nullptr);
}

int dvViewUnit::ShowWindow(unsigned char show, unsigned char)
{
    if (void_ != nullptr) {
        void_->ShowWindow(show, 0);
    }
    return dvViewGroup::ShowWindow(show, 0);
}

int dvViewUnit::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo&)
{
    if (!dvVoidWindow::IsArea(widget)) {
        return 0;
    }
    Close();
    return 1;
}

int dvViewUnit::OnWidgetClicked(const dvWidget& widget)
{
    if (!widget.IsID("back")) {
        return 0;
    }
    if (dvIME::PostHideIfShown() == 0) {
        Close();
    }
    return 1;
}

void dvViewUnit::Pivot()
{
    dvUIPivotProc::Pivot(this);
    if (void_ != nullptr) {
        dvUIPivotProc::Pivot(void_);
    }
}
