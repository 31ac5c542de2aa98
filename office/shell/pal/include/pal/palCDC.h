// The layer's drawing context. Prepared on a window it draws in the window's content
// coordinates: every coordinate is moved by the window's screen position less its viewport
// origin, scaled by the draw scale, and clipped to the window, its ancestors and, while the
// window paints, its invalid area. Fonts also measure through a context over a porting-API
// handle.
#pragma once

#include <cstdint>
#include <vector>

#include "common/tqRect.h"
#include "pal/efIDC.h"
#include "framework/palIPooledDC.h"
#include "pal/efIUniText.h"
#include "shell_graphics/pl_dc.h"

class palCFont;
class palCImage;
class palCMemFrameBuffer;
class palCShell;
class palCWindow;

class palCDC : public efIDC, public efIUniText, public palIPooledDC {
public:
    static constexpr ECLSID kClassId = 4107;
    static constexpr uint32_t kNoBrush = 0xFF000000u;
    // Point arrays up to this many are mapped on the stack.
    static constexpr int kStackPoints = 32;

    palCDC();
    // Over a porting-API context of the caller's (measuring only).
    explicit palCDC(PL_DC dc);
    ~palCDC() override;
    palCDC(const palCDC&) = delete;
    palCDC& operator=(const palCDC&) = delete;

