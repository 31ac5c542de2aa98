#include "yx/base/logger.h"
#include "yx/base/zip_package.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_logging.h"

namespace {

constexpr const char16_t* kLogDirectory = u"/Home/logs";
constexpr const char16_t* kLiveLog = u"/Home/logs/yx.log";

bool endsWith(const YxString& text, const YxString& end)
{
    return text.length() >= end.length() &&
           text.substring(text.length() - end.length(), end.length()).text() == end.text();
}

YxString packagePath(const YxString& directory)
{
    const YxDateTime now = YxDateTime::now(true);
    YxString path(directory.c_str(), static_cast<int32_t>(directory.length()));
    path.append(u"/send-logs");
    path.formatAppend(u" %.4d-%.2d-%.2d", now.getYear(), now.getMonth(), now.getDay());
    path.formatAppend(u" %.2d.%.2d.%.2d", now.getHour(), now.getMinute(), now.getSecond());
    path.append(u".zip");
    return path;
}

// The files of a folder to send: rolled logs and the log archive.
YxObjectList filesToSend(const YxString& directory, const YxString& archiveName)
{
    YxObjectList taken;
    YxAbstractFile* folder = YxAbstractFile::instantiate(directory);
    if (!folder)
        return taken;
    for (YxAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
        const YxString path = child->getFullFileName();
        child->release();
        if ((endsWith(path, YxString(u".log")) && !endsWith(path, YxString(kLiveLog))) || endsWith(path, archiveName))
            taken.add(path);
    }
    folder->release();
    return taken;
}

// Adds every file until one fails; false when the package is not whole.
bool pack(const YxString& package, const YxObjectList& files)
{
    HZIP zip = CreateZipZ(package.c_str(), nullptr);
    if (!zip)
        return false;
    ZRESULT r = ZR_OK;
    for (uint32_t i = 0; i < files.getSize() && r == ZR_OK; ++i) {
        const YxString path(files.getAt(i));
        if (!endsWith(path, YxString(u".log")) && !endsWith(path, YxString(u".zip")))
            continue;
        const uint32_t slash = path.findLast(u'/');
        const YxString name = path.substring(slash + 1, path.length() - slash - 1);
        r = ZipAdd(zip, name.c_str(), path.c_str());
    }
    const ZRESULT closed = CloseZipZ(zip);
    return r == ZR_OK && closed == ZR_OK;
}

}  // namespace

YxObjectList YxQXVLogFiles::getLogDirectories()
{
    YxObjectList directories;
    directories.add(YxString(kLogDirectory));
    return directories;
}

YxObjectList YxQXVLogFiles::getLogFilePaths(YxResult* result)
{
    if (result)
        *result = yx::kOk;
    YxString archiveName(u"yx.zip");
    if (YxQXVDailyRollingFileAppender* appender = YxQXVLogging::getFileAppender()) {
        appender->flush();
        appender->rollOverBeforeSendLogs();
        archiveName = appender->getRolledZipPackageName();
    }
    YxObjectList packages;
    const YxObjectList directories = getLogDirectories();
    for (uint32_t d = 0; d < directories.getSize(); ++d) {
        const YxString directory(directories.getAt(d));
        const YxObjectList files = filesToSend(directory, archiveName);
        if (files.isEmpty())
            continue;
        const YxString package = packagePath(directory);
        if (pack(package, files)) {
            packages.add(package);
            continue;
        }
        if (result)
            *result = yx::kFailed;
        if (YxAbstractFile* partial = YxAbstractFile::instantiate(package)) {
            if (partial->exists())
                partial->deleteFile();
            partial->release();
        }
    }
    return packages;
}
