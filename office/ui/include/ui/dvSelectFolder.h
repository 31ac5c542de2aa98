// The folder chooser over one storage root: the folders of the path it stands in, ".." to go
// up, and its select button handing the folder shown to a listener, which may keep it open.
#pragma once

#include "ui/dvFolderChooser.h"

class dvSelectFolder final : public dvFolderChooser {
public:
    static constexpr const char* kLayout = "dvSelectFolder";

    // The root is the phone's document storage.
    dvSelectFolder();
    explicit dvSelectFolder(const char* root);
    ~dvSelectFolder() override;

    static dvSelectFolder* open(dvViewGroup* parent, const char* root, dvIFolderSelectedEventListener* listener)
    {
        return OpenWith(new (std::nothrow) dvSelectFolder(root), parent, listener);
    }

    using dvForm::Create;
    // The layout, its list of the root's folders and its two buttons; 0 when the content, the
    // list, the first listing or the button group is missing.
    int Create(dvViewGroup* parent);
    void Destroy() override;
    // Stands in `path` as the user sees it (a platform path): its protocol form's folders
    // from the storage root down; the conversion's result word when that fails, 0 when the
    // path is under no storage root (the chooser then empty).
    int MoveFolder(const char* path);

    const dvFolderPane& GetPane() const { return pane_; }

protected:
    dvFolderPane& Shown() override { return pane_; }
    const dvFolderPane& Shown() const override { return pane_; }
    bool StaysWhenRefused() const override { return true; }

private:
    dvFolderPane pane_;
};
