// The window manager of the UI (singleton 1): the stack of open forms, the popups and the
// context menus in opening order, which of each is active, and the turn passed to them all.
// It owns none of them: each registers as it opens and unregisters as it is destroyed.
#pragma once

#include "common/tqVoidList.h"
#include "ui/dvSingleton.h"

class dvForm;
class dvPopupWindow;
class dvViewGroup;
class mfWindow;

class dvWndManager : public dvSingleton {
public:
    dvWndManager() = default;
    ~dvWndManager() override;

    // The previous active form goes to the background, the new one comes to the foreground.
    // 1 when the form is in the list (a refused entry leaves it out).
    int AddForm(dvForm* form);
    // The last form still open becomes active; it is told nothing.
    void RemoveForm(dvForm* form);
    // Active only when it is focusable; 0 when the list could not take it.
    int AddPopup(dvPopupWindow* popup);
    // The last focusable popup still open becomes active; with none, the active form comes
    // to the foreground.
    void RemovePopup(dvPopupWindow* popup);
    void AddContextMenu(dvPopupWindow* menu);
    void RemoveContextMenu(dvPopupWindow* menu);

    // Each deletion unregisters the window deleted.
    void CloseAllForm();
    void CloseAllContextMenu();
    void CloseAllPopup();
    // Popups first, then forms.
    void CloseAll();
    // Every popup and context menu whose window lies inside `owner`'s (a group going, whose
    // child windows go with it), each deleted and unregistered.
    void ClosePopupsOf(const mfWindow* owner);
    void Destroy() { CloseAll(); }

    // Forms, then popups, in opening order.
    void Pivot();

    dvForm* GetActiveForm() const { return activeForm_; }
    dvPopupWindow* GetActivePopup() const { return activePopup_; }
    dvPopupWindow* GetActiveContextMenu() const { return activeMenu_; }
    int GetFormCount() const { return forms_.GetCount(); }
    int GetPopupCount() const { return popups_.GetCount(); }
    // Whether the group is still a live window of the running application.
    int IsValidViewGroup(dvViewGroup* group) const;
    // The open form, popup or context menu, or a panel inside a form, with that window
    // sequence number, or null.
    dvViewGroup* FindBySequence(int sequence) const;

    // The manager of the running application (singleton 1); null when there is none.
    static dvWndManager* instance();

private:
    // The panel of that number among the groups in `group`, at any depth, or null.
    static dvViewGroup* FindPanel(const dvViewGroup* group, int sequence);
    tqVoidList forms_, popups_, menus_;
    dvForm* activeForm_ = nullptr;
    dvPopupWindow* activePopup_ = nullptr;
    dvPopupWindow* activeMenu_ = nullptr;
};
