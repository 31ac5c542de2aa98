#include <memory>

#include "yx/base/file_appenders.h"
#include "yx/base/zipped_logs.h"

namespace {

constexpr int32_t kArchiveWindowBits = 15;

struct ArchiveCloser {
    void operator()(YxZippedLogs* archive) const { delete archive; }
};

}  // namespace

YxString YxZippedDailyRollingFileAppender::getZipName()
{
    YxString zip(path_.c_str(), static_cast<int32_t>(path_.length()));
    const uint32_t dot = zip.findLast(u'.');
    const uint32_t slash = zip.findLast(u'/');
    if (dot != yx::kNpos && (slash == yx::kNpos || dot > slash))
        zip.deleteRange(dot, zip.length() - dot);
    zip.append(u".zip");
    return zip;
}

YxResult YxZippedDailyRollingFileAppender::rollOver(const YxDateTime& date, bool withTime, YxString*, bool removeOld)
{
    if (file_ && file_->getSize() == 0)
        return yx::kOk;
    YxString rolled;
    const YxResult r = YxDailyRollingFileAppender::rollOver(date, withTime, &rolled, false);
    return yx::failed(r) ? r : archiveBackups(rolled, removeOld);
}

YxResult YxZippedDailyRollingFileAppender::archiveBackups(const YxString& rolled, bool removeOld)
{
    std::unique_ptr<YxZippedLogs, ArchiveCloser> archive(YxZippedLogs::open(getZipName()));
    if (!archive)
        return yx::kOutOfMemory;
    const YxResult opened = archive->getStatus();
    YxResult r = yx::kOk;
    for (YxAbstractFile* backup : sortedBackups()) {
        const YxString path = backup->getFullFileName();
        backup->release();
        if (archive->holds(path)) {
            yx::FileReleaser loose{YxAbstractFile::instantiate(path)};
            if (loose.file)
                loose.file->deleteFile();
            continue;
        }
        const YxResult moved = archive->move(path, kArchiveWindowBits, YxString());
        if (path.equals(rolled))
            r = moved;
    }
    if (yx::succeeded(r) && removeOld)
        removeOldLogFiles(archive.get());
    // A moved file stays where it is unless the new archive is in place.
    const YxResult closed = archive->close();
    // What stays loose is kept within the limits on its own: counted against the archive it
    // would go first, though it holds the newest lines and the archive the oldest.
    removeBackups(sortedBackups(), maxBackupFileAge_ >= 1 ? maxBackupFileAge_ : -1,
                  maxBackupFileTotalSizes_ >= 1 ? maxBackupFileTotalSizes_ : -1);
    return yx::failed(opened) ? opened : yx::failed(r) ? r : closed;
}

void YxZippedDailyRollingFileAppender::removeOldLogFiles(YxZippedLogs* archive)
{
    if (maxBackupFileAge_ >= 1) {
        YxDateTime limit = YxDateTime::now(true);
        if (!limit.isNull())  // else memory ran out: the entries wait for the next roll
            limit.dt()->addDays(-maxBackupFileAge_);
        archive->removeOld(limit, nullptr);
    }
    if (maxBackupFileTotalSizes_ >= 1)
        archive->truncate(static_cast<uint32_t>(maxBackupFileTotalSizes_), nullptr);
}

void YxZippedDailyRollingFileAppender::removeOldLogFiles()
{
    if (maxBackupFileAge_ < 1 && maxBackupFileTotalSizes_ < 1)
        return;
    archiveBackups(YxString(), true);
}
