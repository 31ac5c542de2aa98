// The file operator's copies: copy, import, export and move of files and folders, and the
// backup of a document, one block of a file per step, each target file written whole or
// not at all (dvFileTarget).
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/tqVoidList.h"
#include "dvFileTarget.h"
#include "file_platform.h"
#include "ui/dvFileOperator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvUtil.h"

namespace {

constexpr const char* kBackupSuffix = "_backup";

_tagDVA_COPYITEM* NewCopyItem(const char* source, const char* folder, const _tagDVA_FILEINFO& info)
{
    auto* item = static_cast<_tagDVA_COPYITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_COPYITEM)));
    if (item == nullptr) {
        return nullptr;
    }
    item->source = dvUtil::strDuplicate(source);
    item->destination = dvUtil::strDuplicate(folder);
    item->info = info;
    item->overwrite = 0;
    if (item->source == nullptr || item->destination == nullptr) {
        dvFileOperator::FreeCopyItem(item);
        return nullptr;
    }
    return item;
}

// Takes the items `drop` picks out of the list, in one pass, and hands each to `release`.
template <class Drop, class Release>
void RemoveWhere(tqVoidList& list, Drop drop, Release release)
{
    for (tqVoidList::Item* at = list.ItemAt(0); at != nullptr;) {
        tqVoidList::Item* next = at->next;
        if (drop(at->data)) {
            void* data = at->data;
            list.DetachItem(at);
            common_IHeapInl_Free(at);
            release(data);
        }
        at = next;
    }
}

// Hidden entries count: a folder holding only those is not empty.
bool IsEmptyFolder(const char* folder)
{
    efIFileManager* files = ui_files::Manager();
    PAL_FILE_INFO info{};
    const ui_files::Listing listing;
    return files != nullptr && !ui_result::Succeeded(ui_files::GetFirstEntry(*files, folder, &info, true));
}

// A folder an operation made and no longer needs; one holding anything is not its own alone
// and stays (the removal itself refuses one that is not empty).
void RemoveIfEmpty(const char* folder) { ui_files::RemoveEmptyFolder(folder); }

}  // namespace

bool dvFileOperator::StartCopy(const char* destination, tqVoidList* items)
{
    if (destination == nullptr || items == nullptr || std::strlen(destination) >= sizeof(destination_)) {
        return false;
    }
    std::strcpy(destination_, destination);
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* from = static_cast<const _tagDVA_COPYITEM*>(items->ElementAt(i));
        _tagDVA_COPYITEM* item = from != nullptr ? NewCopyItem(from->source, destination, from->info) : nullptr;
        if (item == nullptr || sources_.AddTail(item) == 0) {
            FreeCopyItem(item);
            return false;
        }
    }
    state_ = kStatePreparing;
    return true;
}

void dvFileOperator::Ask(const char* name)
{
    std::strncpy(question_, name, sizeof(question_) - 1);
    question_[sizeof(question_) - 1] = '\0';
    // A second question in the same step (the sub-folder message was first) returns to
    // where the first would have.
    if (state_ != kStateWaiting) {
        resume_ = state_;
    }
    state_ = kStateWaiting;
    StopTimer();
    if (form_ != nullptr) {
        questionBox_.Open(form_, askingFolder_ ? dvFileOperatorQuestion::kFolder : dvFileOperatorQuestion::kFile, name);
    }
}

void dvFileOperator::TellSubFolder()
{
    if (form_ == nullptr || state_ == kStateWaiting ||
        questionBox_.Open(form_, dvFileOperatorQuestion::kSubFolder, nullptr) == 0) {
        return;
    }
    resume_ = state_;
    state_ = kStateWaiting;
    StopTimer();
}

void dvFileOperator::Resume()
{
    if (state_ != kStateWaiting) {
        return;
    }
    state_ = resume_;
    if (!StartTimer()) {
        Finish(kResultFailed);
    }
}

void dvFileOperator::StepCopy()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    if (state_ == kStatePreparing) {
        StepPrepareCopy();
    } else if (target_ != nullptr && target_->IsOpen()) {
        CopyBlock();
    } else if (items_.GetCount() > 0) {
        const eBegin began = BeginFile(*static_cast<_tagDVA_COPYITEM*>(items_.GetFirst()));
        if (began == eBegin::kStopped || began == eBegin::kFailed) {
            Finish(began == eBegin::kStopped ? kResultCancelled : kResultFailed);
        }
    } else {
        // Every file is where it goes: the folders made hold the run's result now (an empty
        // folder copied among them), whatever the removal of a move's folders comes to.
        dvFileUtils::ClearAllocatedListItems(madeFolders_);
        if (movedFolders_.GetCount() > 0) {
            StepRemoveMovedFolders();
        } else {
            Finish(copied_ > 0 ? kResultSuccess : kResultCancelled);
        }
    }
}

