#include "painter/sheet_text.h"

#include <algorithm>
#include <new>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "model/script_widths.h"
#include "painter/painter.h"
#include "painter/text_lines.h"

namespace {

constexpr uint16_t kCellSpace = 0x20;
constexpr uint16_t kCellCarriageReturn = 13;
constexpr uint16_t kCellLineFeed = 10;
constexpr uint16_t kCellNoBreakCellSpace = 0xA0;
constexpr uint16_t kWhiteSquare = 0x25A1;  // stands in for a line break drawn in place
constexpr uint16_t kFirstContextual = 0x0590;
constexpr uint16_t kLastContextual = 0x06FF;
// Text starts this many pixels inside its cell's left (or right) edge.
constexpr int32_t kTextInset = 2;
// A bottom-aligned text keeps this far off the cell's lower edge, as LibreOffice's cells do.
constexpr int32_t kBottomInset = 3;
constexpr int kValueKindNumberText = 2;

bool IsBreak(uint16_t c) { return c == kCellCarriageReturn || c == kCellLineFeed || c == kCellNoBreakCellSpace; }

// The font record of each character range of a cell: the format's before the first run.
struct FontSpan {
    int16_t fontId;
    int32_t begin;
    int32_t end;
};

std::vector<FontSpan> FontSpans(const Painter* painter, const KDWCell* cell)
{
    const int32_t length = static_cast<int32_t>(cell->text.length());
    const int index = painter->page != nullptr ? cell->formatWord & 0xFFF : 0;
    const KDWSheetFormat* format = painter->doc != nullptr ? painter->doc->GetSheetFormat(index) : nullptr;
    std::vector<FontSpan> spans;
    int16_t font = format != nullptr ? format->fontId : 0;
    int32_t begin = 0;
    for (uint32_t i = 0; cell->runs != nullptr && i < cell->runs->count(); ++i) {
        const KDWCellFontRun& run = (*cell->runs)[i];
        const int32_t first = std::clamp<int32_t>(run.end, begin, length);
        if (first > begin) {
            spans.push_back({font, begin, first});
        }
        font = run.fontId;
        begin = first;
    }
    if (begin < length) {
        spans.push_back({font, begin, length});
    }
    return spans;
}

int8_t MarkAt(const KDWCell* cell, int32_t i)
{
    return cell->InCurrentSearchRange(i) ? 2 : (cell->InSearchRange(i) ? 1 : 0);
}

// Lines under construction: the open line takes characters run by run.
class LineBuilder {
public:
    LineBuilder(Painter* painter, KDWCell* cell, int32_t maxWidth, int32_t maxHeight, int32_t* hitLine)
        : painter_(painter), cell_(cell), maxWidth_(maxWidth), maxHeight_(maxHeight), hitLine_(hitLine)
    {
        lines_.emplace_back();
    }

    void StartRun(int16_t fontId, int32_t height, int32_t descent)
    {
        fontId_ = fontId;
        runHeight_ = height;
        runDescent_ = descent;
    }
    SheetTextLine& Line() { return lines_.back(); }
    void NewLine() { lines_.emplace_back(); }

    void Add(uint16_t c, int32_t advance, int32_t source)
    {
        SheetTextLine& line = Line();
        if (line.runs.empty() || line.runs.back().fontId != fontId_) {
            line.runs.emplace_back();
            line.runs.back().fontId = fontId_;
        }
        SheetTextRun& run = line.runs.back();
        run.chars.push_back(c);
        run.advances.push_back(advance);
        run.sources.push_back(source);
        run.width += advance;
        line.width += advance;
        line.height = std::max(line.height, runHeight_);
        line.descent = std::max(line.descent, runDescent_);
        if (hitLine_ == nullptr) {
            run.marks.push_back(MarkAt(cell_, source));
            return;
        }
        run.marks.push_back(0);
        if (source == cell_->currentFirst) {
            MoveToHit();
        }
    }

