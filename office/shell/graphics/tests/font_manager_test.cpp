// The font families found in a device's "fontresource": which file becomes the default family
// and which are appended, faces found ignoring case and shared by key, the system's current font
// set once, and files FreeType cannot open answered with no face.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/ftFontManager.h"
#include "shell_graphics/ftGlobalObjectMgr.h"

namespace ui_font_families {

namespace fs = std::filesystem;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontFile {
    std::string name;
    size_t bytes;  // 0: a copy of DejaVu Sans
};

class FontFamilies : public DeviceTest {
protected:
    void Install(const std::vector<FontFile>& files)
    {
        const fs::path folder = HostFile(kFontFolder);
        fs::create_directories(folder);
        for (const FontFile& file : files) {
            if (file.bytes == 0) {
                fs::copy_file(kDejaVu, folder / file.name, fs::copy_options::overwrite_existing);
            } else {
                std::ofstream(folder / file.name, std::ios::binary) << std::string(file.bytes, 'x');
            }
        }
    }
    static std::vector<std::string> Families(const ftFontManager& fonts)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < fonts.FamilyCount(); ++i) {
            const char* name = fonts.GetFontFaceName(i);
            names.push_back(name != nullptr ? name : "-");
        }
        return names;
    }
    // Runs `work` with a FreeType library on the port and the registry outliving it.
    void WithLibrary(const std::function<void(FT_Library)>& work)
    {
        OnDevice([&] {
            ftGlobalObjectMgr::Instance();
            FT_Library library = nullptr;
            ASSERT_EQ(eveFT_Init_FreeType(&library), 0);
            work(library);
            eveFT_Done_FreeType(library);
            ftReleaseGlobalObjects();
        });
    }
};

TEST_F(FontFamilies, FamilyOrderFromTheFolder)
{
    struct Case {
        const char* what;
        std::vector<FontFile> files;
        std::vector<std::string> families;  // the reserved last entry is "-"
        const char* defaultPath;
    };
    const Case cases[] = {
        {"the Korean face first, Arabic appended, a large face ignored",
         {{"Big.TTF", 9000}, {"DejaVuArabic.ttf", 10}, {"hohanguel.ttf", 20}},
         {"hohanguel", "DejaVuArabic", "-"},
         "fontresource/hohanguel.ttf"},
        {"without the Korean face the largest plain one, five-character names and other endings ignored",
         {{"a.ttf", 99999}, {"Small.ttf", 100}, {"Large.Ttf", 300}, {"Huge.otf", 5000}, {"SansHebrew.ttf", 1}},
         {"Large", "SansHebrew", "-"},
         "fontresource/Large.Ttf"},
    };
    for (const Case& c : cases) {
        fs::remove_all(HostFile(kFontFolder));
        Install(c.files);
        fs::create_directories(HostFile("fontresource/Folder.ttf"));
        OnDevice([&] {
            ftFontManager fonts;
            EXPECT_EQ(Families(fonts), c.families) << c.what;
            EXPECT_STREQ(fonts.GetDefaultFontFaceName(), c.families[0].c_str()) << c.what;
            EXPECT_STREQ(fonts.DefaultFontPath(), c.defaultPath) << c.what;
            EXPECT_EQ(fonts.GetSysCurrentFontFaceName(), nullptr);
            EXPECT_EQ(fonts.GetFontFaceName(fonts.FamilyCount()), nullptr);
            EXPECT_FALSE(fonts.OwnFallback() || fonts.CacheFiles() || fonts.SpecialSymbolsOff());
        });
    }
}

TEST_F(FontFamilies, NoFontsNoTable)
{
    Install({{"Readme.txt", 10}, {"x.ttf", 10}});
    OnDevice([] {
        ftFontManager fonts;
        EXPECT_EQ(fonts.FamilyCount(), 0);
        EXPECT_EQ(fonts.GetDefaultFontFaceName(), nullptr);
        EXPECT_EQ(fonts.CreateFont("x", 0, nullptr), nullptr);
        EXPECT_EQ(fonts.SetSysCurrentFont("fontresource/x.ttf"), 0);
        int32_t count = 4;
        char path[ftFontManager::kFontPathSize];
        char* paths[] = {path};
        EXPECT_EQ(fonts.GetFontPath(&count, paths), 0);
    });
}

