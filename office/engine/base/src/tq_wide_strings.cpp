// Wide-string and byte-string helpers, and the engine's clock.
#include "common/porting.h"
#include "ebase/tq_chars.h"
#include "ebase/tq_text.h"

extern "C" {

int TqWcsLen(const uint16_t* units)
{
    int n = 0;
    while (units != nullptr && units[n] != 0) {
        ++n;
    }
    return n;
}

uint16_t* TqWcsCpy(uint16_t* out, const uint16_t* units)
{
    if (out == nullptr || units == nullptr) {
        return nullptr;
    }
    int i = 0;
    do {
        out[i] = units[i];
    } while (units[i++] != 0);
    return out;
}

int TqWcscmp(const uint16_t* a, const uint16_t* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a - *b;
}

char* TqStrlwr(char* text)
{
    for (char* c = text; c != nullptr && *c != '\0'; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x80 && TqIsUpper(byte) != 0) {
            *c = static_cast<char>(TqToLower(byte));
        }
    }
    return text;
}

int TqGetTickCount() { return static_cast<int>(BGetTickCount()); }

int TqGetElapsedTime(int tick) { return BGetElapsedTime(static_cast<uint32_t>(tick)); }

void* TqGetScreenBuffer() { return nullptr; }

void DebugMemInfo() {}
void TqEventDebug(const char*) {}
void TqEventChronometry(const char*) {}

}  // extern "C"
