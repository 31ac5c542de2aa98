#include "device_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "escaped_text.h"
#include "io/atomic_file.h"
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

// The apps of a device run in processes of their own: a change is read, made and written
// under a lock on the file's lock file, so that no process's change is lost.
class CrossProcessLock {
public:
    explicit CrossProcessLock(const std::string& path)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~CrossProcessLock()
    {
        if (fd_ >= 0) {
            ::close(fd_);  // and with it the lock
        }
    }
    CrossProcessLock(const CrossProcessLock&) = delete;
    CrossProcessLock& operator=(const CrossProcessLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadDeviceState(const std::string& file, const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!Host::Device::IsOpen()) {
        return std::nullopt;
    }
    std::optional<std::string> value = Load(PathOf(file)).Value(section, key);
    return value ? std::optional<std::string>(UnescapeLineText(*value)) : std::nullopt;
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
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [key, value] : entries ? *entries : Io::IniDocument::Entries()) {
        values.emplace_back(key, UnescapeLineText(value));
    }
    return values;
}

namespace {

// Reads the file, lets `change` edit it and writes it back whole, under both locks.
result ChangeDeviceState(const std::string& file, bool privateFile, const std::function<void(Io::IniDocument&)>& change)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!Host::Device::IsOpen()) {
        return Kwd::E_INVALID_STATE;
    }
    std::string path = PathOf(file);
    CrossProcessLock others(path);
    if (!others.Held()) {
        return Kwd::E_SYSTEM;
    }
    Io::IniDocument document = Load(path);
    change(document);
    return Io::ReplaceFileAtomically(path, document.Serialize(), privateFile ? 0600 : 0644);
}

}  // namespace

result WriteDeviceState(const std::string& file, const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, bool privateFile)
{
    if (!Io::IniDocument::FitsName(key)) {
        return Kwd::E_INVALID_ARG;
    }
    return ChangeDeviceState(file, privateFile, [&](Io::IniDocument& document) {
        document.AddSection(section);
        if (value) {
            document.SetValue(section, key, EscapeLineText(*value));
        } else {
            document.RemoveValue(section, key);
        }
    });
}

result RemoveDeviceStateValues(const std::string& file, const std::string& section,
                               const std::vector<std::string>& keys, bool privateFile)
{
    return ChangeDeviceState(file, privateFile, [&](Io::IniDocument& document) {
        for (const std::string& key : keys) {
            document.RemoveValue(section, key);
        }
    });
}

}  // namespace Kwd::Internal
