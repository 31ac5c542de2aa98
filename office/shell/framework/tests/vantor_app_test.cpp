// Vantor run by kwd-apphost on a fresh device: the middleware comes up, installs "clsid.ini"
// (read by Python), starts "Quorlin:App:RazUruzedApp" with its two values, and the application
// ends with status 0 when it exits; a second start leaves the registry byte for byte. The
// start-up component then asks for the engine's class and a plug-in class: their libraries come
// by the registry's names and stay open while the process lives; a missing or broken engine
// library is a failure told on stderr, and the application still ends well.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine_library.h"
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

std::string RunVantor(const kwdhost::TestFolder& device, const std::string& module)
{
    return std::string(KWD_APPHOST) + " --device " + shell_quoted(device.Path()) + " " + shell_quoted(module) + " 2>&1";
}

TEST(VantorApp, StartsInstallsItsRegistryAndEndsWhenTheApplicationExits)
{
    kwdhost::TestFolder device;
    const std::string run = RunVantor(device, VANTOR_MODULE);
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
                     "      ini['CLASS']['Quorlin:App:RazUruzedApp'], ini['COMPONENT']['1000'],\n"
                     "      ini['COMPONENT']['c000'])\n") +
        " " + shell_quoted(registry));
    EXPECT_EQ(blocks.out, "True True 40001001 middleware EditorViewerComp\n");

    const std::string kept = device.Path() + "/first-clsid.ini";
    std::filesystem::copy_file(registry, kept);
    std::filesystem::remove(started);
    const auto second = run_command(run);
    ASSERT_EQ(second.exit_code, 0) << second.out;
    EXPECT_EQ(run_command("cmp " + shell_quoted(kept) + " " + shell_quoted(registry)).exit_code, 0)
        << "the second start left the registry as it was";
    EXPECT_EQ(Read(started), "Start 0 0\n");
}

// Each module beside Vantor exports its own entry and nothing else (judged by nm): a library
// lib<name>.so answers only for Create<name>Component, whatever it carries.
TEST(VantorApp, EachModuleExportsOnlyItsOwnEntry)
{
    const std::filesystem::path built = std::filesystem::path(VANTOR_MODULE).parent_path();
    const struct {
        const char* library;
        const char* entry;
    } modules[] = {
        {"libvantor.so", "KwdMain"},
        {"libEditorViewerComp.so", "CreateEditorViewerCompComponent"},
        {"liblangplugin.so", "CreatelangpluginComponent"},
        {"libRazUruzedApp.so", "CreateRazUruzedAppComponent"},
    };
    for (const auto& module : modules) {
        const auto listed = run_command("nm -D --defined-only " + shell_quoted((built / module.library).string()) +
                                        " | awk '{print $NF}'");
        ASSERT_EQ(listed.exit_code, 0) << module.library;
        EXPECT_EQ(listed.out, std::string(module.entry) + "\n") << module.library;
    }
}

// The Vantor module's folder, its libraries linked in from the build; the engine's library as
// a case has it: "real", "none", "garbage" (no loadable object), "plug-in" (no create function);
// the plug-in's the built one, or with `engineAsPlugIn` the engine's under the plug-in's name.
void MakeModuleFolder(const std::string& folder, const std::string& engineLibrary, bool engineAsPlugIn = false)
{
    namespace fs = std::filesystem;
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    fs::remove(fs::path(folder) / "liblangplugin.so");
    fs::create_symlink(built / (engineAsPlugIn ? "libEditorViewerComp.so" : "liblangplugin.so"),
                       fs::path(folder) / "liblangplugin.so");
    for (const char* library : {"libvantor.so", "libRazUruzedApp.so"}) {
        if (!fs::exists(fs::path(folder) / library)) {
            fs::create_symlink(built / library, fs::path(folder) / library);
        }
    }
    PlaceEngineLibrary(folder, engineLibrary);
}

struct EngineLibraryCase {
    const char* engineLibrary;
    bool engineAsPlugIn;
    const char* notes;  // components.txt
    const char* told;   // on stderr
};

