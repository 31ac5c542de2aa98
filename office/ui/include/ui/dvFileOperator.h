// The file operator (singleton 7): one long file operation at a time (delete, copy, move,
// search, rename, extract, send, create a folder, back up), run a step at a time on a 1 ms
// platform timer so that the UI stays responsive, and ended with one notification.
#pragma once

#include <cstdint>
#include <memory>

#include "common/component.h"
#include "common/tqVoidList.h"
#include "ui/dvBookClipHelper.h"
#include "ui/dvFileInfo.h"
#include "ui/dvSingleton.h"
#include "ui/dvViewGroup.h"

class dvFileTarget;
class dvMsgBox;
struct dvZipArchive;

class dvIFileOperatorEventListener {
public:
    virtual ~dvIFileOperatorEventListener() = default;
    // `list`: the search results (7), the created paths (4, freed after the call), the
    // caller's list (13), else null.
    virtual int OnFileOperateFinished(int operation, int result, tqVoidList* list) = 0;
};

class dvFileOperator;

// The operator's boxes over its form: the overwrite questions, whose answers resume it, and
// the sub-folder message, whose closing does. A box closed without an answer skips the item.
class dvFileOperatorQuestion final : public dvIPopupEventListener, public dvIDismissEventListener {
public:
    enum eKind : int { kNone = 0, kFile = 1, kFolder = 2, kSubFolder = 3 };

    explicit dvFileOperatorQuestion(dvFileOperator& owner) : owner_(owner) {}
    ~dvFileOperatorQuestion() { Forget(); }
    dvFileOperatorQuestion(const dvFileOperatorQuestion&) = delete;
    dvFileOperatorQuestion& operator=(const dvFileOperatorQuestion&) = delete;

    // The box of `kind` over `form`, its text naming `name`; 0 when it could not be opened.
    int Open(dvViewGroup* form, eKind kind, const char* name);
    // The open box closed, telling nothing.
    void Forget();
    dvMsgBox* GetBox() const { return box_; }
    eKind GetKind() const { return kind_; }

    int OnPopupPositive(const dvWidget& button) override { return Answer(button, true); }
    int OnPopupNegative(const dvWidget& button) override { return Answer(button, false); }
    int OnPopupNeutral(const dvWidget&) override { return 0; }
    void OnViewGroupDismiss(const dvViewGroup& group) override;

private:
    int Answer(const dvWidget& button, bool yes);
    // The box forgotten and the owner told the answer (the sub-folder message: resumed).
    void Tell(bool yes, bool all);
    bool AppliesToAll() const;

    dvFileOperator& owner_;
    dvMsgBox* box_ = nullptr;
    eKind kind_ = kNone;
};

class dvFileOperator : public dvSingleton {
public:
    enum eFileOperateType : int {
        kOperateNone = 0,
        kOperateDelete = 1,
        kOperateCopy = 2,
        kOperateCopyToSD = 3,
        kOperateImport = 4,
        kOperateExport = 5,
        kOperateMove = 6,
        kOperateSearch = 7,
        kOperateRenameFile = 8,
        kOperateRenameFolder = 9,
        kOperateExtract = 10,
        kOperateSend = 11,
        kOperateCreateFolder = 12,
        kOperateBackup = 13,
    };
    enum eState : int { kStateIdle = 0, kStatePreparing = 1, kStateRunning = 2, kStateWaiting = 3, kStateFinished = 4 };
    enum eResult : int { kResultSuccess = 1, kResultCancelled = 2, kResultFailed = 3 };
    // Apply-to-all answers: files 0 ask, 1 overwrite, 2 stop; folders 0 ask, 1 merge.
    enum eAnswer : int { kAnswerAsk = 0, kAnswerOverwrite = 1, kAnswerStop = 2, kAnswerMerge = 1 };

    static constexpr uint32_t kNoError = 0x40000000u;
    static constexpr uint32_t kSendEvent = 0x710B;
    static constexpr int kCopyBlock = 0xA0000;
    static constexpr unsigned kStepPeriod = 1;
    // The bytes a search keyword may take, its terminator included.
    static constexpr size_t kSearchTextBytes = kDvaNameLength;

    dvFileOperator() = default;
    ~dvFileOperator() override;

    static dvFileOperator* instance();

    // 1 when the operation started (operation 11: the send's result); 0 while one runs, for
    // an operation outside 1 to 13 or arguments it cannot take. Lists are copied.
    int StartCommand(int operation, void* a, void* b, dvIFileOperatorEventListener* listener);
    int StartCommand(int operation, void* a, void* b, dvIFileOperatorEventListener* listener, dvViewGroup* form);
    void CancelCommand() { cancel_ = true; }
    // The listener is going away: what it started is cancelled, its boxes closed, and it is
    // told nothing more.
    void Abandon(const dvIFileOperatorEventListener* listener);
    uint32_t GetLastError() const { return lastError_; }
    int GetState() const { return state_; }
    int GetOperation() const { return operation_; }

    // The answers of the overwrite questions while the operator waits: for the file named in
    // the question (overwrite it, or skip it) or the folder (merge into it, or leave it out).
    void AnswerFileOverwrite(bool overwrite, bool applyToAll);
    void AnswerFolderOverwrite(bool merge, bool applyToAll);
    // What is being asked about while waiting: the item's name, null when nothing is asked.
    const char* PendingQuestion() const { return state_ == kStateWaiting ? question_ : nullptr; }
    // The box asking now over the operation's form, or null.
    dvMsgBox* GetQuestionBox() const { return questionBox_.GetBox(); }
    // The wait for the sub-folder message ends: the operation goes on.
    void Resume();

