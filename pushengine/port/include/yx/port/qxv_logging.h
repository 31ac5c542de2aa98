// The engine's logging on the phone: the main log file /Home/logs/yx.log (rolled daily and
// by size, rolled files zipped into yx.zip when asked), a copy of every line in the
// platform's information log, and the root level from the platform's runtime value.
#pragma once

#include "yx/base/file_appenders.h"
#include "yx/port/qxv_file.h"

// A platform file that gathers the pieces of one line before it writes them.
class YxQXVLoggingFile : public YxQXVFile {
public:
    YxQXVLoggingFile(const YxString& path, uint32_t bufferSize);
    ~YxQXVLoggingFile() override;

    void close() override;
    int32_t write(const void* data, int32_t length) override;
    YxResult flush() override;
    // Non-zero when a buffer of that size exists afterwards.
    int32_t setBufferSize(uint32_t bytes);
    bool hasBufferedData() const { return used_ > 0; }
    // Hands what the buffer holds to the platform file, without asking for it to be put on
    // storage (flush does that); false when the platform refused it (the bytes stay).
    bool writePending();

private:
    uint8_t* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t used_ = 0;
};

class YxQXVDailyRollingFileAppender : public YxZippedDailyRollingFileAppender {
public:
    static constexpr const char16_t* kLogFile = u"/Home/logs/yx.log";
    static constexpr const char* kPattern = "%d{MM-dd-yyyy HH:mm:ss:SSS} [%10.10p] [%12.12c] %m";

    YxQXVDailyRollingFileAppender(uint32_t bufferSize, bool zipLogs);

    void setMaxFileSize(int32_t bytes) override;
    YxAbstractFile* createFileObject() override;
    const char* getLineSeparator() override { return "\r\n"; }
    // Each line reaches the platform file at once: a crash of the engine loses none. It is
    // put on storage at each roll, at close and by flush(), not at every line: the storage
    // flush costs a hundred times the line.
    void printLine(const char* line) override;
    YxResult rollOver(const YxDateTime& date, bool withTime, YxString* rolledName, bool removeOld) override;
    void removeOldLogFiles() override;
    // Rolls the current day's lines over so that they are sent with the rest.
    virtual YxResult rollOverBeforeSendLogs();

    void setLogBufferSize(uint32_t bytes);
    void flush();
    YxString getRolledZipPackageName() { return getZipName(); }

private:
    YxQXVLoggingFile* loggingFile() { return static_cast<YxQXVLoggingFile*>(file_); }

    uint32_t bufferSize_;
    bool zipLogs_;
};

// Every line to the platform's information log.
class YxQXVSysLogAppender : public YxBasicAppender {
public:
    YxQXVSysLogAppender();
    void printLine(const char* line) override;
};

class YxQXVLogging {
public:
    // Attaches the two appenders to the root and sets its level from the platform's
    // "LevelofDebugging4Kwd"; returns 0.
    static int32_t createLogger(uint32_t bufferSize, bool zipLogs);
    static void destroyLogger();
    // The root's "FileAppender", or null without a root or that appender.
    static YxQXVDailyRollingFileAppender* getFileAppender();
    // Its buffered lines written to the log file, when it is there.
    static void flushFileAppender();
};
