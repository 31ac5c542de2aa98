// A device with the UI's pack and its Korean font in place and the toolkit's singletons up,
// the pack read and checked.
#pragma once

#include <filesystem>

#include "pal/palCFont.h"
#include "shell_graphics/ftFontManager.h"
#include "ui/dvResManager.h"
#include "ui/dvSingletonMgr.h"
#include "ui/mfMMIFramework.h"
#include "ui_fixture.h"

class PackTest : public UiTest {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile,
                                   std::filesystem::copy_options::overwrite_existing);
        UiTest::SetUp();
        PutBytes("office.dat", ReadHostFile(OFFICE_UI_PACK));
        host.Call([this] {
            singletons = new dvSingletonMgr;
            dvSingletonMgr::SetActive(singletons);
            ASSERT_NE(dvResManager::instance(), nullptr);
            ASSERT_EQ(dvResManager::instance()->Create(), 1);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            delete singletons;
            mfMMIFramework::FreeInstance();
            palCFontManager::StaticFreeInstance();
        });
        UiTest::TearDown();
    }

    dvSingletonMgr* singletons = nullptr;
};
