#include "ui/dvMyFiles.h"

#include <cstring>
#include <new>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "ui/dvConfig.h"
#include "ui/dvExportSelectFolder.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvIME.h"
#include "ui/dvImageWidget.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvProperty.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui_strings.h"

namespace {

constexpr int kCodePage = 70;
constexpr const char* kNameEdit = "edittext_rename";
constexpr const char* kArrowDrawable = "context_menu_arrow_leftside";

// What an operation's end toasts.
constexpr ui_strings::OutcomeTexts kMyFilesOutcomes[] = {
    {dvFileOperator::kOperateDelete, {"DELETE_COMPLETED", "DELETE_FAILED", "DELETE_CANCELED"}},
    {dvFileOperator::kOperateExport, {"EXPORT_COMPLETED", "EXPORT_FAILED", "EXPORT_CANCELED"}},
    {dvFileOperator::kOperateCreateFolder, {nullptr, "FAIL_CREATE", nullptr}},
    {dvFileOperator::kOperateRenameFolder, {nullptr, "FAIL_RENAME", nullptr}},
};

bool IsZip(const _tagDVA_FILEINFO& entry) { return DvaFileType(entry) == kDvaFileZip; }

dvFileNavigator* Navigator() { return dvFileNavigator::instance(); }

}  // namespace

bool dvMyFiles::ShowsExtensions()
{
    uint8_t on = 1;
    dvConfig* config = dvConfig::instance();
    return config == nullptr || config->GetSettingValue(kDvaShowExtension, &on) == 0 || on != 0;
}

void dvMyFiles::ShownName(tqWString& shown, const _tagDVA_FILEINFO& entry, bool withExtension)
{
    if (IsDvaFolder(entry) || IsDvaUpEntry(entry) || withExtension) {
        dvFileUtils::StringToWString(shown, entry.name, kCodePage);
        return;
    }
    tqcCString base;
    dvFileUtils::GetFileNameWithoutExtension(base, entry.name);
    dvFileUtils::StringToWString(shown, base, kCodePage);
}

void dvMyFiles::FillRow(dvWidget& row, const _tagDVA_FILEINFO& entry, bool withExtension, int dateOnly)
{
    const bool folder = IsDvaFolder(entry) || IsDvaUpEntry(entry);
    tqWString text;
    ShownName(text, entry, withExtension);
    if (auto* name = dynamic_cast<dvTextWidget*>(row.FindWidgetById("FileName"))) {
        name->SetText(text.GetWStr());
    }
    if (!folder) {
        dvFileUtils::GetFileInfoWString(text, entry, dateOnly);
        if (auto* info = dynamic_cast<dvTextWidget*>(row.FindWidgetById("FileInfo"))) {
            info->SetText(text.GetWStr());
        }
    }
    dvFileUtils::SetIcon(entry.attribute, dynamic_cast<dvImageWidget*>(row.FindWidgetById("Icon")), folder ? 1 : 0);
}

dvMyFiles::dvMyFiles(dvViewGroup* form, dvListView* list) : form_(form), list_(list) {}

dvMyFiles::~dvMyFiles()
{
    // An operation still running would report to a list that is gone.
    if (dvFileOperator* running = dvFileOperator::instance()) {
        running->Abandon(this);
    }
    for (dvMsgBox** slot : {&progress_, &rename_, &createFolder_, &deleteConfirm_}) {
        Drop(*slot);
    }
    if (menu_ != nullptr) {
        menu_->SetOnDismissListener(nullptr);
        menu_->Close();
        menu_ = nullptr;
    }
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
    }
    dvFileUtils::ClearAllocatedListItems(entries_);
}

const _tagDVA_FILEINFO* dvMyFiles::GetEntry(int index) const
{
    auto& entries = const_cast<tqVoidList&>(entries_);
    return index >= 0 && index < entries.GetCount() ? static_cast<const _tagDVA_FILEINFO*>(entries.ElementAt(index))
                                                    : nullptr;
}

