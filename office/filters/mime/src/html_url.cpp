// Links and paths: a link resolved against its document, a path's root and directory, and
// the fields of a separated text.
#include <cstring>
#include <string>
#include <strings.h>

#include "mime/html_util.h"

namespace {

bool StartsNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

CHString CHtmlUtil::GetRootDirectory(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        const size_t slash = text.find('/', scheme + 3);
        return CHString(slash == std::string::npos ? (text + "/").c_str() : text.substr(0, slash + 1).c_str());
    }
    // The engine's paths are slash-separated: "C:/" is a drive as "C:\" is.
    if (text.size() >= 3 && text[1] == ':' && IsSeparator(text[2])) {
        return CHString(text.substr(0, 3).c_str());
    }
    if (text.rfind("\\\\", 0) == 0) {
        const size_t next = text.find('\\', 2);
        return CHString(next != std::string::npos && next >= 4 ? text.substr(0, next + 1).c_str()
                                                               : (text + "\\").c_str());
    }
    return CHString();
}

CHString CHtmlUtil::AdJustUrl(const char* link, const char* base)
{
    const std::string url = link != nullptr ? link : "";
    if (StartsNoCase(url, "javascript:")) {
        return CHString(url.c_str());
    }
    const std::string directory = static_cast<const char*>(GetFileDirectory(base != nullptr ? base : ""));
    if (url.find_first_of("/\\") == std::string::npos) {
        return CHString((directory + url).c_str());
    }
    if (StartsNoCase(url, "http://") || StartsNoCase(url, "file://") || StartsNoCase(url, "ftp://") ||
        url.rfind("\\\\", 0) == 0) {
        return CHString(url.c_str());
    }
    if (IsSeparator(url[0])) {
        return GetRootDirectory(base) + CHString(url.substr(1).c_str());
    }
    if (url[0] != '.') {
        return CHString((directory + url).c_str());
    }
    // Each leading "../" climbs one directory, never past the root; "./" stays.
    const size_t rootLength = static_cast<size_t>(GetRootDirectory(base).GetLength());
    std::string folder = directory;
    size_t at = 0;
    while (true) {
        if (url.compare(at, 2, "./") == 0 || url.compare(at, 2, ".\\") == 0) {
            at += 2;
        } else if (url.compare(at, 3, "../") == 0 || url.compare(at, 3, "..\\") == 0) {
            at += 3;
            if (folder.size() > rootLength && !folder.empty()) {
                const size_t cut = folder.find_last_of("/\\", folder.size() - 2);
                folder = cut == std::string::npos || cut + 1 < rootLength ? folder.substr(0, rootLength)
                                                                          : folder.substr(0, cut + 1);
            }
        } else {
            break;
        }
    }
    return CHString((folder + url.substr(at)).c_str());
}

int CHtmlUtil::ExtractSubString(CHString& out, const char* text, int index, char separator)
{
    out.Empty();
    if (text == nullptr || index < 0) {
        return 0;
    }
    const char* field = text;
    for (int i = 0; i < index; ++i) {
        field = std::strchr(field, separator);
        if (field == nullptr) {
            return 0;
        }
        ++field;
    }
    const char* end = std::strchr(field, separator);
    const std::string value = end != nullptr ? std::string(field, end) : std::string(field);
    out = value.c_str();
    return 1;
}
