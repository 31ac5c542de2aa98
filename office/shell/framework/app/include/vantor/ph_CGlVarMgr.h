// The host singletons' container, kept with the applet form: created empty when the form is
// created, each singleton made on its first instance() and deleted when the form finishes.
#pragma once

#include <cstdint>

class ph_CShell;
class ph_COemApi;
class ph_CConfig;
class ph_CKeyMapping;
class ph_CVirtualKeypad;

struct ph_CGlVarContainer {
    // The porting API's global variables (pl_glvar.h): blocks, so pointer-sized.
    void* variables[11];
    ph_CShell* shell;
    ph_COemApi* oemApi;
    ph_CConfig* config;
    ph_CKeyMapping* keyMapping;
    ph_CVirtualKeypad* virtualKeypad;
};

// Clears `container` (null: the applet's own) and makes it the one in use.
void ph_CGlVarMgr_initialize(ph_CGlVarContainer* container);
ph_CGlVarContainer* ph_CGlVarMgr_getContainer();
// Deletes the shell, the OEM services, the configuration, the key mapping and the virtual
// keypad, in that order, frees the porting API's variables left, and clears them.
void ph_CGlVarMgr_finalize();

// The singleton of one of the container's slots, made by `make` on first use.
template <class Singleton, class Make>
Singleton* ph_CGlVarMgr_held(Singleton* ph_CGlVarContainer::*slot, Make make)
{
    Singleton*& held = ph_CGlVarMgr_getContainer()->*slot;
    if (held == nullptr) {
        held = make();
    }
    return held;
}
