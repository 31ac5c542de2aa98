// The code-page dispatchers: UTF-8 is the engine's own, every other page the porting
// layer's.
#include <cstring>

#include "common/porting.h"
#include "ebase/tq_text.h"
#include "rt/mem_pool.h"

namespace {

int DecodeInto(int codePage, const char* bytes, int length, uint16_t* out, int capacity)
{
    if (codePage == kCodePageUtf8) {
        return FennikUTF8ToWideChar(bytes, length, out, capacity);
    }
    int units = BMultiByteToWideChar(codePage, bytes, length, out, capacity);
    int text = 0;
    while (text < units && out[text] != 0) {
        ++text;
    }
    return text;
}

// Into `size` bytes of zeroes, of which the last stays the terminator on every page, as
// the UTF-8 coder keeps it: callers measure the text with strlen.
int EncodeInto(int codePage, const uint16_t* units, int count, char* out, int size)
{
    int bytes = codePage == kCodePageUtf8 ? FennikWideCharToUTF8(units, count, out, size)
                                          : BWideCharToMultiByte(codePage, units, count, out, size - 1);
    return static_cast<int>(strnlen(out, static_cast<size_t>(bytes)));
}

}  // namespace

extern "C" {

int TqMultiByteToWideChar(int codePage, const char* bytes, int length, uint16_t* out, int capacity)
{
    if (bytes == nullptr) {
        return 0;
    }
    if (length < 0) {
        length = static_cast<int>(std::strlen(bytes));
    }
    if (capacity > 0 && out != nullptr) {
        return DecodeInto(codePage, bytes, length, out, capacity);
    }
    if (capacity != 0 || out != nullptr || length >= 0x7fffffff / 2) {
        return 0;
    }
    // Asked only for the length: convert into scratch room of one unit a byte.
    int room = length + 1;
    auto* scratch = static_cast<uint16_t*>(TqMalloc(room * 2));
    if (scratch == nullptr) {
        return 0;
    }
    std::memset(scratch, 0, static_cast<size_t>(room) * 2);
    int needed = DecodeInto(codePage, bytes, length, scratch, room);
    TqFree(scratch);
    return needed;
}

int TqWideCharToMultiByte(int codePage, const uint16_t* units, int count, char* out, int size)
{
    if (units == nullptr || count < 0) {
        return 0;
    }
    if (size > 0 && out != nullptr) {
        std::memset(out, 0, static_cast<size_t>(size));
        return EncodeInto(codePage, units, count, out, size);
    }
    if (size != 0 || out != nullptr || count >= 0x7fffffff / 4) {
        return 0;
    }
    int room = codePage == kCodePageUtf8 ? count * 3 + 32 : count * 2 + 1;
    auto* scratch = static_cast<char*>(TqMalloc(room));
    if (scratch == nullptr) {
        return 0;
    }
    std::memset(scratch, 0, static_cast<size_t>(room));
    int needed = EncodeInto(codePage, units, count, scratch, room);
    TqFree(scratch);
    return needed;
}

}  // extern "C"
