#include "armed_faults.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kwd/host/write_faults.h"

namespace apphost {

namespace {

std::filesystem::path ArmingFile(const std::string& device, const std::string& appId)
{
    return std::filesystem::path(device) / "write-faults" / appId;
}

}  // namespace

void ArmWriteFaults(const std::string& device, const std::string& appId)
{
    Kwd::Host::WriteFaults::Reset();
    const std::filesystem::path file = ArmingFile(device, appId);
    std::ifstream in(file);
    std::string kind;
    long step = 0;
    if (!(in >> kind >> step) || step <= 0) {
        return;
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (kind == "fail") {
        Kwd::Host::WriteFaults::FailAt(step);
    } else if (kind == "cut") {
        Kwd::Host::WriteFaults::CutAt(step);
    } else {
        std::fprintf(stderr, "kwd-apphost: %s: no such write fault '%s' (fail or cut)\n", file.c_str(), kind.c_str());
    }
}

void NoteWriteSteps(const std::string& device, const std::string& appId)
{
    std::filesystem::path file = ArmingFile(device, appId);
    if (!std::filesystem::is_directory(file.parent_path())) {
        return;  // no test asked
    }
    file += ".steps";
    std::ofstream(file) << Kwd::Host::WriteFaults::Steps() << "\n";
}

}  // namespace apphost
