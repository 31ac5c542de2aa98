#include "mime/base64.h"

#include <cstring>
#include <limits>

#include "ebase/tq_file.h"
#include "rt/mem_pool.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The file's bytes in a heap block (TqFree); null when it cannot be opened or read whole.
unsigned char* ReadWholeFile(const char* path, int& length)
{
    length = 0;
    TqFILE* file = path != nullptr ? TqFileOpen(path, "rb", 0) : nullptr;
    if (file == nullptr) {
        return nullptr;
    }
    int size = -1;
    if (TqFileSeek(file, 0, 2) == 0) {
        size = TqFileTell(file);
    }
    unsigned char* bytes = nullptr;
    if (size >= 0 && TqFileSeek(file, 0, 0) == 0) {
        bytes = static_cast<unsigned char*>(TqMalloc(size > 0 ? size : 1));
    }
    if (bytes != nullptr && size > 0 && TqFileRead(file, bytes, size) != size) {
        TqFree(bytes);
        bytes = nullptr;
    }
    TqFileClose(file);
    if (bytes != nullptr) {
        length = size;
    }
    return bytes;
}

}  // namespace

CHString CBase64::Convert2Base64(const unsigned char* data, int length)
{
    if (data == nullptr || length <= 0) {
        return CHString();
    }
    // Four characters per started group, a line end per full line before the last.
    const long long characters = (static_cast<long long>(length) + 2) / 3 * 4;
    const long long total = characters + (characters - 1) / kLineLength * 2;
    if (total >= std::numeric_limits<int>::max()) {
        return CHString();
    }
    CHString text;
    char* out = text.GetBuffer(static_cast<int>(total));
    if (out == nullptr || text.GetAllocLength() < total) {
        return CHString();
    }
    int at = 0;
    int onLine = 0;
    const auto put = [&](char c) {
        if (onLine == kLineLength) {
            out[at++] = '\r';
            out[at++] = '\n';
            onLine = 0;
        }
        out[at++] = c;
        ++onLine;
    };
    for (int i = 0; i < length; i += 3) {
        const int left = length - i;
        const unsigned value =
            static_cast<unsigned>(data[i]) << 16 | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
        put(kAlphabet[value >> 18 & 63]);
        put(kAlphabet[value >> 12 & 63]);
        put(left > 1 ? kAlphabet[value >> 6 & 63] : '=');
        put(left > 2 ? kAlphabet[value & 63] : '=');
    }
    text.ReleaseBuffer(at);
    return text;
}

CHString CBase64::EncodeFile(const char* path)
{
    int length = 0;
    unsigned char* bytes = ReadWholeFile(path, length);
    if (bytes == nullptr) {
        return CHString();
    }
    CHString text = Convert2Base64(bytes, length);
    TqFree(bytes);
    return text;
}

CHString CBase64::String2Base64(const char* text, char)
{
    return text != nullptr
               ? Convert2Base64(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)))
               : CHString();
}

int CBase64::DecodeChar(int c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return c == '=' ? -1 : -2;
}

int CBase64::DecodeBuffer(const char* text, int length, unsigned char* out, int capacity)
{
    int written = 0;
    int group[4];
    int filled = 0;
    auto put = [&](int byte) {
        if (written >= capacity) {
            return false;
        }
        out[written++] = static_cast<unsigned char>(byte);
        return true;
    };
    for (int i = 0; i < length; ++i) {
        const int value = DecodeChar(static_cast<unsigned char>(text[i]));
        if (value == -2) {
            continue;
        }
        group[filled++] = value;
        if (filled < 4) {
            continue;
        }
        filled = 0;
        // A group padded before its third character carries no whole byte.
        if (group[0] < 0 || group[1] < 0) {
            return written;
        }
        if (!put(group[0] << 2 | group[1] >> 4)) {
            return -1;
        }
        if (group[2] < 0) {
            return written;
        }
        if (!put((group[1] & 0xF) << 4 | group[2] >> 2)) {
            return -1;
        }
        if (group[3] < 0) {
            return written;
        }
        if (!put((group[2] & 0x3) << 6 | group[3])) {
            return -1;
        }
    }
    if (written < capacity) {
        out[written] = 0;
    }
    return written;
}
