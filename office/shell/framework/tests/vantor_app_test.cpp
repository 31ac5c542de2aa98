// Vantor run by kwd-apphost on a fresh device: the middleware comes up, installs "clsid.ini"
// (read by Python), starts "Quorlin:App:RazUruzedApp" with its two values, and the application
// ends with status 0 when it exits; a second start leaves the registry byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kwdhost/test_folder.h"
#include "tools_common/run_command.h"

namespace {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VantorApp, StartsInstallsItsRegistryAndEndsWhenTheApplicationExits)
{
    kwdhost::TestFolder device;
    const std::string run = std::string(KWD_APPHOST) + " --device " + shell_quoted(device.Path()) + " " +
                            shell_quoted(VANTOR_MODULE) + " 2>&1";
    const auto first = run_command(run);
    ASSERT_EQ(first.exit_code, 0) << first.out;
    const auto found = run_command("find " + shell_quoted(device.Path()) + " -name clsid.ini");
    const std::string registry = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(registry.empty()) << "no clsid.ini in the device folder";
    const std::string started = std::filesystem::path(registry).parent_path() / "started.txt";
    EXPECT_EQ(Read(started), "Start 0 0\n");

    const auto blocks = run_command(
        "python3 -c " +
        shell_quoted("import configparser, sys\n"
                     "ini = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
                     "ini.optionxform = str\n"
                     "ini.read_string(open(sys.argv[1], 'rb').read().decode('ascii'))\n"
                     "i = ini['INFORMAL-COMPONENT']\n"
                     "print(int(i['RazUruzedApp'], 16) == 0x40001000, int(i['LangPlugIn'], 16) == 0x40002000,\n"
                     "      ini['CLASS']['Quorlin:App:RazUruzedApp'], ini['COMPONENT']['1000'])\n") +
        " " + shell_quoted(registry));
    EXPECT_EQ(blocks.out, "True True 40001001 middleware\n");

    const std::string kept = device.Path() + "/first-clsid.ini";
    std::filesystem::copy_file(registry, kept);
    std::filesystem::remove(started);
    const auto second = run_command(run);
    ASSERT_EQ(second.exit_code, 0) << second.out;
    EXPECT_EQ(run_command("cmp " + shell_quoted(kept) + " " + shell_quoted(registry)).exit_code, 0)
        << "the second start left the registry as it was";
    EXPECT_EQ(Read(started), "Start 0 0\n");
}

}  // namespace
