#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ebase/tq_paths.h"
#include "porting/host_seams.h"
#include "tools_common/run_command.h"

namespace base_testing {

namespace {

// The process folders by prefix, removed with what they hold as the process ends.
struct ProcessFolders {
    std::map<std::string, std::string> paths;
    ~ProcessFolders()
    {
        for (const auto& entry : paths) {
            std::error_code error;
            std::filesystem::remove_all(entry.second, error);
        }
    }
};

}  // namespace

const std::string& ProcessFolder(const std::string& prefix, const std::function<void(const std::string&)>& fill)
{
    static ProcessFolders folders;
    auto found = folders.paths.find(prefix);
    if (found != folders.paths.end()) {
        return found->second;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << pattern;
    const std::string& path = folders.paths[prefix] = made != nullptr ? pattern : std::string();
    if (!path.empty()) {
        fill(path);
    }
    return path;
}

namespace {

// Set when the tests run on a device (the engine's files the device's): the device's home
// folder, the one folder the engine's relative names reach.
const char* DeviceHome() { return std::getenv("VORN_ENGINE_HOME"); }

}  // namespace

std::set<std::string> EntriesOf(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool EngineFilesOnDevice() { return DeviceHome() != nullptr; }

ScratchFolder::ScratchFolder()
{
    char cwd[PATH_MAX];
    previous_ = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
    if (const char* home = DeviceHome()) {
        // The home folder stands in, named "." so that paths made of it are the engine's too;
        // what the test adds goes after it.
        home_ = home;
        kept_ = EntriesOf(home_);
        path_ = ".";
        EXPECT_EQ(chdir(home), 0);
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "ebase-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
    EXPECT_EQ(chdir(path_.c_str()), 0);
}

ScratchFolder::~ScratchFolder()
{
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    std::error_code error;
    if (home_.empty()) {
        std::filesystem::remove_all(path_, error);
        return;
    }
    for (const std::string& name : EntriesOf(home_)) {
        if (kept_.count(name) == 0) {
            std::filesystem::remove_all(home_ + "/" + name, error);
        }
    }
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::string file = path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string ScratchFolder::Read(const std::string& name) const
{
    std::ifstream in(name[0] == '/' ? name : path_ + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Shell(const std::string& command, int* code)
{
    vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command);
    if (code != nullptr) {
        *code = outcome.exit_code;
    }
    return outcome.out;
}

std::string CheckedShell(const std::string& command, int* code)
{
    int exitCode = 0;
    std::string output = Shell(command, &exitCode);
    if (code != nullptr) {
        *code = exitCode;
    } else {
        EXPECT_EQ(exitCode, 0) << command << "\n" << output;
    }
    return output;
}

namespace {

// The engine keeps the path it is given, not a copy: the one put back outlives the tests.
const std::string& EnginesOwnTemporaryFolder()
{
    static const std::string path = TqGetTempPath();
    return path;
}

}  // namespace

EngineTemporaryFolder::EngineTemporaryFolder()
{
    EnginesOwnTemporaryFolder();
    porting::SetTempPath(path_.c_str());
}

EngineTemporaryFolder::~EngineTemporaryFolder() { porting::SetTempPath(EnginesOwnTemporaryFolder().c_str()); }

}  // namespace base_testing
