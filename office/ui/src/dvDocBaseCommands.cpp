// The document screen's commands (save, print, send), the saves' results and the buttons of
// its boxes.
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "file_platform.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvConfig.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSaveAs.h"
#include "ui/dvUtil.h"
#include "ui/dvViewUnit.h"
#include "ui/evCompInterface.h"
#include "ui_strings.h"

namespace {

constexpr int kSaved = 1;
constexpr int kSavedAlready = -19;
constexpr int kSaveCancelled = 48;
constexpr int kStorageFull = -18;
constexpr int kNoMemory = -1;
// A result that tells no particular reason.
constexpr int kSaveFailed = 0;
constexpr uint32_t kLow20Bits = 0xFFFFF;
constexpr uint32_t kTooLarge = 0xE0108;
constexpr uint32_t kSendNoMemory = 0xE0109;

const char* SaveToast(int result)
{
    switch (result) {
        case kSaved:
        case kSavedAlready: return "SAVE_SUCCESS";
        case kSaveCancelled: return nullptr;
        case kStorageFull: return "STORAGE_NOT_ENOUGH";
        case kNoMemory: return "NOT_ENOUGH_MEMORY";
        default: return "CANNOT_SAVE_FILE";
    }
}

const char* SendFailure(tqResult answer)
{
    switch (answer & kLow20Bits) {
        case kTooLarge: return "ERROR_MAX_EXCEEDED";
        case kSendNoMemory: return "NOT_ENOUGH_MEMORY";
        default: return "ERROR_UNKNOWN";
    }
}

void FreeBackupList(tqVoidList* list)
{
    if (list != nullptr) {
        dvFileUtils::ClearAllocatedListItems(*list);
        delete list;
    }
}

// The backup operation's list: the path to save and the command that asked; null, nothing
// kept, when the heap refuses any of it.
tqVoidList* BackupList(const char* path, uint8_t command)
{
    auto* list = new (std::nothrow) tqVoidList;
    char* kept = dvUtil::strDuplicate(path);
    auto* asked = static_cast<uint8_t*>(common_IHeapInl_Alloc(1));
    const bool keptIn = list != nullptr && kept != nullptr && list->AddTail(kept) != 0;
    if (!keptIn) {
        common_IHeapInl_Free(kept);
    }
    if (!keptIn || asked == nullptr || list->AddTail(asked) == 0) {
        common_IHeapInl_Free(asked);
        FreeBackupList(list);
        return nullptr;
    }
    *asked = command;
    return list;
}

}  // namespace

int dvDocBase::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvViewGroup::OnCommand(command, value) != 0) {
        return 1;
    }
    switch (static_cast<uint8_t>(command)) {
        case kCommandFind: OpenFindBar(0, 0); return 1;
        case kCommandFindReplace: OpenFindBar(value != 0 ? 1 : 0, 1); return 1;
        case kCommandSave: Save(kCommandSave, true); return 1;
        case kCommandSaveAndClose: Save(kCommandSaveAndClose, true); return 1;
        case kCommandSaveAnyway: Save(kCommandSave, false); return 1;
        case kCommandSaveAs: OpenSaveAs(); return 1;
        case kCommandPrint: Print(); return 1;
        case kCommandSend: Send(); return 1;
        default: return 0;
    }
}

void dvDocBase::OpenSaveAs()
{
    if (saveAs_ != nullptr) {
        return;
    }
    saveAs_ = dvOpenCreated(new (std::nothrow) dvSaveAs, this);
    if (saveAs_ != nullptr) {
        saveAs_->SetOnDismissListener(this);
    }
}

int dvDocBase::CanSave()
{
    dvDocInfo* info = DocInfo();
    if (info == nullptr || info->isNew != 0 || info->IsExistFile() == 0 || info->IsReadOnlyFile() != 0) {
        return 0;
    }
    return info->writable;
}

void dvDocBase::Save(uint8_t command, bool checkInPlace)
{
    dvDocInfo* info = DocInfo();
    if (info == nullptr) {
        return;
    }
    if (checkInPlace && CanSave() == 0) {
        if (command == kCommandSaveAndClose) {
            autoAction_ = kDocAutoClose;
        }
        OnCommand(static_cast<E_DV_COMMAND>(kCommandSaveAs), 0);
        return;
    }
    const char* path = info->GetSaveFilePath() != nullptr ? info->GetSaveFilePath() : info->GetFilePath();
    OpenMsgbox(kDocMsgBoxSaving);
    uint8_t backup = 0;
    if (dvConfig* config = dvConfig::instance()) {
        config->GetSettingValue(kDvaCreateBackup, &backup);
    }
    // Nothing under the path (a save as under a new name, a document whose file went) is
    // saved over: there is nothing to keep a copy of.
    if (backup == 0 || !ui_files::Exists(path)) {
        StartSave(path, command);
        return;
    }
    tqVoidList* list = BackupList(path, command);
    dvFileOperator* files = dvFileOperator::instance();
    if (list == nullptr || files == nullptr ||
        files->StartCommand(dvFileOperator::kOperateBackup, const_cast<char*>(path), list, this, this) == 0) {
        // No backup, no save: the user asked for the copy before the file is overwritten.
        FreeBackupList(list);
        OnSave(kSaveFailed);
        return;
    }
    backupList_ = list;
}

