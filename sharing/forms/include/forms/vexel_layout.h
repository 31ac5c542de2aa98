#pragma once

#include "kwd/result.h"

namespace Vexel {

// How every form of the app lays itself out: its controls, then its header, then its footer;
// the first step that fails stops the rest.
class IVexelLayout {
public:
    virtual ~IVexelLayout() = default;
    virtual Kwd::result _Set_LinkedControls() = 0;
    virtual Kwd::result _InitalizeHeader() = 0;
    virtual Kwd::result _InitalizeFooter() = 0;

    Kwd::result InitializeLayout()
    {
        Kwd::result r = _Set_LinkedControls();
        if (!IsFailed(r)) {
            r = _InitalizeHeader();
        }
        if (!IsFailed(r)) {
            r = _InitalizeFooter();
        }
        return r;
    }
};

}  // namespace Vexel