int dvMyFiles::InCurrentFolder(char* out, int capacity, const char* name)
{
    dvFileNavigator* navigator = Navigator();
    return navigator != nullptr ? dvFileUtils::ConcatFileNameAndPath(out, capacity, name, navigator->GetCurrentFolder())
                                : 0;
}

// --- the list ---------------------------------------------------------------------------

void dvMyFiles::FetchEntries()
{
    dvFileUtils::ClearAllocatedListItems(entries_);
    if (dvFileNavigator* navigator = Navigator()) {
        navigator->GetFileList(entries_, 1);
    }
}

int dvMyFiles::ShowMyFiles()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
    FetchEntries();
    if (entries_.GetCount() == 0) {
        return 0;
    }
    return SetListItems();
}

int dvMyFiles::RefreshList()
{
    FetchEntries();
    if (list_ == nullptr) {
        return 0;
    }
    list_->SaveViewPort();
    const int listed = SetListItems();
    list_->RequestLayout(0);
    list_->RestoreViewPort();
    return listed;
}

int dvMyFiles::SetListItems()
{
    if (list_ == nullptr) {
        return 0;
    }
    list_->RemoveAllItem();
    const bool whole = AddRows();
    // The rows only asked for painting: the list is painted here, once.
    list_->UpdateWindow();
    return whole ? 1 : 0;
}

bool dvMyFiles::AddRows()
{
    const bool withExtension = ShowsExtensions();
    for (const tqVoidList::Item* at = entries_.ItemAt(0); at != nullptr; at = at->next) {
        const auto& entry = *static_cast<const _tagDVA_FILEINFO*>(at->data);
        const bool folder = IsDvaFolder(entry) || IsDvaUpEntry(entry);
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem,
                                       folder ? "dvFileManager_FolderItem" : "dvFileManager_ListItem");
        if (row == nullptr) {
            return false;
        }
        FillRow(*row, entry, withExtension, 0);
    }
    return true;
}

// --- opening an entry -------------------------------------------------------------------

int dvMyFiles::OnListItemSelected(const dvListItem& item)
{
    const _tagDVA_FILEINFO* entry = GetEntry(static_cast<int>(item.GetIndex()));
    dvFileNavigator* navigator = Navigator();
    if (entry == nullptr || navigator == nullptr) {
        return 0;
    }
    if (IsDvaUpEntry(*entry) || IsDvaFolder(*entry)) {
        // The entry is freed by the fetch below: the navigator is done with its name first.
        const int moved =
            IsDvaUpEntry(*entry) ? navigator->NavigateBack(1) : navigator->NavigateToRelativeFolder(entry->name);
        tqWString shown;
        if (moved != 0 && dvFileUtils::ResourceConvertPath(shown, navigator->GetCurrentFolder()) != 0) {
            ui_strings::Toast(shown.GetWStr(), 0);
        }
        FetchEntries();
        SetListItems();
        list_->RequestLayout(0);
        return 1;
    }
    if (!IsZip(*entry)) {
        return navigator->OpenFile(*entry);
    }
    if (navigator->IsCapableWriteFile() != 0) {
        Extract(*entry);
    }
    return 1;
}

void dvMyFiles::Extract(const _tagDVA_FILEINFO& entry)
{
    char path[kDvaPathLength];
    if (InCurrentFolder(path, sizeof(path), entry.name) != 0 &&
        Start(dvFileOperator::kOperateExtract, path, nullptr) == 1) {
        OpenProgressDialog(ui_strings::Get("EXTRACTING_FILE"));
    }
}

int dvMyFiles::Start(int operation, void* a, void* b)
{
    dvFileOperator* operator_ = dvFileOperator::instance();
    return operator_ != nullptr ? operator_->StartCommand(operation, a, b, this, form_) : 0;
}

// --- the context menu -------------------------------------------------------------------

