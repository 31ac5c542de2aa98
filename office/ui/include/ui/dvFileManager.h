// The file manager: the application's home form, its title bar and the My Files list of the
// navigator's current folder, listening to the navigator for changes of that list.
#pragma once

#include "ui/dvFileNavigator.h"
#include "ui/dvForm.h"

class dvMsgBox;
class dvMyFiles;

class dvFileManager final : public dvForm, public dvIDismissEventListener, public dvIFileListEventListener {
public:
    static constexpr const char* kLayout = "dvFileManager";

    dvFileManager() = default;
    ~dvFileManager() override;

    // Frees My Files and leaves the navigator's listeners, then the form's own end.
    void Destroy() override;
    // "dvFileManagerMenu" with entries in the folder, "dvFileManagerMenu_Empty" without.
    const char* OnOpenMenu() override;
    // "clear_recent_files" asks first ("dvDeleteConfirmMsgBox") when the recent-file list
    // holds a file; "setting" opens the settings screen; the other items' screens are not
    // built.
    int OnMenuClicked(const dvWidget& item) override;
    // The clear box's answers: yes clears the recent-file list; both forget the box.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    // The form's own buttons first; "btn_search" opens the search bar where there is one.
    int OnWidgetClicked(const dvWidget& widget) override;
    void OnFileListChanged() override;
    // A screen the form listened to is gone: the list is read again (the clear box is only
    // forgotten).
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    using dvForm::Create;
    // The form from its layout, the navigator prepared and listened to, My Files on the
    // content list; 0 when the form has no title bar, else 1.
    int Create(dvViewGroup* parent);
    // The create-folder popup of My Files; 0 where folders cannot be made.
    int CreateFolder();
    dvMyFiles* GetMyFiles() const { return myFiles_; }
    dvMsgBox* GetClearHistoryBox() const { return clearHistory_; }

private:
    bool IsClearHistoryAnswer(const dvWidget& button) const;
    void ForgetClearHistoryBox();

    dvMyFiles* myFiles_ = nullptr;
    dvMsgBox* clearHistory_ = nullptr;
    dvWidget* searchButton_ = nullptr;
    bool listening_ = false;
};
