#include "framework/proxy_pal.h"

#include <cstring>

#include "common/pl_timer.h"
#include "framework/middlewareComponent.h"
#include "framework/sensed_touch.h"
#include "framework/tqCQuorlinFramework.h"

namespace {

efIMiddleware* Table()
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    return framework != nullptr ? static_cast<efIMiddleware*>(framework->GetMiddlewareFunctions()) : nullptr;
}

unsigned char Fold(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDA)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c;
}

}  // namespace

extern "C" {

int proxy_pal_IStd_SPrintF(char* buffer, const char* format, ...)
{
    efIMiddleware* table = Table();
    if (table == nullptr) {
        return -1;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = table->SprintF(buffer, format, arguments);
    va_end(arguments);
    return written;
}

uint32_t proxy_pal_ITrace_OutputStringEx(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t result = Table()->OutputStringEx(format, arguments);
    va_end(arguments);
    return result;
}

uint32_t proxy_pal_IProfile_OutputItemEx(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t result = Table()->OutputProfileEx(format, arguments);
    va_end(arguments);
    return result;
}

double proxy_pal_IStd_Strtod(const char* text, char** end) { return Table()->Strtod(text, end); }
int proxy_pal_IStd_Rand() { return Table()->Rand(); }
void proxy_pal_IStd_SRand(unsigned seed) { Table()->SRand(seed); }
int proxy_pal_IStd_Abs(int value) { return Table()->Abs(value); }
double proxy_pal_IStd_Ceil(double x) { return Table()->Ceil(x); }
double proxy_pal_IStd_Floor(double x) { return Table()->Floor(x); }
double proxy_pal_IStd_Sqrt(double x) { return Table()->Sqrt(x); }
double proxy_pal_IStd_Pow(double x, double y) { return Table()->Pow(x, y); }
double proxy_pal_IStd_Sin(double x) { return Table()->Sin(x); }
double proxy_pal_IStd_Cos(double x) { return Table()->Cos(x); }
double proxy_pal_IStd_Tan(double x) { return Table()->Tan(x); }
double proxy_pal_IStd_Fmod(double x, double y) { return Table()->Fmod(x, y); }
double proxy_pal_IStd_Fabs(double x) { return Table()->Fabs(x); }
double proxy_pal_IStd_Acos(double x) { return Table()->Acos(x); }
double proxy_pal_IStd_Asin(double x) { return Table()->Asin(x); }
double proxy_pal_IStd_Atan(double x) { return Table()->Atan(x); }
double proxy_pal_IStd_Atan2(double a, double b) { return Table()->Atan2(a, b); }
double proxy_pal_IStd_Exp(double x) { return Table()->Exp(x); }
double proxy_pal_IStd_Log(double x) { return Table()->Log(x); }
uint32_t proxy_pal_ITime_MkTime(const PAL_TIME* record, uint32_t* seconds) { return Table()->MkTime(record, seconds); }
uint32_t proxy_pal_ITime_GmTime(uint32_t seconds, PAL_TIME* record) { return Table()->GmTime(seconds, record); }
uint32_t proxy_pal_ITime_LocalTime(uint32_t seconds, PAL_TIME* record) { return Table()->LocalTime(seconds, record); }
uint32_t proxy_pal_ITime_Time(uint32_t* seconds) { return Table()->Time(seconds); }
size_t proxy_pal_ITime_Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record)
{
    return Table()->Strftime(buffer, size, format, record);
}

int proxy_pal_IStd_AtoI(const char* text) { return Table()->AtoI(text); }
float proxy_pal_IStd_AtoF(const char* text) { return Table()->AtoF(text); }
int32_t proxy_pal_IStd_AtoFxF(const char* text) { return Table()->AtoFxF(text); }
char* proxy_pal_IStd_ItoA(int32_t value, char* buffer, int radix) { return Table()->ItoA(value, buffer, radix); }

int proxy_pal_IClipBoard_IsData() { return Table()->IsClipBoardData(); }
uint16_t* proxy_pal_IClipBoard_GetDataString(int32_t* length) { return Table()->GetClipBoardDataString(length); }
void* proxy_pal_IClipBoard_GetData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force)
{
    return Table()->GetClipBoardData(callerId, type, length, force);
}
int proxy_pal_IClipBoard_SetData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters,
                                 const void* data, int32_t size)
{
    return Table()->SetClipBoardData(callerId, type, text, characters, data, size);
}
void proxy_pal_IClipBoard_ReleaseData(void* data) { Table()->ReleaseClipBoardData(data); }
void proxy_pal_IClipBoard_ClearData() { Table()->ClearClipBoardData(); }
int proxy_pal_ISetClipBoardHtmlRoot(uint32_t callerId, const char* path, int32_t length)
{
    return Table()->SetClipBoardHtmlRoot(callerId, path, length);
}
int proxy_pal_IGetClpBoardHtmlRoot(uint32_t callerId, char* path)
{
    return Table()->GetClpBoardHtmlRoot(callerId, path);
}
const char* proxy_pal_IGetClipBoardRootPath() { return Table()->GetClipBoardRootPath(); }
int proxy_pal_IClipBoardMakeDir(const char* name) { return Table()->ClipBoardMakeDir(name); }
int proxy_pal_IClipBoardMakeSubDir(const char* name, const char* sub)
{
    return Table()->ClipBoardMakeSubDir(name, sub);
}
int proxy_pal_IClipBoardRemoveDir(const char* name) { return Table()->ClipBoardRemoveDir(name); }
int proxy_pal_IClipBoardRemoveSubDir(const char* name, const char* sub)
{
    return Table()->ClipBoardRemoveSubDir(name, sub);
}

