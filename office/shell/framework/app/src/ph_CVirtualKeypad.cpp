#include "vantor/ph_CVirtualKeypad.h"

#include "vantor/ph_CGlVarMgr.h"

ph_CVirtualKeypad* ph_CVirtualKeypad::instance()
{
    return ph_CGlVarMgr_held(&ph_CGlVarContainer::virtualKeypad, [] { return new ph_CVirtualKeypad; });
}

ph_CVirtualKeypad* ph_CVirtualKeypad::existing() { return ph_CGlVarMgr_getContainer()->virtualKeypad; }
