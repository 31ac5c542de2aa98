#include "fixture_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tools_common/run_command.h"

namespace base_testing {

namespace {

std::string ScriptText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string MadeFixtureFolder(const std::string& generator, const std::string& cache,
                              const std::vector<std::string>& arguments)
{
    using vorn::tools::run_command;
    using vorn::tools::shell_quoted;
    run_command("mkdir -p " + shell_quoted(cache));
    std::string key = ScriptText(generator);
    std::string quotedArguments;
    for (const std::string& argument : arguments) {
        key += std::string(1, '\0') + argument;
        quotedArguments += " " + shell_quoted(argument);
    }
    const std::string made = cache + "/" + std::to_string(std::hash<std::string>{}(key));
    int lock = open((cache + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(lock, 0) << "the fixture cache's lock in " << cache;
    if (lock >= 0) {
        flock(lock, LOCK_EX);
    }
    if (access((made + "/done").c_str(), F_OK) != 0) {
        const std::string partial = made + ".partial";
        run_command("rm -rf " + shell_quoted(partial) + " && mkdir -p " + shell_quoted(partial));
        auto outcome = run_command(std::string(VORN_SYSTEM_PYTHON) + " " + shell_quoted(generator) + " " +
                                   shell_quoted(partial) + quotedArguments + " 2>&1");
        EXPECT_EQ(outcome.exit_code, 0) << generator << ": " << outcome.out;
        if (outcome.exit_code == 0) {
            run_command("touch " + shell_quoted(partial + "/done") + " && rm -rf " + shell_quoted(made) + " && mv " +
                        shell_quoted(partial) + " " + shell_quoted(made));
        }
    }
    if (lock >= 0) {
        close(lock);  // and with it the lock
    }
    return made;
}

}  // namespace base_testing
