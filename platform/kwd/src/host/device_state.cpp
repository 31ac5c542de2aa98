#include "device_state.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "io/ini_document.h"
#include "kwd/host/device.h"

namespace Kwd::Internal {

namespace {

std::mutex stateMutex;

std::string PathOf(const std::string& file) { return Host::Device::Folder() + "/" + file; }

Io::IniDocument Load(const std::string& path)
{
    Io::IniDocument document;
    std::ifstream in(path);
    document.Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    return document;
}

}  // namespace

std::optional<std::string> ReadDeviceState(const std::string& file, const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!Host::Device::IsOpen()) {
        return std::nullopt;
    }
    return Load(PathOf(file)).Value(section, key);
}

std::vector<std::pair<std::string, std::string>> ReadDeviceStateSection(const std::string& file,
                                                                        const std::string& section)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!Host::Device::IsOpen()) {
        return {};
    }
    Io::IniDocument document = Load(PathOf(file));
    const Io::IniDocument::Entries* entries = document.Section(section);
    return entries ? *entries : Io::IniDocument::Entries();
}

void WriteDeviceState(const std::string& file, const std::string& section, const std::string& key,
                      const std::optional<std::string>& value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!Host::Device::IsOpen()) {
        return;
    }
    std::string path = PathOf(file);
    Io::IniDocument document = Load(path);
    document.AddSection(section);
    if (value) {
        document.SetValue(section, key, *value);
    } else {
        document.RemoveValue(section, key);
    }
    std::string temporary = path + ".new";
    std::ofstream(temporary) << document.Serialize();
    std::error_code ignored;
    std::filesystem::rename(temporary, path, ignored);
}

}  // namespace Kwd::Internal
