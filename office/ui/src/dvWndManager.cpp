#include "ui/dvWndManager.h"

#include <initializer_list>

#include "ui/dvForm.h"
#include "ui/dvIME.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvViewUnit.h"
#include "ui/mfMMIFramework.h"

namespace {

// The panel with that window sequence number among the groups below `group`, or null.
dvViewUnit* PanelBelow(const dvViewGroup& group, int sequence)
{
    for (dvViewGroup* child = group.GetFirstViewGroup(); child != nullptr; child = child->GetNextViewGroup()) {
        auto* panel = dynamic_cast<dvViewUnit*>(child);
        if (panel != nullptr && panel->GetSequence() == sequence) {
            return panel;
        }
        if (dvViewUnit* below = PanelBelow(*child, sequence)) {
            return below;
        }
    }
    return nullptr;
}

template <class Window>
Window* Last(const tqVoidList& list)
{
    return static_cast<Window*>(list.GetLast());
}

// The last focusable popup of the list, searched from its end.
dvPopupWindow* LastFocusable(const tqVoidList& popups)
{
    for (tqVoidList::Item* item = popups.ItemAt(popups.GetCount() - 1); item != nullptr; item = item->prev) {
        auto* popup = static_cast<dvPopupWindow*>(item->data);
        if (popup->IsFocusablePopup()) {
            return popup;
        }
    }
    return nullptr;
}

template <class Window, class Visit>
void ForEach(const tqVoidList& list, Visit visit)
{
    // The next item is taken first: a visit may close the window it is given.
    for (tqVoidList::Item* item = list.ItemAt(0); item != nullptr;) {
        tqVoidList::Item* next = item->next;
        visit(static_cast<Window*>(item->data));
        item = next;
    }
}

// Whether `window` lies inside `owner`, through its parents.
bool Inside(const mfWindow* window, const mfWindow* owner)
{
    for (const mfWindow* w = window->GetParentWindow(); w != nullptr; w = w->GetParentWindow()) {
        if (w == owner) {
            return true;
        }
    }
    return false;
}

// The first popup of the list whose window lies inside `owner`'s, or null.
dvPopupWindow* FirstInside(const tqVoidList& popups, const mfWindow* owner)
{
    for (tqVoidList::Item* item = popups.ItemAt(0); item != nullptr; item = item->next) {
        auto* popup = static_cast<dvPopupWindow*>(item->data);
        if (Inside(popup, owner)) {
            return popup;
        }
    }
    return nullptr;
}

}  // namespace

dvWndManager::~dvWndManager() { CloseAll(); }

dvWndManager* dvWndManager::instance() { return static_cast<dvWndManager*>(dvSingletonMgr::get(kUIWndManager)); }

int dvWndManager::AddForm(dvForm* form)
{
    if (form == nullptr || forms_.AddTail(form) != 1) {
        return 0;
    }
    if (activeForm_ != nullptr) {
        activeForm_->OnForeground(0);
    }
    activeForm_ = form;
    form->OnForeground(1);
    return 1;
}

void dvWndManager::RemoveForm(dvForm* form)
{
    if (form == nullptr || forms_.RemoveElement(form) == nullptr) {
        return;
    }
    if (activeForm_ == form) {
        activeForm_ = Last<dvForm>(forms_);
    }
}

int dvWndManager::AddPopup(dvPopupWindow* popup)
{
    if (popup == nullptr || popups_.AddTail(popup) != 1) {
        return 0;
    }
    if (popup->IsFocusablePopup()) {
        activePopup_ = popup;
    }
    return 1;
}

void dvWndManager::RemovePopup(dvPopupWindow* popup)
{
    if (popup == nullptr || popups_.RemoveElement(popup) == nullptr) {
        return;
    }
    if (activePopup_ == popup) {
        activePopup_ = LastFocusable(popups_);
    }
    if (activePopup_ == nullptr && activeForm_ != nullptr) {
        activeForm_->OnForeground(1);
    }
}

