#include "ui/dvFileOperator.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "dvFileTarget.h"
#include "file_platform.h"
#include "framework/palCTimer.h"
#include "middleware.h"
#include "porting/held_records.h"
#include "timer_handle.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvUtil.h"
#include "ui/dvZip.h"

namespace {

constexpr unsigned int kOperatorTimerDone = 0x40100000u;
constexpr int kExtractPerStep = 2;

_tagDVA_DELETEITEM* NewDeleteItem(const char* path, const _tagDVA_FILEINFO& info)
{
    auto* item = static_cast<_tagDVA_DELETEITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_DELETEITEM)));
    if (item == nullptr) {
        return nullptr;
    }
    item->path = dvUtil::strDuplicate(path);
    item->info = info;
    if (item->path == nullptr) {
        common_IHeapInl_Free(item);
        return nullptr;
    }
    return item;
}

bool CopyText(char* to, size_t capacity, const char* text)
{
    if (text == nullptr || std::strlen(text) >= capacity) {
        return false;
    }
    std::strcpy(to, text);
    return true;
}

void LowerAscii(char* text)
{
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p + 0x20);
        }
    }
}

// The path as a folder's prefix: one slash at its end.
std::string FolderPrefix(const char* path)
{
    std::string folder(path);
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + '/';
}

}  // namespace

dvFileOperator::~dvFileOperator()
{
    StopTimer();
    Release();
    timer_ = nullptr;
}

dvFileOperator* dvFileOperator::instance()
{
    return static_cast<dvFileOperator*>(dvSingletonMgr::get(kUIFileOperator));
}

void dvFileOperator::Abandon(const dvIFileOperatorEventListener* listener)
{
    if (listener == nullptr || listener_ != listener) {
        return;
    }
    listener_ = nullptr;
    form_ = nullptr;
    if (state_ == kStateWaiting) {
        Finish(kResultCancelled);
        return;
    }
    cancel_ = true;
}

void dvFileOperator::FreeCopyItem(_tagDVA_COPYITEM* item)
{
    if (item != nullptr) {
        common_IHeapInl_Free(item->source);
        common_IHeapInl_Free(item->destination);
        common_IHeapInl_Free(item);
    }
}

void dvFileOperator::FreeDeleteItem(_tagDVA_DELETEITEM* item)
{
    if (item != nullptr) {
        common_IHeapInl_Free(item->path);
        common_IHeapInl_Free(item);
    }
}

bool dvFileOperator::IsCopy() const
{
    return operation_ == kOperateCopy || operation_ == kOperateCopyToSD || operation_ == kOperateImport ||
           operation_ == kOperateExport || operation_ == kOperateMove;
}

bool dvFileOperator::KeepsBookClips() const
{
    return operation_ == kOperateDelete || operation_ == kOperateRenameFile || operation_ == kOperateBackup || IsCopy();
}

// --- the run ----------------------------------------------------------------------------

int dvFileOperator::StartCommand(int operation, void* a, void* b, dvIFileOperatorEventListener* listener)
{
    return StartCommand(operation, a, b, listener, nullptr);
}

int dvFileOperator::StartCommand(int operation, void* a, void* b, dvIFileOperatorEventListener* listener,
                                 dvViewGroup* form)
{
    if (state_ != kStateIdle || operation < kOperateDelete || operation > kOperateBackup) {
        return 0;
    }
    operation_ = operation;
    listener_ = listener;
    form_ = form;
    cancel_ = false;
    lastError_ = kNoError;
    if (operation == kOperateSend) {
        const int sent = Send(static_cast<const char*>(a));
        operation_ = kOperateNone;
        listener_ = nullptr;
        return sent;
    }
    if (KeepsBookClips()) {
        clips_ = std::make_unique<dvBookClipHelper>();
    }
    bool started = false;
    switch (operation) {
        case kOperateDelete: started = StartDelete(static_cast<tqVoidList*>(a)); break;
        case kOperateSearch: started = StartSearch(static_cast<const char*>(a)); break;
        case kOperateRenameFile:
        case kOperateRenameFolder:
            started = StartTwoPaths(static_cast<const char*>(a), static_cast<const char*>(b));
            break;
        case kOperateExtract: started = StartExtract(static_cast<const char*>(a)); break;
        case kOperateCreateFolder: started = StartCreateFolder(static_cast<const char*>(a)); break;
        case kOperateBackup: started = StartBackup(static_cast<const char*>(a), static_cast<tqVoidList*>(b)); break;
        default: started = StartCopy(static_cast<const char*>(a), static_cast<tqVoidList*>(b)); break;
    }
    if (!started || !StartTimer()) {
        Release();
        operation_ = kOperateNone;
        listener_ = nullptr;
        state_ = kStateIdle;
        return 0;
    }
    return 1;
}

