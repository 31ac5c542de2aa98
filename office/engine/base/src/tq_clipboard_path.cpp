// The HTML clipboard's working directories: thirty numbered slots used in turn, the next
// slot kept in a one-byte counter file.
#include <cstdio>
#include <cstring>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_text.h"

namespace {

constexpr size_t kBufferSize = 512;
constexpr int kSlots = 30;
constexpr const char* kClipDirectory = "/vqhtmlclip1";
constexpr const char* kCounterName = "_vqhtmlclip1_num";

bool Append(char* buffer, const char* text)
{
    size_t used = std::strlen(buffer);
    size_t n = std::strlen(text);
    if (used + n >= kBufferSize) {
        return false;
    }
    std::memcpy(buffer + used, text, n + 1);
    return true;
}

// The clipboard root: the platform's, or the temporary directory when that cannot be made.
bool PutRoot(char* buffer)
{
    const char* root = BGetClipboardDirectory();
    if (root != nullptr && std::strlen(root) < kBufferSize && (TqFileExist(root) != 0 || TqMakeDirectory(root) != 0)) {
        std::strcpy(buffer, root);
        return true;
    }
    const char* temp = TqGetTempPath();
    if (temp == nullptr || std::strlen(temp) >= kBufferSize) {
        return false;
    }
    std::strcpy(buffer, temp);
    size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '/') {
        buffer[n - 1] = '\0';
    }
    return true;
}

struct Slots {
    int slot;
    int next;
};

Slots ReadCounter(const char* counterPath)
{
    if (TqFileExist(counterPath) == 0) {
        return {0, 1};
    }
    Slots slots{0, 0};
    if (TqFILE* counter = TqFileOpen(counterPath, "rb", 0)) {
        slots = {0, 1};
        int size = TqFileSeek(counter, 0, 2) == 0 ? TqFileTell(counter) : -1;
        uint8_t value = 0;
        if (size == 1 && TqFileSeek(counter, 0, 0) == 0 && TqFileRead(counter, &value, 1) == 1) {
            int slot = value >= kSlots ? 0 : value;
            slots = {slot, slot + 1 < kSlots ? slot + 1 : 0};
        }
        TqFileClose(counter);
    }
    TqFileRemove(counterPath);
    return slots;
}

void WriteCounter(const char* counterPath, int next)
{
    if (TqFILE* counter = TqFileOpen(counterPath, "wb+", 0)) {
        uint8_t value = static_cast<uint8_t>(next);
        TqFileWrite(counter, &value, 1);
        TqFileClose(counter);
    }
}

}  // namespace

extern "C" int TqGetClipboardPath(char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    buffer[0] = '\0';
    if (!PutRoot(buffer) || !Append(buffer, kClipDirectory)) {
        return 0;
    }
    if (TqFileExist(buffer) == 0) {
        TqMakeDirectory(buffer);
    }
    char counterPath[kBufferSize];
    if (!Append(buffer, "/") || std::snprintf(counterPath, sizeof(counterPath), "%s%s", buffer, kCounterName) >=
                                    static_cast<int>(sizeof(counterPath))) {
        return 0;
    }
    Slots slots = ReadCounter(counterPath);
    WriteCounter(counterPath, slots.next);
    char slotName[4];
    std::snprintf(slotName, sizeof(slotName), "%02d", slots.slot);
    if (!Append(buffer, slotName)) {
        return 0;
    }
    if (TqFileExist(buffer) != 0) {
        TqDeleteDirectory(buffer);
    }
    return TqMakeDirectory(buffer);
}
