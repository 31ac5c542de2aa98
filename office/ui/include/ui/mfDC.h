// The drawing context of one window: the platform context (class id 4107) prepared for the
// window's platform window, a current font and a text alignment, and colour variants that set
// the pen or brush, draw and put it back. It lives on the stack of a paint handler.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "shell_graphics/eve_types.h"

class efIWindow;
class mfFont;
class mfWindow;
class palCDC;
class palCImage;

enum EMF_TEXT_ALIGN : int {
    kMfAlignLeft = 0,
    kMfAlignCenter = 1,
    kMfAlignRight = 2,
    kMfAlignTop = 3,
    kMfAlignMiddle = 4,
    kMfAlignBottom = 5,
};

class mfDC {
public:
    static constexpr ECLSID kDCClassId = 4107;

    // For the platform window of a window whose font is `font`.
    mfDC(efIWindow* platformWindow, mfFont* font);
    // For a window of the framework, with its font.
    explicit mfDC(mfWindow* window);
    virtual ~mfDC();
    mfDC(const mfDC&) = delete;
    mfDC& operator=(const mfDC&) = delete;

    void SetClipRect(const tq_tagRECT* rect);
    void ClearClipRect();
    // Painting XOR with `colour` (painting the same twice restores what was there), and back.
    void SetXORMode(uint32_t colour);
    void SetPaintMode();
    void Update(int flag);
    void UpdateEx(int flag);
    void SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old);
    void SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old);
    int SetFont(mfFont* font, mfFont** old);
    mfFont* GetFont() const { return font_; }
    void SetTextAlign(int horizontal, int vertical);

    void DrawLine(tq_tagPOINT from, tq_tagPOINT to);
    void DrawRect(const tq_tagRECT& rect);
    void DrawFillRect(const tq_tagRECT& rect);
    void DrawEllipse(const tq_tagRECT& rect);
    void DrawFillEllipse(const tq_tagRECT& rect);
    void DrawPixel(tq_tagPOINT point);
    void DrawLine(tq_tagPOINT from, tq_tagPOINT to, uint32_t color, uint16_t width);
    void DrawRect(const tq_tagRECT& rect, uint32_t color, uint16_t width);
    void DrawEllipse(const tq_tagRECT& rect, uint32_t color, uint16_t width);
    void DrawPixel(tq_tagPOINT point, uint32_t color, uint16_t width);
    void DrawFillRect(const tq_tagRECT& rect, uint32_t color);
    void DrawFillEllipse(const tq_tagRECT& rect, uint32_t color);
    // Style 0 the current pen; 1 and 2 dashed (dash1 on, dash2 off); 3 and 4 the plain pen.
    void DrawLineEx(tq_tagPOINT from, tq_tagPOINT to, uint32_t color, uint16_t width, int style, uint16_t dash1,
                    uint16_t dash2);
    // Direction 0 left to right, 1 top to bottom: n = the span, n lines, the last in `to`.
    void DrawGraidientRect(const tq_tagRECT& rect, uint32_t from, uint32_t to, int direction);

    void MeasureUniText(const uint16_t* text, int length, tq_tagSIZE* size);
    void MeasureUniText(const uint16_t* text, tq_tagSIZE* size);
    void MeasureUniText(uint16_t ch, tq_tagSIZE* size);
    // Aligned in the rectangle by the context's alignment; the height is the font's.
    void DrawUniText(const tq_tagRECT& rect, const uint16_t* text, int length);
    void DrawUniText(const tq_tagRECT& rect, const uint16_t* text);
    void DrawUniText(const tq_tagRECT& rect, uint16_t ch);

    void BitBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size, tq_tagPOINT source);
    void DrawImage(palCImage* image, tq_tagPOINT at, tq_tagSIZE size);
    void StretchBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size);
    void RotateBlt(palCImage* image, tq_tagPOINT at, tq_tagSIZE size, float angle);

    palCDC* Platform() const;

private:
    tqSmartPTR dc_;
    mfFont* font_;
    // The platform's context keeps the XOR colour by its address.
    uint32_t xorColour_ = 0;
    int horizontalAlign_ = kMfAlignLeft;
    int verticalAlign_ = kMfAlignTop;
};
