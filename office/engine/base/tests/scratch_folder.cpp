#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools_common/run_command.h"

namespace base_testing {

ScratchFolder::ScratchFolder()
{
    char cwd[PATH_MAX];
    previous_ = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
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
    std::filesystem::remove_all(path_, error);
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

}  // namespace base_testing
