// Save as: the document's name and folder chosen before the document screen saves under them.
// The name may not make the path longer than the folder's buffer holds: the edit then takes
// no more characters and "ok" waits.
#pragma once

#include <cstddef>

#include "ui/dvEditTextWidget.h"
#include "ui/dvForm.h"
#include "ui/dvSelectFolder.h"

class dvDocBase;
class dvMsgBox;
class dvTextWidget;
class tqcCString;

class dvSaveAs final : public dvForm,
                       public dvIFolderSelectedEventListener,
                       public dvIEditEventListener,
                       public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvSaveAs";
    // The chosen folder with its "/" and, joined to it, the typed name: the path's buffer.
    static constexpr size_t kFolderBytes = 1025;
    dvSaveAs() = default;
    ~dvSaveAs() override;

    void Destroy() override;
    using dvForm::Create;
    // The form over the document screen, the name edit holding the document's name (all of it
    // selected and focused) and the location its folder; 1, or 0 when the form could not be
    // made.
    int Create(dvDocBase* parent);
    // The document screen went first: the form closes and asks nothing more of it.
    void CloseWithoutParent();
    // "ok" is enabled exactly when the name is valid and its path fits.
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }
    // "ok" saves (asking first over an existing file), "cancel" closes, "btn_location" opens
    // the folder chooser at the folder shown.
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnFolderSelected(const char* path) override;
    // The overwrite question accepted: the document screen saves and the form closes.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget&) override { return 0; }
    // The question closed without its acceptance forgets the name and path "ok" recorded: a
    // later save in place must not go to the file the user chose to keep.
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The default extension of the document's type appended unless the name already ends in
    // one of its family's (words, sheets, slides) and is longer than five characters; 0 when
    // the heap refused the longer name, which must then not be used without its extension.
    static int MakeValidExtention(tqcCString* name);
    // The typed name, with its extension made valid, joined to the chosen folder when that
    // fits the buffer and the shown-path limit; 0 otherwise.
    int MakeSavePath(char* path, size_t capacity) const;

    const char* GetFolder() const { return folder_; }
    dvEditTextWidget* GetNameEdit() const { return edit_; }
    dvWidget* GetOkButton() const { return ok_; }
    dvMsgBox* GetConfirmBox() const { return confirm_; }

private:
    void TypedName(tqcCString& name) const;
    void ShowLocation();
    void Save();
    void Confirmed();
    static void ForgetSaveTarget();
    void OpenFolderChooser();

    dvDocBase* parent_ = nullptr;
    dvEditTextWidget* edit_ = nullptr;
    dvTextWidget* location_ = nullptr;
    dvWidget* ok_ = nullptr;
    dvMsgBox* confirm_ = nullptr;
    uint32_t nameMaxLength_ = 0;
    char folder_[kFolderBytes] = {};
    // The overwrite question was accepted.
    bool confirmed_ = false;
};
