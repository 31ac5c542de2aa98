// The recently opened documents in a list view of the form that shows them: one row per
// file of the recent-file list that is still there, most recent first; a tap opens it.
#pragma once

#include "common/tqVoidList.h"
#include "ui/dvFileInfo.h"
#include "ui/dvListView.h"

class dvRecentFiles final : public common_IHeapOpInline, public dvIListEventListener {
public:
    static constexpr const char* kRowLayout = "dvFileManager_ListItem";

    explicit dvRecentFiles(dvListView* list) : list_(list) {}
    ~dvRecentFiles();
    dvRecentFiles(const dvRecentFiles&) = delete;
    dvRecentFiles& operator=(const dvRecentFiles&) = delete;

    static int GetRecentFileCount();
    // Listens to the list and fills it; 0 when no listed file is there to show.
    int ShowRecentFiles();
    // The recent-file list removed and the (now empty) list shown again.
    int ClearHistory();
    // The entries and paths freed and the list emptied.
    void ClearFileList();
    // The entries of the recent paths the platform describes as files; 0 when none.
    int ListUpRecentFiles();
    // One row per entry; `dateOnly` as dvFileUtils::GetFileInfoWString takes it. 0 when a row
    // could not be added.
    int SetListItems(tqVoidList* entries, unsigned char dateOnly);

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }

    int GetEntryCount() const { return entries_.GetCount(); }
    const _tagDVA_FILEINFO* GetEntry(int index) const;
    const char* GetPath(int index) const;

private:
    // The entry and its path appended together; false, neither kept, when the heap refuses.
    bool AddFileItem(const _tagDVA_FILEINFO& entry, const char* path);

    dvListView* list_;
    tqVoidList entries_;  // _tagDVA_FILEINFO, component heap
    tqVoidList paths_;    // component-heap strings, in the entries' order
};
