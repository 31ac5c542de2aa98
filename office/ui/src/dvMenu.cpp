#include "ui/dvMenu.h"

#include <new>

#include "ui/dvCommon.h"
#include "ui/dvForm.h"
#include "ui/dvResManager.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWndManager.h"
#include "ui/mfApplication.h"
#include "ui/mfMMIFramework.h"

namespace {

template <typename Menu, typename... Arguments>
Menu* Opened(Menu* menu, unsigned char show, Arguments... arguments)
{
    if (menu == nullptr || menu->Create(arguments...) != 1) {
        delete menu;
        return nullptr;
    }
    if (show != 0) {
        menu->ShowWindow(1, 1);
    }
    return menu;
}

}  // namespace

int dvMenu::Create(dvViewGroup* parent, dvIMenuEventListener* listener, const char* layoutId)
{
    if (dvPopupWindow::Create(parent, layoutId, 1, 0) != 1) {
        return 0;
    }
    menuListener_ = listener;
    dvViewGroup* view = GetView();
    for (dvViewGroup* group = view->GetFirstViewGroup(); group != nullptr; group = group->GetNextViewGroup()) {
        ListenToFocusable(group, this);
    }
    ListenToFocusable(view, this);
    return 1;
}

int dvMenu::OnWidgetClicked(const dvWidget& widget)
{
    if (dvPopupWindow::OnWidgetClicked(widget) == 1) {
        return 1;
    }
    if (menuListener_ != nullptr) {
        menuListener_->OnMenuClicked(widget);
    }
    Close();
    return 0;
}

dvContextMenu::~dvContextMenu() { dvContextMenu::Destroy(); }

void dvContextMenu::Destroy()
{
    if (listed_) {
        listed_ = false;
        if (dvWndManager* manager = dvWndManager::instance()) {
            manager->RemoveContextMenu(this);
        }
    }
}

int dvContextMenu::Create(dvViewGroup* parent, const char* layoutId, dvIMenuEventListener* listener, int left, int top,
                          int right, int bottom)
{
    if (layoutId == nullptr && parent != nullptr) {
        layoutId = parent->OnOpenContextMenu();
    }
    if (layoutId == nullptr || dvMenu::Create(parent, listener, layoutId) != 1) {
        return 0;
    }
    if (left != kUnset || top != kUnset || right != kUnset || bottom != kUnset) {
        Place(left, top, right, bottom);
    }
    SetOutsideTouchable(1);
    if (dvWndManager* manager = dvWndManager::instance()) {
        manager->AddContextMenu(this);
        listed_ = true;
    }
    return 1;
}

void dvContextMenu::Place(int left, int top, int right, int bottom)
{
    dvRect menu;
    GetRect(menu);
    if (left == kUnset && right == kUnset) {
        left = menu.left;
    }
    if (top == kUnset && bottom == kUnset) {
        top = menu.top;
    }
    dvRect screen;
    dvCommon::GetLCDRect(screen);
    dvUnit unit;
    unit.SetMargin(left, top, right, bottom);
    unit.SetWidth(static_cast<uint16_t>(menu.Width()));
    unit.SetHeight(static_cast<uint16_t>(menu.Height()));
    unit.UpdateSize(screen);
    unit.UpdatePosition(screen);
    dvRect placed;
    unit.GetRect(placed);
    MoveWindow(placed, 0);
}

dvContextMenu* dvContextMenu::open(dvViewGroup* parent, const char* layoutId, dvIMenuEventListener* listener, int left,
                                   int top, int right, int bottom, unsigned char show)
{
    return Opened(new (std::nothrow) dvContextMenu, show, parent, layoutId, listener, left, top, right, bottom);
}

dvContextMenu* dvContextMenu::open(dvViewGroup* parent, dvIMenuEventListener* listener, int left, int top, int right,
                                   int bottom, unsigned char show)
{
    return open(parent, nullptr, listener, left, top, right, bottom, show);
}

int dvMainMenuContext::Create(dvForm* form)
{
    if (form == nullptr) {
        return 0;
    }
    dvWidget* anchor = nullptr;
    if (dvViewGroup* bar = form->GetTitleBar()) {
        anchor = bar->FindWidgetById("menu");
    }
    if (anchor == nullptr) {
        dvViewGroup* content = form->GetContent();
        dvViewGroup* index = content != nullptr ? content->FindViewGroupById("tabview.index") : nullptr;
        anchor = index != nullptr ? index->FindWidgetById("menu") : nullptr;
    }
    const char* layoutId = anchor != nullptr ? form->OnOpenMenu() : nullptr;
    mfApplication* application = mfMMIFramework::Instance()->GetActiveApplication();
    auto* frame = application != nullptr ? dynamic_cast<dvViewGroup*>(application->GetMainFrame()) : nullptr;
    if (layoutId == nullptr || frame == nullptr ||
        dvContextMenu::Create(frame, layoutId, form, kUnset, kUnset, kUnset, kUnset) != 1) {
        return 0;
    }
    form->OnBeforeShowMenu(this);
    ShowWindow(1, 1);
    dvRect button;
    anchor->GetRect(button);
    SetArrow(kArrowTop, button.left + button.Width() / 2, 0, kArrowDrawable);
    return 1;
}

dvMainMenuContext* dvMainMenuContext::open(dvForm* form)
{
    return Opened(new (std::nothrow) dvMainMenuContext, 0, form);
}

int dvMainMenuContext::SetCheck(const char* itemId, unsigned char state)
{
    return SetItemText(itemId, state != 0 ? "REFLOWTEXT_OFF" : "REFLOWTEXT_ON");
}

int dvMainMenuContext::SetItemText(const char* itemId, const char* textId)
{
    dvViewGroup* content = GetView() != nullptr ? GetView()->FindViewGroupById("content") : nullptr;
    auto* item = content != nullptr ? dynamic_cast<dvTextWidget*>(content->FindWidgetById(itemId)) : nullptr;
    if (item == nullptr) {
        return 0;
    }
    dvResManager* resources = dvResManager::instance();
    const dvStringData* text = resources != nullptr ? resources->GetStringDataByID(textId) : nullptr;
    if (text != nullptr && text->text != nullptr) {
        item->SetText(text->text);
    }
    return 1;
}
