#include "ui/dvManageFiles.h"

#include "common/component_heap.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMsgBox.h"
#include "ui_strings.h"

namespace {

constexpr const char* kManageActions[] = {"move_btn", "copy_btn", "delete_btn", nullptr};

// Drops the up entry a listing below a root begins with.
void DropUpEntry(tqVoidList& entries)
{
    if (entries.GetCount() > 0 && IsDvaUpEntry(*static_cast<const _tagDVA_FILEINFO*>(entries.ElementAt(0)))) {
        common_IHeapInl_Free(entries.RemoveElementAt(0));
    }
}

}  // namespace

dvManageFiles::~dvManageFiles() { dvManageFiles::Destroy(); }

int dvManageFiles::Create(dvViewGroup* parent)
{
    if (CreateForm(parent, kLayout, "managefile_list", &entries_) != 1) {
        return 0;
    }
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->AddListener(this);
        listening_ = true;
    }
    SetListItems();
    return 1;
}

void dvManageFiles::Destroy()
{
    if (listening_) {
        if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
            navigator->RemoveListener(this);
        }
        listening_ = false;
    }
    if (deleteConfirm_ != nullptr) {
        dvMsgBox* box = deleteConfirm_;
        ForgetDeleteConfirm();
        box->Close();
    }
    dvMultiSelectFiles::Destroy();
    dvFileUtils::ClearAllocatedListItems(entries_);
}

const char* const* dvManageFiles::ActionIds() const { return kManageActions; }

bool dvManageFiles::MayAct(const dvWidget& button) const
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    return button.IsID("copy_btn") || (navigator != nullptr && navigator->IsCapableWriteFile() != 0);
}

void dvManageFiles::FetchEntries(tqVoidList& entries)
{
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->GetFileList(entries, 1);
    }
    DropUpEntry(entries);
}

const char* dvManageFiles::RowLayout(const _tagDVA_FILEINFO& entry) const
{
    return IsDvaFolder(entry) ? "dvManageFiles_FolderItem" : "dvManageFiles_ListItem";
}

void dvManageFiles::OnAction(const dvWidget& button)
{
    if (button.IsID("delete_btn")) {
        if (deleteConfirm_ == nullptr) {
            deleteConfirm_ = dvMsgBox::open(this, "dvDeleteConfirmMsgBox", 0);
            if (deleteConfirm_ != nullptr) {
                deleteConfirm_->SetPopupEventListener(this);
                deleteConfirm_->SetOnDismissListener(this);
            }
        }
        return;
    }
    pending_ = button.IsID("move_btn") ? kPendingMove : kPendingCopy;
    dvSelectFolder::open(this, dvFileUtils::LOCAL_ROOT_PATH, this);
}

int dvManageFiles::OnFolderSelected(const char* path) { return pending_ == kPendingNone ? 1 : CopySelectedFiles(path); }

int dvManageFiles::CopySelectedFiles(const char* folder)
{
    const bool move = pending_ == kPendingMove;
    if (folder == nullptr) {
        return 0;
    }
    if (move && IsInCurrentFolder(folder)) {
        ui_strings::ToastOf("MOVE_FAILED_SAME_LOCATION", 1);
        return 0;
    }
    tqVoidList items;
    if (!MakeCopyItems(items)) {
        return 1;
    }
    OpenProgressDialog(ui_strings::Get(move ? "MOVING_FILES" : "COPYING_FILES"));
    // A refused start (another operation running) closes the box: its cancel would stop the
    // other operation, and no end of this one would ever close it.
    if (!Start(move ? dvFileOperator::kOperateMove : dvFileOperator::kOperateCopy, const_cast<char*>(folder), &items)) {
        CloseProgressDialog();
    }
    FreeCopyItems(items);
    pending_ = kPendingNone;
    return 1;
}

void dvManageFiles::DeleteSelectedFiles()
{
    tqVoidList items;
    const bool whole = EachUsedTicked([&items](char* path, const _tagDVA_FILEINFO& entry) {
        auto* item = static_cast<_tagDVA_DELETEITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_DELETEITEM)));
        if (item == nullptr || items.AddTail(item) == 0) {
            common_IHeapInl_Free(item);
            common_IHeapInl_Free(path);
            return false;
        }
        *item = _tagDVA_DELETEITEM{path, entry};
        return true;
    });
    // A list short of a ticked entry deletes nothing: the user asked for all of them.
    if (whole) {
        OpenProgressDialog(ui_strings::Get("DELETING_FILES"));
        if (!Start(dvFileOperator::kOperateDelete, &items, nullptr)) {
            CloseProgressDialog();
        }
    }
    while (items.GetCount() > 0) {
        dvFileOperator::FreeDeleteItem(static_cast<_tagDVA_DELETEITEM*>(items.RemoveElementAt(0)));
    }
}

void dvManageFiles::ForgetDeleteConfirm()
{
    deleteConfirm_->SetPopupEventListener(nullptr);
    deleteConfirm_->SetOnDismissListener(nullptr);
    deleteConfirm_ = nullptr;
}

int dvManageFiles::OnPopupPositive(const dvWidget& button)
{
    if (deleteConfirm_ == nullptr || deleteConfirm_->GetPositiveButton() != &button) {
        return dvMultiSelectFiles::OnPopupPositive(button);
    }
    ForgetDeleteConfirm();
    DeleteSelectedFiles();
    return 1;
}

int dvManageFiles::OnPopupNegative(const dvWidget& button)
{
    if (deleteConfirm_ == nullptr || deleteConfirm_->GetNegativeButton() != &button) {
        return dvMultiSelectFiles::OnPopupNegative(button);
    }
    ForgetDeleteConfirm();
    return 1;
}

void dvManageFiles::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == deleteConfirm_) {
        ForgetDeleteConfirm();
        return;
    }
    dvMultiSelectFiles::OnViewGroupDismiss(group);
}
