// The porting API's shell family: the platform's font table, the host shell's texts cut to
// the caller's buffer, and what it answers without a host shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/pl_shell.h"
#include "porting/held_records.h"
#include "xba/xbaHostShell.h"

namespace {

// A host shell that writes down each launch it is asked for.
class LongAgentShell final : public xbaHostShell {
public:
    const char* GetUserAgent(bool) override { return "Mozilla/5.0 (X11; U; Linux)"; }
    void GetScreenSize(int& width, int& height) const override
    {
        width = 480;
        height = 800;
    }
    int GetAnnunciatorHeight() const override { return 0; }
    uint32_t SendEmail(const char* to, const char*, const char*, const char*, const char*, const char* url) override
    {
        calls.push_back(std::string("mail ") + (to != nullptr ? to : "-") + " " + (url != nullptr ? url : "-"));
        return 0x40700000u;
    }
    bool LaunchBrowser(const char* url) override { return Note("browser", 0, url); }
    bool LaunchMediaPlayer(int kind, const char* path) override { return Note("player", kind, path); }
    bool LaunchGallery(int kind, const char* path) override { return Note("gallery", kind, path); }
    void PickImage() override { calls.push_back("pick"); }
    void CaptureCamera() override { calls.push_back("camera"); }
    void LockPivot(bool lock) override { calls.push_back(lock ? "lock" : "unlock"); }

    std::vector<std::string> calls;

private:
    bool Note(const char* what, int kind, const char* text)
    {
        calls.push_back(std::string(what) + " " + std::to_string(kind) + " " + (text != nullptr ? text : "-"));
        return true;
    }
};

LongAgentShell g_shell;

TEST(PlShell, TheFontTableRows)
{
    struct Row {
        int32_t index;
        const char* face;
        const char* file;
        uint8_t value;
        int32_t size;
    };
    for (const Row& row : {Row{1, "gulim", "gulim.ttc", 32, 0}, Row{2, "HYChina", "HYChina.ttf", 64, -1},
                           Row{3, "MSYH", "MSYH.ttf", 64, -1}, Row{4, "HZMEIMEI", "FZMHJW.TTF", 64, -1}}) {
        PAL_FONT_INFO info{};
        ASSERT_EQ(pl_IShell_GetFontInfo(row.index, &info), 0x40300000u) << row.index;
        EXPECT_STREQ(info.face, row.face);
        EXPECT_STREQ(info.file, row.file);
        EXPECT_STREQ(info.folder, "file://C:\\WINDOWS\\Fonts");
        EXPECT_EQ(info.value, row.value);
        EXPECT_EQ(info.size, row.size);
    }
    PAL_FONT_INFO untouched{};
    std::memset(&untouched, 0x5A, sizeof untouched);
    PAL_FONT_INFO info = untouched;
    EXPECT_EQ(pl_IShell_GetFontInfo(5, &info), 0x40300000u);
    EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0) << "above 4 the record stays as it was";
    EXPECT_EQ(pl_IShell_GetFontInfo(0, &info), 0x80300000u);
    EXPECT_EQ(pl_IShell_GetFontInfo(-1, &info), 0x80300000u);
    EXPECT_EQ(pl_IShell_GetFontInfo(1, nullptr), 0x80300000u);
    int32_t count = 0;
    EXPECT_EQ(pl_IShell_GetFontCount(&count), 0x40300000u);
    EXPECT_EQ(count, 4);
    char face[3];
    EXPECT_EQ(pl_IShell_GetDefaultFontFace(face, sizeof face), 0x40300000u);
    EXPECT_STREQ(face, "gu") << "cut to the buffer";
}

TEST(PlShell, SystemFontPathsFailWhileTheRendererGivesNone)
{
    const char* sentinel = "untouched";
    const char* paths[10] = {sentinel};
    struct Row {
        int32_t count;
        const char** paths;
    };
    for (const Row& row : {Row{4, paths}, Row{25, paths}, Row{0, paths}, Row{-1, paths}, Row{4, nullptr}}) {
        int32_t count = row.count;
        EXPECT_EQ(pl_IShell_GetFontPathRef(&count, row.paths), 0) << row.count;
        EXPECT_EQ(count, row.count) << "the count stays when loading fails";
    }
    EXPECT_EQ(paths[0], sentinel);
    EXPECT_EQ(pl_IShell_GetFontPathRef(nullptr, paths), 0);
}

