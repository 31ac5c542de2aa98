#include "libre_office.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "scratch_folder.h"
#include "tools_common/run_command.h"

namespace base_testing {

namespace {

const std::string& Profile()
{
    return ProcessFolder("libreoffice-profile", [](const std::string&) {});
}

std::string ConvertedName(const std::string& source, const std::string& target)
{
    return std::filesystem::path(source).stem().string() + "." + target.substr(0, target.find(':'));
}

}  // namespace

std::vector<std::string> ConvertWithLibreOffice(const std::vector<std::string>& sources, const std::string& target,
                                                const std::string& outdir)
{
    std::vector<std::string> converted;
    std::set<std::string> names;
    std::string command = "soffice -env:UserInstallation=file://" + Profile() + " --headless --convert-to " +
                          vorn::tools::shell_quoted(target) + " --outdir " + vorn::tools::shell_quoted(outdir);
    for (const std::string& source : sources) {
        const std::string name = ConvertedName(source, target);
        EXPECT_TRUE(names.insert(name).second) << "two sources would be converted to " << name;
        converted.push_back((std::filesystem::path(outdir) / name).string());
        command += " " + vorn::tools::shell_quoted(source);
    }
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    CheckedShell(command + " >/dev/null 2>&1");
    for (const std::string& path : converted) {
        EXPECT_TRUE(std::filesystem::exists(path)) << "LibreOffice did not write " << path;
    }
    return converted;
}

}  // namespace base_testing
