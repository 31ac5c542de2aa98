// Protocol paths and platform paths, both ways.
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "common/pl_results.h"
#include "common/plx.h"

namespace {

struct Mapping {
    std::string_view scheme;
    std::string_view folder;
};

constexpr Mapping kSchemes[] = {
    {"hom://", "/Home/Local"},
    {"loc://", "/Media"},
    {"sdc://", "/Storagecard/Media"},
};

// Writes the parts one after another when they fit with the terminator.
tqResult Join(std::initializer_list<std::string_view> parts, int size, char* buffer)
{
    size_t length = 0;
    for (std::string_view part : parts) {
        length += part.size();
    }
    if (size <= 0 || length + 1 > static_cast<size_t>(size)) {
        return pl::kFailed;
    }
    char* at = buffer;
    for (std::string_view part : parts) {
        if (!part.empty()) {
            std::memcpy(at, part.data(), part.size());
            at += part.size();
        }
    }
    *at = '\0';
    return pl::kOk;
}

// A folder names a path only whole: "/Home" names "/Home" and "/Home/x", not "/Homework".
bool UnderFolder(std::string_view path, std::string_view folder)
{
    return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

extern "C" {

tqResult plx_IResource_ConvertPath(const char* protocolPath, int size, char* buffer)
{
    if (protocolPath == nullptr || buffer == nullptr) {
        return pl::kFailed;
    }
    const std::string_view path(protocolPath);
    for (const Mapping& mapping : kSchemes) {
        if (path.substr(0, mapping.scheme.size()) == mapping.scheme) {
            // "hom://doc" and "hom:///doc" both name the folder's doc.
            const std::string_view rest = path.substr(mapping.scheme.size());
            if (!rest.empty() && rest[0] != '/') {
                return Join({mapping.folder, "/", rest}, size, buffer);
            }
            return Join({mapping.folder, rest}, size, buffer);
        }
    }
    if (!path.empty() && path[0] == '/') {
        return Join({path}, size, buffer);
    }
    if (size < 0 || path.size() + 11 > static_cast<size_t>(size)) {
        return pl::kFailed;
    }
    return path.substr(0, 2) == "./" ? Join({"/Home", path.substr(1)}, size, buffer)
                                     : Join({"/Home/", path}, size, buffer);
}

tqResult plx_IResource_ConvertProtocolPath(const char* platformPath, int size, char* buffer)
{
    if (platformPath == nullptr || buffer == nullptr) {
        return pl::kFailed;
    }
    const std::string_view path(platformPath);
    struct Back {
        std::string_view folder;
        std::string_view head;
    };
    static constexpr Back kBack[] = {
        {"/Home/Local", "hom://"},
        {"/Media", "loc://"},
        {"/Home", "."},
        {"/Storagecard/Media", "sdc://"},
    };
    for (const Back& back : kBack) {
        if (UnderFolder(path, back.folder)) {
            return Join({back.head, path.substr(back.folder.size())}, size, buffer);
        }
    }
    return Join({path}, size, buffer);
}

tqResult plx_IResource_GetImageSize(int, int* size)
{
    if (size != nullptr) {
        *size = 0;
    }
    return pl::kOk;
}

tqResult plx_IResource_GetImage(int, void**) { return pl::kOk; }

tqResult plx_IResource_GetRootPath(char*) { return pl::kOk; }

}  // extern "C"
