// The settings files' judge serves every check of a program from one process: each check reads
// its file as it is now, and nothing one check leaves (a name it set, the parser it changed, a
// file it wrote) is seen by the next but through the file.
#include "kwdhost/ini_judge.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "kwdhost/test_folder.h"

namespace {

TEST(IniJudge, EachCheckReadsItsFileAnewAndKeepsNothing)
{
    const kwdhost::TestFolder folder;
    const std::string path = folder.File("settings.ini");
    std::ofstream(path) << "[One]\nCamelName = %(other)s\nother = 1\n";
    struct Case {
        const char* code;
        bool interpolation;
        const char* out;
    } const cases[] = {
        {"print(c['One']['CamelName'])", true, "1\n"},
        {"print(c['One']['CamelName'])", false, "%(other)s\n"},
        {"print(sorted(c['One']))", true, "['CamelName', 'other']\n"},
        // What a check leaves in the parser or as a name is gone at the next.
        {"c['One']['other'] = '2'; left = 1; print(c['One']['CamelName'])", true, "2\n"},
        {"print('left' in globals(), c['One']['other'])", true, "False 1\n"},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.code);
        const kwdhost::IniJudgement judged = kwdhost::JudgeIni(path, check.code, check.interpolation);
        EXPECT_TRUE(judged.ok) << judged.error;
        EXPECT_EQ(judged.out, check.out);
    }
    // A file written by a check, or by the test, is what the next check reads.
    ASSERT_TRUE(kwdhost::JudgeIni(path, "c['One']['other'] = '3'\nwith open(path, 'w') as f: c.write(f)").ok);
    EXPECT_EQ(kwdhost::JudgeIni(path, "print(c['One']['CamelName'])").out, "3\n");
    std::ofstream(path) << "[Two]\nx = y\n";
    EXPECT_EQ(kwdhost::JudgeIni(path, "print(c.sections(), args)", true, {"a b", "'"}).out, "['Two'] ['a b', \"'\"]\n");
}

TEST(IniJudge, ACheckThatRaisesOrAFileThatDoesNotParseIsAFailedCheck)
{
    const kwdhost::TestFolder folder;
    const std::string path = folder.File("settings.ini");
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"[One]\nx = %(missing)s\n", "print(c['One']['x'])"},
        {"[One]\nx = 1\n", "print(c['Nowhere'])"},
        {"[One]\nnot a setting\n", "print(c.sections())"},
        {"x = outside any section\n", "print(c.sections())"},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.text);
        std::ofstream(path) << check.text;
        const kwdhost::IniJudgement judged = kwdhost::JudgeIni(path, check.code);
        EXPECT_FALSE(judged.ok) << judged.out;
        EXPECT_NE(judged.error, "");
    }
    const kwdhost::IniJudgement absent = kwdhost::JudgeIni(folder.File("none.ini"), "print(c.sections())");
    EXPECT_TRUE(absent.ok) << "configparser reads a missing file as empty";
    EXPECT_EQ(absent.out, "[]\n");
}

// A judge that ends or hangs in a check is a failed test, in the wait given, never a pass or a
// test that waits for ever; the next check gets a judge that answers.
TEST(IniJudge, AJudgeThatEndsOrHangsFailsTheCheckAndTheNextGetsAnother)
{
    const kwdhost::TestFolder folder;
    const std::string path = folder.File("settings.ini");
    std::ofstream(path) << "[One]\nx = 1\n";
    const struct {
        const char* code;
        const char* why;
    } cases[] = {
        {"import os\nos._exit(3)", "ended without answering"},
        {"import time\ntime.sleep(600)", "gave no answer in 500 ms"},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.code);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_NONFATAL_FAILURE(
            EXPECT_FALSE(kwdhost::JudgeIni(path, check.code, true, {}, std::chrono::milliseconds(500)).ok), check.why);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
        const kwdhost::IniJudgement next =
            kwdhost::JudgeIni(path, "print(c['One']['x'])", true, {}, std::chrono::seconds(20));
        EXPECT_TRUE(next.ok) << next.error;
        EXPECT_EQ(next.out, "1\n");
    }
}

}  // namespace
