#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "yx/base/error_string.h"
#include "yx/base/file_appenders.h"
#include "yx/base/file_results.h"
#include "yx/base/hash.h"
#include "yx/base/string_utils.h"
#include "yx/base/timezone.h"
#include "appender_params.h"

namespace {

using yx::appender::named;

bool onAnotherDay(const YxDateTime& a, const YxDateTime& b) { return a.CompareDateTo(b) != 0; }

// "yx" and ".log" of "yx.log"; no dot, no extension.
std::pair<YxString, YxString> splitExtension(const YxString& name)
{
    const uint32_t dot = name.findLast(u'.');
    if (dot == yx::kNpos)
        return {name, YxString()};
    return {name.substring(0, dot), name.substring(dot, name.length() - dot)};
}

// The file name of a path, without its folder.
YxString fileNameOf(const YxWideString& path)
{
    const YxString whole(path.c_str(), static_cast<int32_t>(path.length()));
    const uint32_t slash = whole.findLast(u'/');
    return slash == yx::kNpos ? whole : whole.substring(slash + 1, whole.length() - slash - 1);
}

// The date and time a backup's name carries after the log's base name, or its creation
// time when the name has none; in milliseconds, with nothing allocated but its texts.
int64_t backupDate(YxAbstractFile* backup, uint32_t baseLength)
{
    const YxString name = backup->getFileName();
    const YxString stamp =
        splitExtension(name.length() > baseLength + 1 ? name.substring(baseLength + 1, name.length() - baseLength - 1)
                                                      : YxString())
            .first;
    const char16_t* text = stamp.c_str();
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (stamp.length() > 8) {
        year = qxv_wtoi(text);
        month = qxv_wtoi(text + 5);
        day = qxv_wtoi(text + 8);
        if (stamp.length() > 15 && year && month && day) {
            hour = qxv_wtoi(text + 11);
            minute = qxv_wtoi(text + 14);
        }
    }
    if (!year || !month || !day) {
        YxDateTime created(int64_t{0});
        backup->getFileTime(&created, nullptr, nullptr);
        created = yx::wallClockTime(created);
        if (created.isNull())
            return 0;  // memory ran out: aged as the oldest, as a nameless file of 1970 would be
        year = created.getYear();
        month = created.getMonth();
        day = created.getDay();
        hour = created.getHour();
        minute = created.getMinute();
    }
    YxDateTimeData date(int64_t{0});
    date.setDate(year, month, day, hour, minute, 0, 0);
    return date.value;
}

}  // namespace

YxDailyRollingFileAppender::YxDailyRollingFileAppender() : currentDate_(YxDateTime::now(true)) {}

bool YxDailyRollingFileAppender::processConfigurationParameter(YxConfigurationProvider* param)
{
    if (YxFileAppender::processConfigurationParameter(param))
        return true;
    if (!param->getAttribute(u"value"))
        return false;
    if (named(param, u"MaxBackupFileAge"))
        setMaxBackupFileAge(param->getIntegerAttribute(u"value"));
    else if (named(param, u"MaxBackupFileTotalSizes"))
        setMaxBackupFileTotalSizes(param->getIntegerAttribute(u"value"));
    else
        return false;
    return true;
}

void YxDailyRollingFileAppender::setMaxBackupFileAge(int32_t days)
{
    maxBackupFileAge_ = days;
    removeOldLogFiles();
}

void YxDailyRollingFileAppender::setMaxBackupFileTotalSizes(int32_t bytes)
{
    maxBackupFileTotalSizes_ = bytes;
    removeOldLogFiles();
}

bool YxDailyRollingFileAppender::openForFirstEvent(bool& justOpened, bool& rolled, YxResult& rollResult)
{
    if (!file_)
        file_ = createFileObject();
    if (!file_)
        return false;
    const bool existed = file_->exists();
    YxDateTime modified(int64_t{0});
    if (existed && file_->getFileTime(nullptr, &modified, nullptr))
        modified = yx::wallClockTime(modified);
    // Without a time (memory ran out) an appended log is not rolled; an emptied one is
    // rolled, and its roll fails and keeps it.
    const bool dated = !modified.isNull() && !currentDate_.isNull();
    if (existed && (!append_ || (dated && modified.getMillisValue() < currentDate_.getMillisValue() &&
                                 onAnotherDay(modified, currentDate_)))) {
        rollResult = rollOver(modified, !append_, nullptr, true);
        rolled = true;
    }
    // A log that could not be rolled is kept and appended to, never emptied.
    const bool append = append_ || (rolled && yx::failed(rollResult));
    if (!file_ || !openFile(append))
        return false;
    justOpened = !(existed && !rolled);
    const YxDateTime now = YxDateTime::now(true);
    if (!now.isNull())
        currentDate_ = now;
    return true;
}

void YxDailyRollingFileAppender::reportRollOver(YxResult result, uint32_t threadId)
{
    YxNarrowString message;
    if (yx::failed(result)) {
        message = "Rolling the previous log file failed . Error: ";
        message += getYxErrorString(result);
    } else {
        message = "The previous log file was successfully rolled.";
    }
    YxBasicAppender::logEvent(YxLogEvent(yx::log::kInfo, "fileappender", message.c_str(), threadId));
}

