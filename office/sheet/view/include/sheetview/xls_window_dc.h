// The sheet view's drawing context over the engine's TqDC: twips to device pixels at the
// zoom, the workbook's colour values to device colours, line and fill styles to a device
// pen and brush, clipping, translation, and the text of cells (fonts, measuring, lines).
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "fonts/bfont.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_wnd_dc.h"

class KDWDoc;
class KDWTextLine;
struct Painter;
class TqDC;
class TqKdwBrush;
class TqKdwPen;
class TqPen;
class xlsBook;
class xlsCell;
class xlsCharBuffer;
class xlsFont;
class xlsGRObject;
class xlsPalette;
class xlsWndTextLayout;
struct KDWxlsFormatInfo;
struct xlsCachedFont;

// Viewer text lines of a rich text, positioned in twips; the lines are freed with it.
class xlsTextLines {
public:
    xlsTextLines() = default;
    xlsTextLines(const xlsTextLines&) = delete;
    xlsTextLines& operator=(const xlsTextLines&) = delete;
    ~xlsTextLines() { clear(); }
    void clear();
    int count() const { return static_cast<int>(m_lines.size()); }
    KDWTextLine* at(int i) const { return m_lines[i]; }
    // Takes the line; false (the line freed) when the list cannot grow.
    bool add(KDWTextLine* line);

private:
    std::vector<KDWTextLine*> m_lines;
};

// Left, top, right, bottom in device pixels; right and bottom are the last pixels inside.
struct xlsPixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
    xlsPixelRect intersect(const xlsPixelRect& other) const;
};

