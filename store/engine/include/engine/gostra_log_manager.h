#pragma once

#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>

#include "kwd/base/object.h"
#include "kwd/io/file.h"
#include "protocol/gostra_protocol_types.h"

// The store's own log file, kept when the debug mode is 3 or more: lines gather in a large
// buffer that is appended to /Home/GostraLog/LogFile_YYYYMMDD_HHMMSS.txt whenever it fills
// and at the end. Lines come from the UI thread and the network worker; one lock keeps each
// line and each write whole.
class CGostraLogManager : public Kwd::Base::Object {
public:
    static constexpr std::size_t kBufferThreshold = 307200;  // characters
    static constexpr const char* kDirectory = "/Home/GostraLog/";

    CGostraLogManager() = default;
    ~CGostraLogManager() override;

    void StartLogManager();
    result CreateLogDirectoryAndFile();
    void WriteLog(const char* signature, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void WriteLogV(const char* signature, int line, const char* format, va_list args);
    void EndLogManager();

    // The name of the caller in a compiler's pretty function signature: the text between the
    // last blank before the first "(" and that "("; empty when there is none.
    static std::string FunctionName(const char* signature);

private:
    result SaveIntoBuffer(const char* signature, int line, const char* format, va_list args);
    bool IsOverBuffer() const { return buffer_.size() >= kBufferThreshold; }
    result SaveIntoFile();

    std::mutex lock_;
    std::unique_ptr<Kwd::Io::File> logFile_;
    std::string buffer_;  // UTF-8: a character of the threshold is a byte here
};
