// The UI font tests' device: Debian's faces in "fontresource" (the Korean face a copy of
// NanumGothic, DejaVu Sans also as the Arabic face), and a font manager with a created glyph
// loader on a FreeType library of the port.
#pragma once

#include <filesystem>
#include <functional>

#include "device_fixture.h"
#include "shell_graphics/eveFreeTypePort.h"
#include "shell_graphics/ftGlobalObjectMgr.h"
#include "shell_graphics/ftGlyphLoader.h"

constexpr const char* kNanumFace = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kDejaVuFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontDeviceTest : public DeviceTest {
protected:
    void InstallDebianFaces()
    {
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(kNanumFace, folder / kKoreanFontFile);
        std::filesystem::copy_file(kDejaVuFace, folder / "DejaVuSans.ttf");
        std::filesystem::copy_file(kDejaVuFace, folder / "DejaVuArabic.ttf");
    }
    // Runs `work` on the device with a font manager and a created loader.
    void WithLoader(const std::function<void(ftFontManager&, ftGlyphLoader&)>& work)
    {
        OnDevice([&] {
            ftGlobalObjectMgr::Instance();
            FT_Library library = nullptr;
            ASSERT_EQ(eveFT_Init_FreeType(&library), 0);
            {
                ftFontManager fonts;
                fonts.SetFtLibrary(library);
                ftGlyphLoader loader(&fonts);
                loader.SetFtLibrary(library);
                ASSERT_EQ(loader.Create(), ftglyph::kSuccess);
                work(fonts, loader);
            }
            eveFT_Done_FreeType(library);
            EXPECT_EQ(ftGetGlobalObject(kFtUnhintedGlyphCache), nullptr) << "the loader took its cache back";
            ftReleaseGlobalObjects();
        });
    }
};
