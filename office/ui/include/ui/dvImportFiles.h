// The import form: the phone's internal memory or the memory card browsed in two tabs, the
// ticked entries copied into a folder chosen under the phone's storage.
#pragma once

#include "ui/dvMultiSelectFiles.h"
#include "ui/dvTabView.h"

class dvImportFiles final : public dvMultiSelectFiles, public dvITabEventListener {
public:
    static constexpr const char* kLayout = "dvImportFiles";
    enum eTab : int { kInternalTab = 0, kExternalTab = 1 };

    dvImportFiles() = default;
    ~dvImportFiles() override;

    using dvMultiSelectFiles::Create;
    // The form with its two tabs' lists; 0 without the content or the button group. A tab's
    // list is filled when the tab is chosen.
    int Create(dvViewGroup* parent);
    // The navigator back in the phone's storage.
    void Destroy() override;

    // Copies the ticked entries but ".." into `folder` (operation 4).
    void ImportTo(const char* folder);
    int OnTabChanged(const dvWidget& tab) override;
    // A folder goes into it, the up entry back a level, the path toasted; files do nothing.
    int OnListItemSelected(const dvListItem& item) override;
    int OnFolderSelected(const char* path) override;

    void GetImportResult(int& operation, int& status) const { GetResult(operation, status); }
    int GetCurrentTab() const { return tab_; }

protected:
    const char* const* ActionIds() const override;
    bool MayAct(const dvWidget&) const override { return true; }
    void OnAction(const dvWidget& button) override;
    void FetchEntries(tqVoidList& entries) override;
    bool IsUsed(const _tagDVA_FILEINFO& entry) const override { return !IsDvaUpEntry(entry); }
    bool CountsForAll(const _tagDVA_FILEINFO&) const override { return true; }
    const char* RowLayout(const _tagDVA_FILEINFO& entry) const override;

private:
    dvListView* lists_[2] = {};
    tqVoidList entries_[2];
    int tab_ = kInternalTab;
};
