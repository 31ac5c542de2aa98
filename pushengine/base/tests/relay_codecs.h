// The test relay's codec module as a judge, and the installation's shared test values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools_common/run_command.h"
#include "yx/base/security_utils.h"

namespace yx::test {

// The [installation] values of the shared test file, as text.
inline std::map<std::string, std::string> installationValues()
{
    std::map<std::string, std::string> values;
    std::ifstream file(YX_INSTALLATION_INI);
    for (std::string line; std::getline(file, line);) {
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos)
            continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(" \t"));
            s.erase(s.find_last_not_of(" \t\r") + 1);
            return s;
        };
        values[trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
    }
    return values;
}

// The engine's installation values from the shared file, the IM store's key too when asked;
// false when one does not take.
inline bool installFromFile(bool withIMStoreKey = false)
{
    auto values = installationValues();
    return YxSecurityUtils::setInstallationValues(values["engine_key"].c_str(), values["challenge_label"].c_str(),
                                                  static_cast<uint32_t>(std::stoul(values["whitening"], nullptr, 0))) &&
           (!withIMStoreKey || YxSecurityUtils::setIMStoreKey(values["im_store_key"].c_str()));
}

// Sets the engine's installation values from the shared file for the test's lifetime.
class InstallationFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(installFromFile()); }
    void TearDown() override { YxSecurityUtils::clearInstallationValues(); }
};

inline std::vector<std::string> askRelayCodecs(const std::vector<std::string>& lines)
{
    const std::string path = ::testing::TempDir() + "yx_codecs_" + std::to_string(getpid());
    {
        std::ofstream file(path);
        for (const std::string& line : lines)
            file << line << '\n';
    }
    const auto outcome = vorn::tools::run_command(std::string("cd '") + YX_WIRE_JUDGE_DIR +
                                                  "' && python3 -m yxrelay.yxcodecs --installation '" +
                                                  YX_INSTALLATION_INI + "' --judge '" + path + "'");
    std::remove(path.c_str());
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    std::vector<std::string> answers;
    std::istringstream text(outcome.out);
    for (std::string line; std::getline(text, line);)
        answers.push_back(line);
    EXPECT_EQ(answers.size(), lines.size());
    return answers;
}

}  // namespace yx::test