void dvFileOperator::StepPrepareCopy()
{
    auto* source = static_cast<_tagDVA_COPYITEM*>(sources_.RemoveElementAt(0));
    if (source == nullptr) {
        state_ = kStateRunning;
        return;
    }
    const bool ok = PrepareItem(source->source, destination_, source->info);
    FreeCopyItem(source);
    if (!ok) {
        Finish(kResultFailed);
    }
}

bool dvFileOperator::AddCopyItem(const char* source, const char* folder, const _tagDVA_FILEINFO& info)
{
    _tagDVA_COPYITEM* item = NewCopyItem(source, folder, info);
    if (item == nullptr || items_.AddTail(item) == 0) {
        FreeCopyItem(item);
        return false;
    }
    return true;
}

bool dvFileOperator::PrepareItem(const char* source, const char* folder, const _tagDVA_FILEINFO& info)
{
    if (IsDvaUpEntry(info)) {
        return true;
    }
    if (!IsDvaFolder(info)) {
        return AddCopyItem(source, folder, info);
    }
    // A folder copied into itself or below it would copy what the copy makes: nothing of it
    // is copied.
    if (!CopiesFolders()) {
        return true;
    }
    if (dvFileUtils::IsSubDirectory(source, folder) != 0) {
        TellSubFolder();
        return true;
    }
    char existing[kDvaPathLength];
    if (dvFileUtils::ConcatFileNameAndPath(existing, sizeof(existing), info.name, folder) == 0) {
        return false;
    }
    // Remembered ahead of the folders met before it, and before its contents: the removal
    // takes the list's head, the deepest folders first.
    if (operation_ == kOperateMove) {
        char* moved = dvUtil::strDuplicate(source);
        if (moved == nullptr || movedFolders_.AddHead(moved) == 0) {
            common_IHeapInl_Free(moved);
            return false;
        }
    }
    if (AsksBeforeOverwriting() && dvFileUtils::IsInDirectory(folder, source) == 0 && ui_files::IsFolder(existing)) {
        if (!PrepareFolder(source, existing)) {
            return false;
        }
        if (folderAnswer_ != kAnswerMerge) {
            std::strcpy(pendingFolder_, existing);
            std::strcpy(pendingSource_, source);
            askingFolder_ = true;
            Ask(info.name);
        }
        return true;
    }
    char made[kDvaPathLength];
    efIFileManager* files = ui_files::Manager();
    if (files == nullptr || dvFileUtils::GetUniquePath(made, sizeof(made), folder, info.name, 1) == 0 ||
        !ui_result::Succeeded(files->MkDir(made))) {
        return false;
    }
    if (!RememberMade(made)) {
        return false;
    }
    if (PrepareFolder(source, made)) {
        return true;
    }
    // The operation fails before anything is copied: the folder made for it goes, empty as
    // it is once the deeper ones made went the same way.
    RemoveIfEmpty(made);
    return false;
}

bool dvFileOperator::PrepareFolder(const char* source, const char* into)
{
    auto prepare = [this, into](const char* child, const _tagDVA_FILEINFO& entry) {
        return child != nullptr && PrepareItem(child, into, entry);
    };
    return dvFileUtils::WalkFolder(source, prepare);
}

dvFileOperator::eBegin dvFileOperator::BeginFile(_tagDVA_COPYITEM& item)
{
    char target[kDvaPathLength];
    if (dvFileUtils::ConcatFileNameAndPath(target, sizeof(target), item.info.name, item.destination) == 0) {
        return eBegin::kFailed;
    }
    const bool alreadyThere = dvFileUtils::IsInDirectory(item.destination, item.source) != 0;
    if (AsksBeforeOverwriting() && !alreadyThere && item.overwrite == 0 && ui_files::Exists(target)) {
        if (fileAnswer_ == kAnswerStop) {
            return eBegin::kStopped;
        }
        if (fileAnswer_ != kAnswerOverwrite) {
            askingFolder_ = false;
            Ask(item.info.name);
            return eBegin::kAsked;
        }
        item.overwrite = 1;
    }
    if (item.overwrite == 0 &&
        dvFileUtils::GetUniquePath(target, sizeof(target), item.destination, item.info.name, 0) == 0) {
        return eBegin::kFailed;
    }
    palCFile* source = ui_files::Open(source_, item.source, "rb");
    uint32_t size = 0;
    if (source == nullptr || !ui_result::Succeeded(source->Seek(kSeekEnd, 0)) ||
        !ui_result::Succeeded(source->Tell(&size)) || !ui_result::Succeeded(source->Seek(kSeekStart, 0))) {
        return eBegin::kFailed;
    }
    if (buffer_ == nullptr) {
        buffer_ = static_cast<uint8_t*>(common_IHeapInl_Alloc(kCopyBlock));
    }
    if (target_ == nullptr) {
        target_ = new (std::nothrow) dvFileTarget;
    }
    if (buffer_ == nullptr || target_ == nullptr || !target_->Open(target)) {
        return eBegin::kFailed;
    }
    fileSize_ = size;
    done_ = 0;
    return eBegin::kBegun;
}