bool dvFileOperator::StartTimer()
{
    if (!timer_ && !timer_.CreateInstance(palCTimer::kClassId)) {
        return false;
    }
    return ui_result::Succeeded(ui_timer::AsTimer(timer_)->SetTimer(kStepPeriod, &OnTimer, this, 1, 0));
}

void dvFileOperator::StopTimer()
{
    if (timer_) {
        ui_timer::AsTimer(timer_)->KillTimer();
    }
}

unsigned int dvFileOperator::OnTimer(void* user)
{
    static_cast<dvFileOperator*>(user)->Step();
    return kOperatorTimerDone;
}

void dvFileOperator::Step()
{
    if (state_ != kStatePreparing && state_ != kStateRunning) {
        return;
    }
    switch (operation_) {
        case kOperateDelete: StepDelete(); break;
        case kOperateSearch: StepSearch(); break;
        case kOperateRenameFile:
        case kOperateRenameFolder: StepRename(); break;
        case kOperateExtract: StepExtract(); break;
        case kOperateCreateFolder: StepCreateFolder(); break;
        case kOperateBackup: StepBackup(); break;
        default: StepCopy(); break;
    }
}

void dvFileOperator::Release()
{
    clips_.reset();
    ui_files::Close(source_);
    delete target_;
    target_ = nullptr;
    common_IHeapInl_Free(buffer_);
    buffer_ = nullptr;
    if (archive_ != nullptr) {
        dvZipClose(archive_);
        archive_ = nullptr;
    }
    const bool copies = IsCopy();
    while (items_.GetCount() > 0) {
        void* item = items_.RemoveElementAt(0);
        if (copies) {
            FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(item));
        } else {
            FreeDeleteItem(static_cast<_tagDVA_DELETEITEM*>(item));
        }
    }
    while (deleteFolders_.GetCount() > 0) {
        FreeDeleteItem(static_cast<_tagDVA_DELETEITEM*>(deleteFolders_.RemoveElementAt(0)));
    }
    while (sources_.GetCount() > 0) {
        FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(sources_.RemoveElementAt(0)));
    }
    dvFileUtils::ClearAllocatedListItems(movedFolders_);
    dvFileUtils::ClearAllocatedListItems(madeFolders_);
    dvFileUtils::ClearAllocatedListItems(created_);
    dvFileUtils::ClearAllocatedListItems(searchFolders_);
    dvFileUtils::ClearAllocatedListItems(searchResults_);
    callerList_ = nullptr;
    copied_ = 0;
    fileSize_ = done_ = 0;
    question_[0] = pendingFolder_[0] = pendingSource_[0] = '\0';
    askingFolder_ = false;
    fileAnswer_ = folderAnswer_ = kAnswerAsk;
}

void dvFileOperator::Finish(int result)
{
    StopTimer();
    questionBox_.Forget();
    state_ = kStateFinished;
    // What the listener is handed outlives the run's release: it may start the next
    // operation from its notification.
    tqVoidList handed;
    tqVoidList* list = nullptr;
    tqVoidList& owned = operation_ == kOperateSearch ? searchResults_ : created_;
    if (operation_ == kOperateSearch || operation_ == kOperateImport) {
        owned.AppendAllTo(handed);
        list = &handed;
    } else if (operation_ == kOperateBackup) {
        list = callerList_;
    }
    const int operation = operation_;
    dvIFileOperatorEventListener* listener = listener_;
    // A run that did not end well leaves no empty folder it made: those holding what it
    // copied, moved or extracted stay, and a folder the user had was never its own. They are
    // looked at once the run's partial file went with its release.
    tqVoidList made;
    if (result != kResultSuccess) {
        madeFolders_.AppendAllTo(made);
    }
    Release();
    RemoveEmptyFolders(made);
    operation_ = kOperateNone;
    listener_ = nullptr;
    form_ = nullptr;
    state_ = kStateIdle;
    cancel_ = false;
    if (listener != nullptr) {
        listener->OnFileOperateFinished(operation, result, list);
    }
    dvFileUtils::ClearAllocatedListItems(handed);
}

