#include "painter/text_lines.h"

#include <algorithm>
#include <memory>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_kdw_pen.h"
#include "model/bidi_arrange.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "model/script_thai.h"
#include "model/script_vietnamese.h"
#include "model/script_widths.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/find_word.h"
#include "painter/point_geometry.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr uint16_t kNoBreakSpace = 0xA0;
constexpr int kJustifiedLine = 3;
constexpr int kWordDocument = 1;
constexpr int kPptDocument = 11;
constexpr int kTextPdfDocument = 12;
constexpr int kPlainTextExtension = 12;
constexpr int8_t kSuperscript = 1;
constexpr int8_t kSubscript = 2;

bool Reflow(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0; }
char ReflowFlag(const Painter* painter) { return Reflow(painter) ? 1 : 0; }
bool IsThai(uint16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }
bool IsScript(const KDWFont* record)
{
    return record != nullptr && (record->position == kSuperscript || record->position == kSubscript);
}

struct TqFreeDeleter {
    void operator()(void* p) const { TqFree(p); }
};
template <class T>
using PoolArray = std::unique_ptr<T[], TqFreeDeleter>;

template <class T>
PoolArray<T> ZeroedArray(uint32_t n)
{
    return PoolArray<T>(static_cast<T*>(TqCalloc(static_cast<int>(std::max<uint32_t>(n, 1)), sizeof(T))));
}

KDWFont* RunFont(const Painter* painter, const KDWText* run)
{
    return painter->doc != nullptr && run != nullptr && run->fontId >= 0
               ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
               : nullptr;
}

// The line's last character, when it is a no-break space, is neither drawn nor measured.
bool IsTrailingNoBreak(const KDWTextLine& line, uint32_t run, uint32_t i)
{
    const KDWText* text = line.runs[run];
    return run + 1 == line.runs.count() && i + 1 == text->chars.count() && text->chars[i] == kNoBreakSpace;
}

int32_t HeightsBefore(const KDWTextLine& line, int piece)
{
    int32_t sum = 0;
    for (int j = 0; j < piece; ++j) {
        sum += line.GetReflowLineHeight(j);
    }
    return sum;
}

int PieceCount(const KDWTextLine& line) { return std::max(line.reflowCount, 0); }

// How far a reflow piece's characters sit above the line bottom: the heights of the pieces
// below it (the last piece stands on the line's bottom); 0 in the page view.
int32_t ReflowOffset(const Painter* painter, const KDWTextLine& line, int piece)
{
    if (!Reflow(painter)) {
        return 0;
    }
    return DeviceY(painter, HeightsBefore(line, PieceCount(line)) - HeightsBefore(line, piece + 1));
}

uint32_t ViewerTextColour() { return Tqcontext.viewer.reflowTextColor; }

// Plain text shown light on dark: marked characters white.
bool PlainTextOnDark()
{
    const PainterViewerProperties& v = Tqcontext.viewer;
    return getDocExt() == kPlainTextExtension && v.reflowPageColor == 0 && v.reflowTextColor == 0xFFFFFF;
}

// Sets up `font` for a run in the coordinate type (2 twips at the zoom, 0 device pixels).
void PrepareFont(Painter* painter, KDWTextLine* line, const KDWFont* record, BFont* font, uint8_t coordinates,
                 int32_t angle)
{
    font->setFontHorizScaling(line->horzScale);
    font->setFontRotate(0);
    font->setFontCoordinateType(coordinates, painter->zoom, painter->dpiX, painter->dpiY);
    const KDWDoc* doc = painter->doc;
    const bool thumbnail = doc != nullptr && ((doc->openFlags >> 4) & 0xF) == 1;
    const auto size = [&](int32_t twips) { return coordinates == 2 ? twips : DeviceY(painter, twips); };
    if (record != nullptr) {
        SetFontFace(font, *record);
    }
    if (thumbnail || record == nullptr) {
        constexpr int32_t kThumbnailTwips = 240;
        font->setFontColor(ViewerTextColour());
        font->setFontInfo(size(kThumbnailTwips), 1, 0, 0, 0, -1, static_cast<uint16_t>(angle), 0);
        return;
    }
    const bool textOnly = (painter->viewFlags & kViewTextOnly) != 0;
    font->setFontColor(textOnly ? ViewerTextColour() : static_cast<uint32_t>(record->color));
    font->setFontWidthRatio(record->widthRatio);
    font->setFontEmboss(static_cast<uint8_t>(record->emboss));
    font->setFontEngrave(static_cast<uint8_t>(record->engrave));
    font->setFontInfo(size(record->size), static_cast<uint8_t>(record->bold), static_cast<uint8_t>(record->underline),
                      static_cast<uint8_t>(record->strikeOut), static_cast<uint8_t>(record->italic),
                      record->shadowColor, static_cast<uint16_t>(angle), static_cast<uint8_t>(record->outline));
}

// Device metrics of the selected font.
struct Metrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// The height is the font's size in its own units; the manager answers ascent and descent
// in device pixels already.
Metrics MetricsOf(BFont* font)
{
    Metrics m;
    m.height = font->GetCoordinateY(font->getCharHeight(), false);
    m.descent = font->getDescenderHeight();
    m.ascent = std::min(font->getCharAscent(), m.height - m.descent);
    return m;
}