void dvFileOperator::CopyBlock()
{
    auto* source = static_cast<palCFile*>(static_cast<efIFileObject*>(source_.Get()));
    const uint32_t want = fileSize_ - done_ < static_cast<uint32_t>(kCopyBlock) ? fileSize_ - done_ : kCopyBlock;
    uint32_t read = 0;
    if (want > 0 && (source == nullptr || !ui_result::Succeeded(source->Read(buffer_, want, &read)) || read != want ||
                     !target_->Write(buffer_, static_cast<int>(read)))) {
        Finish(kResultFailed);
        return;
    }
    done_ += read;
    if (done_ >= fileSize_) {
        EndFile();
    }
}

void dvFileOperator::EndFile()
{
    ui_files::Close(source_);
    if (!target_->Commit()) {
        Finish(kResultFailed);
        return;
    }
    if (operation_ == kOperateBackup) {
        FollowWithClips(from_);
        Finish(kResultSuccess);
        return;
    }
    auto* item = static_cast<_tagDVA_COPYITEM*>(items_.RemoveElementAt(0));
    ++copied_;
    bool ok = true;
    if (operation_ == kOperateImport) {
        char* path = dvUtil::strDuplicate(target_->Target());
        ok = path != nullptr && created_.AddTail(path) != 0;
        if (!ok) {
            common_IHeapInl_Free(path);
        }
    }
    efIFileManager* files = ui_files::Manager();
    if (ok && operation_ == kOperateMove) {
        ok = files != nullptr && ui_result::Succeeded(files->Remove(item->source));
    }
    if (ok) {
        FollowWithClips(item->source);
    }
    FreeCopyItem(item);
    if (!ok) {
        Finish(kResultFailed);
    }
}

// The clips of the file just written follow it: moved with a moved file, copied with any
// other.
void dvFileOperator::FollowWithClips(const char* source)
{
    if (clips_ == nullptr) {
        return;
    }
    if (operation_ == kOperateMove) {
        clips_->MoveBookClipItem(source, target_->Target());
    } else {
        clips_->CopyBookClipItem(source, target_->Target());
    }
}

void dvFileOperator::StepRemoveMovedFolders()
{
    auto* folder = static_cast<char*>(movedFolders_.RemoveElementAt(0));
    // A folder still holding a file the user chose to keep stays.
    const bool ok = !IsEmptyFolder(folder) || ui_files::RemoveEmptyFolder(folder);
    common_IHeapInl_Free(folder);
    if (!ok) {
        Finish(kResultFailed);
    }
}

void dvFileOperator::DropPendingFolder()
{
    RemoveWhere(
        items_,
        [this](void* data) {
            return dvFileUtils::IsSubDirectory(pendingFolder_, static_cast<_tagDVA_COPYITEM*>(data)->destination) != 0;
        },
        [](void* data) { FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(data)); });
    RemoveWhere(
        movedFolders_,
        [this](void* data) { return dvFileUtils::IsSubDirectory(pendingSource_, static_cast<const char*>(data)) != 0; },
        [](void* data) { common_IHeapInl_Free(data); });
    // The sub-folders its preparation made inside the existing folder go with it; the
    // existing folder itself stays, whoever made it.
    RemoveMadeFolders([this](const char* made) {
        return dvFileUtils::IsSubDirectory(pendingFolder_, made) != 0 &&
               dvFileUtils::IsSameDirectory(pendingFolder_, made) == 0;
    });
}

template <class Which>
void dvFileOperator::RemoveMadeFolders(Which which)
{
    // The latest (the deepest) first, so that a folder whose sub-folders went is empty too;
    // one holding anything stays.
    RemoveWhere(
        madeFolders_, [&which](void* data) { return which(static_cast<const char*>(data)); },
        [](void* data) {
            RemoveIfEmpty(static_cast<const char*>(data));
            common_IHeapInl_Free(data);
        });
}

void dvFileOperator::RemoveEmptyFolders(tqVoidList& folders)
{
    while (folders.GetCount() > 0) {
        auto* folder = static_cast<char*>(folders.RemoveElementAt(0));
        RemoveIfEmpty(folder);
        common_IHeapInl_Free(folder);
    }
}