// --- delete -----------------------------------------------------------------------------

bool dvFileOperator::StartDelete(tqVoidList* items)
{
    if (items == nullptr) {
        return false;
    }
    for (const tqVoidList::Item* at = items->ItemAt(0); at != nullptr; at = at->next) {
        const auto* from = static_cast<const _tagDVA_DELETEITEM*>(at->data);
        _tagDVA_DELETEITEM* item = from != nullptr ? NewDeleteItem(from->path, from->info) : nullptr;
        if (item == nullptr || items_.AddTail(item) == 0) {
            FreeDeleteItem(item);
            return false;
        }
    }
    state_ = kStatePreparing;
    return true;
}

// Files in the order met; each folder ahead of the folders met before it, so that it goes
// before the folder holding it: every step takes the head of one list.
bool dvFileOperator::ExpandDeleteItem(const char* path, const _tagDVA_FILEINFO& info)
{
    const bool folder = IsDvaFolder(info);
    _tagDVA_DELETEITEM* item = NewDeleteItem(path, info);
    if (item == nullptr || (folder ? deleteFolders_.AddHead(item) : items_.AddTail(item)) == 0) {
        FreeDeleteItem(item);
        return false;
    }
    if (!folder) {
        return true;
    }
    auto expand = [this](const char* child, const _tagDVA_FILEINFO& entry) {
        return child != nullptr && ExpandDeleteItem(child, entry);
    };
    return dvFileUtils::WalkFolder(path, expand);
}

void dvFileOperator::StepDelete()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    efIFileManager* files = ui_files::Manager();
    if (files == nullptr) {
        Finish(kResultFailed);
        return;
    }
    if (state_ == kStatePreparing) {
        // The expansion appends behind the chosen items: they are the list's first ones.
        bool ok = true;
        for (int chosen = items_.GetCount(); chosen > 0; --chosen) {
            auto* item = static_cast<_tagDVA_DELETEITEM*>(items_.RemoveElementAt(0));
            ok = ok && (IsDvaUpEntry(item->info) || ExpandDeleteItem(item->path, item->info));
            FreeDeleteItem(item);
        }
        state_ = kStateRunning;
        if (!ok) {
            Finish(kResultFailed);
        }
        return;
    }
    // Files first, in list order; then the folders, the deepest first.
    tqVoidList& from = items_.GetCount() > 0 ? items_ : deleteFolders_;
    auto* item = static_cast<_tagDVA_DELETEITEM*>(from.RemoveElementAt(0));
    if (item == nullptr) {
        Finish(kResultSuccess);
        return;
    }
    const bool gone =
        !ui_files::Exists(item->path) ||
        ui_result::Succeeded(IsDvaFolder(item->info) ? files->RmDir(item->path) : files->Remove(item->path));
    if (gone && clips_ != nullptr && !IsDvaFolder(item->info)) {
        clips_->DeleteBookClipItem(item->path);
    }
    FreeDeleteItem(item);
    if (!gone) {
        Finish(kResultFailed);
    }
}

// --- search -----------------------------------------------------------------------------

bool dvFileOperator::StartSearch(const char* text)
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    char* first = navigator != nullptr ? dvUtil::strDuplicate(navigator->GetCurrentFolder()) : nullptr;
    if (first == nullptr || !CopyText(searchText_, sizeof(searchText_), text) || searchFolders_.AddTail(first) == 0) {
        common_IHeapInl_Free(first);
        return false;
    }
    LowerAscii(searchText_);
    state_ = kStateRunning;
    return true;
}

