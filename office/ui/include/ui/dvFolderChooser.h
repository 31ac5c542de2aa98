// What both folder choosers share: the folder pane shown, its rows' taps, and the select and
// back buttons in "bottom_layout" / "bottom_button_layout", select handing the folder shown to
// the listener.
#pragma once

#include "ui/dvFolderPane.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvOpenCreated.h"

// A folder chooser's answer: 1 when the chosen folder was taken (the chooser closes), 0 keeps
// the chooser open. A listener that goes first closes the choosers still naming it: their
// answer would reach nobody.
class dvIFolderSelectedEventListener {
public:
    virtual int OnFolderSelected(const char* path) = 0;

protected:
    ~dvIFolderSelectedEventListener();
};

class dvFolderChooser : public dvForm, public dvIListEventListener {
public:
    dvFolderChooser();
    ~dvFolderChooser() override;
    dvFolderChooser(const dvFolderChooser&) = delete;
    dvFolderChooser& operator=(const dvFolderChooser&) = delete;

    // The pane shown listed again; the choice forgotten.
    int SetListItems();
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // "bottom_select_button" hands the folder shown to the listener, "bottom_back_button"
    // closes; the form's own buttons otherwise.
    int OnWidgetClicked(const dvWidget& widget) override;

    void SetFolderSelectedListener(dvIFolderSelectedEventListener* listener) { listener_ = listener; }
    const char* GetCurrentPath() const { return Shown().GetCurrentPath(); }
    // Every chooser naming `listener` forgets it and closes.
    static void ForgetListener(const dvIFolderSelectedEventListener* listener);

protected:
    // A chooser made with new, told its listener, created over `parent` and shown; null when
    // it could not be created.
    template <class Chooser>
    static Chooser* OpenWith(Chooser* made, dvViewGroup* parent, dvIFolderSelectedEventListener* listener)
    {
        if (made != nullptr) {
            made->SetFolderSelectedListener(listener);
        }
        return dvOpenCreated(made, parent);
    }
    // The two buttons report to the chooser; false without their group.
    bool ListenToButtons();
    void ForgetChoice() { chosen_[0] = '\0'; }

    virtual dvFolderPane& Shown() = 0;
    virtual const dvFolderPane& Shown() const = 0;
    // Whether a folder the listener refuses keeps the chooser open.
    virtual bool StaysWhenRefused() const = 0;

private:
    char chosen_[dvFolderPane::kPathBytes] = {};
    dvIFolderSelectedEventListener* listener_ = nullptr;
    // The choosers that exist, newest first.
    static dvFolderChooser* s_first;
    dvFolderChooser* next_ = nullptr;
};
