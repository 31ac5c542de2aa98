#pragma once

#include "kwd/log.h"

// One diagnostic, written to the platform log and, when file logging is on, to the store's
// own log file with the same signature, line, format and arguments. The format is checked
// against its arguments by the compiler in both places.
void GostraLogToFile(const char* signature, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

#define GostraLog(...)                                               \
    do {                                                             \
        AppLog(__VA_ARGS__);                                         \
        GostraLogToFile(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__); \
    } while (0)