    static void FreeCopyItem(_tagDVA_COPYITEM* item);
    static void FreeDeleteItem(_tagDVA_DELETEITEM* item);

    // One step of the running operation (the timer's work).
    void Step();

private:
    static unsigned int OnTimer(void* user);
    bool StartTimer();
    void StopTimer();
    void Finish(int result);
    void Release();

    bool StartDelete(tqVoidList* items);
    bool StartCopy(const char* destination, tqVoidList* items);
    bool StartSearch(const char* text);
    bool StartTwoPaths(const char* from, const char* to);
    bool StartExtract(const char* archive);
    bool StartCreateFolder(const char* path);
    bool StartBackup(const char* document, tqVoidList* list);
    int Send(const char* path);

    void StepDelete();
    bool ExpandDeleteItem(const char* path, const _tagDVA_FILEINFO& info);
    void StepSearch();
    // One entry met by the search: a folder to search later, a file kept when its name
    // holds the text. False when the heap refuses.
    bool SearchEntry(const char* path, const _tagDVA_FILEINFO& entry);
    void StepRename();
    // The toast naming the existing target of a rename.
    static void TellNameTaken(const char* path);
    void StepExtract();
    // The next item extracted, or a question asked about the file it would replace; false
    // when the step ends there (asked, or finished).
    bool ExtractNext();
    // Notes the folders on the way to the item's `path` that are not there yet (a folder
    // item's own among them); false when the heap refuses.
    bool RememberFoldersOnTheWay(char* path);
    // A file extracted below them holds the noted folders: they are no longer the run's alone.
    void KeepFoldersHolding(const char* path);
    void AnswerExtractOverwrite(bool overwrite, bool applyToAll);
    void StepCreateFolder();

    // Copying (dvFileOperatorCopy.cpp).
    void StepCopy();
    void StepPrepareCopy();
    bool PrepareFolder(const char* source, const char* into);
    bool PrepareItem(const char* source, const char* folder, const _tagDVA_FILEINFO& info);
    bool AddCopyItem(const char* source, const char* folder, const _tagDVA_FILEINFO& info);
    // What beginning an item's file came to: open for its blocks, a question asked, the run
    // stopped by an earlier answer, or a failure. The caller ends the run: a listener told
    // of its end may already have started the next one.
    enum class eBegin { kBegun, kAsked, kStopped, kFailed };
    eBegin BeginFile(_tagDVA_COPYITEM& item);
    void CopyBlock();
    void EndFile();
    void FollowWithClips(const char* source);
    void FollowRenameWithClips();
    void StepRemoveMovedFolders();
    void DropPendingFolder();
    // Removes, when empty, the folders the preparation made that `which` picks.
    template <class Which>
    void RemoveMadeFolders(Which which);
    // Removes, when empty, each folder of the list in its order, and empties it.
    static void RemoveEmptyFolders(tqVoidList& folders);
    // Notes a folder the run made or is about to make; false when the heap refuses.
    bool NoteMade(const char* folder);
    // Notes a folder the run made; false (and the folder gone) when the heap refuses.
    bool RememberMade(const char* folder);
    bool IsCopy() const;
    bool KeepsBookClips() const;
    void StepBackup();
    bool AsksBeforeOverwriting() const { return operation_ == kOperateCopy || operation_ == kOperateMove; }
    bool CopiesFolders() const { return operation_ != kOperateCopyToSD && operation_ != kOperateExport; }
    void Ask(const char* name);
    // A folder copied into itself or below it: the message over the form, waited for.
    void TellSubFolder();

    int operation_ = kOperateNone;
    dvIFileOperatorEventListener* listener_ = nullptr;
    dvViewGroup* form_ = nullptr;
    int state_ = kStateIdle;
    bool cancel_ = false;
    uint32_t lastError_ = kNoError;
    tqSmartPTR timer_;

    tqVoidList items_;          // copy items, or the files a delete removes, in order
    tqVoidList deleteFolders_;  // the folders a delete removes, the deepest first
    tqVoidList sources_;        // the prepared top-level items (copy items) still to prepare
    tqVoidList movedFolders_;   // folders to remove after a move, the deepest first, heap strings
    tqVoidList madeFolders_;    // folders a copy, move or extract made, the latest first, heap strings
    tqVoidList created_;        // paths made by operation 4
    tqVoidList searchFolders_;  // heap strings
    tqVoidList searchResults_;  // _tagDVA_SEARCHRESULT
    tqVoidList* callerList_ = nullptr;

    char destination_[kDvaPathLength] = {};
    char searchText_[kSearchTextBytes] = {};
    char from_[kDvaPathLength] = {};
    char to_[kDvaPathLength] = {};
    char question_[kDvaNameLength] = {};
    char pendingFolder_[kDvaPathLength] = {};  // the existing folder asked about, and its source
    char pendingSource_[kDvaPathLength] = {};
    bool askingFolder_ = false;
    int resume_ = kStateRunning;  // the state an answer returns to
    int fileAnswer_ = kAnswerAsk;
    int folderAnswer_ = kAnswerAsk;
    int copied_ = 0;

    tqSmartPTR source_;
    dvFileTarget* target_ = nullptr;
    uint8_t* buffer_ = nullptr;
    uint32_t fileSize_ = 0;
    uint32_t done_ = 0;

    dvZipArchive* archive_ = nullptr;
    int nextItem_ = 0;
    bool overwriteItem_ = false;  // the user answered to replace the next item's file

    dvFileOperatorQuestion questionBox_{*this};
    // The book clips of the files a move, copy, rename, backup or delete touches, written
    // back as the run is released.
    std::unique_ptr<dvBookClipHelper> clips_;
};
