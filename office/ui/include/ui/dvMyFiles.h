// My Files: the entries of the navigator's current folder shown in the file manager's list,
// opened by a tap, and renamed, deleted, copied, extracted and sent through the context menu
// of a long press. Every change is an operation of the file operator, reported back here.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqVoidList.h"
#include "common/tqWString.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileOperator.h"
#include "ui/dvListView.h"
#include "ui/dvSelectFolder.h"

class dvMsgBox;
class dvContextMenu;

// Where a copy from the context menu goes.
enum eMyFilesCopyMode : int { kMyFilesCopyToMemoryCard = 0, kMyFilesCopyToLocal = 1 };

class dvMyFiles final : public common_IHeapOpInline,
                        public dvIListEventListener,
                        public dvIClickEventListener,
                        public dvIFileOperatorEventListener,
                        public dvIMenuEventListener,
                        public dvIPopupEventListener,
                        public dvIEditEventListener,
                        public dvIFolderSelectedEventListener,
                        public dvIDismissEventListener {
public:
    // Popup kinds of OpenTwoButtonPopup.
    enum : int { kFileNamePopup = 0, kFolderNamePopup = 1 };
    static constexpr const char* kNewFolderName = "New";
    static constexpr uint32_t kShownError = 0xFFFFF;  // the low 20 bits of a send's result word

    dvMyFiles(dvViewGroup* form, dvListView* list);
    ~dvMyFiles() override;
    dvMyFiles(const dvMyFiles&) = delete;
    dvMyFiles& operator=(const dvMyFiles&) = delete;

    // Listens to the list, fetches the folder's entries and lists them; 0 for an empty folder.
    int ShowMyFiles();
    // The entries fetched and listed again at the same scroll position.
    int RefreshList();
    // One list item per entry; 0 when the list is missing or an item could not be added.
    int SetListItems();
    // The create-folder popup where folders may be made; 0 elsewhere.
    int CreateFolder();

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo& info) override;
    int OnWidgetClicked(const dvWidget&) override { return 1; }
    int OnFileOperateFinished(int operation, int result, tqVoidList* list) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    int OnPopupNeutral(const dvWidget&) override { return 1; }
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }
    int OnFolderSelected(const char* path) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    void CopyFile(eMyFilesCopyMode mode);
    void OpenRenamePopup(const uint16_t* title, const uint16_t* instruction);
    void OpenCreateFolderPopup();
    // A name popup in `slot` (kind 0 a file's name, 1 a folder's) filled with `name`.
    void OpenTwoButtonPopup(dvMsgBox** slot, const uint16_t* title, const uint16_t* instruction, const char* name,
                            int kind);
    void RenameSelectedFileOrFolder();
    void SendCreateFolderCommand();
    void DeleteSelectedFileOrFolder();
    void OpenProgressDialog(const uint16_t* title);
    void CloseProgressDialog();

    // Whether file names show their extensions ("SHOW_EXT", on without settings).
    static bool ShowsExtensions();
    // What a row shows as an entry's name: folders whole, files with or without extension.
    static void ShownName(tqWString& shown, const _tagDVA_FILEINFO& entry, bool withExtension);
    // A row of the file lists: its name, a file's information line (`dateOnly` as
    // dvFileUtils::GetFileInfoWString takes it) and the icon.
    static void FillRow(dvWidget& row, const _tagDVA_FILEINFO& entry, bool withExtension, int dateOnly);

    int GetEntryCount() const { return entries_.GetCount(); }
    const _tagDVA_FILEINFO* GetEntry(int index) const;
    int GetSelectedIndex() const { return selected_; }
    eMyFilesCopyMode GetCopyMode() const { return copyMode_; }
    dvMsgBox* GetProgressDialog() const { return progress_; }
    dvMsgBox* GetRenamePopup() const { return rename_; }
    dvMsgBox* GetCreateFolderPopup() const { return createFolder_; }
    dvMsgBox* GetDeleteConfirm() const { return deleteConfirm_; }
    dvContextMenu* GetContextMenu() const { return menu_; }

private:
    // A row per entry appended to the list; false at the first that could not be.
    bool AddRows();
    const _tagDVA_FILEINFO* Selected() const { return GetEntry(selected_); }
    void FetchEntries();
    // "current folder / name"; 0 when it does not fit.
    static int InCurrentFolder(char* out, int capacity, const char* name);
    static const char* ContextMenuLayout(const _tagDVA_FILEINFO& entry);
    void PlaceContextMenu(const dvWidget& row);
    // The popup of that slot forgotten and closed, telling nothing more.
    static void Drop(dvMsgBox*& slot);
    // The text of the name popup's edit in the file screens' character set; empty without one.
    static void TypedName(tqcCString& text, const dvMsgBox* popup);
    static dvEditTextWidget* NameEdit(const dvMsgBox* popup);
    static bool IsButtonOf(const dvMsgBox* popup, const dvWidget& button);
    // Operation 10 on the entry where files may be written; the progress box on acceptance.
    void Extract(const _tagDVA_FILEINFO& entry);
    void Send(const _tagDVA_FILEINFO& entry);
    int Start(int operation, void* a, void* b);

    dvViewGroup* form_;
    dvListView* list_;
    tqVoidList entries_;
    int selected_ = -1;
    dvMsgBox* progress_ = nullptr;
    dvMsgBox* rename_ = nullptr;
    dvMsgBox* createFolder_ = nullptr;
    dvMsgBox* deleteConfirm_ = nullptr;
    dvContextMenu* menu_ = nullptr;
    eMyFilesCopyMode copyMode_ = kMyFilesCopyToMemoryCard;
    uint32_t nameMaxLength_ = 0;
};
