// A file replaced whole through a twin beside it. The copy that holds the stored content is
// never truncated or removed until another copy holding newer content has been written,
// flushed and verified; so whatever fails or is cut, one of the two names holds a whole copy of
// the last content written, or of the one before.
//
// Which copy holds the content follows from the names alone, so that every start reads the
// files as the session left them: a twin that verifies is the newer copy (it is written only
// while the file holds the content, and the file goes only once the twin is whole); otherwise
// the file. When the twin holds the content, a replacement writes the file itself and drops the
// twin only once the file verifies: the twin is never written over. A twin's removal is on
// storage (its folder flushed) before the replacement answers, since a twin that came back would
// be taken for the newer copy.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxAbstractFile;

class YxReplacedFile {
public:
    // kOk when the file holds a whole copy, "Persistence corrupted" when it does not; any other
    // failure when it could not be read, and then nothing is dropped.
    using Verify = YxResult (*)(void* context, YxAbstractFile* file);

    // Neither file object is owned.
    YxReplacedFile(YxAbstractFile* file, YxAbstractFile* twin, Verify verify, void* context, uint32_t createFlags);

    // Brings the copy that holds the content under the file's name. kOk: the file holds it;
    // "Not found" when no content was ever stored whole (no file, or a twin cut short alone: a
    // first write that never completed); "Persistence corrupted" when both copies are there and
    // neither verifies, and both are kept; otherwise the failure of a read, removal or rename,
    // with every copy kept.
    YxResult recover();
    // Makes the bytes the stored content.
    YxResult replace(const unsigned char* bytes, uint32_t length);
    // Brings the copy that holds the content under the file's name, for a caller about to work
    // on the file in place.
    YxResult settle();
    // Both files were erased by their owner: the next replacement starts afresh.
    void forget() { holder_ = Holder::kNone; }

    // The step of the last replacement that failed, for its owner's message: the copy could
    // not be created, or written, flushed and verified, or put in place (a removal or rename).
    enum class Step { kCreate, kWrite, kPutInPlace };
    Step failedStep() const { return failedStep_; }
    // The file that step worked on, and the platform's error code it met there.
    YxAbstractFile* failedFile() const { return failedFile_; }
    uint32_t failedPlatformError() const { return failedPlatformError_; }
    bool twinHoldsContent() const { return holder_ == Holder::kTwin; }

private:
    enum class Holder { kNone, kFile, kTwin };

    YxResult writeVerified(YxAbstractFile* target, const unsigned char* bytes, uint32_t length);
    // Removes the twin and flushes its folder: a removal that a power loss could undo would
    // bring back a copy that a start takes for newer than the file.
    YxResult dropTwin();
    YxResult promoteTwin();
    YxResult replaceOverFile(const unsigned char* bytes, uint32_t length);
    // After a removal or rename that failed: what the names now say.
    void learnHolder();
    YxResult failed(Step step, YxAbstractFile* file, YxResult result);

    YxAbstractFile* file_;
    YxAbstractFile* twin_;
    Verify verify_;
    void* context_;
    uint32_t createFlags_;
    Holder holder_ = Holder::kNone;
    Step failedStep_ = Step::kWrite;
    YxAbstractFile* failedFile_ = nullptr;
    uint32_t failedPlatformError_ = 0;
};