    std::vector<SheetTextLine> Take()
    {
        if (lines_.size() > 1 && lines_.back().Empty()) {
            lines_.pop_back();
        }
        return std::move(lines_);
    }

private:
    // The scroll offsets that bring the current hit's character into the visible part.
    void MoveToHit()
    {
        const SheetTextLine& line = Line();
        if (line.width > maxWidth_) {
            painter_->sheetOffsetX = line.width - maxWidth_;
        }
        int32_t height = 0;
        for (const SheetTextLine& each : lines_) {
            height += each.height;
        }
        if (height > maxHeight_) {
            painter_->sheetOffsetY = height + runHeight_ - maxHeight_;
            *hitLine_ = static_cast<int32_t>(lines_.size()) - 1;
        }
    }

    Painter* painter_;
    KDWCell* cell_;
    int32_t maxWidth_;
    int32_t maxHeight_;
    int32_t* hitLine_;
    int16_t fontId_ = 0;
    int32_t runHeight_ = 0;
    int32_t runDescent_ = 0;
    std::vector<SheetTextLine> lines_;
};

int32_t CharWidth(BFont* font, const BString& text, int32_t i, int32_t end, uint16_t& c)
{
    const uint16_t previous = i > 0 ? text.at(static_cast<uint32_t>(i - 1)).unicode : 0;
    const uint16_t next = i + 1 < end ? text.at(static_cast<uint32_t>(i + 1)).unicode : 0;
    const uint16_t afterNext = c >= kFirstContextual && c <= kLastContextual && i + 2 < end
                                   ? text.at(static_cast<uint32_t>(i + 2)).unicode
                                   : 0;
    int32_t width = 0;
    if (TqGetCharWidth(font, width, c, previous, 0, next, afterNext) == 0) {
        return -1;
    }
    return width;
}

// Puts the words of one font span on the lines.
void PlaceWords(LineBuilder& lines, const BString& text, const FontSpan& span, int32_t width, uint32_t flags,
                BFont* font)
{
    const bool wrap = (flags & kCellTextWrap) != 0;
    std::unique_ptr<CWordBreakInfo> spaces;
    int32_t pos = span.begin;
    while (pos < span.end) {
        std::unique_ptr<CWordBreakInfo> word = GetWordBreakString(text, pos, span.end, width, flags, font);
        if (word == nullptr) {
            break;
        }
        if (wrap && word->space && !word->lineEnd) {
            spaces = std::move(word);
            continue;
        }
        const int32_t held = spaces != nullptr ? spaces->width : 0;
        if (wrap && !lines.Line().Empty() && lines.Line().width + word->width + held >= width) {
            lines.NewLine();
        } else if (spaces != nullptr) {
            for (size_t k = 0; k < spaces->chars.size(); ++k) {
                lines.Add(spaces->chars[k], spaces->widths[k], spaces->sources[k]);
            }
        }
        spaces.reset();
        for (size_t k = 0; k < word->chars.size(); ++k) {
            if (wrap && !lines.Line().Empty() && lines.Line().width + word->widths[k] > width) {
                lines.NewLine();
            }
            lines.Add(word->chars[k], word->widths[k], word->sources[k]);
        }
        if (word->lineEnd) {
            lines.NewLine();
        }
    }
    if (!wrap && spaces != nullptr) {
        for (size_t k = 0; k < spaces->chars.size(); ++k) {
            lines.Add(spaces->chars[k], spaces->widths[k], spaces->sources[k]);
        }
    }
}

}  // namespace

bool CellTextWraps(const KDWSheetFormat* format)
{
    if (format == nullptr) {
        return false;
    }
    return format->wrap != 0 || format->hAlign == kAlignJustify || format->hAlign == kAlignDistributed ||
           format->vAlign == kVAlignJustify || format->vAlign == kVAlignDistributed;
}

uint32_t CellTextFlags(const KDWCell* cell, const KDWSheetFormat* format)
{
    const int8_t v = format != nullptr ? format->vAlign : kVAlignBottom;
    uint32_t flags = kCellTextTop;
    if (v == kVAlignCentre || v == kVAlignJustify || v == kVAlignDistributed) {
        flags = kCellTextMiddle;
    } else if (v == kVAlignBottom) {
        flags = kCellTextBottom;
    }
    const bool number = cell != nullptr && cell->numeric != 0;
    if (number && cell->cellValue == kValueKindNumberText) {
        return flags | kCellTextRight;
    }
    switch (format != nullptr ? format->hAlign : kAlignGeneral) {
        case kAlignGeneral: return flags | (number ? kCellTextRight : kCellTextLeft);
        case kAlignLeft:
        case kAlignJustify:
        case kAlignFill: return flags | kCellTextLeft;
        case kAlignCentre:
        case kAlignCentreAcross: return flags | kCellTextCentre;
        case kAlignRight: return flags | kCellTextRight;
        default: return flags;
    }
}