void YxDailyRollingFileAppender::logEvent(const YxLogEvent& event)
{
    if (isBelowThreshold(event))
        return;
    bool justOpened = false, rolled = false;
    YxResult rollResult = yx::kOk;
    if (!headerPrinted_ && !fileOpen_ && !openForFirstEvent(justOpened, rolled, rollResult))
        return;
    const YxDateTime& now = event.getTimestamp();  // read once: the platform's clock is costly
    // An event without a time (memory ran out) rolls nothing: the next one looks again.
    if (!justOpened && !now.isNull() && currentDate_.isNull()) {
        currentDate_ = now;
    } else if (!justOpened && !now.isNull()) {
        if (now.getMillisValue() > currentDate_.getMillisValue() && onAnotherDay(now, currentDate_)) {
            const YxDateTime remembered = currentDate_;
            currentDate_ = now;
            rollResult = rollOver(remembered, false, nullptr, true);
            rolled = true;
        } else if (isMaxFileSizeExceeded()) {
            rollResult = rollOver(now, true, nullptr, true);
            rolled = true;
        }
    }
    if (rolled)
        reportRollOver(rollResult, event.getThreadId());
    YxBasicAppender::logEvent(event);
}

YxResult YxDailyRollingFileAppender::rollOver(const YxDateTime& date, bool withTime, YxString* rolledName,
                                              bool removeOld)
{
    if (!file_)
        return yx::kInvalidState;
    if (date.isNull())
        return yx::kOutOfMemory;  // no name for the backup: the log stays as it is
    const bool headerWasPrinted = headerPrinted_;
    file_->close();
    fileOpen_ = false;
    headerPrinted_ = false;
    auto [base, extension] = splitExtension(file_->getFileName());
    base.formatAppend(u" %.4d-%.2d-%.2d", date.getYear(), date.getMonth(), date.getDay());
    if (withTime)
        base.formatAppend(u" %.2d.%.2d.%.2d", date.getHour(), date.getMinute(), date.getSecond());
    YxAbstractFile* folder = file_->getParentFolder();
    YxAbstractFile* target = nullptr;
    for (int32_t n = 1; folder; ++n) {
        YxString candidate(base.c_str(), static_cast<int32_t>(base.length()));
        if (n > 1)
            candidate.formatAppend(u" (#%d)", n);
        candidate.append(extension);
        target = folder->getChild(candidate);
        if (!target || !target->exists())
            break;
        target->release();
        target = nullptr;
    }
    if (folder)
        folder->release();
    const YxResult renamed =
        target ? file_->rename(file_->getFullFileName(), target->getFullFileName()) : yx::kFileError;
    if (yx::failed(renamed)) {
        // The log stays whole and in use: lines keep going to its end.
        if (target)
            target->release();
        headerPrinted_ = headerWasPrinted;
        resetCounters();
        openFile(true);
        return yx::kFileError;
    }
    if (rolledName)
        rolledName->assign(target->getFullFileName());
    target->release();
    file_->release();
    file_ = createFileObject();
    if (!file_)
        return yx::kFileError;
    resetCounters();
    if (removeOld)
        removeOldLogFiles();
    return openFile(false) ? yx::kOk : yx::kFileError;
}

// Both work from the log's path, so that backups are found before the log is first opened.
void YxDailyRollingFileAppender::getFindMask(YxString& mask)
{
    const auto [base, extension] = splitExtension(fileNameOf(path_));
    mask.assign(base);
    mask.append(u" *");
    mask.append(extension);
    mask.toUpperCase();
}

void YxDailyRollingFileAppender::getBackedUpFiles(YxDynamicArray<YxAbstractFile>& files)
{
    if (path_.length() == 0)
        return;
    YxString mask;
    getFindMask(mask);
    YxAbstractFile* log = YxAbstractFile::instantiate(YxString(path_.c_str(), static_cast<int32_t>(path_.length())));
    YxAbstractFile* folder = log ? log->getParentFolder() : nullptr;
    if (log)
        log->release();
    if (!folder)
        return;
    for (YxAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
        YxString name = child->getFileName();
        name.toUpperCase();
        if (!child->isDirectory() && YxpatternMatches(mask.c_str(), name.c_str()) && files.add(child))
            continue;
        child->release();
    }
    folder->release();
}

std::vector<YxAbstractFile*> YxDailyRollingFileAppender::sortedBackups()
{
    YxDynamicArray<YxAbstractFile> found;
    getBackedUpFiles(found);
    std::vector<std::pair<std::u16string, YxAbstractFile*>> named;
    for (int32_t i = 0; i < found.size(); ++i) {
        YxString name = found.get(i)->getFileName();
        name.toUpperCase();
        named.emplace_back(std::u16string(name.c_str(), name.length()), found.get(i));
    }
    std::sort(named.begin(), named.end());
    std::vector<YxAbstractFile*> backups;
    for (auto& entry : named)
        backups.push_back(entry.second);
    return backups;
}

void YxDailyRollingFileAppender::removeBackups(std::vector<YxAbstractFile*> backups, int32_t maxAge, int64_t maxTotal)
{
    const uint32_t baseLength = splitExtension(fileNameOf(path_)).first.length();
    std::vector<YxAbstractFile*> kept;
    const YxDateTime now = YxDateTime::now(true);
    for (YxAbstractFile* backup : backups) {
        // Without a time, nothing is aged.
        const bool old = maxAge >= 0 && !now.isNull() &&
                         (now.getMillisValue() - backupDate(backup, baseLength)) / 60000 >= int64_t{maxAge} * 1440;
        if (old && backup->deleteFile())
            backup->release();
        else
            kept.push_back(backup);
    }
    if (maxTotal >= 0) {
        int64_t total = 0;
        for (YxAbstractFile* backup : kept)
            total += std::max(0, backup->getSize());
        for (auto it = kept.begin(); total > maxTotal && it != kept.end(); ++it) {
            total -= std::max(0, (*it)->getSize());
            (*it)->deleteFile();
        }
    }
    for (YxAbstractFile* backup : kept)
        backup->release();
}

void YxDailyRollingFileAppender::removeOldLogFiles()
{
    if (file_)
        removeBackups(sortedBackups(), maxBackupFileAge_, maxBackupFileTotalSizes_);
}