bool dvFileOperator::SearchEntry(const char* path, const _tagDVA_FILEINFO& entry)
{
    if (IsDvaFolder(entry)) {
        char* next = dvUtil::strDuplicate(path);
        if (next == nullptr || searchFolders_.AddTail(next) == 0) {
            common_IHeapInl_Free(next);
            return false;
        }
        return true;
    }
    char lowered[kDvaNameLength];
    std::strcpy(lowered, entry.name);
    LowerAscii(lowered);
    if (std::strstr(lowered, searchText_) == nullptr) {
        return true;
    }
    auto* found = static_cast<_tagDVA_SEARCHRESULT*>(common_IHeapInl_Alloc(sizeof(_tagDVA_SEARCHRESULT)));
    if (found == nullptr || searchResults_.AddTail(found) == 0) {
        common_IHeapInl_Free(found);
        return false;
    }
    std::strcpy(found->path, path);
    found->info = entry;
    return true;
}

void dvFileOperator::StepSearch()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    auto* folder = static_cast<char*>(searchFolders_.RemoveElementAt(0));
    if (folder == nullptr) {
        Finish(kResultSuccess);
        return;
    }
    auto search = [this](const char* path, const _tagDVA_FILEINFO& entry) {
        return IsDvaUpEntry(entry) || path == nullptr || SearchEntry(path, entry);
    };
    const bool ok =
        dvFileUtils::WalkFolder(folder, search, dvFileUtils::LeftOut::kPassedOver, dvFileUtils::Entries::kShown);
    common_IHeapInl_Free(folder);
    if (!ok) {
        Finish(kResultFailed);
    }
}

// --- rename, create folder, send --------------------------------------------------------

bool dvFileOperator::StartTwoPaths(const char* from, const char* to)
{
    if (!CopyText(from_, sizeof(from_), from) || !CopyText(to_, sizeof(to_), to)) {
        return false;
    }
    state_ = kStateRunning;
    return true;
}

void dvFileOperator::StepRename()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    efIFileManager* files = ui_files::Manager();
    // An existing target is never replaced by a rename: the user is told which name is taken.
    if (ui_files::Exists(to_)) {
        TellNameTaken(to_);
        Finish(kResultFailed);
        return;
    }
    if (files == nullptr || !ui_result::Succeeded(files->Rename(from_, to_))) {
        Finish(kResultFailed);
        return;
    }
    if (!ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(to_))) {
        // The new name may not have reached storage: the old one is put back.
        files->Rename(to_, from_);
        Finish(kResultFailed);
        return;
    }
    FollowRenameWithClips();
    Finish(kResultSuccess);
}

// A renamed document takes its clips along, and so does every document under a renamed
// folder: the helper moves one document's clips at a time.
void dvFileOperator::FollowRenameWithClips()
{
    if (clips_ == nullptr) {
        return;
    }
    clips_->MoveBookClipItem(from_, to_);
    const std::string from = FolderPrefix(from_), to = FolderPrefix(to_);
    std::vector<std::string> under;
    for (const dvBookClipItem& item : clips_->Items()) {
        if (std::strncmp(item.path, from.c_str(), from.size()) == 0) {
            under.emplace_back(item.path);
        }
    }
    for (const std::string& path : under) {
        clips_->MoveBookClipItem(path.c_str(), (to + path.substr(from.size())).c_str());
    }
}

bool dvFileOperator::StartCreateFolder(const char* path)
{
    if (!CopyText(to_, sizeof(to_), path)) {
        return false;
    }
    state_ = kStateRunning;
    return true;
}

void dvFileOperator::StepCreateFolder()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    char name[kDvaNameLength];
    char folder[kDvaPathLength];
    char path[kDvaPathLength];
    efIFileManager* files = ui_files::Manager();
    const bool made = files != nullptr &&
                      dvFileUtils::SplitFileNameAndPath(to_, name, sizeof(name), folder, sizeof(folder)) != 0 &&
                      dvFileUtils::GetUniquePath(path, sizeof(path), folder, name, 1) != 0 &&
                      ui_result::Succeeded(files->MkDir(path));
    // A folder whose name may not have reached storage is not reported as made.
    if (made && !ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(path))) {
        files->RmDir(path);
        Finish(kResultFailed);
        return;
    }
    Finish(made ? kResultSuccess : kResultFailed);
}

