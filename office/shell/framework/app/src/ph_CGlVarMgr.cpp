#include "vantor/ph_CGlVarMgr.h"

#include "common/pl_event.h"
#include "common/pl_heap.h"
#include "vantor/ph_CConfig.h"
#include "vantor/ph_CKeyMapping.h"
#include "vantor/ph_COemApi.h"
#include "vantor/ph_CShell.h"
#include "vantor/ph_CVirtualKeypad.h"

namespace {

// The container lives with the applet form; until one installs its own, this one serves.
ph_CGlVarContainer g_defaultContainer;
ph_CGlVarContainer* g_container = &g_defaultContainer;

}  // namespace

void ph_CGlVarMgr_initialize(ph_CGlVarContainer* container)
{
    g_container = container != nullptr ? container : &g_defaultContainer;
    *g_container = ph_CGlVarContainer{};
    xbaHostShell::setMaker([]() -> xbaHostShell* { return ph_CShell::instance(); });
    porting::SetBrowserKeyValue(ph_CShell::getBrowserKeyValue);
}

ph_CGlVarContainer* ph_CGlVarMgr_getContainer() { return g_container; }

void ph_CGlVarMgr_finalize()
{
    delete g_container->shell;
    g_container->shell = nullptr;
    delete g_container->oemApi;
    g_container->oemApi = nullptr;
    delete g_container->config;
    g_container->config = nullptr;
    delete g_container->keyMapping;
    g_container->keyMapping = nullptr;
    delete g_container->virtualKeypad;
    g_container->virtualKeypad = nullptr;
    // The porting API's variables nobody released: the next initialisation would forget them.
    for (void*& variable : g_container->variables) {
        pl_IHeap_Free(variable);
        variable = nullptr;
    }
}