std::unique_ptr<CWordBreakInfo> GetWordBreakString(const BString& text, int32_t& pos, int32_t end, int32_t width,
                                                   uint32_t flags, BFont* font)
{
    if (pos >= end) {
        return nullptr;
    }
    const bool wrap = (flags & kCellTextWrap) != 0;
    auto word = std::make_unique<CWordBreakInfo>();
    word->space = text.at(static_cast<uint32_t>(pos)).unicode == kCellSpace;
    for (; pos < end; ++pos) {
        uint16_t c = text.at(static_cast<uint32_t>(pos)).unicode;
        if (IsBreak(c) && wrap) {
            word->lineEnd = true;
            ++pos;
            break;
        }
        if ((c == kCellSpace) != word->space) {
            break;
        }
        int32_t w = 0;
        if (IsBreak(c)) {
            c = kWhiteSquare;
            w = font->getBCharWidth(BChar(c));
        } else {
            w = CharWidth(font, text, pos, end, c);
        }
        if (w < 0) {
            continue;  // a character that cannot be measured is left out
        }
        if (wrap && !word->space && !word->chars.empty() && word->width + w > width) {
            break;
        }
        word->chars.push_back(c);
        word->widths.push_back(w);
        word->sources.push_back(pos);
        word->width += w;
    }
    return word;
}

void SetUpCellFont(const Painter* painter, const KDWFont& record, BFont* font)
{
    const int32_t size = std::max(twips2DeviceY(record.size, painter->zoom, 0, painter->dpiY), 1);
    const auto colour = static_cast<uint32_t>(record.color);
    font->setFontAttribute(size, record.bold != 0 ? 1 : 0, record.italic != 0 ? 1 : 0, static_cast<uint8_t>(colour),
                           static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16), 1000);
    font->setFontUnderline(record.underline != 0 ? 1 : 0);
    font->setFontStrikeout(record.strikeOut != 0 ? 1 : 0);
    font->setFontRotate(0);
    SetFontFace(font, record);
}

namespace {

// A cell font record, or a plain one when the document lacks it.
KDWFont FontRecord(const Painter* painter, int16_t fontId)
{
    const KDWFont* record =
        painter->doc != nullptr && fontId >= 0 ? painter->doc->GetKDWFont(static_cast<uint32_t>(fontId)) : nullptr;
    if (record != nullptr) {
        return *record;
    }
    KDWFont plain;
    plain.size = 200;
    return plain;
}

// The drawn characters' rectangles, as twips of the document.
void RecordRects(const Painter* painter, KDWCell* cell, const SheetTextRun& run, int32_t x, int32_t top, int32_t bottom)
{
    const auto twipsX = [&](int32_t v) { return Device2twips(v + painter->ptView.x, painter->zoom, painter->dpiX); };
    const auto twipsY = [&](int32_t v) { return Device2twips(v + painter->ptView.y, painter->zoom, painter->dpiY); };
    for (size_t k = 0; k < run.chars.size(); ++k) {
        const auto at = static_cast<uint32_t>(run.sources[k]);
        if (at < cell->charRects.count()) {
            cell->charRects[at] = _TqRect{twipsX(x), twipsY(top), twipsX(x + run.advances[k]), twipsY(bottom)};
        }
        x += run.advances[k];
    }
}

}  // namespace

namespace {

SheetFontScope* gFontScope = nullptr;

// The font of a run: the paint's kept one, else `local` set up for it.
BFont* FontOf(const Painter* painter, int16_t fontId, BFont& local)
{
    if (BFont* kept = gFontScope != nullptr ? gFontScope->Font(fontId) : nullptr) {
        return kept;
    }
    SetUpCellFont(painter, FontRecord(painter, fontId), &local);
    return &local;
}

}  // namespace

struct SheetFontScope::Kept {
    int16_t fontId;
    BFont font;
};

SheetFontScope::SheetFontScope(const Painter* painter) : painter_(painter), outer_(gFontScope) { gFontScope = this; }

