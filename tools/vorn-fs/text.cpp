#include "vorn_fs/text.h"

#include "fs/qtl4_api.h"

std::u16string Utf8ToUtf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (n == 1 && b < 0x80) {
            cp = b;
        } else if (n > 1 && i + n <= s.size()) {
            cp = b & (0xFF >> (n + 1));
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

const char* ErrorText(int err)
{
    switch (err) {
        case QTL4_ENOMEM: return "out of memory";
        case QTL4_EIO: return "input/output error";
        case QTL4_EINVAL: return "invalid argument";
        case QTL4_ENOSUPPORT: return "operation not supported";
        case QTL4_ENODEV: return "no such device";
        case QTL4_EBUSY: return "device or resource busy";
        case QTL4_EBADF: return "bad file descriptor";
        case QTL4_EEXIST: return "file exists";
        case QTL4_ENOENT: return "no such file or directory";
        case QTL4_EACCES: return "permission denied";
        case QTL4_ENAMETOOLONG: return "file name too long";
        case QTL4_EISDIR: return "is a directory";
        case QTL4_ENOTDIR: return "not a directory";
        case QTL4_EROFS: return "read-only file system";
        case QTL4_ENOTEMPTY: return "directory not empty";
        case QTL4_EXDEV: return "invalid cross-device link";
        case QTL4_ENOSPC: return "no space left on device";
        case QTL4_ECORRUPT: return "file system corrupt";
        case QTL4_ERANGE: return "value out of range";
        default: return "file-system error";
    }
}
