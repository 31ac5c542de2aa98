// Devices with the UI's pack and its Korean font in place: as files only (the application
// makes its own singletons), or with the toolkit's singletons up and the pack read and
// checked.
#pragma once

#include <filesystem>

#include "pal/palCFont.h"
#include "shell_graphics/ftFontManager.h"
#include "ui/dvResManager.h"
#include "ui/dvSingletonMgr.h"
#include "ui/mfMMIFramework.h"
#include "ui_fixture.h"

class PackFilesTest : public UiTest {
protected:
    using UiTest::UiTest;
    void SetUp() override
    {
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile,
                                   std::filesystem::copy_options::overwrite_existing);
        UiTest::SetUp();
        PutBytes("office.dat", ReadHostFile(OFFICE_UI_PACK));
    }
    void TearDown() override
    {
        host.Call([] {
            mfMMIFramework::FreeInstance();
            palCFontManager::StaticFreeInstance();
        });
        UiTest::TearDown();
    }
};

class PackTest : public PackFilesTest {
protected:
    using PackFilesTest::PackFilesTest;
    void SetUp() override
    {
        PackFilesTest::SetUp();
        host.Call([this] {
            singletons = new dvSingletonMgr;
            dvSingletonMgr::SetActive(singletons);
            ASSERT_NE(dvResManager::instance(), nullptr);
            ASSERT_EQ(dvResManager::instance()->Create(), 1);
        });
    }
    void TearDown() override
    {
        host.Call([this] { delete singletons; });
        PackFilesTest::TearDown();
    }

    dvSingletonMgr* singletons = nullptr;
};