TEST(PlShell, TheHostShellsTextsAreCutToTheBuffer)
{
    char text[10];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(pl_IShell_GetUserAgent(text, sizeof text), 0x80300000u) << "no host shell";
    EXPECT_STREQ(text, "");
    EXPECT_EQ(pl_IShell_GetLCDWidth(), 0);

    xbaHostShell::setMaker([]() -> xbaHostShell* { return &g_shell; });
    EXPECT_EQ(pl_IShell_GetUserAgent(text, sizeof text), 0x40300000u);
    EXPECT_EQ(std::string(text), "Mozilla/5") << "nine bytes and the terminator";
    EXPECT_EQ(pl_IShell_GetUserAgent(nullptr, 10), 0x80300000u);
    EXPECT_EQ(pl_IShell_GetUserAgent(text, 0), 0x80300000u);
    EXPECT_EQ(pl_IShell_GetLCDWidth(), 480);
    EXPECT_EQ(pl_IShell_GetLCDHeight(), 800);
    EXPECT_EQ(pl_IShell_GetAnnunciatorHeight(), 0);
    xbaHostShell::setMaker(nullptr);

    int32_t out = 0;
    EXPECT_EQ(pl_IShell_GetDeviceInfoValue(12, &out, 77), 0x40300000u);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(pl_IShell_PeekPlatformEvent(nullptr), 0x80360108u);
}

// Shell requests by code: the texts come by the handles of their held records; a handle that
// holds none, or holds a record of another kind, gives no text, and a code that is no request
// answers failure.
TEST(PlShell, RequestsReachTheHostShellsLaunches)
{
    g_shell.calls.clear();
    xbaHostShell::setMaker([]() -> xbaHostShell* { return &g_shell; });
    char url[] = "http://a.example/";
    char mailto[] = "mailto:ann@example.com";
    char path[] = "hom://song.mp3";
    uint32_t words[4] = {0x6F6F6F6F, 0x6F6F6F6F, 0x6F6F6F6F, 0x6F6F6F6F};
    const uint32_t urlHandle = porting::HoldRecord(porting::RecordKind::Text, url);
    const uint32_t mailHandle = porting::HoldRecord(porting::RecordKind::Text, mailto);
    const uint32_t pathHandle = porting::HoldRecord(porting::RecordKind::Text, path);
    const uint32_t wordsHandle = porting::HoldRecord(porting::RecordKind::WindowEvent, words);
    const struct {
        uint32_t event[4];
        uint32_t answer;
    } rows[] = {
        {{28939, 0, 0, mailHandle}, 0x40700000u},
        {{28942, 0, 0x101, 0}, 0x40300000u},
        {{28942, 0, 0x100, 0}, 0x40300000u},
        {{0x300004, 0, 0, urlHandle}, 0x40300000u},
        {{0x300005, 0, 2, pathHandle}, 0x40300000u},
        {{0x300006, 0, 1, pathHandle}, 0x40300000u},
        {{0x300004, 0, 0, urlHandle ^ 0x100u}, 0x40300000u},
        {{0x300004, 0, 0, wordsHandle}, 0x40300000u},
        {{1234, 0, 0, urlHandle}, 0x80300000u},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(pl_IShell_PostEvent(0, row.event), row.answer) << row.event[0];
    }
    EXPECT_EQ(pl_IShell_PostEvent(0, nullptr), 0x80300000u);
    const std::vector<std::string> expected = {
        "mail - mailto:ann@example.com",
        "lock",
        "unlock",
        "browser 0 http://a.example/",
        "player 2 hom://song.mp3",
        "gallery 1 hom://song.mp3",
        "browser 0 -",
        "browser 0 -",
    };
    EXPECT_EQ(g_shell.calls, expected);
    EXPECT_EQ(pl_IShell_PickImage(), 0x40300000u);
    EXPECT_EQ(pl_IShell_CaptureCamera(), 0x40300000u);
    EXPECT_EQ(g_shell.calls.back(), "camera");
    for (uint32_t handle : {urlHandle, mailHandle, pathHandle}) {
        EXPECT_NE(porting::ReleaseRecord(porting::RecordKind::Text, handle), nullptr);
    }
    EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, wordsHandle), words) << "still held";
    xbaHostShell::setMaker(nullptr);
    EXPECT_EQ(pl_IShell_SendEmail("a", nullptr, nullptr, nullptr, nullptr, nullptr), 0x80300000u) << "no host shell";
    EXPECT_EQ(pl_IShell_LaunchBrowser("x"), 0x40300000u);
}

}  // namespace

