// The manage form: the entries of the current local folder ticked and moved, copied (to a
// folder chosen under the phone's storage) or deleted together.
#pragma once

#include "ui/dvMultiSelectFiles.h"

class dvManageFiles final : public dvMultiSelectFiles, public dvIFileListEventListener {
public:
    static constexpr const char* kLayout = "dvManageFiles";
    enum ePending : int { kPendingNone = 0, kPendingMove = 1, kPendingCopy = 2 };

    dvManageFiles() = default;
    ~dvManageFiles() override;

    using dvMultiSelectFiles::Create;
    // The form, its list "managefile_list" filled, listening to the navigator; 0 without the
    // content, the list or the button group.
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // Deletes the ticked entries (operation 1) under the progress box.
    void DeleteSelectedFiles();
    // Moves or copies the ticked entries into `folder`; 0, the chooser kept, for a move into
    // the folder shown.
    int CopySelectedFiles(const char* folder);
    void OnFileListChanged() override { SetListItems(); }
    int OnFolderSelected(const char* path) override;
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    void GetManageFilesResult(int& operation, int& status) const { GetResult(operation, status); }
    int GetPendingAction() const { return pending_; }
    dvMsgBox* GetDeleteConfirm() const { return deleteConfirm_; }

protected:
    const char* const* ActionIds() const override;
    bool MayAct(const dvWidget& button) const override;
    void OnAction(const dvWidget& button) override;
    void FetchEntries(tqVoidList& entries) override;
    bool IsUsed(const _tagDVA_FILEINFO& entry) const override { return !IsDvaUpEntry(entry); }
    bool CountsForAll(const _tagDVA_FILEINFO&) const override { return true; }
    const char* RowLayout(const _tagDVA_FILEINFO& entry) const override;
    bool RebuildsAfterOperation() const override { return false; }

private:
    void ForgetDeleteConfirm();

    tqVoidList entries_;
    int pending_ = kPendingNone;
    dvMsgBox* deleteConfirm_ = nullptr;
    bool listening_ = false;
};
