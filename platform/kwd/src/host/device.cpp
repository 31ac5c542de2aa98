#include "kwd/host/device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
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

bool IsUsableName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Splits a path into names, resolving "." and ".."; false when ".." climbs above the start.
bool Normalise(const std::string& path, std::vector<std::string>& names)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name == "..") {
            if (names.empty()) {
                return false;
            }
            names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::string AppFolder(const std::string& appId) { return state.folder + "/apps/" + appId; }

std::string Join(const std::string& base, const std::vector<std::string>& names, std::size_t from)
{
    std::string path = base;
    for (std::size_t i = from; i < names.size(); ++i) {
        path += "/" + names[i];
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
    state = {true, fs::absolute(folder).lexically_normal().string(), appId, std::move(profile)};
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
    std::vector<std::string> names;
    std::size_t rootEnd = text.find('/', 1);
    std::string rootName = text.substr(1, rootEnd == std::string::npos ? std::string::npos : rootEnd - 1);
    if (!Normalise(rootEnd == std::string::npos ? std::string() : text.substr(rootEnd), names)) {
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
            case Root::Home: out.rootFolder = AppFolder(state.appId) + "/Home"; break;
            case Root::Res: out.rootFolder = AppFolder(state.appId) + "/Res"; break;
            case Root::Share:
                // "/Share/<id>/..." is app <id>'s shared folder; only its owner writes it.
                if (names.empty() || !IsUsableName(names[0])) {
                    return Kwd::E_INVALID_ARG;
                }
                out.rootFolder = AppFolder(names[0]) + "/Home";
                out.readOnly = names[0] != state.appId;
                out.boundary = out.rootFolder + "/Share";
                out.host = Join(out.boundary, names, 1);
                out.relative = Join(std::string(), names, 1).substr(names.size() > 1 ? 1 : 0);
                return forWriting && out.readOnly ? Kwd::E_ILLEGAL_ACCESS : E_SUCCESS;
            default: out.rootFolder = state.folder + "/" + entry.name; break;
        }
        out.boundary = out.rootFolder;
        out.host = Join(out.rootFolder, names, 0);
        out.relative = Join(std::string(), names, 0).substr(names.empty() ? 0 : 1);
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