// Hands out a justified line's pixels: the base share, the per-space share and the
// remainder one pixel at a time; leading spaces get nothing more.
class Spreader {
public:
    void Start(const TqLineSpacing& spacing, int32_t leadingSpaces)
    {
        spacing_ = spacing;
        leading_ = leadingSpaces;
    }
    int32_t Next(uint16_t c)
    {
        int32_t extra = spacing_.perChar;
        if (spacing_.spaces > 0) {
            if (c != ' ') {
                return extra;
            }
            if (leading_ > 0) {
                --leading_;
                return extra;
            }
            extra += spacing_.perSpace;
        }
        if (spacing_.remainder > 0) {
            --spacing_.remainder;
            ++extra;
        } else if (spacing_.remainder < 0) {
            ++spacing_.remainder;
            --extra;
        }
        return extra;
    }
    bool LeadingLeft() const { return leading_ > 0; }

private:
    TqLineSpacing spacing_{};
    int32_t leading_ = 0;
};

int32_t LeadingSpaces(const KDWText* run)
{
    int32_t n = 0;
    while (static_cast<uint32_t>(n) < run->chars.count() && run->chars[static_cast<uint32_t>(n)] == ' ') {
        ++n;
    }
    return n;
}

void FillBackground(Painter* painter, TqDCBase* dc, int32_t colour, int32_t left, int32_t top, int32_t right,
                    int32_t bottom)
{
    if (painter->prevBGColorLine != static_cast<int16_t>(top)) {
        painter->SetPrevBGColorInfo(-1, -1);
    }
    if (painter->prevBGColor != -1) {
        left = painter->prevBGColor;
    }
    TqKdwBrush brush(static_cast<uint32_t>(colour));
    TqKdwBrush* previous = dc->setBrush(&brush);
    dc->fillRect(left, top, right, bottom);
    dc->setBrush(previous);
    painter->SetPrevBGColorInfo(static_cast<int16_t>(right), static_cast<int16_t>(top));
}

// The line's rotation centre in device pixels less the origin.
BPoint LineCentre(const Painter* painter, KDWTextLine* line, const BPoint& origin)
{
    const char rf = ReflowFlag(painter);
    int32_t cx = line->centerX;
    int32_t cy = line->centerY;
    if (cx == 0 && cy == 0) {
        cx = line->GetX(rf) + line->GetWidth(rf) / 2;
        cy = line->GetY(rf) - line->GetHeight(rf) / 2;
    }
    return {DeviceX(painter, cx) - origin.x, DeviceY(painter, cy) - origin.y};
}

// A run's string as drawn and measured: the trailing no-break space of the line left out.
BString RunString(const KDWTextLine& line, uint32_t r)
{
    const KDWText* run = line.runs[r];
    BString text;
    for (uint32_t i = 0; i < run->chars.count(); ++i) {
        if (!IsTrailingNoBreak(line, r, i)) {
            text += BChar(run->chars[i]);
        }
    }
    return text;
}

// Where the next reflow piece starts, the piece index advancing past pieces that start at
// the same character.
struct PieceWalk {
    const KDWTextLine& line;
    int piece = 0;
    bool StartsHere(uint32_t run, uint32_t i) const
    {
        const int next = piece + 1;
        return next < PieceCount(line) && line.GetReflowKDWTextIndex(next) == static_cast<int>(run) &&
               line.GetReflowTextarrayIndex(next) == static_cast<int>(i);
    }
};

// A working font selected into the context for a line: the font it replaced first goes
// back when the line is done, an engine error unwinding included, so that the context
// never keeps a font that no longer lives.
class FontSelection {
public:
    FontSelection(TqDCBase* dc, BFont* font) : dc_(dc), font_(font) {}
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;
    // Set directly: selecting null is refused, and the context may have had no font.
    ~FontSelection()
    {
        if (remembered_) {
            dc_->curFont = replaced_;
        } else if (dc_->curFont == font_) {
            dc_->curFont = nullptr;
        }
    }
    // Selects the font; the first font replaced is kept.
    void Select() { Remember(dc_->setFont(font_)); }
    void Remember(BFont* previous)
    {
        if (!remembered_) {
            replaced_ = previous;
            remembered_ = true;
        }
    }

private:
    TqDCBase* dc_;
    BFont* font_;
    BFont* replaced_ = nullptr;
    bool remembered_ = false;
};

// The metrics of a run's font at the device size, in device pixels.
struct RunMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// setFontAtt for the run, its font selected through `selection`.
RunMetrics SelectRunFont(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWText* run, KDWFont* record, BFont& font,
                         FontSelection& selection, int32_t angle)
{
    RunMetrics m;
    int32_t size = 0;
    selection.Remember(
        setFontAtt(painter, dc, line, run, record, &font, nullptr, &size, &m.height, &m.ascent, &m.descent, angle));
    return m;
}

}  // namespace

bool IsChangeReflowFontColor(int, int32_t) { return false; }

