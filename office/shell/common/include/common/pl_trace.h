// The porting API's trace output and the adapters' trace facility. Lines are formatted and
// handed to the platform's trace channel, which this build keeps silent (a host program may
// catch them through porting::SetTraceSink).
#pragma once

#include <cstdarg>
#include <cstdint>

using tqResult = uint32_t;

extern "C" {
tqResult pl_ITrace_OutputString(const char* text);
// Formats into 1,024 bytes: a longer message is cut, never written past the buffer. A format
// storing through its argument ("%n") is refused, as XTRACE refuses it: nothing is traced.
tqResult pl_ITrace_VPrintF(const char* format, va_list arguments);
// Appends the text to "hom:///trace.txt"; a null text does nothing. The file family's answer.
tqResult pl_ITrace_OutputString_File(const char* text);

void XTRACE_Initialize(uint32_t modules, uint32_t groups, uint32_t levels, const char* path);
void XTRACE_Finalize();
int XTRACE_RegFile(uint32_t module, uint32_t group, const char* name);
void XTRACE_FlushBuffer();
void XTRACE(uint32_t module, uint32_t group, uint32_t level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void XTRACEV(uint32_t module, uint32_t group, uint32_t level, const char* format, va_list arguments);
void XTRACE_Line(uint32_t module, uint32_t group, uint32_t level, const char* file, const char* function, int line,
                 const char* text);
uint32_t XTRACE_GetMS();
}