void proxy_pal_IStd_Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    Table()->Qsort(base, count, size, compare);
}

void* proxy_pal_IStd_BSearch(const void* key, const void* base, size_t count, size_t size,
                             int (*compare)(const void*, const void*))
{
    return Table()->BSearch(key, base, count, size, compare);
}

int proxy_pal_IStd_Isspace(int c) { return Table()->Isspace(c); }
int proxy_pal_IStd_Isxdigit(int c) { return Table()->Isxdigit(c); }
int proxy_pal_IStd_Tolower(int c) { return Table()->Tolower(c); }
int proxy_pal_IStd_Isalpha(int c) { return Table()->Isalpha(c); }
int proxy_pal_IStd_Isprint(int c) { return Table()->Isprint(c); }
char* proxy_pal_IStd_Strlwr(char* text) { return Table()->Strlwr(text); }

uint32_t proxy_pal_ITime_MilliTime(uint32_t* milliseconds)
{
    efIMiddleware* table = Table();
    return table != nullptr ? table->MilliTime(milliseconds) : pl_ITime_MilliTime(milliseconds);
}

bool proxy_pal_ITime_TouchTime(uint32_t* milliseconds)
{
    efIMiddleware* table = Table();
    return table != nullptr ? table->TouchTime(milliseconds) : framework::SensedTouchTime(milliseconds);
}

int proxy_pal_IStd_Isdigit(int c) { return c >= '0' && c <= '9'; }

int proxy_pal_IStd_StrICmp(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const int difference = Fold(*x) - Fold(*y);
        if (difference != 0 || *x == 0) {
            return difference;
        }
    }
}

void* Proxy_pal_IStd_MemCpy(void* destination, const void* source, size_t count)
{
    if (destination == nullptr || source == nullptr || count == 0) {
        return nullptr;
    }
    return std::memcpy(destination, source, count);
}

void Proxy_pal_IStd_MemSet(void* destination, int byte, size_t count)
{
    if (destination != nullptr && count > 0) {
        std::memset(destination, byte, count);
    }
}

size_t proxy_pal_wstrlen(const uint16_t* text)
{
    size_t n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    return n;
}

uint16_t* proxy_pal_wstrcpy(uint16_t* destination, const uint16_t* source)
{
    std::memcpy(destination, source, (proxy_pal_wstrlen(source) + 1) * sizeof(uint16_t));
    return destination;
}

uint16_t* proxy_pal_wstrcat(uint16_t* destination, const uint16_t* source)
{
    proxy_pal_wstrcpy(destination + proxy_pal_wstrlen(destination), source);
    return destination;
}

uint16_t* proxy_pal_wstrncpy(uint16_t* destination, const uint16_t* source, size_t count)
{
    size_t k = 0;
    for (; k < count && source[k] != 0; ++k) {
        destination[k] = source[k];
    }
    for (; k < count; ++k) {
        destination[k] = 0;
    }
    return destination;
}

int proxy_pal_wstrncmp(const uint16_t* a, const uint16_t* b, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        if (a[k] != b[k] || a[k] == 0) {
            return static_cast<int>(a[k]) - static_cast<int>(b[k]);
        }
    }
    return 0;
}

unsigned proxy_pal_wstricmp(const uint16_t* a, const uint16_t* b)
{
    auto fold = [](uint16_t u) { return u >= 'A' && u <= 'Z' ? static_cast<uint16_t>(u + 0x20) : u; };
    for (;; ++a, ++b) {
        const uint16_t x = fold(*a);
        const uint16_t y = fold(*b);
        if (x != y || x == 0) {
            return static_cast<unsigned>(x) - static_cast<unsigned>(y);
        }
    }
}

const uint16_t* proxy_pal_wstrstr(const uint16_t* text, const uint16_t* pattern)
{
    const size_t n = proxy_pal_wstrlen(pattern);
    if (n == 0) {
        return text;
    }
    for (const uint16_t* p = text; *p != 0; ++p) {
        if (proxy_pal_wstrncmp(p, pattern, n) == 0) {
            return p;
        }
    }
    return nullptr;
}

int proxy_pal_watoi(const uint16_t* text)
{
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const bool negative = *text == '-';
    text += *text == '-' || *text == '+' ? 1 : 0;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

int proxy_pal_IStd_WSPrintF(uint16_t* buffer, int, const uint16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = wvsprintf(buffer, format, arguments);
    va_end(arguments);
    return written;
}

}  // extern "C"