TEST_F(FontFamilies, FaceKeys)
{
    EXPECT_EQ(FontFaceChecksum(nullptr, 3), 3u);
    // h = 0x12345678, then h ^= 'a' + (h >> 2) + (h << 5) in 32 bits; the key is style ^ (h << 3).
    uint32_t h = 0x12345678u;
    h ^= 'a' + (h >> 2) + (h << 5);
    EXPECT_EQ(FontFaceChecksum("a", 2), 2u ^ (h << 3));
    EXPECT_NE(FontFaceChecksum("a", 0), FontFaceChecksum("A", 0));
    EXPECT_EQ(ftCodeConverter::SelectEncoding(FT_ENCODING_UNICODE), nullptr);
    ftCodeConvert roman = ftCodeConverter::SelectEncoding(FT_ENCODING_APPLE_ROMAN);
    ASSERT_NE(roman, nullptr);
    for (auto [code, glyph] : {std::pair{31, 0}, {32, 32}, {126, 126}, {127, 0}, {0xAC00, 0}, {-1, 0}}) {
        EXPECT_EQ(roman(code), glyph) << code;
    }
}

TEST_F(FontFamilies, FacesFoundIgnoringCaseAndShared)
{
    Install({{"hohanguel.ttf", 0}, {"DejaVuArabic.ttf", 0}, {"Broken.ttf", 50}});
    WithLibrary([](FT_Library library) {
        ftFontManager fonts;
        EXPECT_EQ(fonts.CreateFont("HOHANGUEL", 0, nullptr), nullptr) << "no library yet";
        fonts.SetFtLibrary(library);
        EXPECT_EQ(fonts.CreateFont(nullptr, 0, nullptr), nullptr);
        EVE_FONT_STYLE_PRIVATE actual = 9;
        ftFaceRec* bold = fonts.CreateFont("HOHANGUEL", kEveStyleBold, &actual);
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(actual, 0) << "the family has only a regular face";
        EXPECT_EQ(bold->unicode, 1);
        EXPECT_EQ(bold->key, FontFaceChecksum("hohanguel", 0));
        ftFaceRec* italic = fonts.CreateFont("hohanguel", kEveStyleItalic, &actual);
        ftFaceRec* unknown = fonts.CreateFont("Nothing", 0, &actual);
        EXPECT_EQ(italic, bold);
        EXPECT_EQ(unknown, bold) << "an unknown name is the default family";
        EXPECT_EQ(bold->refCount, 3);
        EXPECT_EQ(fonts.FaceListLength(), 1);
        ftFaceRec* arabic = fonts.CreateFont("dejavuarabic", 0, &actual);
        ASSERT_NE(arabic, nullptr);
        EXPECT_NE(arabic, bold);
        EXPECT_EQ(fonts.FindFace(FontFaceChecksum("DejaVuArabic", 0)), arabic);
        EXPECT_EQ(fonts.GetFont(1, 0, &actual), arabic) << "the loaded face, no reference taken";
        EXPECT_EQ(arabic->refCount, 1);
        EXPECT_EQ(fonts.GetFont(7, 0, &actual), nullptr);
        fonts.UnrefFace(arabic);
        EXPECT_EQ(fonts.FindFace(FontFaceChecksum("DejaVuArabic", 0)), nullptr) << "the last reference closes it";
        for (int i = 0; i < 3; ++i) {
            fonts.UnrefFace(bold);
        }
        EXPECT_EQ(fonts.FaceListLength(), 0);
        // A face still held when the manager goes is closed with it (the sanitizer sees a leak).
        EXPECT_NE(fonts.CreateFont("hohanguel", 0, nullptr), nullptr);
    });
}

