#include "kwd/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "kwd/host/log_sink.h"
#include "utf8_locale.h"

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

// The message is formatted in the UTF-8 locale: "%s" and the format pass their bytes as they
// are, and "%ls" and "%S" turn wide strings into UTF-8.
std::string FormatMessage(const char* format, va_list args)
{
    Kwd::Text::InUtf8Locale utf8;
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        return format;  // what cannot be formatted is logged as it stands
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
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