// A width and a height in view pixels.
struct xlsPixelSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The pixel halfway between two, rounded down: a cell scrolled partly out of the window has
// negative edges, and rounding towards zero would place its text a pixel off from where the
// same cell puts it further in.
inline int32_t Midpoint(int32_t a, int32_t b)
{
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

class xlsWindowDC : public xlsWndDC {
public:
    // Colour values with either flag bit are device colours already.
    static constexpr int32_t kDeviceColourFlags = 0x03000000;
    // Text flags of drawText.
    // Palette entries the fixed fills use.
    static constexpr int32_t kPaletteFace = 2;
    static constexpr int32_t kPaletteBlack = 4;
    static constexpr int32_t kPaletteWhite = 5;
    static constexpr int32_t kPaletteHighlight = 67;
    static constexpr int32_t kPaletteShadow = 71;
    enum TextFlags : int {
        kAlignLeft = 1,
        kAlignCentre = 2,
        kAlignRight = 4,
        kJustify = 0x8,
        kMiddle = 0x10,
        kBottom = 0x20,
        kWrap = 0x100,
        kLayoutOnly = 0x200,
    };
    // Flags of the rich-text arrangement: no height limit, wrap at the rectangle's width.
    static constexpr int kNoHeightLimit = 0x80;
    static constexpr int kWrapRich = 0x100;
    // Appends the book's fonts from `first` up to `end` (exclusive) to a viewer document's
    // font table; the sheet frame, which writes the document's fonts, installs it.
    using PageFontAppender = void (*)(KDWDoc* doc, xlsBook* book, int first, int end);
    static void setPageFontAppender(PageFontAppender appender);

    xlsWindowDC(xlsBook* book, TqDC* dc, int dpiX, int dpiY);
    xlsWindowDC(const xlsWindowDC&) = delete;
    xlsWindowDC& operator=(const xlsWindowDC&) = delete;
    ~xlsWindowDC() override;

    TqDC* getDevice() const { return m_dc; }
    // The page painter drawing through the context: rich text is drawn as its text lines.
    void setPainter(Painter* painter) { m_painter = painter; }
    Painter* getPainter() const { return m_painter; }
    xlsBook* getBook() const { return m_book; }

    // ---- units ----
    void setZoom(int zoom) { m_zoom = zoom; }
    int getZoom() const { return m_zoom; }
    int getLogPixelsX() const override { return m_dpiX; }
    int getLogPixelsY() const { return m_dpiY; }
    int32_t Twips2DeviceX(int32_t twips) const override;
    int32_t Twips2DeviceY(int32_t twips) const override;
    static int32_t round(int32_t value, int32_t divisor);

    // ---- colours and styles ----
    // A colour value as 0x00BBGGRR (flag bits of a device colour kept).
    int32_t GetMFCColor(int32_t colour) const;
    xlsPen& getLineStyle() { return getPen(); }
    xlsBrush& getFillStyle() { return m_fill; }
    // What draws outlines only: no fill at all.
    void setNullFill() { m_fill.set(0, 0, 0, false); }
    void setDarkening(int percent) { m_darkening = percent; }
    // 0 no fill, 1 solid, 2 any other fill.
    int GetDrawingType() const;
    void updatePenBrush() override;
    // While cell borders draw, pens keep the widths the borders give in device pixels at
    // every zoom, as cell fills' pens do; other lines get thinner when zooming out.
    void setCellPens(bool on) { m_cellPens = on; }
    void updateCellPenBrush();
    void finishPenBrush();
    void setTextColor(int32_t colour) { m_textColour = colour; }
    int32_t getTextColor() const { return m_textColour; }

    // ---- translation and clipping (coordinates relative to the translation) ----
    void translate(int32_t dx, int32_t dy);
    // Window and viewport origins: the translation follows viewport origin - window origin.
    void setWindowOrg(int32_t x, int32_t y);
    void offsetWindowOrg(int32_t dx, int32_t dy);
    void setViewportOrg(int32_t x, int32_t y);
    void offsetViewportOrg(int32_t dx, int32_t dy);
    void setOrg();
    // The bounds a clip is never wider than: (-32000, -32000), 64000 by 64000.
    static xlsPixelRect getClipBounds() { return {-32000, -32000, 31999, 31999}; }
    void saveClipArea() { saveClip(); }
    void restoreClipArea() { restoreClip(); }
    // Once set, the context draws for a printer until it is made anew.
    void setPrinting(bool) { m_printing = true; }
    bool isPrinting() const { return m_printing; }
    int32_t getTranslateX() const { return m_translateX; }
    int32_t getTranslateY() const { return m_translateY; }
    // Brackets nest: each restore puts back the clip of its own save.
    void saveClip();
    void restoreClip();
    // The clip becomes the rectangle (inclusive pixels); 2 when that leaves nothing, else 3.
    int clipEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The device's clip in this context's coordinates (inclusive pixels).
    xlsPixelRect getClipRect() const;
    // Saves the clip and narrows it to its part within the rectangle, so that a drawing
    // clipped to its own box never leaves the area its caller allows; restoreClip ends it.
    // 2 when nothing is left, else 3.
    int narrowClip(const xlsPixelRect& rect);

    // ---- shapes (x, y, width, height unless said) ----
    void move(int x, int y) override;
    void line(int x, int y) override;
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void rectangle(int32_t x, int32_t y, int32_t w, int32_t h);
    // The window never copies its own pixels (scrolling keeps the last frame instead), and
    // an oval's frame and the text colour have nothing to prepare.
    virtual void copyArea(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    void frameOval(int32_t, int32_t, int32_t, int32_t) {}
    void updateTextColor() {}
    // The ellipse in the box filled in the fill style, without a frame (oval draws that).
    void fillOval(int32_t x, int32_t y, int32_t w, int32_t h);
    void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void frameRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // The fill style with the cell pattern map.
    void patCopy(int32_t x, int32_t y, int32_t w, int32_t h);
    // XOR mode: what is drawn flips the pixels under it, so drawing it twice leaves them as
    // they were (inverted feedback). The fill takes palette entry 23, the pen entry 5.
    void setXORMode();
    void setPaintMode() { m_xorMode = false; }
    bool isXORMode() const { return m_xorMode; }
    // The fill over the rectangle in XOR mode.
    void patInvert(int32_t x, int32_t y, int32_t w, int32_t h);
    // The ellipse in the box framed with the pen; invertOval in XOR mode.
    void oval(int32_t x, int32_t y, int32_t w, int32_t h);
    void invertOval(int32_t x, int32_t y, int32_t w, int32_t h);
    // A ball in the corners' box: the pen's frame around a gradient from the brush's fill
    // colour, darkened, to white. The fill style is solid afterwards.
    void draw3DBubble(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const xlsBrush* brush, const xlsPen* pen);
    // A solid fill of a colour value, the fill style kept.
    void fillWithColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
    // The colour laid over what is drawn, at an opacity of 0 (none) to 255 (covering).
    // A colour laid over the rectangle at the alpha (0 to 255).
    void semiTransparentRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int alpha);
    // The same over the part of each rectangle of the region within (x, y, w, h).
    void semiTransparent(const std::vector<xlsPixelRect>& region, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t colour, int alpha);
    // Palette white and black.
    void whiteness(int32_t x, int32_t y, int32_t w, int32_t h) { fillWithColor(x, y, w, h, kPaletteWhite); }
    void blackness(int32_t x, int32_t y, int32_t w, int32_t h) { fillWithColor(x, y, w, h, kPaletteBlack); }
    // A raised (or sunken) box: light top and left edges, dark bottom and right ones.
    void paint3dRect(int32_t x, int32_t y, int32_t w, int32_t h, bool raised);
    // Device colours, corners given; no translation.
    void fillGradientColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1, int32_t colour2,
                           int vertical);

    // ---- fonts and measuring (xls_window_text.cpp) ----
    // ---- polygons, Bézier curves and splines (xls_window_dc_shapes.cpp) ----
    // The polygon arrays: the points narrowed to 16 bits, the first repeated at the end when
    // closed; the second form scales each coordinate by num / den (rounded) first.
    void getPolyPoints(const tagBPoint* points, int32_t n, bool closed);
    void getPolyPoints(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY, int32_t denX,
                       int32_t denY);
    int32_t getPolyCount() const { return static_cast<int32_t>(m_polyX.size()); }
    const std::vector<int16_t>& getPolyX() const { return m_polyX; }
    const std::vector<int16_t>& getPolyY() const { return m_polyY; }
    // A scaled polyline: each point at (offX + (denX / 2 + numX x) / denX, likewise y).
    void polygon(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY, int32_t denX,
                 int32_t denY, int32_t offX, int32_t offY);
    void invertPolygon(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY, int32_t denX,
                       int32_t denY, int32_t offX, int32_t offY);
    // The polygon arrays filled (but in XOR mode without a fill) and framed (with a line).
    void polygon(const tagBPoint* points, int32_t n, bool closed);
    void polygon();
    void PolygonFill(const tagBPoint* points, int32_t n);
    void PolyBezier(const tagBPoint* points, int32_t n);
    // A cardinal spline of the tension through the points, `steps` points a segment; with
    // both indexes given, where the smallest and the largest coordinate (x by x, else y) went.
    static void spline(std::vector<tagBPoint>& out, const tagBPoint* points, int32_t n, int steps, double tension,
                       int32_t* minIndex, int32_t* maxIndex, bool byX);
    void drawspline(const tagBPoint* points, int32_t n, int steps, double tension);
    // Where the segment crosses the row y: 0 when it does not.
    static int getIntersectPt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y, tagBPoint& out);
    static void BubbleSort(std::vector<int32_t>& values, int32_t n);
    static int32_t AddPtArray(std::vector<int32_t>& values, int32_t i, int32_t value);
    // The 8 x 8 one-bit pattern bitmap's header and two-colour table (white, black).
    static constexpr uint8_t kBitmapHeaderSize = 48;
    static std::vector<uint8_t> getBitmapHeader();

    void setFont(xlsFont* font);
    void updateFont();
    void finishFont();
    void deselectFont() { finishFont(); }
    xlsFont* getFont() const { return m_font; }
    int32_t getAscent() const { return m_ascent; }
    int32_t getDescent() const { return m_descent; }
    int32_t getLineHeight() const { return m_lineHeight; }
    // Where the top of `lines` lines at the bottom of the rectangle goes: as low as the last
    // descender allows (an underline more), never above the centred lines nor the top. The
    // top margin of the other alignments is left out: in a row just as tall as the line it
    // would push the descenders under the gridline.
    int32_t BottomAlignedTop(int32_t top, int32_t bottom, int lines) const;
    int32_t getTextWidth(BChar c);
    // The character's width in twips, whatever the zoom and resolution.
    int32_t getCharWidthTwips(BChar c);
    // Exact widths of the run, converted once.
    int32_t GetBCharsWidthExact(const BChar* units, int32_t start, int32_t count);
    int32_t getTextExtentExact(const xlsCharBuffer& text, int32_t start, int32_t count);
    int32_t GetStringWidthExact(const BString& text);
    // Plain widths (the font's own advance of each character, not the exact outline's),
    // summed in twips and turned into device pixels once.
    int32_t getTextExtentX(BChar c);
    int32_t GetStringWidth(const BString& text);
    int32_t getTextExtentX(const xlsCharBuffer& text, int32_t start, int32_t count);
    int32_t getTextExtentX(const xlsCharBuffer& text);
    // The plain width and the line height.
    xlsPixelSize getTextSize(const BString& text);
    xlsPixelSize getTextExtent(const xlsCharBuffer& text, int32_t start, int32_t count);
    // Whether a text at (x, y) can show in the clip: 0 for an empty clip or a text box apart
    // from it; 1 when it meets it, the clip then saved and narrowed to it (restoreClip ends it).
    int checkClipRect(const xlsCharBuffer& text, int32_t x, int32_t y, const xlsPixelRect& clip);
    // One character a line down from the rectangle's top left, inside the clip when given.
    void drawVerticalText(const xlsCharBuffer& text, const xlsPixelRect& rect, int flags, const xlsPixelRect* clip);

    // The group's cached entry of the font at the size (pixels); null without a group.
    const xlsCachedFont* getCachedFont(const xlsFont* font, int32_t size);

    // ---- text ----
    void drawChars(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y);
    // Turned by the angle (degrees) for the call; no script offsets.
    void drawChars(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y, int angle);
    // The lines the layout broke the text into, aligned by the flags in the rectangle and,
    // with an angle, turned about its centre.
    void drawBreakedText(const xlsCharBuffer& text, const xlsPixelRect& rect, int flags, const xlsWndTextLayout& layout,
                         int angle);
    // Cell text in the rectangle (inclusive pixels) by the flags; the clip, when given, is
    // set for the drawing. Wrapped text is laid out only down to the rectangle's bottom (or
    // the clip's, when lower): lines that would start below both are never cut.
    void drawText(const xlsCharBuffer& text, const xlsPixelRect& rect, int flags, const xlsPixelRect* clip);
    // The characters at (x, y); with `clipped`, only when their box meets the clip, inside it.
    void textOut(int32_t x, int32_t y, bool clipped, const xlsPixelRect& clip, const xlsCharBuffer& text, int32_t start,
                 int32_t count);
    // The line layout of the last drawText.
    int getLineCount() const { return static_cast<int>(m_lineStarts.size()); }
    int32_t getLineStart(int i) const { return m_lineStarts[i]; }
    int32_t getLineEnd(int i) const { return m_lineEnds[i]; }
    int32_t getLineWidth(int i) const { return m_lineWidths[i]; }

    // ---- rich text (xls_rich_text_lines.cpp, xls_rich_text_draw.cpp) ----
    // The text's characters in lines of runs, by the runs' fonts (the first `runCount`
    // records, ordered by character; the characters before the first in `defaultFont`),
    // inside the rectangle (twips) by the flags; the total height in twips.
    int32_t __xlsArrangeMultipleAttributeTextLines(xlsTextLines& lines, const KDWxlsFormatInfo* runs, int runCount,
                                                   const BString& text, const BRect& rect, int defaultFont, int flags);
    // Whether the cell's text carries font runs.
    static bool HasRichText(const xlsCell* cell);
    // The rich text's extent: 0 without runs; otherwise the rectangle grows to hold its
    // widest line and all its lines laid out at 100 % without a height limit, and 1.
    int getLayoutTexts(const xlsCharBuffer& text, const KDWxlsFormatInfo* runs, int runCount, xlsPixelRect& rect,
                       int defaultFont, int flags);
    // The positioned lines of the cell's (or the drawing object's) rich text in the
    // rectangle (twips); false when it has none.
    bool makeMultipleAttributeTextLines(xlsTextLines& lines, const xlsCell* cell, const BRect& rect, int defaultFont,
                                        int flags);
    bool makeMultipleAttributeTextLines(xlsTextLines& lines, xlsGRObject* object, const BRect& rect, int defaultFont);
    // The cell's rich text in the cell rectangle (pixels) inside the clip, drawn by the page
    // painter; nothing without a painter or runs.
    void drawCellTexts(const xlsCell* cell, const xlsPixelRect& cellRect, const xlsPixelRect& clip, int defaultFont,
                       int flags);
    // The book's fonts the painter's document lacks appended to it, so that every run's
    // font index is valid there.
    void checkKDWFonts();

