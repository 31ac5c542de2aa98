// The document screen's find bar: one at a time, built by the kind asked and docked over the
// page area.
#include <new>

#include "ui/dvDocBase.h"
#include "ui/dvFind.h"
#include "ui/dvFindReplace.h"

namespace {

// A new bar built over the document screen, or null.
template <class Bar, class... Arguments>
dvFindBar* BuiltBar(Arguments... arguments)
{
    auto* bar = new (std::nothrow) Bar;
    if (bar != nullptr && bar->Create(arguments...) != 0) {
        return bar;
    }
    delete bar;
    return nullptr;
}

}  // namespace

int dvDocBase::OpenFindBar(unsigned char replace, unsigned char replaceAllowed)
{
    // One bar at a time: the one switched from may still wait for its deferred close.
    if (auto* previous = dynamic_cast<dvFindBar*>(GetDockedUnit())) {
        delete previous;
    }
    dvFindBar* bar = replace != 0 ? BuiltBar<dvFindReplace>(this) : BuiltBar<dvFind>(this, replaceAllowed);
    if (bar == nullptr) {
        return 0;
    }
    SetFindBar(bar);
    bar->ShowWindow(1, 0);
    OnAdjustLayout(replace != 0 ? kDocAdjustFindReplace : kDocAdjustFind, bar);
    return 1;
}
