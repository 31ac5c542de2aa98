#include "mime/base64.h"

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
