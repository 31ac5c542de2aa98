#include "device_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "escaped_text.h"
#include "io/host_files.h"
#include "kwd/host/device.h"

namespace Kwd::Internal {

result AppendDeviceLog(const std::string& name, const std::vector<std::string>& fields)
{
    if (!Host::Device::IsOpen()) {
        return Kwd::E_INVALID_STATE;
    }
    std::string folder = Host::Device::Folder() + "/logs";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : "\t") + EscapeLineText(fields[i]);
    }
    line += "\n";
    // One write per line: apps of several processes log side by side.
    int fd = ::open((folder + "/" + name + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Io::ErrnoToResult(errno);
    }
    ssize_t written = ::write(fd, line.data(), line.size());
    result r = written < 0                                        ? Io::ErrnoToResult(errno)
               : static_cast<std::size_t>(written) != line.size() ? Kwd::E_STORAGE_FULL
                                                                  : E_SUCCESS;
    ::close(fd);
    return r;
}

}  // namespace Kwd::Internal