// A start with each library after a first start installed the registry with the engine's.
const EngineLibraryCase kEngineLibraryCases[] = {
    {"real", false,
     "engine 40100000 1\nlangplugin 40300000 1\nmapped 1\nafter 1\n"
     "second 40100000 1\nkept 1\nidle 1\nagain 40100000 1\nfile 7 0 1\ntick platform\nswitches 1 1 1\ncodepage 1 ac00 "
     "1 1\n",
     ""},
    {"none", false, "engine 80720100 0\nlangplugin 40300000 1\nmapped 0\nafter 0\nsecond 80720100 0\nporting none\n",
     "cannot open shared object file"},
    {"garbage", false, "engine 80720100 0\nlangplugin 40300000 1\nmapped 0\nafter 0\nsecond 80720100 0\nporting none\n",
     "component EditorViewerComp not loaded: "},
    {"plug-in", false, "engine 80720100 0\nlangplugin 40300000 1\nmapped 0\nafter 0\nsecond 80720100 0\nporting none\n",
     "has no CreateEditorViewerCompComponent"},
    // The engine's library carries the plug-in's code but is no plug-in: it exports only its own
    // create function.
    {"real", true,
     "engine 40100000 1\nlangplugin 80720100 0\nmapped 1\nafter 1\n"
     "second 40100000 1\nkept 1\nidle 1\nagain 40100000 1\nfile 7 0 1\ntick platform\nswitches 1 1 1\ncodepage 1 ac00 "
     "1 1\n",
     "has no CreatelangpluginComponent"},
};

// Runs Vantor over the module folder; the start-up component's notes, its output beside them.
std::pair<std::string, std::string> StartWith(const kwdhost::TestFolder& device, const kwdhost::TestFolder& modules)
{
    const auto run = run_command(RunVantor(device, modules.File("libvantor.so")));
    EXPECT_EQ(run.exit_code, 0) << run.out;
    const auto found = run_command("find " + shell_quoted(device.Path()) + " -name components.txt");
    const std::string notes = found.out.substr(0, found.out.find('\n'));
    std::string read = notes.empty() ? "" : Read(notes);
    std::filesystem::remove(notes);
    return {read, run.out};
}

TEST(VantorApp, TheEngineAndThePlugInComeByTheRegistryAndTheirLibrariesStay)
{
    for (const EngineLibraryCase& c : kEngineLibraryCases) {
        SCOPED_TRACE(c.engineLibrary);
        kwdhost::TestFolder device;
        kwdhost::TestFolder modules;
        MakeModuleFolder(modules.Path(), "real");
        // Installing the registry opens every library; a later start opens only what is asked.
        const auto installed = StartWith(device, modules);
        EXPECT_EQ(installed.first, std::string("before 1\n") + kEngineLibraryCases[0].notes) << installed.second;
        MakeModuleFolder(modules.Path(), c.engineLibrary, c.engineAsPlugIn);
        const auto [notes, out] = StartWith(device, modules);
        EXPECT_EQ(notes, std::string("before 0\n") + c.notes) << out;
        if (std::string(c.engineLibrary) == "real") {
            // What the engine wrote through its porting calls lies in the device's home folder.
            const auto found = run_command("find " + shell_quoted(device.Path()) + " -path '*/Home/engine.txt'");
            EXPECT_EQ(Read(found.out.substr(0, found.out.find('\n'))), "engine\n") << found.out;
        }
        if (c.told[0] != '\0') {
            EXPECT_NE(out.find(c.told), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;
        }
    }
}

TEST(VantorApp, AFreshDeviceWithoutTheEngineHasNoLibraryForItsClass)
{
    kwdhost::TestFolder device;
    kwdhost::TestFolder modules;
    MakeModuleFolder(modules.Path(), "none");
    const auto [notes, out] = StartWith(device, modules);
    EXPECT_EQ(
        notes,
        "before 0\nengine 807e0105 0\nlangplugin 40300000 1\nmapped 0\nafter 0\nsecond 807e0105 0\nporting none\n")
        << out;
}

}  // namespace