const char* dvMyFiles::ContextMenuLayout(const _tagDVA_FILEINFO& entry)
{
    dvFileNavigator* navigator = Navigator();
    if (navigator == nullptr || navigator->IsCapableWriteFile() == 0) {
        return "dvFileManager_Context_SD";
    }
    if (IsDvaFolder(entry)) {
        return "dvFileManager_Context_Folder";
    }
    return IsZip(entry) ? "dvFileManager_Context_Zip" : "dvFileManager_Context_File";
}

int dvMyFiles::OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo&)
{
    selected_ = static_cast<int>(item.GetIndex());
    const _tagDVA_FILEINFO* entry = Selected();
    if (entry == nullptr || IsDvaUpEntry(*entry) || list_ == nullptr || item.GetWidget() == nullptr) {
        return 0;
    }
    PlaceContextMenu(*item.GetWidget());
    return menu_ != nullptr ? 1 : 0;
}

void dvMyFiles::PlaceContextMenu(const dvWidget& row)
{
    constexpr int kUnset = dvContextMenu::kUnset;
    dvRect item, list;
    row.GetRect(item);
    list_->GetRect(list);
    int scrollX = 0, scrollY = 0;
    list_->GetViewPort(&scrollX, &scrollY);
    const int top = item.top - scrollY, bottom = item.bottom - scrollY;
    const bool downward = (top + bottom) / 2 < list.Height() / 2;
    if (menu_ != nullptr) {
        menu_->SetOnDismissListener(nullptr);
        menu_->Close();
    }
    menu_ = dvContextMenu::open(form_, ContextMenuLayout(*Selected()), this, kUnset, downward ? list.top + top : kUnset,
                                kUnset, downward ? kUnset : list.Height() - bottom, 1);
    if (menu_ == nullptr) {
        return;
    }
    menu_->SetOnDismissListener(this);
    dvRect placed;
    menu_->GetRect(placed);
    if (placed.bottom > list.bottom) {
        const int overhang = placed.bottom - list.bottom;
        placed.top -= overhang;
        placed.bottom -= overhang;
        menu_->MoveWindow(placed, 1);
        menu_->GetRect(placed);
    }
    // The arrow points at the middle of the first entry, counted from the content's edge nearest the item.
    dvViewGroup* content = menu_->GetView() != nullptr ? menu_->GetView()->FindViewGroupById("content") : nullptr;
    const dvWidget* first = content != nullptr ? content->GetFirstWidget() : nullptr;
    if (first == nullptr) {
        return;
    }
    dvRect group, entry;
    content->GetRect(group);
    first->GetRect(entry);
    const int half = entry.Height() / 2;
    menu_->SetArrow(dvPopupWindow::kArrowLeft, placed.left, downward ? group.top + half : group.bottom - half,
                    kArrowDrawable);
}

int dvMyFiles::OnMenuClicked(const dvWidget& item)
{
    const _tagDVA_FILEINFO* entry = Selected();
    if (entry == nullptr) {
        return 0;
    }
    if (item.IsID("delete")) {
        Drop(deleteConfirm_);
        deleteConfirm_ = dvMsgBox::open(form_, "dvDeleteConfirmMsgBox", 0);
        if (deleteConfirm_ != nullptr) {
            deleteConfirm_->SetPopupEventListener(this);
            deleteConfirm_->SetOnDismissListener(this);
        }
    } else if (item.IsID("rename_file")) {
        OpenRenamePopup(ui_strings::Get("CONTEXT_RENAME_FILE"), ui_strings::Get("ENTER_FILE_NAME"));
    } else if (item.IsID("rename_folder")) {
        OpenRenamePopup(ui_strings::Get("CONTEXT_RENAME_FOLDER"), ui_strings::Get("ENTER_FOLDER_NAME"));
    } else if (item.IsID("extract")) {
        Extract(*entry);
    } else if (item.IsID("send_file")) {
        Send(*entry);
    } else if (item.IsID("copyto_sd")) {
        CopyFile(kMyFilesCopyToMemoryCard);
    } else if (item.IsID("copyto_local")) {
        CopyFile(kMyFilesCopyToLocal);
    } else if (item.IsID("export")) {
        dvExportSelectFolder::open(form_, this);
    } else if (item.IsID("property")) {
        dvProperty::open(form_, entry);
    } else {
        return 0;
    }
    return 1;
}