    // A context from the shell's pool (a new one without a shell); its last Release hands it
    // back to the pool.
    static palCDC* FromPool();
    void Renew(palCShell* shell) override;
    void Init() override;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult PrepareDC(efIWindow* window, unsigned char mode) override { return PrepareDC(window, mode, 1); }
    tqResult PrepareDC(efIWindow* window, unsigned char mode, unsigned char limitToSelf);
    // Draws into `image`, its top-left at (0, 0); a prepared context is released first.
    tqResult PrepareImgDC(palCImage* image);
    tqResult ReleaseDC() override;
    tqResult Update() override;
    tqResult SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old) override;
    tqResult SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old) override;
    tqResult DrawLine(tq_tagPOINT* from, tq_tagPOINT* to) override;
    tqResult DrawPixel(tq_tagPOINT* point) override;
    tqResult DrawRect(tq_tagRECT* rect) override;
    tqResult DrawFillRect(tq_tagRECT* rect) override;
    tqResult DrawEllipse(tq_tagRECT* rect) override;
    tqResult DrawFillEllipse(tq_tagRECT* rect) override;
    tqResult SetClipRect(tq_tagRECT* rect) override { return SetClipRect(rect, 1); }
    tqResult SetClipRect(tq_tagRECT* rect, unsigned char limitToSelf);
    tqResult GetClipRect(tq_tagRECT* out) override;
    // Back to the whole of what the window shows.
    tqResult ClearClipRect();
    tqResult DrawPolygon(tq_tagPOINT* points, int count) override;
    tqResult DrawFillPolygon(tq_tagPOINT* points, int count) override;
    tqResult DrawSpline(tq_tagPOINT* points, int count) override;

    tqResult UpdateEx() override;
    // Copies a `width` by `height` block of the caller's pixels (rows of `source.cx`) from
    // (sourceX, sourceY) to (destinationX, destinationY) on the screen's frame buffer, cut
    // to both; `update` pushes the whole screen out afterwards.
    tqResult UpdatePixelData(const uint16_t* pixels, tq_tagSIZE source, int sourceX, int sourceY, int width, int height,
                             int destinationX, int destinationY, unsigned char update) override;
    tqResult InitRect(tq_tagRECT* rect) override;
    tqResult DrawBorder(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right, PAL_DC_BORDER* bottom,
                        tq_tagRECT* rect, tq_tagRECT* inner) override;
    tqResult GetDPI(int* out) override;
    tqResult UnitConvToPixel(EPAL_DC_UnitType unit, float value, int* out) override;
    tqResult DrawTextDecoLine() override { return 0x40360100u; }
    tqResult DrawWideTextMark(tq_tagRECT*) override { return 0x40360100u; }
    tqResult SetPenEx(const PAL_DC_PEN* pen, PAL_DC_PEN* old, const PAL_DC_PEN_EXINFO* extra) override;
    tqResult SetBrushEx(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old, PAL_DC_BRUSH_EXINFO* extra) override;
    tqResult GetPixel(int x, int y, uint32_t* out) override;
    tqResult DrawPath(tq_tagPATH* path, uint8_t fill, EPAL_COORDINATE_TYPE type, void** cache, int* size) override;
    tqResult GetLastOutputBoundary(tq_tagRECT* out) override;
    tqResult SetLetterSpace(int space) override;
    tqResult SetWordSpace(int space) override;
    tqResult CreatePathCache(void*** out) override;
    tqResult ReleasePathCache(void* cache) override;
    tqResult RenderPathCache(void* cache, tq_tagRECT* rect) override;
    tqResult SaveBackground(tq_tagRECT* rect, void* buffer) override;
    tqResult ISetOutLineFontBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old) override;
    tqResult GetGraphics(void** out) override;
    tqResult ISetXORMode(uint32_t* color) override;
    tqResult ISetPaintMode() override;

    // `rows` pen lines from the apex (x + rows, y) widening downwards (direction 1) or from
    // (x + rows, y + rows) widening upwards (direction 2).
    tqResult DrawFillTriangle(tq_tagPOINT* point, int unused, int rows, int direction);
    // Forwarded to the image (0x80320101 without one).
    tqResult SetDIBits(palCImage* image, int kind, const uint8_t* data, int size, const tq_tagRECT* rect);
    tqResult FillDIBits(palCImage* image, int width, int height, uint32_t color);
    // Copies `size` of the image from (sourceX, sourceY) to `at` (content coordinates); the
    // picture grows and shrinks with the draw scale as the rest of the content does.
    tqResult BitBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, int sourceX, int sourceY);
    // The image (its `part` from `source` when given, else all of it; `tiles` copies across
    // and down) stretched to `size` at `at`; `visible`, when given, is how much of it shows.
    tqResult StretchBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, tq_tagSIZE* visible, tq_tagPOINT* source,
                        tq_tagSIZE* part, tq_tagSIZE* tiles);
    // The image turned by `angle` radians (clockwise on the screen), the corner of its turned
    // bounds at `at`; `visible` as for StretchBlt.
    tqResult RotateBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, float angle, tq_tagSIZE* visible,
                       tq_tagPOINT* source, tq_tagSIZE* part);
    palCImage* Image() const { return image_; }
    // Image contexts only: moves the image's pixels from `from` to `to`.
    tqResult ShiftScreen(tq_tagPOINT* from, tq_tagPOINT* to);
    tqResult GetLastFillBoundary(tq_tagRECT* out);
    tqResult SetDrawScale(int32_t percent);
    tqResult GetDrawScale(int32_t* out);
    bool IsZoomed() const { return scale_ != 100; }
    bool IsDimming() const;
    // Whether `rect` (content coordinates) overlaps what the context may draw on.
    bool IsValidRect(const tq_tagRECT& rect) const;

    // Text (palCDC_text.cpp). Widths come from the font's width cache; measuring and
    // cutting zero the letter spacing while they run.
    tqResult DrawUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagRECT* rect,
                             EPAL_WHITESPACE_COLLAPSING mode, uint8_t flag) override;
    tqResult DrawUnicodeTextEx(palCFont* font, tq_tagPOINT* at, const uint16_t* text, int start, int count,
                               tq_tagRECT* rect, PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode,
                               uint8_t flag) override;
    tqResult MeasureUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                EPAL_WHITESPACE_COLLAPSING mode) override;
    tqResult MeasureUnicodeTextEx(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                  PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode) override;
    tqResult MeasureMaxUnicodeWord(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int start,
                                   int count, tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode,
                                   const uint16_t* breakList, const uint16_t* noLineStart) override;
    tqResult ClipUnicodeText(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int* start, int* count,
                             tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode, const uint16_t* breakList,
                             const uint16_t* noLineStart) override;
    tqResult MeasureUnicodeText2(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size) override;
    // A Unicode font, whitespace kept.
    tqResult MeasureUniText(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size);
    tqResult DrawUniText(palCFont* font, const uint16_t* text, int start, int end, tq_tagRECT* rect);
    // 8-bit text, drawn and measured by the porting layer in the font's character set.
    tqResult DrawText(palCFont* font, const char* bytes, int offset, int length, tq_tagRECT* rect);
    tqResult MeasureText(palCFont* font, const char* bytes, int offset, int length, tq_tagSIZE* size);
    tqResult GetGlyphSize(palCFont* font, uint16_t character, tq_tagSIZE* size);
    // The text as it is shown in `mode`, and its length.
    static void ConvertDisplayText(const uint16_t* text, int count, int mode, std::vector<uint16_t>* out);
    // The text as the porting layer's aligned measure takes it: mode 3 keeps every character
    // (a tab as four spaces), the others collapse runs; mode 2 moves the start past leading
    // whitespace.
    static void PurifyString(const uint16_t* text, int* start, int* count, int mode, std::vector<uint16_t>* out);
    static int CalcTextLength(const uint16_t* text, int count, int mode);
    // How many characters before `at`, or from `at` on, must stay with their neighbour.
    static int GetPrevNonSplittableLength(const uint16_t* text, int at, int begin, int end,
                                          const uint16_t* noLineStart);
    static int GetNextNonSplittableLength(const uint16_t* text, int at, int end, const uint16_t* noLineStart);

    // One character's size in the font; false when it cannot be measured.
    bool GetUnicodeSize(palCFont* font, uint16_t character, tq_tagSIZE* size) const;

    // Copies `rect` of the screen's frame buffer to the platform.
    static void UpdatePlatformDC(const tq_tagRECT& rect);

