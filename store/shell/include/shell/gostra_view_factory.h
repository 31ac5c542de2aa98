#pragma once

#include "shell/gostra_view_ids.h"

class GostraFormBase;
class GostraPopupBase;

// The one place that turns a screen's number into a new object of its class, labelled with
// the number; null for a number it does not know.
class GostraViewFactory {
public:
    static GostraFormBase* CreateFormN(GostraFormId id);
    static GostraPopupBase* CreatePopupN(GostraPopupId id);
};
