// What the manage, import and export forms share: a list of a folder's entries with a check
// button each, the select-all button, action buttons enabled while entries are ticked, one
// file operation run on the ticked entries with its progress box, and its result recorded
// for the file manager before the form closes itself.
#pragma once

#include <cstdint>

#include "common/tqVoidList.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileOperator.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvSelectFolder.h"

class dvMsgBox;

class dvMultiSelectFiles : public dvForm,
                           public dvIListEventListener,
                           public dvIFolderSelectedEventListener,
                           public dvIFileOperatorEventListener,
                           public dvIDismissEventListener {
public:
    ~dvMultiSelectFiles() override;

    // The entries fetched again and listed, each with its check button; nothing ticked.
    // 0 when a row could not be added (the rows before it stay).
    virtual int SetListItems();
    void SetButtons();
    // Every check button (and selection byte) set to `state`.
    void SelectAll(unsigned char state);
    // The check button flipped and its entry's selection with it.
    void ProcessToggleButton(dvWidget* button);
    void OpenProgressDialog(const uint16_t* title);
    void CloseProgressDialog();

    // Check buttons, the select-all button and the form's actions; then the form's own.
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    int OnListItemSelected(const dvListItem&) override { return 0; }
    // The progress box's cancel cancels the operation; the form's own boxes otherwise.
    int OnPopupNegative(const dvWidget& button) override;
    // The progress box closes, the navigator lists its folder again, the result is recorded
    // and the form closes.
    int OnFileOperateFinished(int operation, int status, tqVoidList* list) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The operation and its dvFileOperator::eResult as recorded, both 0 until one ended.
    void GetResult(int& operation, int& status) const
    {
        operation = operation_;
        status = status_;
    }
    int GetEntryCount() const { return entries_ != nullptr ? entries_->GetCount() : 0; }
    const _tagDVA_FILEINFO* GetEntry(int index) const;
    bool IsTicked(int index) const
    {
        return selection_ != nullptr && index >= 0 && index < selectionSize_ && selection_[index] != 0;
    }
    int GetTickedCount() const { return ticked_; }
    bool IsAllSelected() const { return allSelected_; }
    dvListView* GetList() const { return list_; }
    dvMsgBox* GetProgressDialog() const { return progress_; }
    dvWidget* GetButton(const char* id) const;

protected:
    using dvForm::Create;
    // The form from `layout` with its buttons in "back_view" listened to; 0 without the
    // layout's content or that group.
    int CreateForm(dvViewGroup* parent, const char* layout);
    // The same form showing its one list `listId` of `entries`; 0 also without that list.
    int CreateForm(dvViewGroup* parent, const char* layout, const char* listId, tqVoidList* entries);
    void Destroy() override;

    // What each form decides.
    // The action buttons' ids, ended by null.
    virtual const char* const* ActionIds() const = 0;
    // Whether the action button may be enabled while entries are ticked.
    virtual bool MayAct(const dvWidget& button) const = 0;
    virtual void OnAction(const dvWidget& button) = 0;
    // Fetches the entries the list shows (the up entry included where it shows).
    virtual void FetchEntries(tqVoidList& entries) = 0;
    // Whether a ticked entry takes part in the operation; whether it counts for "all selected".
    virtual bool IsUsed(const _tagDVA_FILEINFO& entry) const = 0;
    virtual bool CountsForAll(const _tagDVA_FILEINFO& entry) const = 0;
    virtual const char* RowLayout(const _tagDVA_FILEINFO& entry) const = 0;
    // The form's lists rebuild after the operation (the manage form's comes with the
    // navigator's change event).
    virtual bool RebuildsAfterOperation() const { return true; }

    // The list and the entries shown (the import form switches pairs by tab).
    void UseList(dvListView* list, tqVoidList* entries);
    void FreeEntries();
    // Calls visit(path, entry) for each ticked entry the operation uses, with its full path in
    // the navigator's current folder (a component-heap copy the visit keeps or frees); false
    // when a path cannot be made or a visit returns false.
    template <class Visit>
    bool EachUsedTicked(Visit visit) const
    {
        for (int i = 0; i < GetEntryCount(); ++i) {
            if (!IsTicked(i) || !IsUsed(*GetEntry(i))) {
                continue;
            }
            char* path = FullPath(*GetEntry(i));
            if (path == nullptr || !visit(path, *GetEntry(i))) {
                return false;
            }
        }
        return true;
    }
    // Copy items of the used ticked entries, the sources in the navigator's current folder;
    // false, nothing left in `items`, when one cannot be made.
    bool MakeCopyItems(tqVoidList& items) const;
    static void FreeCopyItems(tqVoidList& items);
    // Starts the operation with this form as listener and owner; whether it started.
    bool Start(int operation, void* a, void* b);
    // Copy items to `folder` by `operation`, the progress box "COPYING_FILES" only once the
    // operator accepted; whether it did.
    bool CopyTickedTo(int operation, const char* folder);
    static bool IsInCurrentFolder(const char* folder);

    dvMsgBox* progress_ = nullptr;

private:
    // The entry's path in the navigator's current folder, a component-heap string; null when
    // it does not fit or the heap refuses.
    static char* FullPath(const _tagDVA_FILEINFO& entry);
    static dvWidget* CheckButtonOf(const dvWidget& row);
    int IndexOf(const dvWidget& button) const;
    bool IsActionId(const dvWidget& widget) const;
    int AllCount() const;

    dvListView* list_ = nullptr;
    tqVoidList* entries_ = nullptr;
    uint8_t* selection_ = nullptr;
    int selectionSize_ = 0;
    int ticked_ = 0;
    bool allSelected_ = false;
    int operation_ = 0;
    int status_ = 0;
};