private:
    class TextWidths;
    class ZeroedLetterSpace;
    struct LineRequest {
        const uint16_t* text;
        int begin, end, width, type, mode;
        const uint16_t* breakList;
        const uint16_t* noLineStart;
    };
    struct LineCut {
        int count, width;
        tqResult result;
    };
    LineCut WrapLine(const TextWidths& widths, const LineRequest& line) const;
    LineCut CutBeforeWide(const TextWidths& widths, const LineRequest& line, int stop,
                          const std::vector<int>& charWidths) const;
    LineCut ClipCharacters(const TextWidths& widths, const LineRequest& line) const;
    template <typename Draw>
    tqResult DrawCutTo(const tq_tagRECT& area, Draw draw);
    // Draws `shown` a character at a time: lowercase letters as capitals of the smaller
    // companion, sat on the font's baseline; `at` is in device pixels.
    tqResult DrawSmallCaps(palCFont* font, const std::vector<uint16_t>& shown, uint8_t flag, const tq_tagRECT& at);
    // The same through positions: each character at its own entry of the x and y arrays.
    tqResult DrawSmallCapsEx(palCFont* font, const std::vector<uint16_t>& shown, uint8_t flag, tq_tagPOINT* point,
                             tq_tagRECT* bounds, const PAL_DC_TEXTALIGN& align);
    // One character as small capitals draw it: the glyph and its font, whether that is the
    // smaller companion (and its ascent, to sit it on the baseline), the character's width.
    struct SmallCap {
        uint16_t glyph;
        palCFont* face;
        bool smaller;
        int smallAscent;
        int advance;
    };
    template <typename DrawOne>
    tqResult ForEachSmallCap(palCFont* font, const std::vector<uint16_t>& shown, DrawOne drawOne);
    // Measuring needs a prepared context or one over the caller's porting context.
    bool CanMeasure() const;
    bool BreaksBesideBrackets() const;
    // The font scaled by the draw scale, or `font` itself at 100.
    palCFont* ApplyZoomFont(palCFont* font);

    // What every blit shares: the checks, the image told the dimming and the XOR colour, the
    // clip cut to `shown` of the destination (content units from `at`) for the copy. `copy`
    // gets the point on the target and, for a window's content, where it lies on the screen.
    template <typename Copy>
    tqResult Blit(palCImage* image, tq_tagPOINT* at, const tq_tagSIZE* size, const tq_tagSIZE* shown, Copy copy);
    // Runs `draw` with `area` checked and the drawn flag set; the answer of the checks or
    // of `draw`.
    template <typename Draw>
    tqResult Output(const tq_tagRECT& area, Draw draw);
    // A rectangle of the target back in content coordinates, and one of the screen on the
    // target.
    tqRect InContent(const tq_tagRECT& onTarget) const;
    tqRect OnTarget(const tq_tagRECT& onScreen) const;
    tq_tagPOINT Mapped(tq_tagPOINT p) const;
    tqRect Mapped(const tq_tagRECT& r) const;
    tqResult MapPoints(const tq_tagPOINT* points, int count, tq_tagPOINT* into) const;
    tqResult DrawShape(tq_tagRECT* rect, bool filled, tqResult (*draw)(PL_DC, tq_tagRECT*));
    tqResult DrawPoints(tq_tagPOINT* points, int count, bool stackFirst, tqResult heapRefused,
                        tqResult (*draw)(PL_DC, tq_tagPOINT*, int));
    void SetRevisionClip(unsigned char limitToSelf);
    // The memory frame buffer `window` draws into, or null: the one its tree is painted
    // into, else the viewport frame buffer of the nearest owner not paused. `at` receives
    // where the buffer's corner lies on the screen.
    static palCMemFrameBuffer* GetConnectMemFBInfo(palCWindow* window, tq_tagPOINT* at);
    // Holds `image` (a reference) in place of the one held.
    void ChangeConnectImage(palCImage* image);
    // (0, 0) to the image's far corner, or nothing without one.
    tq_tagRECT ImageBounds() const;
    void BaseSetZoom();
    // The part of the screen the window may draw on now.
    tq_tagRECT ParentLimitClip() const;
    // Keeps `clip` (target coordinates) and hands it scaled to the porting layer.
    void SetScaledClip(const tq_tagRECT& clip);
    // A boundary the porting layer reports, back in content coordinates.
    tqResult Unmapped(tqResult (*read)(PL_DC, tq_tagRECT*), tq_tagRECT* out) const;
    tqResult SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old, const PAL_DC_PEN_EXINFO* extra);
    tqResult SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old, PAL_DC_BRUSH_EXINFO* extra);
    void DrawBorderSide(const PAL_DC_BORDER& side, const tqRect& area);

    palCShell* shell_ = nullptr;
    PL_DC dc_ = nullptr;
    void* platform_ = nullptr;
    uint32_t penColor_ = 0;
    int16_t penWidth_ = 1;
    uint32_t brushColor_ = kNoBrush;
    uint32_t outlineBrush_ = kNoBrush;
    tq_tagPOINT origin_ = {0, 0};
    palCWindow* window_ = nullptr;
    uint8_t drawn_ = 0;
    uint8_t prepared_ = 0;
    int32_t refs_ = 0;
    int32_t scale_ = 100;
    // The clip as set, in target coordinates before scaling.
    tqRect clip_;
    int32_t letterSpace_ = 0;
    int32_t wordSpace_ = 0;
    uint32_t* xorColor_ = nullptr;
    palCImage* image_ = nullptr;  // referenced
    // Where the target's corner lies on the screen: a frame-buffer owner's position.
    tq_tagPOINT targetAt_ = {0, 0};
    // Owned by the caller: a measuring context only.
    bool borrowed_ = false;
};