BFont* setFontAtt(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWText*, KDWFont* record, BFont* font, BFont*,
                  int32_t* size, int32_t* charHeight, int32_t* ascent, int32_t* descent, int32_t angle)
{
    PrepareFont(painter, line, record, font, Reflow(painter) ? 0 : 2, angle);
    BFont* previous = dc->setFont(font);
    const Metrics m = MetricsOf(font);
    *size = record != nullptr ? DeviceY(painter, record->size) : 0;
    *charHeight = m.height;
    *descent = m.descent;
    *ascent = m.ascent;
    if (getDocType() == kPptDocument) {
        font->SetMatrixMode(1);
    }
    return previous;
}

int getWholeTextPosition(Painter* painter, TqDCBase* dc, KDWTextLine* line, const BPoint& origin,
                         _charPosition* positions, int32_t* ascentOut, _DrwaTextInfo* info, int fillBackgrounds)
{
    if (painter == nullptr || dc == nullptr || line == nullptr || positions == nullptr || info == nullptr) {
        return 0;
    }
    const bool reflow = Reflow(painter);
    const char rf = ReflowFlag(painter);
    const int docType = getDocType();
    const int32_t lineBottom = DeviceY(painter, line->GetY(rf)) - origin.y;
    const int32_t lineTop = lineBottom - DeviceY(painter, line->GetHeight(rf));
    const int32_t halfLeading = reflow ? 0 : DeviceY(painter, line->lineGap) / 2;
    PieceWalk pieces{*line};
    int32_t x = reflow ? line->GetReflowPos(0, 1) : line->GetX(rf);
    int32_t k = 0;
    bool onlySpaces = true;
    bool spacingStarted = false;
    Spreader spread;
    BFont work;
    FontSelection selection(dc, &work);
    TqLineSpaceView view{painter->zoom, painter->dpiX, painter->dpiY, painter->doc};
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        info[r] = {static_cast<int32_t>(r), k, k, lineBottom};
        KDWText* run = line->runs[r];
        if (run == nullptr || run->chars.count() == 0) {
            continue;
        }
        const KDWFont* record = RunFont(painter, run);
        PrepareFont(painter, line, record, &work, 2, line->rotation % 360);
        if (record != nullptr && record->backColor != -1) {
            const auto c = static_cast<uint32_t>(record->backColor);
            work.setFontBackground(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
        selection.Select();
        const bool measure = !(docType == kPptDocument && !reflow && work.IsAvailableThinMatrixMode() != 0);
        const Metrics m = MetricsOf(&work);
        const int32_t scriptOffset = IsScript(record) ? DeviceY(painter, line->GetHeight(rf)) : 0;
        if (*ascentOut == 0) {
            *ascentOut = m.descent + m.ascent;
        }
        const BString text = RunString(*line, r);
        const auto n = static_cast<int>(text.length());
        const auto* units = reinterpret_cast<const uint16_t*>(text.unicode());
        int32_t underlineStart = k;
        if (!spacingStarted) {
            spacingStarted = true;
            TqLineSpacing spacing{};
            if (!reflow && measure) {
                const int32_t width = getStringWidthToDisplay(&work, &text, n);
                checkLineSpaceToDisplay(view, line, static_cast<int>(r), &work, &text, n, width, 0, spacing);
            }
            spread.Start(spacing, LeadingSpaces(run));
        }
        const bool explicitX = docType == kTextPdfDocument && !reflow && run->positions.count() >= text.length() + 1;
        uint16_t prev = 0;
        for (int i = 0; i < n; ++i, ++k) {
            const uint16_t c = units[i];
            if (c == ' ' && onlySpaces) {
                underlineStart = k + 1;
            } else if (c != ' ') {
                onlySpaces = false;
            }
            if (c == '\t') {
                underlineStart = k + 1;
            }
            int32_t thaiDx = 0;
            int32_t thaiDy = 0;
            if (reflow && pieces.StartsHere(r, static_cast<uint32_t>(i))) {
                while (pieces.StartsHere(r, static_cast<uint32_t>(i))) {
                    ++pieces.piece;
                }
                x = line->GetReflowPos(pieces.piece, 1);
            }
            const bool leading = spread.LeadingLeft();
            int32_t extra = spread.Next(c);
            if (IsThai(c)) {
                if (i > 0 && isCompositeChar(units[i - 1], c) != 0) {
                    extra = 0;
                }
                adjustOffsetForThai(&work, units, n, i, thaiDx, thaiDy);
            }
            int32_t xk = 0;
            int32_t advance = 0;
            if (explicitX) {
                // A PDF run's x positions are the page's own, not offsets from the line.
                xk = run->positions[static_cast<uint32_t>(i)];
                advance = run->positions[static_cast<uint32_t>(i) + 1] - run->positions[static_cast<uint32_t>(i)];
            } else {
                xk = x + thaiDx;
                advance = getCharWidthToDisplay(&work, prev, c, 0) + Device2twips(extra, painter->zoom, painter->dpiX);
                if (reflow && line->align == kJustifiedLine && c == ' ' &&
                    run->advances.count() > static_cast<uint32_t>(i)) {
                    advance = static_cast<int32_t>(run->advances[static_cast<uint32_t>(i)]);
                }
            }
            x = xk - thaiDx + advance;
            if (leading && (docType == 2 || docType == 5)) {
                x += advance;
            }
            _charPosition& at = positions[k];
            const bool convert = (reflow || docType != kWordDocument || k == 0 || line->align == kJustifiedLine);
            at.x = convert || explicitX ? DeviceX(painter, xk) : positions[k - 1].x + positions[k - 1].advance;
            at.advance = DeviceX(painter, xk + advance) - DeviceX(painter, xk);
            at.piece = pieces.piece;
            if (fillBackgrounds != 0 && record != nullptr && record->backColor != -1) {
                int32_t top = lineTop;
                int32_t bottom = lineBottom;
                if (reflow) {
                    bottom = lineBottom - ReflowOffset(painter, *line, at.piece);
                    top = lineTop + DeviceY(painter, HeightsBefore(*line, at.piece)) - scriptOffset;
                }
                FillBackground(painter, dc, record->backColor, at.x - origin.x, top - halfLeading,
                               at.x - origin.x + at.advance, bottom + halfLeading);
            }
            prev = c;
        }
        info[r] = {static_cast<int32_t>(r), underlineStart, k, lineBottom};
    }
    return k > 0 ? 1 : 0;
}

void rotateTextDraw(TqDCBase* dc, const _charPosition* positions, int index, int, const BPoint& base,
                    const BPoint& centre, int32_t ascent, int32_t descent, int32_t angle, BFont* font,
                    const BString& character, const BPoint& origin)
{
    BPoint p(positions[index].x - origin.x, base.y - ascent - descent);
    rotatePoints(centre, &p, 1, angle);
    BPoint q(p.x, p.y + ascent);
    rotatePoints(p, &q, 1, angle);
    font->setFontRotate(angle);
    dc->drawChars(character, q.x, q.y - ascent, nullptr);
    font->setFontRotate(0);
}

void drawUnderlineAndStrikeOut(Painter* painter, TqDCBase* dc, KDWTextLine* line, const BPoint& origin,
                               const _charPosition* positions, const _DrwaTextInfo* info, int runIndex)
{
    KDWText* run = line->GetText(runIndex);
    const KDWFont* record = RunFont(painter, run);
    if (record == nullptr || (record->underline == 0 && record->strikeOut == 0)) {
        return;
    }
    const _DrwaTextInfo& ri = info[runIndex];
    if (ri.underlineStart >= ri.end) {
        painter->prevUnderlinePresStyle = 1;  // an underline runs on across this run
        return;
    }
    const BPoint centre = LineCentre(painter, line, origin);
    const int32_t angle = line->rotation % 360;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    if (gpFontManager != nullptr) {
        GetFontForegroundColor_UTF(gpFontManager, &red, &green, &blue);
    }
    TqKdwPen pen(1, 1, red, green, blue);
    TqPen* previous = dc->setPen(&pen);
    const BFont* font = dc->curFont;
    const int32_t fontAscent = font != nullptr ? const_cast<BFont*>(font)->getCharAscent() : 0;
    const auto draw = [&](BPoint from, BPoint to) {
        if (angle != 0) {
            BPoint ends[2] = {from, to};
            rotatePoints(centre, ends, 2, angle);
            from = ends[0];
            to = ends[1];
        }
        dc->drawLine(from.x, from.y, to.x, to.y);
    };
    bool firstGroup = true;
    for (int32_t start = ri.underlineStart; start < ri.end;) {
        int32_t last = start;
        while (last + 1 < ri.end && positions[last + 1].piece == positions[start].piece) {
            ++last;
        }
        const int32_t r = ReflowOffset(painter, *line, positions[start].piece);
        const int32_t left = positions[start].x - origin.x;
        const int32_t right = positions[last].x + positions[last].advance - origin.x + 1;
        const bool join = firstGroup && painter->prevUnderlinePresStyle != 0;
        if (record->underline != 0) {
            BPoint from(left, ri.y - r);
            const BPoint to(right, ri.y - r);
            if (join && painter->prevUnderline.style != 0 && painter->prevUnderline.end.y == from.y) {
                from = painter->prevUnderline.end;
            }
            draw(from, to);
            painter->SetPrevUnderlineInfo(record->underline, to);
        }
        if (record->strikeOut != 0) {
            int32_t y = ri.y + DeviceY(painter, 5) - r;
            y -= IsScript(record) ? fontAscent : DeviceY(painter, line->descent + line->descent2) / 2;
            BPoint from(left, y);
            const BPoint to(right, y);
            const TextLineEnd& before = painter->prevStrikeline;
            if (join && before.style != 0 && std::abs(before.end.y - y) < DeviceY(painter, 100)) {
                from = before.end;
            }
            draw(from, to);
            painter->SetPrevStrikelineInfo(record->strikeOut, to);
        }
        firstGroup = false;
        start = last + 1;
    }
    dc->setPen(previous);
    painter->prevUnderlinePresStyle = 0;
}

namespace {

// The current-hit rectangles of the document, in page twips as the find and the touched-
// word overlay read them; a second only when the hit goes on to another row, so that a hit
// on one row shows one box.
void NoteCurrentHit(const Painter* painter, const _TqRect& box, const BPoint& origin, bool& first)
{
    KDWDoc* doc = painter->doc;
    if (doc == nullptr) {
        return;
    }
    const auto tx = [&](int32_t px) { return Device2twips(px + origin.x, painter->zoom, painter->dpiX); };
    const auto ty = [&](int32_t px) { return Device2twips(px + origin.y, painter->zoom, painter->dpiY); };
    const int32_t values[4] = {tx(box.left), ty(box.top), tx(box.right), ty(box.bottom)};
    AddCurrentHitRect(doc, values, first);
}

uint32_t MarkColour(int8_t mark, uint32_t textColour)
{
    if (PlainTextOnDark()) {
        return mark != 0 ? 0xFFFFFFu : textColour;
    }
    return mark == 1 ? 0x000000u : mark == 2 ? 0xFFFFFFu : textColour;
}

}  // namespace

// The arranged line's character rectangles, given back to the characters of the stored
// line they show (`sources`: each shown character's place in the stored line). A segment
// of a run, or a letter, moves in the arrangement, so rectangles go by character, not by
// run index; a character nothing shows (the lam of a lam-alef ligature, drawn in its
// alef's place; a direction mark) takes the rectangle of the one after it in the line, or
// else of the one before.
void CopyRectanglesBack(const KDWTextLine& arranged, const BArray<int32_t>& sources, KDWTextLine& stored)
{
    const uint32_t runs = stored.runs.count();
    PoolArray<uint32_t> runStart = ZeroedArray<uint32_t>(runs + 1);
    if (!runStart) {
        return;
    }
    for (uint32_t r = 0; r < runs; ++r) {
        KDWText* own = stored.runs[r];
        const uint32_t n = own != nullptr ? own->chars.count() : 0;
        runStart[r + 1] = runStart[r] + n;
        if (own != nullptr && own->charRects.resize(n) == 0) {
            return;
        }
    }
    const uint32_t total = runStart[runs];
    PoolArray<uint8_t> given = ZeroedArray<uint8_t>(total);
    if (!given) {
        return;
    }
    uint32_t shown = 0;
    for (uint32_t r = 0; r < arranged.runs.count(); ++r) {
        const KDWText* run = arranged.runs[r];
        for (uint32_t i = 0; run != nullptr && i < run->charRects.count(); ++i, ++shown) {
            if (shown >= sources.count() || sources[shown] < 0 || static_cast<uint32_t>(sources[shown]) >= total) {
                continue;
            }
            const auto place = static_cast<uint32_t>(sources[shown]);
            const auto owner = static_cast<uint32_t>(
                std::upper_bound(runStart.get(), runStart.get() + runs + 1, place) - runStart.get() - 1);
            stored.runs[owner]->charRects.SetAt(place - runStart[owner], run->charRects[i]);
            given[place] = 1;
        }
    }
    // Along the whole line, so that a run nothing of which shows gets this frame's place too.
    auto rectAt = [&](uint32_t place) -> _TqRect& {
        const auto owner = static_cast<uint32_t>(std::upper_bound(runStart.get(), runStart.get() + runs + 1, place) -
                                                 runStart.get() - 1);
        return stored.runs[owner]->charRects[place - runStart[owner]];
    };
    for (uint32_t pass = 0; pass < 2; ++pass) {
        for (uint32_t k = 0; k < total; ++k) {
            const uint32_t place = pass == 0 ? total - 1 - k : k;  // from the one after, then the one before
            const int64_t from = pass == 0 ? static_cast<int64_t>(place) + 1 : static_cast<int64_t>(place) - 1;
            if (given[place] == 0 && from >= 0 && from < total && given[static_cast<uint32_t>(from)] != 0) {
                rectAt(place) = rectAt(static_cast<uint32_t>(from));
                given[place] = 1;
            }
        }
    }
}

bool LineGeometryHolds(KDWData* line, char reflow)
{
    const int64_t height = line->GetHeight(reflow);
    return height >= 0 && int64_t{line->GetY(reflow)} - height >= INT32_MIN &&
           int64_t{line->GetX(reflow)} + std::max(line->GetWidth(reflow), 0) <= INT32_MAX;
}

int drawText(Painter* painter, TqDCBase* dc, KDWTextLine* stored, KDWPage*, const BPoint& origin, int record)
{
    if (painter == nullptr || dc == nullptr || stored == nullptr || !LineGeometryHolds(stored, ReflowFlag(painter))) {
        return 0;
    }
    const bool reflow = Reflow(painter);
    // The reflow view shows a merged flow through its piece lines only.
    if (reflow && (stored->mergeState == kLineMergedInto || stored->mergeState == kLineMerged)) {
        return 0;
    }
    const char rf = ReflowFlag(painter);
    const int32_t angle = stored->rotation % 360;
    const int32_t lineY = DeviceY(painter, stored->GetY(rf)) - origin.y;
    const int total = stored->GetTotalTextLength();
    if (lineY != painter->arabicLineStart) {
        painter->arabicLineStart = 0;
        painter->arabicRunOffset = 0;
    }
    painter->arabicRunOffset += total;
    KDWTextLine arranged;
    KDWTextLine* line = stored;
    BArray<int32_t> sources;
    if (total > 0 && GetArrangedTextlineForArab(stored, &arranged, getDocType(),
                                                static_cast<int8_t>(painter->arabicRunOffset - total),
                                                record != 0 ? &sources : nullptr) > 0) {
        // Only the arranged copy is marked: the stored line's flag is its own direction,
        // which every arrangement reads; marking it would lay the next frame out otherwise.
        line = &arranged;
        arranged.rightToLeft = 1;
    }
    if (reflow && (line->workFlag & 0x05) == 0x05) {
        return 0;
    }
    convertCombiningMarkToChar(dc->curFont, line, line != stored ? &sources : nullptr);
    const BPoint centre = LineCentre(painter, line, origin);
    const auto count = static_cast<uint32_t>(std::max(line->GetTotalTextLength(), 0));
    const uint32_t runs = line->runs.count();
    PoolArray<_charPosition> positions = ZeroedArray<_charPosition>(count);
    PoolArray<_DrwaTextInfo> info = ZeroedArray<_DrwaTextInfo>(runs);
    if (!positions || !info) {
        return 0;
    }
    int32_t lineAscent = 0;
    getWholeTextPosition(painter, dc, line, origin, positions.get(), &lineAscent, info.get(), 1);
    const int32_t lineBottom = lineY;
    const int32_t lineTop = lineBottom - DeviceY(painter, line->GetHeight(rf));
    const int32_t deviceLineHeight = DeviceY(painter, line->GetHeight(rf));
    const int32_t lineDescent = DeviceY(painter, line->descent);
    int32_t extentTop = INT32_MAX;
    int32_t extentBottom = INT32_MIN;
    bool firstCurrent = true;
    int32_t runX = line->GetX(rf);
    BFont font;
    FontSelection selection(dc, &font);
    for (uint32_t r = 0; r < runs; ++r) {
        KDWText* run = line->runs[r];
        KDWFont* fontRecord = RunFont(painter, run);
        if (run == nullptr || run->chars.count() == 0 || fontRecord == nullptr) {
            continue;
        }
        const RunMetrics metrics = SelectRunFont(painter, dc, line, run, fontRecord, font, selection, angle);
        const int32_t height = metrics.height;
        const int32_t ascent = metrics.ascent;
        const int32_t descent = metrics.descent;
        const uint32_t textColour = font.getTextColor();
        const int32_t runStart = r == 0 ? 0 : info[r - 1].end;
        const int32_t runEnd = info[r].end;
        const int32_t scriptOffset = IsScript(fontRecord) ? deviceLineHeight : 0;
        BString text;
        BArray<_SearchIndex> hits;
        BArray<_SearchIndex> currentHits;
        setSearchIndexArray(run, text, hits, currentHits, static_cast<int>(runs), static_cast<int>(count),
                            static_cast<int>(r));
        if (hits.count() > 0 || currentHits.count() > 0) {
            IsSearch(painter, dc, line, run, positions.get(), hits, currentHits, runStart, lineTop, lineBottom,
                     centre.x, centre.y, angle, origin, ascent, scriptOffset);
        }
        if (record != 0) {
            run->bounds = BRect(-1, -1, -1, -1);
            run->charRects.resize(run->chars.count());
        }
        const bool invisible = run->runMode != 0 && !reflow;
        const int32_t j = ascent + lineDescent;
        int32_t firstLeft = INT32_MIN;
        int32_t lastRight = 0;
        // One character's string for the whole run: its unit is replaced in place, where a
        // string made for each character took a heap block each.
        BString one;
        for (int32_t k = runStart; k < runEnd; ++k) {
            const auto i = static_cast<uint32_t>(k - runStart);
            const uint16_t c = run->chars[i];
            const int8_t mark = run->marks.count() > i ? run->marks[i] : 0;
            font.setFontColor(MarkColour(mark, textColour));
            int32_t thaiDx = 0;
            int32_t thaiDy = 0;
            if (IsThai(c)) {
                adjustOffsetForThai(&font, run->chars.at(0), static_cast<int>(run->chars.count()), static_cast<int>(i),
                                    thaiDx, thaiDy);
                thaiDx = font.GetCoordinateX(thaiDx, false);
                thaiDy = font.GetCoordinateY(thaiDy, false);
            }
            const _charPosition& at = positions[k];
            const int32_t offset = ReflowOffset(painter, *line, at.piece);
            if (!invisible) {
                const BChar unit(c);
                one.setUnicode(&unit, 1);
                if (angle != 0) {
                    rotateTextDraw(dc, positions.get(), k, runStart, BPoint(at.x, lineBottom), centre, ascent,
                                   lineDescent, angle, &font, one, origin);
                } else {
                    int32_t y = lineBottom + thaiDy - ascent - lineDescent;
                    if (fontRecord->position == kSuperscript) {
                        y = lineBottom + thaiDy - 2 * j;
                    } else if (fontRecord->position == kSubscript) {
                        y += j / 5;
                    }
                    dc->drawChars(one, at.x - origin.x + thaiDx, y - offset, nullptr);
                }
            }
            _TqRect box{at.x - origin.x, lineBottom - ascent - descent - 2, at.x + at.advance - origin.x,
                        lineBottom + height - descent - ascent - 2};
            if (invisible) {
                // An invisible run stands for words drawn otherwise (a PDF page's): its band is
                // their box.
                box.top = lineTop;
                box.bottom = lineBottom;
            }
            box.top -= offset;
            box.bottom -= offset;
            // Glyphs taller than the line widen it; an invisible run's box is the line's own
            // band with a margin, which at a small zoom would grow it again at each draw.
            if (!invisible && box.bottom - box.top > 2 * deviceLineHeight) {
                extentTop = std::min(extentTop, box.top);
                extentBottom = std::max(extentBottom, box.bottom);
            }
            if (firstLeft == INT32_MIN) {
                firstLeft = box.left;
            }
            lastRight = box.right;
            if (record != 0) {
                run->charRects.SetAt(i, box);
                if (mark == 2) {
                    NoteCurrentHit(painter, box, origin, firstCurrent);
                }
            }
        }
        font.setFontColor(textColour);
        drawUnderlineAndStrikeOut(painter, dc, line, origin, positions.get(), info.get(), static_cast<int>(r));
        if (firstLeft != INT32_MIN) {
            const int32_t width = Device2twips(lastRight - firstLeft, painter->zoom, painter->dpiX);
            const int32_t bottom = line->GetY(rf);
            if (record != 0) {
                run->bounds = BRect(runX, bottom - line->GetHeight(rf), runX + width, bottom);
            }
            runX += width;
        }
    }
    if (record != 0 && line != stored) {
        CopyRectanglesBack(*line, sources, *stored);
    }
    if (extentTop != INT32_MAX) {
        const int32_t extent = Device2twips(extentBottom - extentTop, painter->zoom, painter->dpiY);
        stored->height = std::max(stored->height, extent);
    }
    painter->arabicLineStart = lineY;
    return 1;
}

namespace {

// The glyph scratch bitmap, kept while consecutive glyphs have one size.
struct GlyphScratch {
    _TqBitmap bitmap{nullptr};
    int32_t width = 0;
    int32_t height = 0;
    ~GlyphScratch() { free_TqBitmap(&bitmap); }
    bool Fit(int32_t w, int32_t h)
    {
        if (bitmap.dib != nullptr && w == width && h == height) {
            return true;
        }
        free_TqBitmap(&bitmap);
        width = w;
        height = h;
        return createBitmap_TqBitmap(&bitmap, w, h) != 0;
    }
};

bool IsBlank(const BString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t c = text.at(i).unicode;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return false;
        }
    }
    return true;
}