int dvFileOperator::Send(const char* path)
{
    char* text = dvUtil::strDuplicate(path);
    efIMiddleware* table = ui_middleware::Table();
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::Text, text);
    tqResult answer = 0x80300000u;
    if (table != nullptr && handle != 0) {
        const uint32_t event[5] = {kSendEvent, 0, 0, handle, 0};
        answer = table->PostEventToPlatform(event);
    }
    porting::ReleaseRecord(porting::RecordKind::Text, handle);
    common_IHeapInl_Free(text);
    if (!ui_result::Succeeded(answer)) {
        lastError_ = answer;
        return 0;
    }
    return 1;
}

// --- extract ----------------------------------------------------------------------------

bool dvFileOperator::StartExtract(const char* archive)
{
    char name[kDvaNameLength];
    char folder[kDvaPathLength];
    tqcCString base;
    if (archive == nullptr ||
        dvFileUtils::SplitFileNameAndPath(archive, name, sizeof(name), folder, sizeof(folder)) == 0) {
        return false;
    }
    dvFileUtils::GetFileNameWithoutExtension(base, name);
    // "..zip" and "...zip" would extract into the archive's own folder or the one above it.
    const bool namesAFolder =
        !base.IsEmpty() && std::strcmp(base.GetBuffer(), ".") != 0 && std::strcmp(base.GetBuffer(), "..") != 0;
    if (!namesAFolder || dvFileUtils::ConcatFileNameAndPath(to_, sizeof(to_), base, folder) == 0) {
        return false;
    }
    archive_ = dvZipFileOpen(archive, nullptr, to_);
    if (archive_ == nullptr) {
        return false;
    }
    nextItem_ = 0;
    overwriteItem_ = false;
    state_ = kStateRunning;
    return true;
}

void dvFileOperator::StepExtract()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    efIFileManager* files = ui_files::Manager();
    if (nextItem_ == 0 && !ui_files::Exists(to_) &&
        (files == nullptr || !ui_result::Succeeded(files->MkDir(to_)) || !RememberMade(to_))) {
        Finish(kResultFailed);
        return;
    }
    const int count = dvZipGetCount(archive_);
    for (int n = 0; n < kExtractPerStep && nextItem_ < count; ++n) {
        if (!ExtractNext()) {
            return;
        }
    }
    if (nextItem_ < count) {
        return;
    }
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->NavigateToAbsoluteFolder(to_);
    }
    Finish(kResultSuccess);
}

// A file of the item's name already in the target is kept unless the user answers to
// replace it, as a copy asks; the archive's folders merge into existing ones.
bool dvFileOperator::ExtractNext()
{
    ZIPENTRY entry{};
    char target[kDvaPathLength];
    if (dvZipGetItemAttribute(archive_, &entry, nextItem_) == 0) {
        Finish(kResultFailed);
        return false;
    }
    const bool conflict =
        (entry.attributes & kZipFolderAttribute) == 0 && !overwriteItem_ && dvZipNameStaysInside(entry.name) &&
        dvFileUtils::ConcatFileNameAndPath(target, sizeof(target), entry.name, to_) != 0 && ui_files::Exists(target);
    if (conflict && fileAnswer_ == kAnswerStop) {
        Finish(kResultCancelled);
        return false;
    }
    if (conflict && fileAnswer_ != kAnswerOverwrite) {
        askingFolder_ = false;
        Ask(entry.name);
        return false;
    }
    overwriteItem_ = false;
    const bool named = dvZipNameStaysInside(entry.name) &&
                       dvFileUtils::ConcatFileNameAndPath(target, sizeof(target), entry.name, to_) != 0;
    if ((named && !RememberFoldersOnTheWay(target)) ||
        dvZipExtractFile(archive_, nextItem_, nullptr, to_) != kDvZipOk) {
        Finish(kResultFailed);
        return false;
    }
    if ((entry.attributes & kZipFolderAttribute) == 0) {
        KeepFoldersHolding(target);
    }
    ++nextItem_;
    return true;
}
