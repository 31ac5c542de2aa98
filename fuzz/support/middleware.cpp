#include "support/middleware.h"

#include <cstdlib>

#include "framework/palCShell.h"
#include "framework/tqCQuorlinFramework.h"
#include "pal/palCApplet.h"
#include "pal/window_results.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace fuzz_device {
namespace {

class QuietScreen final : public xbaHostApplet {
public:
    void UpdateScreen(int, int, int, int, bool, bool) override {}
    void GetWindowSize(uint16_t& width, uint16_t& height) const override { width = height = 480; }
    bool IsBackground() const override { return false; }
};

QuietScreen g_screen;

unsigned int IgnoreEvents(PAL_WINDOW_EVENT*, long, long) { return 0x40360100u; }

}  // namespace

Middleware::Middleware()
{
    xbaHostApplet::setInstance(&g_screen);
    tqCQuorlinShareObj::CreateShareObj();
    if (tqCQuorlinFramework::Instance()->InitializeMiddleware(0xF00000, 0xF00000, 0, 0) != framework::kOk) {
        std::abort();
    }
    palCShell::Instance()->SetScreenSize(240, 320);
    applet_ = new palCApplet;
    applet_->AddRef();
    applet_->IRegisterHandlerEx(&IgnoreEvents, 0);
    if (applet_->ICreateApplet(nullptr, 0) != palwin::kOk) {
        std::abort();
    }
}

Middleware::~Middleware()
{
    applet_->IDestroyApplet();
    applet_->Release();
    palCShell::StaticFreeInstance();
    tqCQuorlinFramework::Instance()->FinalizeMiddleware();
    xbaGlVarMgr_finalize();
    tqCQuorlinShareObj::DeleteShareObj();
    xbaHostApplet::setInstance(nullptr);
}

}  // namespace fuzz_device