uint16_t Rgb565(uint32_t colour)
{
    return static_cast<uint16_t>(((colour & 0xFF) >> 3) << 11 | (((colour >> 8) & 0xFF) >> 2) << 5 |
                                 ((colour >> 16) & 0xFF) >> 3);
}

}  // namespace

int drawBitmapFontText(Painter* painter, KDWBitmapFontTextLine* line, KDWDoc* doc, const BPoint& origin)
{
    if (painter == nullptr || line == nullptr || doc == nullptr || painter->dc == nullptr) {
        return 0;
    }
    TqDC* dc = painter->dc;
    _TqBitmap page{dc->target};
    if (page.dib == nullptr) {
        return 0;
    }
    const int32_t lineX = DeviceX(painter, line->GetX(0)) - origin.x;
    const int32_t lineY = DeviceY(painter, line->GetY(0)) - origin.y;
    const int32_t lineHeight100 = twips2DeviceY(line->GetHeight(0), 100, 0, painter->dpiY);
    const BRect& paint = painter->paintRect;
    const int32_t oldPen = dc->getPenColor();
    GlyphScratch scratch;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        KDWBitmapFontText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        const uint32_t glyphs = std::min(run->glyphIds.count(), run->origins.count());
        for (uint32_t g = 0; g < glyphs; ++g) {
            KDWBitmapFont* glyph = doc->GetKDWBitmapFont(run->glyphIds[g]);
            if (glyph == nullptr || glyph->width <= 0 || glyph->height <= 0) {
                continue;  // an index outside the document's glyph table
            }
            const int32_t gx = DeviceX(painter, run->origins[g].x) + lineX;
            const int32_t top = DeviceY(painter, run->origins[g].y) + lineY;
            const int32_t w = painter->zoom == 100 ? glyph->width : painter->zoom * glyph->width / 100;
            const int32_t h = painter->zoom == 100 ? glyph->height : painter->zoom * glyph->height / 100;
            if (gx > paint.right || lineY > paint.bottom || top + h < paint.top) {
                break;
            }
            if (gx + w < paint.left) {
                continue;
            }
            if (!scratch.Fit(glyph->width, glyph->height)) {
                break;
            }
            dc->setPenColor(static_cast<uint32_t>(run->color));
            if (run->marks.count() > g && run->marks[g] != 0) {
                dc->ncFillSolidRect(nullptr, gx, lineY, gx + w, lineY + lineHeight100, 190, 190, 190);
            }
            auto* pixels = reinterpret_cast<uint16_t*>(getBits_TqBitmap(&scratch.bitmap));
            const auto capacity = static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->height);
            if (BitmapFontToRGB16(glyph, pixels, capacity, Rgb565(static_cast<uint32_t>(run->color))) == 0) {
                continue;
            }
            if (painter->zoom == 100) {
                CopyBitmapDataTransColor(&page, &scratch.bitmap, gx, top, 0xFFFF);
            } else if (w > 0 && h > 0) {
                _TqBitmap scaled{linearScale_TqBitmap(&scratch.bitmap, w, h)};
                if (scaled.dib != nullptr) {
                    CopyBitmapDataTransColor(&page, &scaled, gx, top, 0xFFFF);
                    free_TqBitmap(&scaled);
                }
            }
        }
    }
    if (oldPen != -1) {
        dc->setPenColor(static_cast<uint32_t>(oldPen));
    }
    return 1;
}

