#include "music/util/log.h"

#include <cstdarg>
#include <cstdio>

#include "kwd/log.h"

int g_iSystemDebugLevel = 7;
bool g_bShowDetailLogInfo = false;

namespace {

constexpr int kLevelMasks[] = {5, 13, 1, 2, 4, 8, 15};

// Hands a finished line to the platform as data, so that a "%" in it (URL-encoded texts
// carry many) is printed as it stands.
void Emit(const char* tag, int line, const char* text) { __App_info(tag, line, "%s", text); }

}  // namespace

int __GetLogType(int level)
{
    if (level < 1 || level > 7) {
        return 0;
    }
    return kLevelMasks[level - 1];
}

const char* __GetLogTypeString(int type)
{
    switch (type) {
        case LOGTYPE_ERROR: return "Error";
        case LOGTYPE_DEBUG: return "Debug";
        case LOGTYPE_INFO: return "Info";
        case LOGTYPE_DETAIL: return "Detail";
        default: return "Unknown";
    }
}

void SetShowLogDetailInfo(bool on) { g_bShowDetailLogInfo = on; }

void __LogFunc(LogType type, const char* className, const char* sourceFile, const char* functionName, int line,
               const char* format, ...)
{
    if (g_iSystemDebugLevel == 0 || (__GetLogType(g_iSystemDebugLevel) & type) == 0) {
        return;
    }
    char tag[128];
    std::snprintf(tag, sizeof tag, "%s::%s", className, functionName);
    const char* typeText = __GetLogTypeString(type);

    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    char text[512];
    if (g_bShowDetailLogInfo) {
        std::snprintf(text, sizeof text, "##### [%s] File: %s,  %s::%s (%d line)", typeText, sourceFile, className,
                      functionName, line);
        Emit(tag, line, text);
        std::snprintf(text, sizeof text, "##### Log: %s", message);
    } else {
        std::snprintf(text, sizeof text, "##### [%s] %s", typeText, message);
    }
    Emit(tag, line, text);
}