void dvWndManager::AddContextMenu(dvPopupWindow* menu)
{
    if (menu != nullptr && menus_.AddTail(menu) == 1) {
        activeMenu_ = menu;
    }
}

void dvWndManager::RemoveContextMenu(dvPopupWindow* menu)
{
    if (menu == nullptr || menus_.RemoveElement(menu) == nullptr) {
        return;
    }
    if (activeMenu_ == menu) {
        activeMenu_ = Last<dvPopupWindow>(menus_);
    }
    if (activeMenu_ == nullptr && activeForm_ != nullptr) {
        activeForm_->OnForeground(1);
    }
}

void dvWndManager::CloseAllForm()
{
    while (activeForm_ != nullptr) {
        dvForm* form = activeForm_;
        delete form;
        // A form whose Destroy did not unregister it must not be deleted twice.
        if (activeForm_ == form) {
            RemoveForm(form);
        }
    }
}

void dvWndManager::CloseAllContextMenu()
{
    while (activeMenu_ != nullptr) {
        dvPopupWindow* menu = activeMenu_;
        delete menu;
        if (activeMenu_ == menu) {
            RemoveContextMenu(menu);
        }
    }
}

void dvWndManager::CloseAllPopup()
{
    while (auto* popup = static_cast<dvPopupWindow*>(popups_.RemoveElementAt(0))) {
        // Out of the list before it goes: its own RemovePopup then finds nothing to do.
        if (activePopup_ == popup) {
            activePopup_ = nullptr;
        }
        delete popup;
    }
    activePopup_ = nullptr;
}

void dvWndManager::ClosePopupsOf(const mfWindow* owner)
{
    if (owner == nullptr) {
        return;
    }
    // Each deletion may close others (those over the one deleted): the list is searched afresh.
    while (dvPopupWindow* popup = FirstInside(popups_, owner)) {
        delete popup;
        // A popup whose Destroy did not unregister it must not be deleted twice.
        RemovePopup(popup);
    }
    while (dvPopupWindow* menu = FirstInside(menus_, owner)) {
        delete menu;
        RemoveContextMenu(menu);
    }
}

void dvWndManager::CloseAll()
{
    CloseAllPopup();
    CloseAllForm();
}

void dvWndManager::Pivot()
{
    ForEach<dvForm>(forms_, [](dvForm* form) { form->Pivot(); });
    ForEach<dvPopupWindow>(popups_, [](dvPopupWindow* popup) { popup->Pivot(); });
    if (dvIME* ime = dvIME::instance()) {
        ime->Pivot();
    }
}

int dvWndManager::IsValidViewGroup(dvViewGroup* group) const
{
    mfWindowManager* windows = mfMMIFramework::ActiveWindowManager();
    return windows != nullptr && windows->IsValidWindow(group) ? 1 : 0;
}

dvViewGroup* dvWndManager::FindBySequence(int sequence) const
{
    for (const tqVoidList* list : {&popups_, &menus_}) {
        for (tqVoidList::Item* item = list->ItemAt(0); item != nullptr; item = item->next) {
            auto* popup = static_cast<dvPopupWindow*>(item->data);
            if (popup->GetSequence() == sequence) {
                return popup;
            }
        }
    }
    for (tqVoidList::Item* item = forms_.ItemAt(0); item != nullptr; item = item->next) {
        auto* form = static_cast<dvForm*>(item->data);
        if (form->GetSequence() == sequence) {
            return form;
        }
    }
    // A panel closing itself (a search bar, a toolbar) lies in a form's view.
    for (tqVoidList::Item* item = forms_.ItemAt(0); item != nullptr; item = item->next) {
        const dvViewGroup* view = static_cast<dvForm*>(item->data)->GetView();
        if (dvViewUnit* panel = view != nullptr ? PanelBelow(*view, sequence) : nullptr) {
            return panel;
        }
    }
    return nullptr;
}
