// What the adapters ask of the host applet, the form that holds their container: its size,
// whether it is in the background, a redraw of part of the screen, its form and the way it is
// turned, and events into the middleware. The applet installs itself; without one the adapters
// show nothing and post nothing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "porting/held_records.h"

namespace Kwd::Ui::Controls {
class Form;
}
class xbaVirtualKeypad;

class xbaHostApplet {
public:
    // The applet in place, or null.
    static xbaHostApplet* instance();
    // `applet` in place of the one installed (null: none).
    static void setInstance(xbaHostApplet* applet);

    // Puts the LCD frame buffer's rectangle on the screen; `show` shows it at once.
    virtual void UpdateScreen(int x, int y, int width, int height, bool wait, bool show) = 0;
    virtual void GetWindowSize(uint16_t& width, uint16_t& height) const = 0;
    virtual bool IsBackground() const = 0;

    // A block a posted event names by the handle of its held record, and how it is freed.
    struct HeldBlock {
        porting::RecordKind kind;
        uint32_t handle;
        void (*free)(void* block);
    };
    // The type reaches the applet's handler with the two values on a later turn of the UI
    // loop; false (nothing queued) when the platform takes no event now. The `held` blocks go
    // to the handler; an event refused, or dropped before its turn, gives their records back
    // and frees them.
    // An applet without a middleware (a screen alone) posts nothing.
    virtual bool PostEvent(int type, long param1, long param2, std::initializer_list<HeldBlock> held = {});
    // The handler runs at once.
    virtual void SendEvent(unsigned, unsigned, unsigned long) {}
    // The form the adapters' controls go on; null for an applet that shows none.
    virtual Kwd::Ui::Controls::Form* HostForm() { return nullptr; }
    // The platform's orientation status: 1 and 3 portrait, 2 and 4 landscape; 0 unknown.
    virtual int GetHostOrientation() const { return 0; }
    // The host's keypad adapter; null when the applet takes no text.
    virtual xbaVirtualKeypad* VirtualKeypad() { return nullptr; }

protected:
    ~xbaHostApplet() = default;
};
