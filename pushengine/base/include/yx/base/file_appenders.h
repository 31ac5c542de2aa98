// The appenders that write lines: the common base (threshold, header, base-information
// lines), the file appender (size limit, UTF-8 byte-order mark), the daily rolling file
// appender (roll-over by day and size, backup names, ageing of old backups) and the variant
// that moves rolled files into the zipped log archive.
#pragma once

#include <vector>

#include "yx/base/abstract_file.h"
#include "yx/base/appender.h"
#include "yx/base/layout.h"

class YxZippedLogs;

class YxBasicAppender : public YxAppender, public YxBaseLogInfoLogger {
public:
    YxBasicAppender() = default;
    ~YxBasicAppender() override;

    bool applyConfiguration(YxConfigurationProvider* element) override;
    const char16_t* getName() override { return name_.c_str(); }
    void setName(const char16_t* name) { name_ = name; }
    YxLayout* getLayout() override { return layout_; }
    // Takes over the layout and releases the previous one.
    bool setLayout(YxLayout* layout) override;
    void logEvent(const YxLogEvent& event) override;
    // Null, and no change, when the provider is registered already.
    YxBaseLogInfoProvider* addBaseLogInfoProvider(YxBaseLogInfoProvider* provider) override;
    bool removeBaseLogInfoProvider(YxBaseLogInfoProvider* provider) override;
    // True when the parameter was one of this class's.
    virtual bool processConfigurationParameter(YxConfigurationProvider* param);

protected:
    bool isBelowThreshold(const YxLogEvent& event) const { return thresholdSet_ && event.getLevel() > threshold_; }
    // The layout's footer, when a header went to this file.
    void printFooter();

    YxWideString name_;
    YxLayout* layout_ = nullptr;
    YxLogLevel threshold_ = yx::log::kNotSet;
    bool thresholdSet_ = false;
    bool headerPrinted_ = false;
    bool inProvider_ = false;
    YxDynamicArray<YxBaseLogInfoProvider> providers_;
    YxDynamicArray<char> pending_;
};

class YxFileAppender : public YxBasicAppender {
public:
    static constexpr int32_t kDefaultMaxFileSize = 0x80000;

    ~YxFileAppender() override;

    bool processConfigurationParameter(YxConfigurationProvider* param) override;
    virtual const char16_t* getFile() { return path_.c_str(); }
    virtual bool setFile(const char16_t* path);
    virtual bool getAppend() { return append_; }
    virtual void setAppend(bool append) { append_ = append; }
    virtual int32_t getMaxFileSize() { return maxFileSize_; }
    virtual void setMaxFileSize(int32_t bytes);
    virtual bool isMaxFileSizeExceeded();
    // Deletes the log file: the next line starts a new one.
    virtual void maxFileSizeExceeded();
    virtual YxAbstractFile* createFileObject() = 0;
    virtual const char* getLineSeparator() = 0;
    void printLine(const char* line) override;

protected:
    // Opens the file object: in append mode at its end, else emptied. False (and no file
    // object) when it cannot be opened.
    bool openFile(bool append);
    void closeFile();
    void resetCounters() { sizeAtOpen_ = writtenSinceOpen_ = -1; }

    YxAbstractFile* file_ = nullptr;
    bool fileOpen_ = false;
    YxWideString path_;
    bool append_ = false;
    int32_t maxFileSize_ = kDefaultMaxFileSize;
    int32_t sizeAtOpen_ = -1;
    int32_t writtenSinceOpen_ = -1;
    bool empty_ = false;     // nothing written since the file was opened empty
    YxNarrowBuilder block_;  // one line and its end, written at once; kept from line to line
};

class YxDailyRollingFileAppender : public YxFileAppender {
public:
    YxDailyRollingFileAppender();

    void logEvent(const YxLogEvent& event) override;
    bool processConfigurationParameter(YxConfigurationProvider* param) override;
    // Renames the log after `date` (and its time when withTime), "(#2)" and on for a name
    // that is taken, and starts an empty log. A failed rename keeps the log as it was, open
    // for appending, and reports "File error".
    virtual YxResult rollOver(const YxDateTime& date, bool withTime, YxString* rolledName, bool removeOld);
    virtual void removeOldLogFiles();
    // New file objects the caller releases, in folder order.
    virtual void getBackedUpFiles(YxDynamicArray<YxAbstractFile>& files);
    virtual void getFindMask(YxString& mask);

    int32_t getMaxBackupFileAge() const { return maxBackupFileAge_; }
    void setMaxBackupFileAge(int32_t days);
    int32_t getMaxBackupFileTotalSizes() const { return maxBackupFileTotalSizes_; }
    void setMaxBackupFileTotalSizes(int32_t bytes);

protected:
    // Opens the log for the first event; false to drop the event. Sets rolled when the old
    // log was rolled over first.
    bool openForFirstEvent(bool& justOpened, bool& rolled, YxResult& rollResult);
    void reportRollOver(YxResult result, uint32_t threadId);
    // The backups beside the log, oldest first (their names carry their dates): new file
    // objects that removeBackups releases.
    std::vector<YxAbstractFile*> sortedBackups();
    // Deletes the backups older than maxAge days (none when maxAge < 0), then the oldest
    // while their sizes add up to more than maxTotal (none when maxTotal < 0).
    void removeBackups(std::vector<YxAbstractFile*> backups, int32_t maxAge, int64_t maxTotal);

    int32_t maxBackupFileAge_ = 3;
    int32_t maxBackupFileTotalSizes_ = 1048576;
    YxDateTime currentDate_;
};

class YxZippedDailyRollingFileAppender : public YxDailyRollingFileAppender {
public:
    YxResult rollOver(const YxDateTime& date, bool withTime, YxString* rolledName, bool removeOld) override;
    void removeOldLogFiles() override;
    // The log's path with its extension replaced by ".zip".
    YxString getZipName();
    void removeOldLogFiles(YxZippedLogs* archive);

private:
    // Moves every backup beside the log into the archive and applies its limits, then ages
    // what a failed move left loose as the archive's entries are aged. A backup the archive
    // already holds byte for byte (a move cut between the archive's close and the source's
    // removal) is deleted. The result is that of moving `rolled` (none: the archive's).
    YxResult archiveBackups(const YxString& rolled, bool removeOld);
};
