// The porting API's shell family: the platform's font table, the host shell's texts cut to
// the caller's buffer, and what it answers without a host shell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/pl_shell.h"
#include "xba/xbaHostShell.h"

namespace {

class LongAgentShell final : public xbaHostShell {
public:
    const char* GetUserAgent(bool) override { return "Mozilla/5.0 (X11; U; Linux)"; }
    void GetScreenSize(int& width, int& height) const override
    {
        width = 480;
        height = 800;
    }
    int GetAnnunciatorHeight() const override { return 0; }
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

}  // namespace
