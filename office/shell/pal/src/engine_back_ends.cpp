#include "pal/engine_back_ends.h"

#include "framework/pal_engine_files.h"
#include "pal/pal_code_pages.h"
#include "porting/host_seams.h"

namespace {

struct Replaced {
    const porting::FileBackEnd* files = nullptr;
    const porting::CodePageBackEnd* codePages = nullptr;
    bool held = false;
};

Replaced g_replaced;

}  // namespace

namespace pal {

void UseEngineBackEnds()
{
    // A second start keeps what the first replaced, not the layer's own back ends.
    if (!g_replaced.held) {
        g_replaced = {porting::FileBackEndInUse(), porting::CodePageBackEndInUse(), true};
    }
    UseLanguageCodePages();
    framework::UsePalFileBackEnd();
}

void RestoreEngineBackEnds()
{
    if (!g_replaced.held) {
        return;
    }
    porting::UseFileBackEnd(g_replaced.files);
    porting::UseCodePageBackEnd(g_replaced.codePages);
    g_replaced = {};
}

}  // namespace pal
