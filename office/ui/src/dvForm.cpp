#include "ui/dvForm.h"

#include <initializer_list>
#include <new>

#include "ui/dvAppMain.h"
#include "ui/dvCommon.h"
#include "ui/dvIME.h"
#include "ui/dvMenu.h"
#include "ui/dvUIPivotProc.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr unsigned int kFullScreenStyle = 1;

}  // namespace

dvForm::~dvForm() { dvForm::Destroy(); }

void dvForm::Destroy()
{
    if (registered_) {
        registered_ = false;
        if (dvWndManager* manager = dvWndManager::instance()) {
            manager->RemoveForm(this);
        }
    }
    // The view is a child window: it goes before the form's own window.
    delete view_;
    view_ = nullptr;
    titleBar_ = content_ = nullptr;
    menuButton_ = backButton_ = nullptr;
    dvViewGroup::Destroy();
}

int dvForm::Create(dvViewGroup* parent, const char* layoutId)
{
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    if (dvViewGroup::Create(parent, &screen, kFullScreenStyle) != 1) {
        return 0;
    }
    // A form without a layout (the main frame) has no view of its own.
    view_ = layoutId != nullptr ? new (std::nothrow) dvViewGroup : nullptr;
    if (view_ != nullptr && dvUIBuilder::BuildByID(this, view_, layoutId) == 0) {
        delete view_;
        view_ = nullptr;
    }
    backButton_ = FindButton("back", "back_view");
    menuButton_ = FindButton("menu", "menu_view");
    for (dvWidget* button : {backButton_, menuButton_}) {
        if (button != nullptr) {
            button->SetOnClickListener(this);
        }
    }
    // A form the window manager does not hold would outlive the end, when it closes them all.
    dvWndManager* manager = dvWndManager::instance();
    registered_ = manager != nullptr && manager->AddForm(this) == 1;
    return registered_ ? 1 : 0;
}

dvWidget* dvForm::FindButton(const char* id, const char* fallbackGroup)
{
    if (dvViewGroup* bar = GetTitleBar()) {
        if (dvWidget* button = bar->FindWidgetById(id)) {
            return button;
        }
    }
    dvViewGroup* group = view_ != nullptr ? view_->FindViewGroupById(fallbackGroup) : nullptr;
    return group != nullptr ? group->FindWidgetById(id) : nullptr;
}

dvViewGroup* dvForm::GetTitleBar()
{
    if (titleBar_ == nullptr && view_ != nullptr) {
        titleBar_ = view_->FindViewGroupById("titlebar");
    }
    return titleBar_;
}

dvViewGroup* dvForm::GetContent()
{
    if (content_ == nullptr && view_ != nullptr) {
        content_ = view_->FindViewGroupById("content");
    }
    return content_;
}

void dvForm::EnableMenuButton(unsigned char enable)
{
    if (menuButton_ != nullptr) {
        menuButton_->SetEnable(enable);
    }
}

void dvForm::EnableBackButton(unsigned char enable)
{
    if (backButton_ != nullptr) {
        backButton_->SetEnable(enable);
    }
}

int dvForm::ShowWindow(unsigned char show, unsigned char focus)
{
    const int shown = dvViewGroup::ShowWindow(show, 0);
    if (view_ != nullptr) {
        view_->ShowWindow(show, focus);
    }
    return shown;
}

void dvForm::MoveWindow(const tq_tagRECT& rect, unsigned char repaint)
{
    dvViewGroup::MoveWindow(rect, repaint);
    if (view_ != nullptr) {
        tq_tagRECT client;
        GetClientRect(&client);
        view_->MoveWindow(client, 0);
    }
}

int dvForm::UpdateLayout(dvRect& rect, unsigned char fromDefault)
{
    const int laid = dvViewGroup::UpdateLayout(rect, fromDefault);
    if (view_ != nullptr) {
        dvRect client;
        GetClientRect(&client);
        view_->UpdateLayout(client, 1);
    }
    return laid;
}

int dvForm::RequestLayout(unsigned char flag)
{
    const int laid = dvViewGroup::RequestLayout(flag);
    return view_ != nullptr ? view_->RequestLayout(flag) : laid;
}

int dvForm::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget == menuButton_) {
        dvMainMenuContext::open(this);
        return 1;
    }
    if (&widget != backButton_) {
        return 0;
    }
    if (dvIME::PostHideIfShown() == 0) {
        Close();
    }
    return 1;
}

void dvForm::Pivot()
{
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    MoveWindow(screen, 0);
    if (view_ != nullptr) {
        dvUIPivotProc::Pivot(view_);
    }
}

void dvForm::OnForeground(unsigned char foreground)
{
    mfWindow* frame = mfMMIFramework::ActiveMainFrame();
    if (foreground == 0 && frame != nullptr) {
        frame->SendMessage(dvAppMain::kHideKeypadMessage, 0, 0);
    }
}
