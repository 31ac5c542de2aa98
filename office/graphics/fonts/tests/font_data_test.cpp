// The built-in font data: every file read whole into one region, each byte its file's, a
// file the roles share read once, what is not a readable file left empty, and the bytes
// still readable when the file changes or goes after the read (a mapped file would raise
// SIGBUS there). Under AddressSanitizer the bytes past each file are reported.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../src/font_file_region.h"
#include "font_file_bytes.h"
#include "fonts/font_data.h"
#include "fonts/font_seams.h"

namespace fonts_testing {
namespace {

namespace fs = std::filesystem;

class FontData : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("font-data-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        ForgetEmbeddedFontData();
        SetFontFolders("", "");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(FontData, EachFileIsReadWholeOrNotAtAll)
{
    enum class Kind { File, Empty, Missing, Folder };
    struct Case {
        const char* what;
        Kind kind;
        std::size_t size;
    };
    // Sizes about the cache line each file starts on, a small page and a huge page.
    const Case files[] = {
        {"one byte", Kind::File, 1},   {"a line less one", Kind::File, 63},
        {"a line", Kind::File, 64},    {"a line and one", Kind::File, 65},
        {"a page", Kind::File, 4096},  {"past a huge page", Kind::File, (std::size_t{2} << 20) + 3},
        {"empty", Kind::Empty, 0},     {"missing", Kind::Missing, 0},
        {"a folder", Kind::Folder, 0},
    };
    std::vector<std::string> paths;
    std::vector<std::vector<uint8_t>> contents;
    for (const Case& c : files) {
        const fs::path path = folder_ / c.what;
        contents.push_back(Pattern(c.size, static_cast<uint8_t>(paths.size())));
        if (c.kind == Kind::File || c.kind == Kind::Empty) {
            Write(path, contents.back());
        } else if (c.kind == Kind::Folder) {
            fs::create_directories(path);
        }
        paths.push_back(path.string());
    }
    const FontFileRegion region(paths);
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].what);
        const std::span<const uint8_t> bytes = region.Bytes(i);
        if (files[i].kind != Kind::File) {
            EXPECT_EQ(bytes.data(), nullptr);
            EXPECT_EQ(bytes.size(), 0u);
            continue;
        }
        EXPECT_TRUE(Holds(bytes, contents[i]));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % 64, 0u);
        for (std::size_t j = 0; j < i; ++j) {
            const std::span<const uint8_t> other = region.Bytes(j);
            EXPECT_TRUE(other.empty() || other.data() + other.size() < bytes.data()) << "overlaps " << files[j].what;
        }
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_FALSE(__asan_address_is_poisoned(bytes.data() + bytes.size() - 1));
        EXPECT_TRUE(__asan_address_is_poisoned(bytes.data() + bytes.size())) << "a read past the file goes unseen";
#endif
    }
}

TEST_F(FontData, BytesOutliveTheirFile)
{
    // Truncated in place, then removed: a mapping of the file would fault on every page.
    const fs::path path = folder_ / "face.ttf";
    const std::vector<uint8_t> content = Pattern(5 * 4096 + 17, 3);
    Write(path, content);
    const FontFileRegion region({path.string()});
    Write(path, {});
    EXPECT_TRUE(Holds(region.Bytes(0), content));
    fs::remove(path);
    EXPECT_TRUE(Holds(region.Bytes(0), content));
}

TEST_F(FontData, BytesReadAfterTheirReleaseAreReported)
{
#if defined(__SANITIZE_ADDRESS__)
    // A face kept past its region's end reads freed bytes, as it read a freed vector's: the
    // next region, likely mapped where the last one was, must not answer for it.
    const fs::path path = folder_ / "face.ttf";
    Write(path, Pattern(3 * 4096 + 9, 5));
    FontFileRegion region({path.string()});
    const volatile uint8_t* stale = region.Bytes(0).data();
    region = FontFileRegion();
    const FontFileRegion next({path.string()});
    EXPECT_DEATH((void)stale[100], "use-after-poison");
#else
    GTEST_SKIP() << "only AddressSanitizer sees a stale read";
#endif
}

TEST_F(FontData, RolesSharingAFileShareItsBytes)
{
    // Only NanumGothic and DejaVuSans, which serve five roles; the generated faces: one empty,
    // one a folder.
    const fs::path debian = folder_ / "debian";
    const fs::path generated = folder_ / "generated";
    const std::vector<uint8_t> gothic = Pattern(9000, 1);
    const std::vector<uint8_t> sans = Pattern(700, 2);
    Write(debian / "nanum/NanumGothic.ttf", gothic);
    Write(debian / "dejavu/DejaVuSans.ttf", sans);
    Write(generated / "HYSymbol.ttf", {});
    fs::create_directories(generated / "HYWingding.ttf");
    ForgetEmbeddedFontData();
    SetFontFolders(debian.string(), generated.string());
    LoadEmbeddedFontData();

    auto holds = [](const FennikEmbeddedFont& role, const std::vector<uint8_t>& expected) {
        return Holds({role.data, static_cast<std::size_t>(role.size)}, expected);
    };
    EXPECT_TRUE(holds(pFontBuf, gothic));
    EXPECT_EQ(pEF_Gulim.data, pFontBuf.data);
    EXPECT_EQ(pEF_Dotum.data, pFontBuf.data);
    EXPECT_TRUE(holds(pEF_Tahoma, sans));
    EXPECT_EQ(pEF_Verdana.data, pEF_Tahoma.data);
    for (const FennikEmbeddedFont* empty :
         {&pEF_Symbol, &pEF_Winding, &pEF_ThinASCII, &pEF_Times, &pEF_Batang, &pEF_TimesBoldItalic}) {
        EXPECT_EQ(empty->data, nullptr);
        EXPECT_EQ(empty->size, 0);
    }

    // Read again after forgetting: the new bytes, not the region before.
    const std::vector<uint8_t> changed = Pattern(9000, 77);
    Write(debian / "nanum/NanumGothic.ttf", changed);
    LoadEmbeddedFontData();
    EXPECT_TRUE(holds(pFontBuf, gothic)) << "a second load reads nothing";
    ForgetEmbeddedFontData();
    EXPECT_EQ(pFontBuf.data, nullptr);
    LoadEmbeddedFontData();
    EXPECT_TRUE(holds(pFontBuf, changed));
    EXPECT_TRUE(holds(pEF_Verdana, sans));
}

}  // namespace
}  // namespace fonts_testing
