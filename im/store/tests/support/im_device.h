// A device for the IM app's tests: a fresh device folder with the app's strings, the app's
// one lock, and the sqlite3 shell as the judge of what the local database holds.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "imstore/im_types.h"
#include "kwdhost/host.h"

namespace im::test {

class ImDevice {
public:
    explicit ImDevice(const std::string& profile = std::string());
    ~ImDevice();
    ImDevice(const ImDevice&) = delete;
    ImDevice& operator=(const ImDevice&) = delete;

    std::string DatabaseFile() const { return host.HostPath("/Home/IM_Data_Db"); }
    // The rows of `sql` as the sqlite3 shell reads them from the file (an empty array for none).
    nlohmann::json Rows(const std::string& sql) const;
    // A statement the shell runs on the file, as another program would; its exit code.
    int Shell(const std::string& sql) const;
    // Every file of the device folder, but the protected storage, that holds `needle` (ASCII)
    // as UTF-8 or UTF-16 text.
    std::vector<std::string> FilesHolding(const std::string& needle) const;

    kwdhost::Host host;

    // In a child of the fork server: opens the device folder a cut's argument names
    // (kwdhost::CutArgument) as the app's, with the app's lock; false when it does not open.
    static bool OpenForCut(const std::string& argument, long& step);

private:
    std::unique_ptr<Kwd::Base::Runtime::Mutex> lock_;
};

}  // namespace im::test
