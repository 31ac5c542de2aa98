// The file manager: the application's home form, its title bar and the My Files list of the
// navigator's current folder, listening to the navigator for changes of that list.
#pragma once

#include "ui/dvFileNavigator.h"
#include "ui/dvForm.h"
#include "ui/dvViewUnit.h"

class dvMsgBox;
class dvMyFiles;
class dvRecentFiles;
class dvManageFiles;
class dvImportFiles;
class dvExportFiles;
class dvSearch;

class dvFileManager final : public dvForm, public dvIDismissEventListener, public dvIFileListEventListener {
public:
    static constexpr const char* kLayout = "dvFileManager";
    // The command the keypad's search key sends.
    static constexpr unsigned kCommandSearchKey = 6;

    dvFileManager() = default;
    ~dvFileManager() override;

    // Frees My Files and the search bar and leaves the navigator's listeners, then the form's
    // own end.
    void Destroy() override;
    // "dvFileManagerMenu" with entries in the folder, "dvFileManagerMenu_Empty" without.
    const char* OnOpenMenu() override;
    // "new_file" opens the new-document form, "sort_by" the sort popup; "manage_files",
    // "import" and "export" their forms, held until dismissed; "setting" the settings screen;
    // "clear_recent_files" asks first ("dvDeleteConfirmMsgBox") when the recent-file list
    // holds a file.
    int OnMenuClicked(const dvWidget& item) override;
    // The clear box's answers: yes clears the recent-file list; both forget the box.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    // The form's own buttons first; "btn_search" docks the search bar (made on first use).
    int OnWidgetClicked(const dvWidget& widget) override;
    // The keypad's search key searches for the bar's text.
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // Docks `unit` above the content (the content starts below it) or undocks it.
    virtual void OnAdjustLayout(E_DOC_ADJUST_REASON reason, dvViewUnit* unit);
    // The form turned, a docked unit docked again in the new layout.
    void Pivot() override;
    void OnFileListChanged() override;
    // A screen the form listened to is gone: the manage, import and export forms' results
    // are toasted, and the list is read again (the clear box is only forgotten; the search
    // bar is undocked and forgotten).
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    using dvForm::Create;
    // The form from its layout, the navigator prepared and listened to, My Files on the
    // content list; 0 when the form has no title bar, else 1.
    int Create(dvViewGroup* parent);
    // The create-folder popup of My Files; 0 where folders cannot be made.
    int CreateFolder();
    dvMyFiles* GetMyFiles() const { return myFiles_; }
    dvMsgBox* GetClearHistoryBox() const { return clearHistory_; }
    dvSearch* GetSearch() const { return search_; }
    dvViewUnit* GetDockedUnit() const { return docked_; }
    dvManageFiles* GetManageFiles() const { return manage_; }
    // The toast's text of a screen's recorded operation and status; null for none.
    static const char* ScreenOutcomeText(int operation, int status);

private:
    bool IsClearHistoryAnswer(const dvWidget& button) const;
    void ForgetClearHistoryBox();
    // A screen made, created over the form and shown, its dismissal listened to; null when
    // it could not be created.
    template <class Screen>
    Screen* OpenScreen();
    template <class Screen>
    void Hold(Screen*& slot, Screen* opened);
    // The screen's result toasted and the screen forgotten; false for another group.
    bool ForgetScreen(const dvViewGroup& group);

    dvMyFiles* myFiles_ = nullptr;
    dvMsgBox* clearHistory_ = nullptr;
    // The recent-files list, owned when a screen of the form shows one (none does yet).
    dvRecentFiles* recentFiles_ = nullptr;
    dvManageFiles* manage_ = nullptr;
    dvImportFiles* import_ = nullptr;
    dvExportFiles* export_ = nullptr;
    dvWidget* searchButton_ = nullptr;
    dvSearch* search_ = nullptr;
    dvViewUnit* docked_ = nullptr;
    E_DOC_ADJUST_REASON adjustReason_ = kDocAdjustNone;
    bool listening_ = false;
};
