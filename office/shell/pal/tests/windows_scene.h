// The windows scene: nested windows, a scrolled and framed one with a canvas taller than itself
// and its scroll bar, a popup placed on the screen and a transparent window hit testing skips,
// each filling its area with its colour; taps change colours and a drag of the bar's thumb
// scrolls. The app draws it through the layer's windows; the test has python3-cairo draw the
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

// The scrolled window's content starts scrolled down by this. Its canvas is this tall, with a
// stripe across it every kStripeEvery rows; it paints through a viewport frame buffer.
constexpr int kScrolledBy = 40;
constexpr int kCanvasHeight = 600;
constexpr int kStripeTop = 50, kStripeBottom = 89, kStripeEvery = 120;
constexpr Colour kStripe{0x80, 0x20, 0xA0};

// The scroll bar: this thick (the applet's bar width), drawn from the skin's base, face and
// shadow colours (0xBBGGRR words).
constexpr int kBarWidth = 15;
constexpr uint32_t kBarBase = 0xEEEEEE, kBarFace = 0xFFB27B, kBarShadow = 0xFFDDDD;

// The bar as the scrolled window lays it out: inside the frame at the right, the full height
// within it; its buttons' length and its thumb's length and place for a viewport origin.
struct BarLayout {
    int left, top, length;  // in the window
    int button, thumb, offset;
};

inline BarLayout BarAt(int origin)
{
    const int height = 200;  // the scrolled window's
    const int width = 180;
    BarLayout bar{};
    bar.left = width - kFrameWidth - kBarWidth;
    bar.top = kFrameWidth;
    bar.length = height - 2 * kFrameWidth;
    bar.button = (kBarWidth - 8) / 2 + 8;
    const int track = bar.length - 2 * bar.button;
    bar.thumb = bar.length * track / kCanvasHeight;
    bar.offset = origin * (track - bar.thumb) / (kCanvasHeight - bar.length);
    return bar;
}

// The drag: the pen takes the thumb this far below its top and moves it down this far. The
// window puts its origin where the thumb's top says: range times the thumb's offset over the
// track.
constexpr int kGrab = 10;
constexpr int kDragBy = 60;
inline int OriginAfterDrag()
{
    const BarLayout bar = BarAt(kScrolledBy);
    const int top = bar.button + bar.offset + kDragBy;  // the thumb's new top in the bar
    const int track = (bar.length - 1) - 2 * bar.button;
    return kCanvasHeight * (top - bar.button) / track;
}

// Where the script taps, and which window each tap changes (the glass passes its tap to the
// panel under it).
struct TapStep {
    int x, y;
    Name changes;
};
inline const TapStep kTaps[] = {{100, 120, kInner}, {350, 350, kPopup}, {100, 260, kPanel}};
// The stages: before the taps, after each, and after the drag.
constexpr int kStages = 5;
constexpr int kDragStage = 4;

// The python3-cairo program that writes stage `stage`'s screen (width by height) to argv[1].
inline std::string CairoProgram(int stage, int width, int height)
{
    bool tapped[kCount] = {};
    for (int k = 0; k < stage && k < kDragStage - 1; ++k) {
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
            const int origin = stage >= kDragStage ? OriginAfterDrag() : kScrolledBy;
            for (int top = kStripeTop; top < kCanvasHeight; top += kStripeEvery) {
                program += "box(" + std::to_string(x[k]) + ", " + std::to_string(y[k] + top - origin) + ", " +
                           std::to_string(p.width) + ", " + std::to_string(kStripeBottom - kStripeTop + 1) + ", " +
                           rgb(kStripe) + ", " + clip[k] + ")\n";
            }
            const BarLayout bar = BarAt(origin);
            const auto word = [](uint32_t w) { return Colour{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}; };
            const int bx = x[k] + bar.left, by = y[k] + bar.top;
            const auto part = [&](int left, int top, int w, int h, uint32_t colour) {
                program += "box(" + std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(w) +
                           ", " + std::to_string(h) + ", " + rgb(word(colour)) + ", " + clip[k] + ")\n";
            };
            // Outlined, each button set off from the track, the thumb across its middle.
            part(bx, by, kBarWidth, bar.length, kBarShadow);
            part(bx + 1, by + 1, kBarWidth - 2, bar.length - 2, kBarBase);
            part(bx, by + bar.button - 1, kBarWidth, 1, kBarShadow);
            part(bx, by + bar.length - bar.button, kBarWidth, 1, kBarShadow);
            part(bx + 3, by + bar.button + bar.offset, kBarWidth - 6, bar.thumb, kBarFace);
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