TEST_F(FontFamilies, UnreadableFilesGiveNoFace)
{
    Install({{"Broken.ttf", 5000}});
    WithLibrary([](FT_Library library) {
        ftFontManager fonts;
        fonts.SetFtLibrary(library);
        ASSERT_STREQ(fonts.GetDefaultFontFaceName(), "Broken");
        EXPECT_EQ(fonts.CreateFont("Broken", 0, nullptr), nullptr) << "not a font";
        EXPECT_EQ(fonts.FaceListLength(), 0);
        EXPECT_STREQ(fonts.GetFontFaceName(0), "Broken") << "the table keeps the entry";
    });
    fs::remove(HostFile("fontresource/Broken.ttf"));
    Install({{"Gone.ttf", 10}});
    WithLibrary([this](FT_Library library) {
        ftFontManager fonts;
        fonts.SetFtLibrary(library);
        fs::remove(HostFile("fontresource/Gone.ttf"));
        EXPECT_EQ(fonts.CreateFont("Gone", 0, nullptr), nullptr) << "the file went away";
    });
}

TEST_F(FontFamilies, SystemCurrentFontOnce)
{
    Install({{"hohanguel.ttf", 0}, {"Extra.ttf", 0}});
    fs::create_directories(HostFile("user"));
    fs::copy_file(kDejaVu, HostFile("user/Mine.ttf"));
    OnDevice([] {
        ftFontManager fonts;
        EXPECT_EQ(fonts.SetSysCurrentFont("fontresource/hohanguel.ttf"), 0) << "the default family's file";
        EXPECT_EQ(fonts.SetSysCurrentFont("Missing.ttf"), 0);
        EXPECT_EQ(fonts.SetSysCurrentFont(nullptr), 0);
        EXPECT_EQ(fonts.GetSysCurrentFontFaceName(), nullptr);
        EXPECT_EQ(fonts.SetSysCurrentFont("Mine.ttf"), 0) << "without '/' the font folder is asked";
        EXPECT_EQ(fonts.SetSysCurrentFont("user/Mine.ttf"), 1);
        EXPECT_STREQ(fonts.GetSysCurrentFontFaceName(), "Mine");
        EXPECT_EQ(fonts.SetSysCurrentFont("Extra.ttf"), 0) << "only once";
        EXPECT_STREQ(fonts.GetSysCurrentFontFaceName(), "Mine");

        char buffers[3][ftFontManager::kFontPathSize];
        char* paths[] = {buffers[0], buffers[1], buffers[2]};
        int32_t count = 3;
        EXPECT_EQ(fonts.GetFontPath(&count, paths), 1);
        ASSERT_EQ(count, 1) << "the reserved entry, the current font, is not examined";
        EXPECT_STREQ(buffers[0], "fontresource/hohanguel.ttf");
        count = 0;
        EXPECT_EQ(fonts.GetFontPath(&count, paths), 0);
    });
    OnDevice([] {
        ftFontManager fonts;
        EXPECT_EQ(fonts.SetSysCurrentFont("Extra.ttf"), 1) << "a bare name in the font folder";
        EXPECT_STREQ(fonts.GetSysCurrentFontFaceName(), "Extra");
    });
}

TEST_F(FontFamilies, MissingDefaultRepaired)
{
    Install({{"Small.ttf", 100}, {"Large.ttf", 300}});
    OnDevice([this] {
        ftFontManager fonts;
        ASSERT_STREQ(fonts.GetDefaultFontFaceName(), "Large");
        fonts.CheckSysDefaultFont();
        EXPECT_STREQ(fonts.GetDefaultFontFaceName(), "Large") << "present: kept";
        fs::remove(HostFile("fontresource/Large.ttf"));
        fonts.CheckSysDefaultFont();
        EXPECT_STREQ(fonts.GetDefaultFontFaceName(), "Small");
        EXPECT_STREQ(fonts.DefaultFontPath(), "fontresource/Small.ttf");
    });
}

}  // namespace ui_font_families
