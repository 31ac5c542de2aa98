// The export form: the files of the current local folder ticked and copied to a folder of
// the phone's internal memory or the memory card.
#pragma once

#include "ui/dvMultiSelectFiles.h"

class dvExportFiles final : public dvMultiSelectFiles {
public:
    static constexpr const char* kLayout = "dvExportFiles";

    dvExportFiles() = default;
    ~dvExportFiles() override;

    using dvMultiSelectFiles::Create;
    // The form with its list "exportfile_list" filled; 0 without the content, the list or the
    // button group.
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // Copies the ticked files into `folder` (operation 5).
    void ExportTo(const char* folder);
    int OnFolderSelected(const char* path) override;

    void GetExportResult(int& operation, int& status) const { GetResult(operation, status); }

protected:
    const char* const* ActionIds() const override;
    bool MayAct(const dvWidget& button) const override;
    void OnAction(const dvWidget& button) override;
    void FetchEntries(tqVoidList& entries) override;
    bool IsUsed(const _tagDVA_FILEINFO& entry) const override { return CountsForAll(entry); }
    bool CountsForAll(const _tagDVA_FILEINFO& entry) const override
    {
        return !IsDvaFolder(entry) && !IsDvaUpEntry(entry);
    }
    const char* RowLayout(const _tagDVA_FILEINFO& entry) const override;

private:
    tqVoidList entries_;
};
