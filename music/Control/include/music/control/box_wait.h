#pragma once

#include <functional>

#include "kwd/ui/controls/popup.h"

// Every box the app waits on is waited on here. The wait runs a nested event loop, so other
// events (a form switch among them) run inside the call that shows the box, and that call goes
// on using its object once the box returns. What must not happen under such a call, deleting
// the form it belongs to, asks IsWaiting first and is told when the last wait has ended.
class BoxWait {
public:
    static Kwd::result ShowAndWait(Kwd::Ui::Controls::MessageBox& box, int& pressed);
    static bool IsWaiting() { return ms_depth > 0; }
    // Called as the outermost wait returns, while the call that waited is still running (so the
    // handler may only queue its work); null: none.
    static void SetLastWaitEndedHandler(std::function<void()> handler);

private:
    static int ms_depth;
};
