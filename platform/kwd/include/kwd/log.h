#pragma once

// The platform's log: each line carries the calling function's signature and source line and
// a printf-style message. "%S" and "%ls" take wide strings (String::GetPointer). Lines go to
// the sink the host installs (kwd/host/log_sink.h), standard error by default.

void __App_info(const char* function, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void __App_debug(const char* function, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void __App_exception(const char* function, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

#define AppLog(...) __App_info(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define AppLogDebug(...) __App_debug(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define AppLogException(...) __App_exception(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
