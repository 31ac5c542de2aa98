#pragma once

#include <functional>
#include <string>

// Where the platform's log lines go: the host (apphost, kwdhost) chooses; apps never call this.
namespace Kwd::Host {

enum class LogLevel { Debug, Info, Exception };

struct LogLine {
    LogLevel level;
    std::string function;
    int line;
    std::string text;  // UTF-8
};

using LogSink = std::function<void(const LogLine&)>;

// Installs a sink and returns the one it replaces; an empty sink restores standard error.
LogSink SetLogSink(LogSink sink);

// Hands one line to the sink; the platform's own layers log through it too.
void Emit(const LogLine& line);

}  // namespace Kwd::Host
