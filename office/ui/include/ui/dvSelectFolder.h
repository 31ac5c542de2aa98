// The folder chooser over one storage root: the folders of the path it stands in, ".." to go
// up, and its select button handing the folder shown to a listener, which may keep it open.
#pragma once

#include "ui/dvFolderPane.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"

// A folder chooser's answer: 1 when the chosen folder was taken (the chooser closes), 0 keeps
// the chooser open.
class dvIFolderSelectedEventListener {
public:
    virtual int OnFolderSelected(const char* path) = 0;

protected:
    ~dvIFolderSelectedEventListener() = default;
};

class dvSelectFolder final : public dvForm, public dvIListEventListener {
public:
    static constexpr const char* kLayout = "dvSelectFolder";

    // The root is the phone's document storage.
    dvSelectFolder();
    explicit dvSelectFolder(const char* root);
    ~dvSelectFolder() override;

    // A chooser made, created over `parent` and shown, telling `listener`; null when it could
    // not be created.
    static dvSelectFolder* open(dvViewGroup* parent, const char* root, dvIFolderSelectedEventListener* listener);

    using dvForm::Create;
    // The layout, its list of the root's folders and its two buttons; 0 when the content, the
    // list, the first listing or the button group is missing.
    int Create(dvViewGroup* parent);
    void Destroy() override;
    int SetListItems();
    // Stands in `path` as the user sees it (a platform path): its protocol form's folders
    // from the storage root down; the conversion's result word when that fails, 0 when the
    // path is under no storage root (the chooser then empty).
    int MoveFolder(const char* path);

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // "bottom_select_button" hands the folder shown to the listener and closes when it takes
    // it; "bottom_back_button" closes.
    int OnWidgetClicked(const dvWidget& widget) override;

    void SetFolderSelectedListener(dvIFolderSelectedEventListener* listener) { listener_ = listener; }
    const char* GetCurrentPath() const { return pane_.GetCurrentPath(); }
    const char* GetSelectedPath() const { return chosen_[0] != '\0' ? chosen_ : nullptr; }
    const dvFolderPane& GetPane() const { return pane_; }

private:
    dvFolderPane pane_;
    char chosen_[dvFolderPane::kPathBytes] = {};
    dvIFolderSelectedEventListener* listener_ = nullptr;
};

// The chooser's two buttons in the group "bottom_layout" / "bottom_button_layout" report to
// `listener`; false without that group.
bool ListenToFolderButtons(dvForm& form, dvIClickEventListener* listener);