private:
    // Cuts the text into lines of the width; stops once `maxLines` are laid out.
    void LayoutLines(const xlsCharBuffer& text, int32_t width, bool wrap, int maxLines);
    // How many characters from start fit in the width (exact: they fill it).
    int32_t FitCount(const BChar* units, int32_t start, int32_t end, int32_t width, bool* exact);
    // The next hyphen, space and line ends of the text being laid out, each found once.
    struct LineSearches;
    int32_t BreakLine(const BChar* units, int32_t start, int32_t end, int32_t width, LineSearches& searches);
    // Characters start to end at (x, y), justified across the width when asked; turned by
    // the angle when one is given, else with the font's script offsets.
    void DrawRun(const xlsCharBuffer& text, int32_t start, int32_t end, int32_t x, int32_t y, int32_t width,
                 bool justify, const int* angle);
    void DrawPiece(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y, const int* angle);
    // The characters in the text colour, then their underline and strike-out.
    // With advances (pixels a character), each glyph steps by its own.
    void DrawDecorated(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y,
                       const int32_t* advances = nullptr);
    // A line's left edge by the flags' horizontal alignment.
    int32_t AlignedX(const xlsPixelRect& rect, int flags, int32_t width) const;
    void BuildBrush(int fillType, int32_t colour, int32_t patternColour, const uint8_t* bits);
    void BuildPen(int32_t colour, int32_t width);
    void SelectPenBrush();
    double PixelCentre() const;
    int32_t Dark(int32_t deviceColour);
    // Apart from the drawing code: the book's headers and the device's name one record alike.
    static xlsPalette* PaletteOf(xlsBook* book);
    static int FontCountOf(const xlsBook* book);

    xlsBook* m_book;
    TqDC* m_dc;
    Painter* m_painter = nullptr;
    TqKdwBrush* m_brush;
    TqKdwBrush* m_previousBrush = nullptr;
    TqKdwPen* m_devicePen;
    TqPen* m_previousPen = nullptr;
    bool m_penBrushSelected = false;
    BFont m_deviceFont;
    BFont* m_previousFont = nullptr;
    bool m_fontSelected = false;
    xlsBrush m_fill;
    xlsFont* m_font = nullptr;
    int m_darkening = 0;
    bool m_cellPens = false;
    int m_zoom = 100;
    int m_dpiX;
    int m_dpiY;
    int32_t m_translateX = 0;
    int32_t m_translateY = 0;
    int32_t m_pendingOriginX = 0;  // the part of the origins not yet turned into translation
    int32_t m_pendingOriginY = 0;
    int32_t m_windowOriginX = 0;
    int32_t m_windowOriginY = 0;
    int32_t m_viewportOriginX = 0;
    int32_t m_viewportOriginY = 0;
    bool m_printing = false;
    bool m_xorMode = false;
    int32_t m_previousRop = 0;
    bool m_ropSet = false;
    int32_t m_currentX = 0;
    int32_t m_currentY = 0;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_lineHeight = 0;
    int32_t m_textColour = 0;
    // Device clips saved (right and bottom past the last pixel); all zero: none.
    std::vector<xlsPixelRect> m_savedClips;
    std::vector<int16_t> m_polyX;
    std::vector<int16_t> m_polyY;
    void DrawPolyArrays(bool fill);
    std::vector<int32_t> m_lineStarts;
    std::vector<int32_t> m_lineEnds;
    std::vector<int32_t> m_lineWidths;
};
