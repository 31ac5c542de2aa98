// The base pen of the drawing context: colour, dash and compound style, width, an optional
// bitmap pattern, and the arrow heads of an open line with the sizes they take from the
// pen's width. The viewer pen derives from it and builds its own device pattern.
#pragma once

#include <cstdint>

// An arrow at one end of an open figure: present when both bytes are non-zero. Kinds 1 to 5
// (triangle, open, notched, diamond, ellipse); sizes 1 to 9 combine a width class
// (size - 1) / 3 and a length class (size - 1) % 3.
struct _tagLOGARROW {
    uint8_t kind;
    uint8_t size;
};

class TqPen {
public:
    // Solid, 1 pixel wide, black.
    TqPen() = default;
    // colour 0x00BBGGRR; the width is at least 1.
    TqPen(int32_t penStyle, int32_t penWidth, uint32_t colour);
    TqPen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b);
    // Virtual, unlike the phone's, so that a viewer pen deleted through its base frees its
    // own pattern too.
    virtual ~TqPen() { clearPattern(); }

    TqPen(const TqPen&) = default;
    TqPen& operator=(const TqPen&) = default;

    // Re-initialises the pen (arrows and pattern dropped); the line style stays.
    void createPen(int32_t penStyle, int32_t penWidth, uint32_t colour);
    void createPen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b);
    // 1 with the caller's pattern bits kept (not copied: they must outlive the pen); 0 and
    // nothing changed without bits or for a pattern narrower or lower than 2.
    virtual int createPatternPen(int32_t penWidth, const uint8_t* bits, uint32_t colour, uint32_t background,
                                 int32_t patternWidth, int32_t patternHeight);
    virtual void clearPattern() { pattern = nullptr; }
    // Both arrows gone; the arrow scale back to 100.
    void clearArrow();

    // The previous colour, 0x00BBGGRR.
    uint32_t setColor(uint8_t r, uint8_t g, uint8_t b);
    uint32_t setColor(uint32_t colour);
    uint32_t getColor() const { return red | green << 8 | static_cast<uint32_t>(blue) << 16; }

    // 1 single, 2 double, 3 thick-thin, 4 thin-thick, 5 triple: the effective width grows to
    // what the kind needs to show its lines.
    void setLineStyle(int8_t kind);
    // The arrow scale in percent, adjusted for the device resolution against 96 dpi.
    void setScleFact(int32_t percent);

    bool isHasHeadArrow() const { return IsPresent(headArrow); }
    bool isHasTailArrow() const { return IsPresent(tailArrow); }
    const _tagLOGARROW* getHeadArrow() const { return isHasHeadArrow() ? &headArrow : nullptr; }
    const _tagLOGARROW* getTailArrow() const { return isHasTailArrow() ? &tailArrow : nullptr; }

    // The base length of an arrow head: the effective width, or for lines thinner than the
    // kind's threshold (2.4 for the open head, else 3) the threshold scaled.
    double getArrowLineWidth(uint8_t kind) const;
    // The head's length, half width and cut (where its direction point lies), each output
    // optional; returns how far the line is shortened at that end. All 0 for an unknown
    // kind or size.
    double getArrowInfo(const _tagLOGARROW* arrow, double* length, double* halfWidth, double* cut) const;
    double getArrowInfo(bool head, double* length, double* halfWidth, double* cut) const;

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // 1 solid, 2 to 9 dashed, 255 the null pen that draws nothing.
    int32_t style = 1;
    int8_t lineStyle = 1;
    int32_t width = 1;
    // Set at creation; the pen itself never reads it.
    uint8_t alpha = 255;
    // AGG's values: cap 0 butt, 1 square, 2 round; join 0 miter, 1 miter-revert, 2 round,
    // 3 bevel.
    uint8_t lineCap = 0;
    uint8_t lineJoin = 0;
    // The width widened by the line style: the base of dashes and arrow heads.
    int32_t effectiveWidth = 1;
    const uint8_t* pattern = nullptr;
    // The head sits at an open figure's last point, the tail at its first.
    _tagLOGARROW headArrow{0, 0};
    _tagLOGARROW tailArrow{0, 0};
    int32_t scale = 100;

protected:
    // Style, colour and width (at least 1) of a new pen; arrows and pattern untouched.
    void Reset(int32_t penStyle, int32_t penWidth, uint32_t colour);

private:
    static bool IsPresent(const _tagLOGARROW& arrow) { return arrow.kind != 0 && arrow.size != 0; }
};