void dvMyFiles::Send(const _tagDVA_FILEINFO& entry)
{
    char path[kDvaPathLength];
    if (InCurrentFolder(path, sizeof(path), entry.name) == 0) {
        return;
    }
    _tagDVA_FILEINFO copy = entry;
    if (Start(dvFileOperator::kOperateSend, path, &copy) == 1) {
        return;
    }
    dvFileOperator* operator_ = dvFileOperator::instance();
    const uint32_t error = operator_ != nullptr ? operator_->GetLastError() & kShownError : 0;
    ui_strings::ToastOf(error == 0xE0108   ? "ERROR_MAX_EXCEEDED"
                        : error == 0xE0109 ? "NOT_ENOUGH_MEMORY"
                                           : "ERROR_UNKNOWN",
                        1);
}

void dvMyFiles::CopyFile(eMyFilesCopyMode mode)
{
    // The chooser starting at the card's or the phone's root answers through OnFolderSelected.
    copyMode_ = mode;
    dvSelectFolder::open(
        form_, mode == kMyFilesCopyToMemoryCard ? dvFileUtils::SDCARD_ROOT_PATH : dvFileUtils::LOCAL_ROOT_PATH, this);
}

int dvMyFiles::OnFolderSelected(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    const _tagDVA_FILEINFO* entry = Selected();
    if (entry == nullptr) {
        return 1;
    }
    if (IsDvaFolder(*entry) || IsDvaUpEntry(*entry)) {
        return 0;
    }
    char source[kDvaPathLength];
    if (InCurrentFolder(source, sizeof(source), entry->name) == 0) {
        return 0;
    }
    _tagDVA_COPYITEM item{source, nullptr, *entry, 0};
    tqVoidList items;
    items.AddTail(&item);
    // The operator copies the items; this list holds only the one on the stack.
    const int started = Start(dvFileOperator::kOperateExport, const_cast<char*>(path), &items);
    if (started == 1) {
        OpenProgressDialog(ui_strings::Get("COPYING_FILES"));
    }
    return started;
}

// --- name popups ------------------------------------------------------------------------

void dvMyFiles::Drop(dvMsgBox*& slot)
{
    if (slot != nullptr) {
        slot->SetOnDismissListener(nullptr);
        slot->SetPopupEventListener(nullptr);
        if (dvEditTextWidget* edit = NameEdit(slot)) {
            edit->SetOnEditEventListener(nullptr);
        }
        slot->Close();
        slot = nullptr;
    }
}

dvEditTextWidget* dvMyFiles::NameEdit(const dvMsgBox* popup)
{
    return popup != nullptr && popup->GetView() != nullptr
               ? dynamic_cast<dvEditTextWidget*>(popup->GetView()->FindWidgetById(kNameEdit))
               : nullptr;
}

bool dvMyFiles::IsButtonOf(const dvMsgBox* popup, const dvWidget& button)
{
    return popup != nullptr && (popup->GetPositiveButton() == &button || popup->GetNegativeButton() == &button);
}

void dvMyFiles::TypedName(tqcCString& text, const dvMsgBox* popup)
{
    text.Empty();
    const dvEditTextWidget* edit = NameEdit(popup);
    if (edit == nullptr) {
        return;
    }
    auto* units = static_cast<uint16_t*>(common_IHeapInl_Alloc(sizeof(uint16_t) * (edit->GetEditTextLen() + 1)));
    if (units == nullptr) {
        return;
    }
    edit->GetEditText(units);
    dvFileUtils::WStringToString(text, units, kCodePage);
    common_IHeapInl_Free(units);
}

