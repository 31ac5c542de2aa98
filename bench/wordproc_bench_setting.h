// What a word-processor benchmark needs of the engine: its run-time floor, one serif font and
// the settings a document reads, made for one benchmark and taken down after it.
#pragma once

#include <string>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "rt/testing/engine_floor.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_bench {

class EngineSetting {
public:
    EngineSetting()
    {
        rt_testing::StartEngineFloor();
        const std::string root = "/usr/share/fonts/truetype/liberation2/";
        fonts_testing::SetPlatformFontFiles({root + "LiberationSerif-Regular.ttf"});
        manager = createFontManager();
        g_pAppConfig = new CAppConfig();
        g_pSysFontInfo = new CSysFontInfo();
    }
    EngineSetting(const EngineSetting&) = delete;
    EngineSetting& operator=(const EngineSetting&) = delete;
    ~EngineSetting()
    {
        delete g_pSysFontInfo;
        delete g_pAppConfig;
        EndFontManager(manager);
        rt_testing::StopEngineFloor();
    }

private:
    _TqFontManager* manager;
};

}  // namespace wordproc_bench
