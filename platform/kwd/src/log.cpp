#include "kwd/log.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "kwd/host/log_sink.h"
#include "text_codec.h"

namespace Kwd::Host {

namespace {

std::mutex sinkMutex;
LogSink currentSink;

const char* LevelName(LogLevel level)
{
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void WriteToStandardError(const LogLine& line)
{
    std::fprintf(stderr, "[%s] %s:%d %s\n", LevelName(line.level), line.function.c_str(), line.line, line.text.c_str());
}

}  // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    LogSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

void Emit(const LogLine& line)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (currentSink) {
        currentSink(line);
    } else {
        WriteToStandardError(line);
    }
}

}  // namespace Kwd::Host

namespace {

// Formatting through the wide printf lets "%S" and "%ls" take the platform's wide strings
// whatever the C locale; the text is then carried as UTF-8.
std::string FormatMessage(const char* format, va_list args)
{
    std::wstring wideFormat;
    for (const char* p = format; *p != '\0'; ++p) {
        wideFormat.push_back(static_cast<unsigned char>(*p));
    }
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int written = std::vswprintf(buffer.data(), buffer.size(), wideFormat.c_str(), copy);
        va_end(copy);
        if (written >= 0) {
            return Kwd::Text::WideToUtf8(std::wstring(buffer.data(), static_cast<std::size_t>(written)));
        }
        if (buffer.size() >= (1u << 20)) {
            return format;
        }
        buffer.resize(buffer.size() * 4);
    }
}

void Log(Kwd::Host::LogLevel level, const char* function, int line, const char* format, va_list args)
{
    Kwd::Host::Emit({level, function ? function : "", line, FormatMessage(format, args)});
}

}  // namespace

void __App_info(const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log(Kwd::Host::LogLevel::Info, function, line, format, args);
    va_end(args);
}

void __App_debug(const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log(Kwd::Host::LogLevel::Debug, function, line, format, args);
    va_end(args);
}

void __App_exception(const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log(Kwd::Host::LogLevel::Exception, function, line, format, args);
    va_end(args);
}