bool dvFileOperator::NoteMade(const char* folder)
{
    char* remembered = dvUtil::strDuplicate(folder);
    if (remembered == nullptr || madeFolders_.AddHead(remembered) == 0) {
        common_IHeapInl_Free(remembered);
        return false;
    }
    return true;
}

bool dvFileOperator::RememberMade(const char* folder)
{
    if (NoteMade(folder)) {
        return true;
    }
    RemoveIfEmpty(folder);
    return false;
}

bool dvFileOperator::RememberFoldersOnTheWay(char* path)
{
    for (char* slash = std::strchr(path + std::strlen(to_) + 1, '/'); slash != nullptr;
         slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        const bool ok = ui_files::Exists(path) || NoteMade(path);
        *slash = '/';
        if (!ok) {
            return false;
        }
    }
    return true;
}

void dvFileOperator::KeepFoldersHolding(const char* path)
{
    RemoveWhere(
        madeFolders_,
        [path](void* data) { return dvFileUtils::IsSubDirectory(static_cast<const char*>(data), path) != 0; },
        [](void* data) { common_IHeapInl_Free(data); });
}

void dvFileOperator::AnswerFileOverwrite(bool overwrite, bool applyToAll)
{
    if (state_ != kStateWaiting || askingFolder_) {
        return;
    }
    if (operation_ == kOperateExtract) {
        AnswerExtractOverwrite(overwrite, applyToAll);
        return;
    }
    auto* item = static_cast<_tagDVA_COPYITEM*>(items_.GetFirst());
    if (overwrite) {
        item->overwrite = 1;
        fileAnswer_ = applyToAll ? kAnswerOverwrite : fileAnswer_;
    } else {
        FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(items_.RemoveElementAt(0)));
        fileAnswer_ = applyToAll ? kAnswerStop : fileAnswer_;
    }
    Resume();
}

// A file skipped is left out of the extraction; stop-at-the-next-conflict and
// replace-them-all are taken as for a copy.
void dvFileOperator::AnswerExtractOverwrite(bool overwrite, bool applyToAll)
{
    if (overwrite) {
        overwriteItem_ = true;
        fileAnswer_ = applyToAll ? kAnswerOverwrite : fileAnswer_;
    } else {
        ++nextItem_;
        fileAnswer_ = applyToAll ? kAnswerStop : fileAnswer_;
    }
    Resume();
}

void dvFileOperator::AnswerFolderOverwrite(bool merge, bool applyToAll)
{
    if (state_ != kStateWaiting || !askingFolder_) {
        return;
    }
    askingFolder_ = false;
    if (merge) {
        if (applyToAll) {
            folderAnswer_ = kAnswerMerge;
        }
        fileAnswer_ = kAnswerOverwrite;
    } else if (applyToAll) {
        // Asked while preparing, before any file went: what the preparation made goes.
        Finish(kResultCancelled);
        return;
    } else {
        DropPendingFolder();
    }
    Resume();
}

// --- backup -----------------------------------------------------------------------------

bool dvFileOperator::StartBackup(const char* document, tqVoidList* list)
{
    char name[kDvaNameLength];
    char folder[kDvaPathLength];
    if (document == nullptr || std::strlen(document) >= sizeof(from_) ||
        dvFileUtils::SplitFileNameAndPath(document, name, sizeof(name), folder, sizeof(folder)) == 0) {
        return false;
    }
    tqcCString backup;
    dvFileUtils::GetFileNameWithoutExtension(backup, name);
    backup += kBackupSuffix;
    const char* dot = std::strrchr(name, '.');
    backup += dot != nullptr ? dot : "";
    if (dvFileUtils::ConcatFileNameAndPath(to_, sizeof(to_), backup, folder) == 0) {
        return false;
    }
    std::strcpy(from_, document);
    callerList_ = list;
    state_ = kStatePreparing;
    return true;
}

void dvFileOperator::StepBackup()
{
    if (cancel_) {
        Finish(kResultCancelled);
        return;
    }
    if (state_ == kStateRunning) {
        CopyBlock();
        return;
    }
    _tagDVA_COPYITEM item{};
    char folder[kDvaPathLength];
    std::strcpy(folder, to_);
    item.source = from_;
    item.destination = folder;
    item.overwrite = 1;
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr) {
        Finish(kResultFailed);
        return;
    }
    std::strcpy(item.info.name, slash + 1);
    slash[1] = '\0';
    state_ = kStateRunning;
    if (BeginFile(item) != eBegin::kBegun || fileSize_ == 0) {
        Finish(kResultFailed);
    }
}