namespace {

// A text renderer's answers: a default font file and a list of font files.
struct FakeRenderer {
    const char* defaultPath = nullptr;
    std::vector<std::string> fonts;
};
FakeRenderer g_renderer;

const char* FakeDefaultFontPath() { return g_renderer.defaultPath; }

int FakeFontPaths(int32_t* count, char** paths)
{
    const int32_t written = std::min(*count, static_cast<int32_t>(g_renderer.fonts.size()));
    for (int32_t i = 0; i < written; ++i) {
        std::snprintf(paths[i], 1025, "%s", g_renderer.fonts[static_cast<size_t>(i)].c_str());
    }
    *count = written;
    return written > 0 ? 1 : 0;
}

constexpr pl_IShell_FontHooks kFakeRenderer{FakeDefaultFontPath, FakeFontPaths};

}  // namespace

TEST(PlShellFonts, TheFontPathCallsAnswerTheRenderersFiles)
{
    char buffer[40] = "untouched";
    char first[1025] = {};
    char second[1025] = {};
    char* paths[] = {first, second};
    int32_t count = 2;
    pl_IShell_SetFontHooks(nullptr);
    EXPECT_EQ(pl_IShell_GetDefaultFontPath(buffer, sizeof buffer), 0x80300000u) << "no renderer";
    EXPECT_STREQ(buffer, "");
    EXPECT_STREQ(pl_IShell_GetDefaultFontPathString(), "");
    EXPECT_EQ(pl_IShell_GetFontPath(&count, paths), 0x80300000u);

    g_renderer = {"fontresource/hohanguel.ttf", {"fontresource/hohanguel.ttf", "fontresource/DejaVuSans.ttf"}};
    pl_IShell_SetFontHooks(&kFakeRenderer);
    EXPECT_EQ(pl_IShell_GetDefaultFontPath(buffer, sizeof buffer), 0x40300000u);
    EXPECT_STREQ(buffer, "fontresource/hohanguel.ttf");
    EXPECT_STREQ(pl_IShell_GetDefaultFontPathString(), "fontresource/hohanguel.ttf");
    EXPECT_EQ(pl_IShell_GetDefaultFontPath(buffer, 6), 0x40300000u);
    EXPECT_STREQ(buffer, "fontr") << "cut to the buffer";
    EXPECT_EQ(pl_IShell_GetDefaultFontPath(nullptr, 8), 0x80300000u);
    count = 2;
    EXPECT_EQ(pl_IShell_GetFontPath(&count, paths), 0x40300000u);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(second, "fontresource/DejaVuSans.ttf");
    EXPECT_EQ(pl_IShell_GetFontPath(nullptr, paths), 0x80300000u);

    g_renderer = {nullptr, {}};
    EXPECT_EQ(pl_IShell_GetDefaultFontPath(buffer, sizeof buffer), 0x80300000u) << "a renderer without fonts";
    EXPECT_STREQ(pl_IShell_GetDefaultFontPathString(), "");
    count = 2;
    EXPECT_EQ(pl_IShell_GetFontPath(&count, paths), 0x80300000u);
    pl_IShell_SetFontHooks(nullptr);
}

TEST(PlShellFonts, SystemFontPathsAreAllTenWhateverTheFirstCallerAsks)
{
    g_renderer = {"f0.ttf", {}};
    for (int i = 0; i < 12; ++i) {
        g_renderer.fonts.push_back("fontresource/f" + std::to_string(i) + ".ttf");
    }
    pl_IShell_SetFontHooks(&kFakeRenderer);
    const char* paths[12] = {};
    int32_t count = 2;
    ASSERT_EQ(pl_IShell_GetFontPathRef(&count, paths), 1);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(paths[1], "fontresource/f1.ttf");
    g_renderer.fonts.assign(12, "changed.ttf");
    for (const int32_t asked : {10, 12, 25}) {
        count = asked;
        ASSERT_EQ(pl_IShell_GetFontPathRef(&count, paths), 1) << asked;
        EXPECT_EQ(count, 10) << "ten were loaded, not the first caller's two";
        EXPECT_STREQ(paths[9], "fontresource/f9.ttf") << "the shell's own copies, loaded once";
    }
    count = 0;
    EXPECT_EQ(pl_IShell_GetFontPathRef(&count, paths), 0);
    pl_IShell_SetFontHooks(nullptr);
}