void dvMyFiles::OpenRenamePopup(const uint16_t* title, const uint16_t* instruction)
{
    const _tagDVA_FILEINFO* entry = Selected();
    if (entry == nullptr) {
        return;
    }
    const bool folder = IsDvaFolder(*entry);
    tqcCString name;
    if (folder) {
        name = entry->name;
    } else {
        dvFileUtils::GetFileNameWithoutExtension(name, entry->name);
    }
    OpenTwoButtonPopup(&rename_, title, instruction, name, folder ? kFolderNamePopup : kFileNamePopup);
}

int dvMyFiles::CreateFolder()
{
    dvFileNavigator* navigator = Navigator();
    if (navigator == nullptr || navigator->IsCapableMakeDir() == 0) {
        return 0;
    }
    OpenCreateFolderPopup();
    return 1;
}

void dvMyFiles::OpenCreateFolderPopup()
{
    selected_ = -1;
    OpenTwoButtonPopup(&createFolder_, ui_strings::Get("NEW_FOLDER"), ui_strings::Get("ENTER_FOLDER_NAME"),
                       kNewFolderName, kFolderNamePopup);
}

void dvMyFiles::OpenTwoButtonPopup(dvMsgBox** slot, const uint16_t* title, const uint16_t* instruction,
                                   const char* name, int kind)
{
    Drop(*slot);
    dvMsgBox* popup = dvMsgBox::open(form_, kind == kFolderNamePopup ? "dvCreateNewFolder" : "dvRenamePopup", 1);
    *slot = popup;
    if (popup == nullptr) {
        return;
    }
    popup->SetOnDismissListener(this);
    popup->SetPopupEventListener(this);
    ui_strings::Show(popup->GetView(), "title", title);
    ui_strings::Show(popup->GetView(), "instruction", instruction);
    if (dvEditTextWidget* edit = NameEdit(popup)) {
        nameMaxLength_ = edit->GetMaxLength();
        edit->SetOnEditEventListener(this);
        tqWString initial;
        dvFileUtils::StringToWString(initial, name, kCodePage);
        const uint16_t none = 0;
        edit->SetEditText(initial.IsEmpty() ? &none : initial.GetWStr());
        edit->SetSelectRange(0, edit->GetEditTextLen());
        dvIME::PostFocusRequest(edit);
    }
    if (slot == &createFolder_) {
        if (dvWidget* positive = popup->GetPositiveButton()) {
            positive->SetEnable(0);
        }
    }
}

int dvMyFiles::OnAfterTextChange(dvEditTextWidget* edit)
{
    dvMsgBox* popup = NameEdit(rename_) == edit ? rename_ : NameEdit(createFolder_) == edit ? createFolder_ : nullptr;
    if (popup == nullptr || edit == nullptr) {
        return 0;
    }
    tqcCString text;
    TypedName(text, popup);
    bool valid = false;
    const _tagDVA_FILEINFO* entry = popup == rename_ ? Selected() : nullptr;
    if (!text.IsEmpty() && (entry == nullptr || IsDvaFolder(*entry))) {
        char path[kDvaPathLength];
        dvFileNavigator* navigator = Navigator();
        const bool fits = navigator != nullptr &&
                          dvFileUtils::JoinFittingPath(path, sizeof(path), text, navigator->GetCurrentFolder()) != 0;
        edit->TakeMoreWhileFitting(fits, nameMaxLength_);
        valid = fits && dvFileUtils::CheckValidFolderName(text) != 0;
    } else if (!text.IsEmpty()) {
        valid = dvFileUtils::CheckValidFileName(text) != 0;
    }
    if (dvWidget* positive = popup->GetPositiveButton()) {
        positive->SetEnable(valid ? 1 : 0);
    }
    return 1;
}

// --- answers ----------------------------------------------------------------------------

int dvMyFiles::OnPopupPositive(const dvWidget& button)
{
    if (!button.IsEnabled()) {
        return 0;
    }
    if (IsButtonOf(rename_, button)) {
        RenameSelectedFileOrFolder();
    } else if (IsButtonOf(createFolder_, button)) {
        SendCreateFolderCommand();
    } else if (IsButtonOf(deleteConfirm_, button)) {
        DeleteSelectedFileOrFolder();
    } else {
        return 0;
    }
    return 1;
}