int drawFixedModeBitmapFontText(Painter* painter, KDWBitmapFontTextLine* line, KDWDoc* doc, const BPoint& origin)
{
    if (painter == nullptr || line == nullptr || doc == nullptr || painter->dc == nullptr) {
        return 0;
    }
    TqDC* dc = painter->dc;
    const int32_t left = DeviceX(painter, line->GetX(1)) - origin.x;
    const int32_t top = DeviceY(painter, line->GetY(1)) - origin.y;
    const _TqRect box{left, top, left + DeviceX(painter, line->GetWidth(1)),
                      top + DeviceY(painter, line->GetHeight(1))};
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        KDWBitmapFontText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        BString text;
        BArray<_SearchIndex> hits;
        BArray<_SearchIndex> currentHits;
        int32_t open = 0;  // the kind of the range open, 0 none
        for (uint32_t g = 0; g < run->chars.count(); ++g) {
            if (run->chars[g] == kNoBreakSpace) {
                continue;
            }
            const auto at = static_cast<int32_t>(text.length());
            text += BChar(run->chars[g]);
            const int8_t mark = run->marks.count() > g ? run->marks[g] : 0;
            const int32_t kind = mark == 0 ? 0 : mark == 2 ? 2 : 1;
            BArray<_SearchIndex>& list = kind == 2 ? currentHits : hits;
            if (kind != 0 && kind == open && list.count() > 0) {
                list[list.count() - 1].end = at;
            } else if (kind != 0) {
                list.Add(_SearchIndex{at, at});
            }
            open = kind;
        }
        if (IsBlank(text)) {
            continue;
        }
        if (hits.count() > 0 || currentHits.count() > 0) {
            const bool current = currentHits.count() > 0;
            const uint8_t red = current ? 0 : 190;
            const uint8_t other = current ? 150 : 190;
            dc->ncFillSolidRect(nullptr, box.left, box.top, box.right, box.bottom, red, other, other);
        }
        dc->drawFormatText(&box, 9217, text, box.bottom - box.top, static_cast<uint32_t>(run->color), &hits,
                           &currentHits, nullptr);
    }
    return 1;
}