SheetFontScope::~SheetFontScope()
{
    gFontScope = outer_;
    for (Kept* kept : kept_) {
        delete kept;
    }
}

BFont* SheetFontScope::Font(int16_t fontId)
{
    for (Kept* kept : kept_) {
        if (kept->fontId == fontId) {
            return &kept->font;
        }
    }
    auto* kept = new (std::nothrow) Kept{fontId, BFont()};
    if (kept == nullptr) {
        return nullptr;  // set up for the run alone
    }
    try {
        kept_.push_back(kept);
    } catch (const std::bad_alloc&) {
        delete kept;
        return nullptr;
    }
    SetUpCellFont(painter_, FontRecord(painter_, fontId), &kept->font);
    return &kept->font;
}

std::vector<SheetTextLine> GetTextLineInfo(Painter* painter, KDWCell* cell, int32_t width, int32_t maxWidth,
                                           int32_t maxHeight, uint32_t flags, int32_t* hitLine)
{
    LineBuilder lines(painter, cell, maxWidth, maxHeight, hitLine);
    for (const FontSpan& span : FontSpans(painter, cell)) {
        BFont local;
        BFont* font = FontOf(painter, span.fontId, local);
        const int32_t height = font->getCharHeight() * 11 / 10;
        lines.StartRun(span.fontId, height, font->getCharDescent());
        PlaceWords(lines, cell->text, span, width, flags, font);
    }
    return lines.Take();
}

int32_t GetCellStringWidth(Painter* painter, KDWDoc* doc, KDWCell* cell)
{
    if (painter == nullptr || doc == nullptr || cell == nullptr ||
        doc->GetSheetFormat(cell->formatWord & 0xFFF) == nullptr) {
        return 0;
    }
    int32_t widest = 0;
    for (const SheetTextLine& line : GetTextLineInfo(painter, cell, INT32_MAX, INT32_MAX, INT32_MAX, 0, nullptr)) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

void drawCellText(Painter* painter, const BRect& clip, const BRect& box, uint32_t flags, KDWCell* cell, int record)
{
    TqDC* dc = painter->dc;
    const int32_t w = box.right - box.left;
    const int32_t h = box.bottom - box.top;
    const bool recording = record != 0 && cell->charRects.resize(cell->text.length()) != 0;
    for (uint32_t i = 0; recording && i < cell->charRects.count(); ++i) {
        cell->charRects[i] = _TqRect{0, 0, 0, 0};  // a character clipped away has no rectangle
    }
    _TqRect before{};
    dc->getClipRect(&before);
    const _TqRect area{clip.left, clip.top, clip.right, clip.bottom};
    dc->setClipRect(&area);
    const std::vector<SheetTextLine> lines = GetTextLineInfo(painter, cell, w, w, h, flags, nullptr);
    int32_t total = 0;
    for (const SheetTextLine& line : lines) {
        total += line.height;
    }
    const int32_t first = lines.empty() ? 0 : lines.front().height;
    int32_t y = box.top + first;
    if (total < h) {
        const int32_t d = h - total;
        if ((flags & kCellTextMiddle) != 0 && box.top + first + d / 2 <= box.bottom) {
            y = box.top + first + d / 2;
        } else if ((flags & kCellTextBottom) != 0) {
            y = std::min(box.top + first + d, box.bottom - kBottomInset);
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const SheetTextLine& line = lines[i];
        int32_t x = box.left + kTextInset;
        if ((flags & kCellTextCentre) != 0) {
            x = box.left + (w - line.width) / 2;
        } else if ((flags & kCellTextRight) != 0) {
            x = box.left + w - line.width - kTextInset;
        }
        for (const SheetTextRun& run : line.runs) {
            BFont local;
            BFont* font = FontOf(painter, run.fontId, local);
            BFont* previous = dc->setFont(font);
            BString text;
            text.setUnicodeCodes(run.chars.data(), static_cast<uint32_t>(run.chars.size()));
            const int32_t top = y - line.descent - font->getCharAscent();
            dc->drawChars(text, x, top, run.advances.data());
            dc->setFont(previous);
            if (recording) {
                RecordRects(painter, cell, run, x, top, y);
            }
            x += run.width;
        }
        if (i + 1 < lines.size()) {
            y += lines[i + 1].height;
        }
    }
    dc->setClipRect(&before);
}