void dvDocBase::StartSave(const char* path, uint8_t command)
{
    evCompInterface* engine = Engine();
    dvDocInfo* info = DocInfo();
    if (engine == nullptr || info == nullptr || engine->SaveDocument(path) == 0) {
        // The engine refused the request: no result will come to close the box.
        OnSave(kSaveFailed);
        return;
    }
    info->saving = 1;
    if (command == kCommandSaveAndClose) {
        autoAction_ = kDocAutoClose;
    }
}

int dvDocBase::OnFileOperateFinished(int operation, int result, tqVoidList* list)
{
    if (operation != dvFileOperator::kOperateBackup) {
        return 0;
    }
    backupList_ = nullptr;
    const char* path =
        list != nullptr && list->GetCount() == 2 ? static_cast<const char*>(list->ElementAt(0)) : nullptr;
    const uint8_t command = path != nullptr ? *static_cast<const uint8_t*>(list->ElementAt(1)) : 0;
    if (path == nullptr || result != dvFileOperator::kResultSuccess) {
        // A backup that was not made leaves the file as it is.
        OnSave(result == dvFileOperator::kResultCancelled ? kSaveCancelled : kSaveFailed);
    } else {
        StartSave(path, command);
    }
    FreeBackupList(list);
    return 1;
}

void dvDocBase::OnSave(int result)
{
    if (GetMsgBoxType() == kDocMsgBoxSaving) {
        CloseMsgBox();
    }
    const bool saved = result == kSaved || result == kSavedAlready;
    // The action waits for the toast's name: a save under another name renames the document.
    const int action = autoAction_;
    autoAction_ = kDocAutoNone;
    if (saved) {
        OnSaveSuccess();
    }
    if (const char* toast = SaveToast(result)) {
        ToastWithName(toast);
    }
    if (dvDocInfo* info = DocInfo()) {
        info->SetSaveFileName(nullptr);
        info->SetSaveFilePath(nullptr);
        info->saving = 0;
    }
    if (saved) {
        RunAutoAction(action);
    }
}

void dvDocBase::OnSaveSuccess()
{
    dvDocInfo* info = DocInfo();
    if (info == nullptr) {
        return;
    }
    info->isNew = 0;
    info->writable = 1;
    if (info->GetSaveFileName() != nullptr) {
        info->SetFileName(info->GetSaveFileName());
        uint16_t title[kTitleCharacters];
        dvUtil::convertToUnicode(info->GetFileName(), title, static_cast<int>(kTitleCharacters));
        SetFilename(title);
    }
    if (info->GetSaveFilePath() != nullptr) {
        info->SetFilePath(info->GetSaveFilePath());
    }
}

void dvDocBase::RunAutoAction(int action)
{
    switch (action) {
        case kDocAutoClose: Close(); break;
        case kDocAutoPrint: PostCommand(kCommandPrint); break;
        case kDocAutoSend: PostCommand(kCommandSend); break;
        case kDocAutoOpenRequested: OpenRequestFile(); break;
        case kDocAutoPivot: PivotScreen(); break;
        default: break;
    }
}

void dvDocBase::ToastWithName(const char* id)
{
    uint16_t name[kTitleCharacters] = {};
    if (const dvDocInfo* info = DocInfo()) {
        dvUtil::convertToUnicode(info->GetFileName(), name, static_cast<int>(kTitleCharacters));
    }
    tqWString text;
    ui_strings::Format(text, ui_strings::Get(id), name);
    ui_strings::Toast(text.IsEmpty() ? nullptr : text.GetWStr(), 1);
}

void dvDocBase::Print()
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return;
    }
    OpenMsgbox(kDocMsgBoxPrinting, "PRINT", "PRINT_PROGRESS");
    const int page = engine->GetCurrentPage();
    engine->SetPrintEx(2, page, page, nullptr, 2, 0, nullptr, "./Temp");
}

void dvDocBase::Send()
{
    const dvDocInfo* info = DocInfo();
    const tqResult answer =
        dvDocManager::PostToPlatform(kSendEvent, 0, info != nullptr ? info->GetFilePath() : nullptr);
    if ((answer & 0x80000000u) != 0) {
        ui_strings::ToastOf(SendFailure(answer), 1);
    }
}

int dvDocBase::TakeAnswer(const dvWidget& button, dvWidget* (dvPopupWindow::*which)() const)
{
    if (msgBox_ == nullptr || (msgBox_->*which)() != &button) {
        return kDocMsgBoxNone;
    }
    const int type = msgBoxType_;
    CloseMsgBox();
    return type;
}

int dvDocBase::OnPopupPositive(const dvWidget& button)
{
    switch (TakeAnswer(button, &dvPopupWindow::GetPositiveButton)) {
        case kDocMsgBoxOpenExternal: OpenRequestFile(); return 1;
        case kDocMsgBoxSaveExternal:
            autoAction_ = kDocAutoOpenRequested;
            PostCommand(kCommandSave);
            return 1;
        default: return 0;
    }
}

int dvDocBase::OnPopupNegative(const dvWidget& button)
{
    switch (TakeAnswer(button, &dvPopupWindow::GetNegativeButton)) {
        case kDocMsgBoxOpenExternal: requestFile_ = ""; return 1;
        case kDocMsgBoxSaveExternal: OpenRequestFile(); return 1;
        default: return 0;
    }
}

int dvDocBase::OnPopupNeutral(const dvWidget& button)
{
    switch (TakeAnswer(button, &dvPopupWindow::GetNeutralButton)) {
        case kDocMsgBoxSaveExternal: requestFile_ = ""; return 1;
        case kDocMsgBoxLoadFail: Close(); return 1;
        default: return 0;
    }
}
