// What the adapters ask of the host applet, the form that holds their container: its size,
// whether it is in the background, and a redraw of part of the screen. The applet installs
// itself; without one the adapters show nothing.
#pragma once

#include <cstdint>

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

protected:
    ~xbaHostApplet() = default;
};
