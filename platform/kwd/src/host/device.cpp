#include "kwd/host/device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>
#include <vector>

#include "io/ini_document.h"

namespace Kwd::Host {

namespace fs = std::filesystem;

namespace {

struct DeviceState {
    bool open = false;
    std::string folder;
    std::string appId;
    Io::IniDocument profile;
    std::string homeFolder;  // the app's own roots, which every file call resolves against
    std::string resFolder;
};

std::mutex stateMutex;
DeviceState state;

struct RootEntry {
    const char* name;
    Root root;
};

constexpr RootEntry kRoots[] = {{"Home", Root::Home},
                                {"Res", Root::Res},
                                {"Share", Root::Share},
                                {"Media", Root::Media},
                                {"Storagecard", Root::Storagecard},
                                {"User", Root::User}};

bool IsUsableName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Splits a path into names, resolving "." and ".."; false when ".." climbs above the start.
// The names are views into `path`.
bool Normalise(std::string_view path, std::vector<std::string_view>& names)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (name == "..") {
            if (names.empty()) {
                return false;
            }
            names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::string AppFolder(std::string_view appId)
{
    std::string folder = state.folder + "/apps/";
    folder += appId;
    return folder;
}

// The names from `from` on, each after a "/" (`leadingSlash`) or between them.
std::string Join(const std::string& base, const std::vector<std::string_view>& names, std::size_t from,
                 bool leadingSlash = true)
{
    std::size_t length = base.size();
    for (std::size_t i = from; i < names.size(); ++i) {
        length += 1 + names[i].size();
    }
    std::string path;
    path.reserve(length);
    path += base;
    for (std::size_t i = from; i < names.size(); ++i) {
        if (leadingSlash || i > from) {
            path += '/';
        }
        path += names[i];
    }
    return path;
}

}  // namespace

result Device::Open(const std::string& folder, const std::string& appId)
{
    if (!IsUsableName(appId)) {
        return Kwd::E_INVALID_ARG;
    }
    Io::IniDocument profile;
    std::ifstream file(folder + "/device.ini");
    if (file && !profile.Parse(std::string(std::istreambuf_iterator<char>(file), {}))) {
        return Kwd::E_INVALID_FORMAT;
    }
    std::lock_guard<std::mutex> lock(stateMutex);
    state = {true, fs::absolute(folder).lexically_normal().string(), appId, std::move(profile), {}, {}};
    state.homeFolder = AppFolder(appId) + "/Home";
    state.resFolder = AppFolder(appId) + "/Res";
    std::error_code ignored;
    for (const char* sub : {"Home", "Res", "Home/Share"}) {
        fs::create_directories(AppFolder(appId) + "/" + sub, ignored);
    }
    for (const char* shared : {"Media", "Storagecard", "User"}) {
        fs::create_directories(state.folder + "/" + shared, ignored);
    }
    return E_SUCCESS;
}

void Device::Close()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    state = DeviceState();
}

bool Device::IsOpen()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state.open;
}

std::string Device::Folder()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state.folder;
}

std::string Device::AppId()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state.appId;
}

std::optional<std::string> Device::Profile(const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state.profile.Value(section, key);
}

std::vector<std::string> Device::ProfileKeys(const std::string& section)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    std::vector<std::string> keys;
    if (const Io::IniDocument::Entries* entries = state.profile.Section(section)) {
        for (const auto& entry : *entries) {
            keys.push_back(entry.first);
        }
    }
    return keys;
}

result Device::Resolve(const Base::String& path, bool forWriting, ResolvedPath& out)
{
    std::string text = path.ToUtf8();
    if (text.empty() || text[0] != '/' || text.find('\0') != std::string::npos) {
        return Kwd::E_INVALID_ARG;
    }
    std::vector<std::string_view> names;
    names.reserve(8);
    std::string_view whole = text;
    std::size_t rootEnd = whole.find('/', 1);
    std::string_view rootName = whole.substr(1, rootEnd == std::string_view::npos ? rootEnd : rootEnd - 1);
    if (!Normalise(rootEnd == std::string_view::npos ? std::string_view() : whole.substr(rootEnd), names)) {
        return Kwd::E_ILLEGAL_ACCESS;
    }
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!state.open) {
        return Kwd::E_INVALID_STATE;
    }
    for (const RootEntry& entry : kRoots) {
        if (rootName != entry.name) {
            continue;
        }
        out.root = entry.root;
        out.readOnly = entry.root == Root::Res;
        switch (entry.root) {
            case Root::Home: out.rootFolder = state.homeFolder; break;
            case Root::Res: out.rootFolder = state.resFolder; break;
            case Root::Share:
                // "/Share/<id>/..." is app <id>'s shared folder; only its owner writes it.
                if (names.empty() || !IsUsableName(names[0])) {
                    return Kwd::E_INVALID_ARG;
                }
                out.rootFolder = AppFolder(names[0]) + "/Home";
                out.readOnly = names[0] != state.appId;
                out.boundary = out.rootFolder + "/Share";
                out.host = Join(out.boundary, names, 1);
                out.relative = Join(std::string(), names, 1, false);
                return forWriting && out.readOnly ? Kwd::E_ILLEGAL_ACCESS : E_SUCCESS;
            default: out.rootFolder = state.folder + "/" + entry.name; break;
        }
        out.boundary = out.rootFolder;
        out.host = Join(out.rootFolder, names, 0);
        out.relative = Join(std::string(), names, 0, false);
        return forWriting && out.readOnly ? Kwd::E_ILLEGAL_ACCESS : E_SUCCESS;
    }
    return Kwd::E_INVALID_ARG;
}

long long Device::Quota(Root root)
{
    // A shared folder lies in its owner's home and counts against the home's quota.
    Root counted = root == Root::Share ? Root::Home : root;
    for (const RootEntry& entry : kRoots) {
        if (entry.root == counted) {
            std::optional<std::string> value = Profile("storage", entry.name);
            char* end = nullptr;
            long long quota = value ? std::strtoll(value->c_str(), &end, 10) : -1;
            return value && *end == '\0' && quota >= 0 ? quota : -1;
        }
    }
    return -1;
}

}  // namespace Kwd::Host