int dvMyFiles::OnPopupNegative(const dvWidget& button)
{
    if (!IsButtonOf(progress_, button)) {
        return 0;
    }
    if (dvFileOperator* operator_ = dvFileOperator::instance()) {
        operator_->CancelCommand();
    }
    return 1;
}

void dvMyFiles::RenameSelectedFileOrFolder()
{
    tqcCString typed;
    TypedName(typed, rename_);
    const _tagDVA_FILEINFO* entry = Selected();
    selected_ = -1;
    if (typed.IsEmpty() || entry == nullptr || IsDvaUpEntry(*entry)) {
        return;
    }
    char from[kDvaPathLength], to[kDvaPathLength];
    const bool folder = IsDvaFolder(*entry);
    tqcCString name;
    if (folder) {
        dvFileUtils::GetFileNameWithoutExtension(name, typed);
    } else {
        // All the popup hid, from the last dot on: the entry's extension field holds only
        // one of up to five letters, and a longer one would be lost.
        const char* hidden = std::strrchr(entry->name, '.');
        name = typed;
        name += hidden != nullptr ? hidden : "";
    }
    if (InCurrentFolder(from, sizeof(from), entry->name) == 0 || InCurrentFolder(to, sizeof(to), name) == 0) {
        return;
    }
    OpenProgressDialog(ui_strings::Get(folder ? "RENAMING_FOLDER" : "RENAMING_FILE"));
    if (Start(folder ? dvFileOperator::kOperateRenameFolder : dvFileOperator::kOperateRenameFile, from, to) != 1) {
        CloseProgressDialog();
    }
}

void dvMyFiles::SendCreateFolderCommand()
{
    tqcCString typed;
    TypedName(typed, createFolder_);
    char path[kDvaPathLength];
    if (typed.IsEmpty() || InCurrentFolder(path, sizeof(path), typed) == 0) {
        return;
    }
    if (Start(dvFileOperator::kOperateCreateFolder, path, nullptr) == 1) {
        OpenProgressDialog(ui_strings::Get("NEW_FOLDER"));
    }
}

void dvMyFiles::DeleteSelectedFileOrFolder()
{
    const _tagDVA_FILEINFO* entry = Selected();
    char path[kDvaPathLength];
    if (entry == nullptr || IsDvaUpEntry(*entry) || InCurrentFolder(path, sizeof(path), entry->name) == 0) {
        return;
    }
    _tagDVA_DELETEITEM item{path, *entry};
    tqVoidList items;
    items.AddTail(&item);
    // The operator copies the items; this list holds only the one on the stack.
    OpenProgressDialog(ui_strings::Get(IsDvaFolder(*entry) ? "DELETING_FOLDER" : "DELETING_FILES"));
    if (Start(dvFileOperator::kOperateDelete, &items, nullptr) != 1) {
        CloseProgressDialog();
    }
}

// --- progress and results ---------------------------------------------------------------

void dvMyFiles::OpenProgressDialog(const uint16_t* title)
{
    Drop(progress_);
    progress_ = dvMsgBox::OpenProgress(form_, this, this, title);
}

void dvMyFiles::CloseProgressDialog() { Drop(progress_); }

int dvMyFiles::OnFileOperateFinished(int operation, int result, tqVoidList*)
{
    if (dvFileNavigator* navigator = Navigator()) {
        navigator->RefreshList();
    }
    CloseProgressDialog();
    ui_strings::ToastOf(ui_strings::OutcomeText(kMyFilesOutcomes, operation, result), 1);
    return 1;
}

void dvMyFiles::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == progress_) {
        progress_ = nullptr;
    } else if (&group == rename_) {
        rename_ = nullptr;
        selected_ = -1;
    } else if (&group == createFolder_) {
        createFolder_ = nullptr;
    } else if (&group == deleteConfirm_) {
        deleteConfirm_ = nullptr;
    } else if (&group == menu_) {
        menu_ = nullptr;
    }
}
