#include "support/im_device.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kwdhost/fork_server.h"
#include "tools_common/run_command.h"

namespace im::test {

ImDevice::ImDevice(const std::string& profile) : host(profile, "im")
{
    const std::filesystem::path strings = host.HostPath("/Res/strings/default.xml");
    std::filesystem::create_directories(strings.parent_path());
    std::filesystem::copy_file(IM_RES_DIR "/strings/default.xml", strings,
                               std::filesystem::copy_options::overwrite_existing);
    lock_ = std::make_unique<Kwd::Base::Runtime::Mutex>();
    lock_->Create(Kwd::Base::String("IM_MUTEX"));
    g_MUTEX = lock_.get();
}

ImDevice::~ImDevice() { g_MUTEX = nullptr; }

bool ImDevice::OpenForCut(const std::string& argument, long& step)
{
    if (!kwdhost::OpenCutDevice(argument, "im", step)) {
        return false;
    }
    // The child's whole life: it ends by _exit or at the cut.
    static Kwd::Base::Runtime::Mutex lock;
    lock.Create(Kwd::Base::String("IM_MUTEX"));
    g_MUTEX = &lock;
    return true;
}

nlohmann::json ImDevice::Rows(const std::string& sql) const
{
    const auto outcome = vorn::tools::run_command("sqlite3 -json " + DatabaseFile() + " \"" + sql + "\"");
    if (outcome.out.empty()) {
        return nlohmann::json::array();
    }
    return nlohmann::json::parse(outcome.out, nullptr, false);
}

int ImDevice::Shell(const std::string& sql) const
{
    return vorn::tools::run_command("sqlite3 -batch " + DatabaseFile() + " \"" + sql + "\"").exit_code;
}

std::vector<std::string> ImDevice::FilesHolding(const std::string& needle) const
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host.DeviceFolder())) {
        if (!entry.is_regular_file() || entry.path().filename() == "protected-storage") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // In the text forms a file may hold it: UTF-8, and UTF-16 in either byte order.
        std::string little;
        std::string big;
        for (char c : needle) {
            little += c;
            little += '\0';
            big += '\0';
            big += c;
        }
        if (bytes.find(needle) != std::string::npos || bytes.find(little) != std::string::npos ||
            bytes.find(big) != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

}  // namespace im::test
