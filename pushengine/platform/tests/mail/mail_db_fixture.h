// What the mail store's tests share: a device with a /Home folder, the databases under it,
// and Python's sqlite3 as the judge of what the files hold.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "log_lines.h"
#include "port_fixture.h"
#include "tools_common/run_command.h"
#include "yx/base/string.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/stores/schema_db.h"
#include "yx/testing/judge_host.h"

namespace yx::test {

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    if (text == "\n")
        return out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Lines Debian's Python printed over the file: its layout, or with "--rows TABLE ORDER" the
// rows, or with "--state FILE..." every row of each file. Asked of the program's judge host,
// so a sweep that judges after each step pays a fork per question, not an interpreter's start.
inline std::vector<std::string> sqliteJudge(const std::vector<std::string>& arguments)
{
    const yx::test::JudgeRun outcome = yx::test::runJudge(YX_MAIL_JUDGES_DIR "/sqlite_layout.py", arguments, "");
    EXPECT_EQ(outcome.exitStatus, 0) << "sqlite_layout.py (its error above) printed:\n" << outcome.out;
    return lines(outcome.out);
}

using Rows = std::vector<std::string>;

// What `run` logged on the logger.
inline std::vector<std::string> loggedOn(const char* logger, const std::function<void()>& run)
{
    auto* log = new LogLines(logger);
    log->addRef();  // read after it is detached
    run();
    log->detach();
    std::vector<std::string> logged = log->lines;
    log->release();
    return logged;
}

inline YxString text(const char* utf8) { return YxString(utf8, -1, YxStringEncoding::UTF8); }
// A null text for null.
inline YxString text(const char16_t* value) { return value ? YxString(value) : YxString(YxObject()); }

class MailDbTest : public PortTest {
protected:
    static constexpr const char* kKeywordFile = "/Home/keyworddb";
    static constexpr const char* kMailFile = "/Home/maildb";

    static YxString path(const char* file) { return YxString(file, -1, YxStringEncoding::UTF8); }

    Rows rows(const char* file, const std::string& table, const std::string& order)
    {
        return sqliteJudge({hostPath(file), "--rows", table, order});
    }
    Rows layout(const char* file) { return sqliteJudge({hostPath(file)}); }
    // The sqlite3 shell's answer, for statements the tests make behind the engine's back.
    std::string sqliteShell(const char* file, const std::string& sql)
    {
        return vorn::tools::run_command("sqlite3 -batch " + vorn::tools::shell_quoted(hostPath(file)) + " " +
                                        vorn::tools::shell_quoted(sql) + " 2>&1")
            .out;
    }

    std::unique_ptr<YxCommonClientKeywordIndex> openKeywords()
    {
        YxCommonClientKeywordIndex* index = nullptr;
        EXPECT_EQ(YxCommonClientKeywordIndex::open(path(kKeywordFile), true, &index), yx::kOk);
        return std::unique_ptr<YxCommonClientKeywordIndex>(index);
    }
    std::unique_ptr<YxCommonClientMailConversationManager> openConversations(bool create = true)
    {
        YxCommonClientMailConversationManager* manager = nullptr;
        EXPECT_EQ(YxCommonClientMailConversationManager::open(path(kMailFile), create, &manager), yx::kOk);
        return std::unique_ptr<YxCommonClientMailConversationManager>(manager);
    }
};

}  // namespace yx::test
