// The windows scene: nested windows, a scrolled and framed one, a popup placed on the screen
// and a transparent window hit testing skips, each filling its area with its colour; taps change
// colours. The app draws it through the layer's windows; the test has python3-cairo draw the
// same rectangles for each stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace windows_scene {

struct Colour {
    uint8_t r, g, b;
};

enum Name { kPanel, kInner, kScrolled, kPopup, kGlass, kCount };

struct Piece {
    int parent;                    // -1: the root window
    int left, top, width, height;  // in the parent's canvas (a popup: on the screen)
    int style;
    Colour colour;
    Colour tapped;  // the colour after a tap
};

constexpr int kPopupStyle = 0x4;
constexpr int kGlassStyle = 0x2 | 0x8;
constexpr Colour kBackground{0xF0, 0xF0, 0xE8};

inline const Piece kPieces[kCount] = {
    {-1, 40, 60, 400, 400, 0, {0x30, 0x60, 0xC0}, {0x20, 0x40, 0x60}},
    {kPanel, 20, 20, 160, 120, 0, {0x40, 0xC0, 0x40}, {0xE0, 0x20, 0x20}},
    {kPanel, 200, 20, 180, 200, 0, {0xF8, 0xF8, 0x80}, {0xF8, 0xF8, 0x80}},
    {kInner, 300, 320, 120, 80, kPopupStyle, {0xF0, 0x90, 0x20}, {0x20, 0x90, 0xF0}},
    {kPanel, 20, 160, 160, 100, kGlassStyle, {0, 0, 0}, {0, 0, 0}},
};

// The scrolled window has a frame this wide all round.
constexpr int kFrameWidth = 4;
constexpr Colour kFrame{0x10, 0x20, 0x30};

// The scrolled window's content is scrolled down by this; a stripe lies across it.
constexpr int kScrolledBy = 40;
constexpr int kStripeTop = 50, kStripeBottom = 89;
constexpr Colour kStripe{0x80, 0x20, 0xA0};

// Where the script taps, and which window each tap changes (the glass passes its tap to the
// panel under it).
struct TapStep {
    int x, y;
    Name changes;
};
inline const TapStep kTaps[] = {{100, 120, kInner}, {350, 350, kPopup}, {100, 260, kPanel}};
constexpr int kStages = 4;

// The python3-cairo program that writes stage `stage`'s screen (width by height) to argv[1].
inline std::string CairoProgram(int stage, int width, int height)
{
    bool tapped[kCount] = {};
    for (int k = 0; k < stage; ++k) {
        tapped[kTaps[k].changes] = !tapped[kTaps[k].changes];
    }
    auto rgb = [](Colour c) {
        return std::to_string(c.r / 255.0) + ", " + std::to_string(c.g / 255.0) + ", " + std::to_string(c.b / 255.0);
    };
    std::string program =
        "import sys, cairo\n"
        "s = cairo.ImageSurface(cairo.FORMAT_RGB24, " +
        std::to_string(width) + ", " + std::to_string(height) +
        ")\n"
        "c = cairo.Context(s)\n"
        "c.set_antialias(cairo.ANTIALIAS_NONE)\n"
        "def box(x, y, w, h, r, g, b, clip):\n"
        "    c.save(); c.rectangle(*clip); c.clip()\n"
        "    c.set_source_rgb(r, g, b); c.rectangle(x, y, w, h); c.fill(); c.restore()\n";
    const std::string screen = "(0, 0, " + std::to_string(width) + ", " + std::to_string(height) + ")";
    program += "box(0, 0, " + std::to_string(width) + ", " + std::to_string(height) + ", " + rgb(kBackground) + ", " +
               screen + ")\n";
    // Screen positions: popups by themselves, others inside their parent's canvas.
    int x[kCount], y[kCount];
    std::string clip[kCount];
    for (int k = 0; k < kCount; ++k) {
        const Piece& p = kPieces[k];
        const bool onScreen = p.parent < 0 || (p.style & kPopupStyle) != 0;
        x[k] = onScreen ? p.left : x[p.parent] + p.left;
        y[k] = onScreen ? p.top : y[p.parent] + p.top;
        clip[k] = "(" + std::to_string(x[k]) + ", " + std::to_string(y[k]) + ", " + std::to_string(p.width) + ", " +
                  std::to_string(p.height) + ")";
    }
    // Paint order: parent before children, normal children before popups.
    for (int k : {kPanel, kInner, kScrolled, kGlass, kPopup}) {
        const Piece& p = kPieces[k];
        if (k == kGlass) {
            continue;  // transparent: paints nothing
        }
        const Colour colour = tapped[k] ? p.tapped : p.colour;
        program += "box(" + std::to_string(x[k]) + ", " + std::to_string(y[k]) + ", " + std::to_string(p.width) + ", " +
                   std::to_string(p.height) + ", " + rgb(colour) + ", " + clip[k] + ")\n";
        if (k == kScrolled) {
            program += "box(" + std::to_string(x[k]) + ", " + std::to_string(y[k] + kStripeTop - kScrolledBy) + ", " +
                       std::to_string(p.width) + ", " + std::to_string(kStripeBottom - kStripeTop + 1) + ", " +
                       rgb(kStripe) + ", " + clip[k] + ")\n";
            const int w = kFrameWidth;
            const int sides[4][4] = {{x[k], y[k], w, p.height},
                                     {x[k] + p.width - w, y[k], w, p.height},
                                     {x[k], y[k], p.width, w},
                                     {x[k], y[k] + p.height - w, p.width, w}};
            for (const auto& side : sides) {
                program += "box(" + std::to_string(side[0]) + ", " + std::to_string(side[1]) + ", " +
                           std::to_string(side[2]) + ", " + std::to_string(side[3]) + ", " + rgb(kFrame) + ", " +
                           clip[k] + ")\n";
            }
        }
    }
    return program + "s.write_to_png(sys.argv[1])\n";
}

}  // namespace windows_scene
