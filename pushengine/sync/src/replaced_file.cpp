#include "yx/sync/replaced_file.h"

#include "yx/base/abstract_file.h"
#include "yx/base/file_results.h"
#include "yx/base/file_utils.h"

namespace {

YxResult lastFailure(YxAbstractFile* file)
{
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

}  // namespace

YxReplacedFile::YxReplacedFile(YxAbstractFile* file, YxAbstractFile* twin, Verify verify, void* context,
                               uint32_t createFlags)
    : file_(file), twin_(twin), verify_(verify), context_(context), createFlags_(createFlags)
{}

YxResult YxReplacedFile::dropTwin()
{
    YxAbstractFile* folder = twin_->getParentFolder();
    if (!folder)
        return yx::kOutOfMemory;
    YxResult result = YxFileUtils::removeName(*twin_);
    if (result == yx::kOk)
        result = folder->flush();
    else if (result == yx::kNotFound)
        result = yx::kOk;
    folder->release();
    return result;
}

YxResult YxReplacedFile::recover()
{
    holder_ = file_->exists() ? Holder::kFile : Holder::kNone;
    if (!twin_->exists())
        return holder_ == Holder::kFile ? yx::kOk : yx::kNotFound;
    const YxResult twin = verify_(context_, twin_);
    if (twin == yx::kOk) {
        holder_ = Holder::kTwin;
        return settle();
    }
    if (twin != yx::kPersistenceCorrupted)
        return twin;
    // A twin cut short: the file holds the content, when it verifies. When it does not either,
    // both stay for whoever looks into them.
    if (holder_ == Holder::kFile) {
        const YxResult file = verify_(context_, file_);
        if (file != yx::kOk)
            return file;
    }
    const YxResult dropped = dropTwin();
    if (yx::failed(dropped))
        return dropped;
    return holder_ == Holder::kFile ? yx::kOk : yx::kNotFound;
}

YxResult YxReplacedFile::settle()
{
    if (holder_ == Holder::kTwin)
        return promoteTwin();
    // A twin cut short or left by a failed write: dropped, so that no later start weighs it
    // against a file the caller is about to change in place.
    return dropTwin();
}

YxResult YxReplacedFile::failed(Step step, YxAbstractFile* file, YxResult result)
{
    failedStep_ = step;
    failedFile_ = file;
    failedPlatformError_ = file->getPlatformLastErrorCode();
    return result;
}

YxResult YxReplacedFile::promoteTwin()
{
    YxResult result = YxFileUtils::removeIfThere(*file_);
    if (yx::succeeded(result))
        result = file_->rename(twin_->getFullFileName(), file_->getFullFileName());
    if (yx::failed(result)) {
        learnHolder();
        return failed(Step::kPutInPlace, file_, result);
    }
    holder_ = Holder::kFile;
    return yx::kOk;
}

void YxReplacedFile::learnHolder()
{
    // The twin was whole when this began; while it is there it is the newest copy.
    holder_ = twin_->exists() ? Holder::kTwin : file_->exists() ? Holder::kFile : Holder::kNone;
}

YxResult YxReplacedFile::replace(const unsigned char* bytes, uint32_t length)
{
    if (holder_ == Holder::kTwin)
        return replaceOverFile(bytes, length);
    const YxResult written = writeVerified(twin_, bytes, length);
    if (yx::failed(written))
        return written;
    holder_ = Holder::kTwin;
    return promoteTwin();
}

// The twin holds the content (its rename failed): the file, absent or older, takes the new
// bytes, and the twin goes only once the file verifies.
YxResult YxReplacedFile::replaceOverFile(const unsigned char* bytes, uint32_t length)
{
    YxResult result = writeVerified(file_, bytes, length);
    if (yx::succeeded(result)) {
        result = dropTwin();
        if (yx::failed(result))
            failed(Step::kPutInPlace, twin_, result);
    }
    if (yx::failed(result)) {
        learnHolder();
        return result;
    }
    holder_ = Holder::kFile;
    return yx::kOk;
}

YxResult YxReplacedFile::writeVerified(YxAbstractFile* target, const unsigned char* bytes, uint32_t length)
{
    // A link left at the name would be written through: the name goes first.
    const YxResult cleared = YxFileUtils::removeIfThere(*target);
    if (yx::failed(cleared))
        return failed(Step::kCreate, target, cleared);
    if (!target->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_))
        return failed(Step::kCreate, target, lastFailure(target));
    YxResult result = yx::kOk;
    if (target->write(bytes, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        result = lastFailure(target);
    else
        result = target->flush();
    target->close();
    if (yx::succeeded(result))
        result = verify_(context_, target);
    // A copy that is not whole is worth nothing: the one that holds the content is the other.
    if (yx::failed(result)) {
        failed(Step::kWrite, target, result);
        target->deleteFile();
    }
    return result;
}