int drawText_Painter(Painter* painter, KDWPage* page, KDWTextLine* line, int, int recordRects)
{
    return drawText(painter, painter->dc, line, page, painter->ptView, recordRects);
}

int drawBitmapFontText_Painter(Painter* painter, KDWPage*, KDWBitmapFontTextLine* line)
{
    if (Reflow(painter)) {
        return drawFixedModeBitmapFontText(painter, line, painter->doc, painter->ptView);
    }
    return drawBitmapFontText(painter, line, painter->doc, painter->ptView);
}

void SetFontFace(BFont* font, const KDWFont& record)
{
    int length = 0;
    while (length < BFont::kMaxName && record.faceName[length] != 0) {
        ++length;
    }
    font->setFontName(record.faceName, length);
}

bool CurrentHitPlace(Painter* painter, TqDCBase* dc, KDWTextLine* stored, int32_t firstRun, BPoint* at)
{
    if (painter == nullptr || dc == nullptr || stored == nullptr || at == nullptr ||
        !LineGeometryHolds(stored, ReflowFlag(painter))) {
        return false;
    }
    KDWTextLine arranged;
    KDWTextLine* line = stored;
    if (GetArrangedTextlineForArab(stored, &arranged, getDocType(), 0) > 0) {
        line = &arranged;
        arranged.rightToLeft = 1;
    }
    const auto count = static_cast<uint32_t>(std::max(line->GetTotalTextLength(), 0));
    const uint32_t runs = line->runs.count();
    PoolArray<_charPosition> positions = ZeroedArray<_charPosition>(count);
    PoolArray<_DrwaTextInfo> info = ZeroedArray<_DrwaTextInfo>(runs);
    if (!positions || !info) {
        return false;
    }
    int32_t lineAscent = 0;
    getWholeTextPosition(painter, dc, line, BPoint(0, 0), positions.get(), &lineAscent, info.get(), 0);
    BFont font;
    FontSelection selection(dc, &font);
    for (uint32_t r = static_cast<uint32_t>(std::max(firstRun, 0)); r < runs; ++r) {
        KDWText* run = line->runs[r];
        KDWFont* record = RunFont(painter, run);
        if (run == nullptr || record == nullptr) {
            continue;
        }
        const int32_t runStart = r == 0 ? 0 : info[r - 1].end;
        for (int32_t k = runStart; k < info[r].end && k < static_cast<int32_t>(count); ++k) {
            const auto i = static_cast<uint32_t>(k - runStart);
            if (i >= run->marks.count() || run->marks[i] != 2) {
                continue;
            }
            const RunMetrics m = SelectRunFont(painter, dc, line, run, record, font, selection, 0);
            const int32_t baseline = info[r].y - DeviceY(painter, line->descent);
            *at = BPoint(positions[k].x, baseline - std::min(m.ascent, m.height - m.descent) - m.descent);
            return true;
        }
    }
    return false;
}
