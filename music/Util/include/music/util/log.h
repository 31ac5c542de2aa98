#pragma once

// The music app's one log call: lines are filtered by the debug level and a category bit,
// shaped into one layout and handed to the platform's information log.

enum LogType : int {
    LOGTYPE_ERROR = 1,
    LOGTYPE_DEBUG = 2,
    LOGTYPE_INFO = 4,
    LOGTYPE_DETAIL = 8,
};

// 7 logs every category; 0 none; -1 makes the application read the platform's setting.
extern int g_iSystemDebugLevel;
extern bool g_bShowDetailLogInfo;

void __LogFunc(LogType type, const char* className, const char* sourceFile, const char* functionName, int line,
               const char* format, ...) __attribute__((format(printf, 6, 7)));
int __GetLogType(int level);
const char* __GetLogTypeString(int type);
void SetShowLogDetailInfo(bool on);

#define MUSIC_LOG(type, className, ...) __LogFunc((type), (className), __FILE__, __func__, __LINE__, __VA_ARGS__)
