// Text on the drawing context: measuring in each whitespace mode, cutting one line to a width,
// the widest word, and drawing the text as it is shown.
#include <algorithm>
#include <vector>

#include "common/pl_results.h"
#include "framework/palCShell.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCLanguageEx.h"
#include "pal/pal_text_rules.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"
#include "shell_graphics/eveITextRenderer.h"

using namespace palwin;
using namespace paltext;

namespace {

constexpr tqResult kForcedBreak = 0x40360A02u;
// The shell's profile service that lets lines break beside brackets.
constexpr int kBracketBreakService = 12;

bool Collapses(int mode) { return !IsWhiteSpaceNonCollapsing(mode); }

// Bytes of the system's default multibyte set (charset 70) as UTF-16, the form a Unicode
// font measures and draws; empty when they cannot be converted.
std::vector<uint16_t> DefaultCharsetUnits(const char* bytes, int length)
{
    constexpr auto kDefaultCharset = static_cast<__ENET_MIMECHARSET>(70);
    palCLanguageEx* language = palCLanguageEx::Instance();
    std::vector<char> ended(bytes, bytes + length);
    ended.push_back('\0');
    unsigned int units = 0;
    if (language == nullptr || !common::Succeeded(language->GetUnicodeLength(kDefaultCharset, ended.data(), &units)) ||
        units == 0) {
        return {};
    }
    std::vector<uint16_t> out(units + 2, 0);
    if (!common::Succeeded(
            language->MultibyteToUnicode(kDefaultCharset, ended.data(), out.data(), static_cast<int>(units + 1)))) {
        return {};
    }
    out.resize(units);
    return out;
}

int FontHeight(palCFont* font)
{
    int16_t height = 0;
    font->GetHeight(&height);
    return height;
}

}  // namespace

// Widths of one font for one whitespace mode, with the letter spacing the caller had.
class palCDC::TextWidths {
public:
    TextWidths(palCDC& dc, palCFont* font, int letterSpacing, int mode)
        : dc_(dc), font_(font), letterSpacing_(letterSpacing), mode_(mode)
    {
        space_ = std::max(0, Glyph(kSpace) + dc.wordSpace_);
    }
    int Glyph(uint16_t c) const { return c == kSoftHyphen ? 0 : font_->GetVariableWidth(c, letterSpacing_, &dc_); }
    int Space() const { return space_; }
    // A character's width on a line outside a collapsed run.
    int OnLine(uint16_t c) const
    {
        if (!IsWhiteSpace(c)) {
            return Glyph(c);
        }
        if (IsLineBreak(c)) {
            return 0;
        }
        return c == kTab && mode_ != kPreserve ? Glyph(c) : space_;
    }

private:
    palCDC& dc_;
    palCFont* font_;
    int letterSpacing_;
    int mode_;
    int space_ = 0;
};

// Zeroes the context's letter spacing while text is measured, and puts it back on every exit.
class palCDC::ZeroedLetterSpace {
public:
    explicit ZeroedLetterSpace(palCDC& dc) : dc_(dc), saved(dc.letterSpace_) { dc_.SetLetterSpace(0); }
    ~ZeroedLetterSpace() { dc_.SetLetterSpace(saved); }
    ZeroedLetterSpace(const ZeroedLetterSpace&) = delete;
    ZeroedLetterSpace& operator=(const ZeroedLetterSpace&) = delete;

private:
    palCDC& dc_;

public:
    const int saved;
};

// The porting layer places text at a rectangle's corner but cuts it only to the clip: for
// the draw the clip is narrowed to the rectangle too.
template <typename Draw>
tqResult palCDC::DrawCutTo(const tq_tagRECT& area, Draw draw)
{
    tq_tagRECT saved{};
    pl_IDC_GetClipRect(dc_, &saved);
    tq_tagRECT cut = palgeometry::Cut(saved, area);
    if (palgeometry::HoldsNoPixel(cut)) {
        return kOk;
    }
    pl_IDC_SetClipRect(dc_, &cut);
    const tqResult result = draw();
    pl_IDC_ReleaseClipRect(dc_, nullptr);
    return result;
}

bool palCDC::CanMeasure() const { return prepared_ != 0 || (borrowed_ && dc_ != nullptr); }

bool palCDC::BreaksBesideBrackets() const
{
    return shell_ != nullptr && shell_->GetProfileServiceInfo(kBracketBreakService) != 0;
}

tqResult palCDC::MeasureUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                    EPAL_WHITESPACE_COLLAPSING mode)
{
    if (!CanMeasure() || font == nullptr || font->GetHFont() == nullptr) {
        return kFailed;
    }
    if (size == nullptr || (text == nullptr && count > 0) || count < 0) {
        return kBadArgument;
    }
    ZeroedLetterSpace zeroed(*this);
    const TextWidths widths(*this, font, zeroed.saved, mode);
    int width = 0;
    bool visibleSeen = false;
    bool inRun = false;
    for (int k = start; k < start + count; ++k) {
        const uint16_t c = text[k];
        if (Collapses(mode) && IsMeasuredWhiteSpace(c)) {
            if (!inRun && (mode != kCollapseLeading || visibleSeen)) {
                width += widths.Space();
            }
            inRun = true;
            continue;
        }
        inRun = false;
        visibleSeen = true;
        width += widths.Glyph(c);
    }
    *size = {width, FontHeight(font)};
    return kOk;
}

tqResult palCDC::MeasureUniText(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size)
{
    if (font == nullptr || !font->IsUnicodeFont()) {
        return kFailed;
    }
    return MeasureUnicodeText(font, text, start, count, size, kPreserve);
}

tqResult palCDC::MeasureUnicodeText2(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size)
{
    if (!CanMeasure() || font == nullptr || font->GetHFont() == nullptr || size == nullptr || text == nullptr ||
        count < 0) {
        return kFailed;
    }
    std::vector<uint16_t> copy(text + start, text + start + count);
    return pl_IDC_MeasureUnicodeText(dc_, font->GetHFont(), copy.data(), static_cast<uint32_t>(count), 0, size) ==
                   pl::kOk
               ? kOk
               : kFailed;
}

tqResult palCDC::GetGlyphSize(palCFont* font, uint16_t character, tq_tagSIZE* size)
{
    if (font == nullptr || font->GetHFont() == nullptr || size == nullptr) {
        return kFailed;
    }
    return pl_IDC_GetGlyphSize(dc_, font->GetHFont(), character, size) == pl::kOk ? kOk : kFailed;
}

int palCDC::CalcTextLength(const uint16_t* text, int count, int mode)
{
    std::vector<uint16_t> shown;
    ConvertDisplayText(text, count, mode, &shown);
    return static_cast<int>(shown.size());
}

void palCDC::ConvertDisplayText(const uint16_t* text, int count, int mode, std::vector<uint16_t>* out)
{
    out->clear();
    bool visibleSeen = false;
    bool inRun = false;
    for (int k = 0; k < count; ++k) {
        const uint16_t c = text[k];
        if (c == kSoftHyphen) {
            continue;
        }
        if (Collapses(mode) && IsWhiteSpace(c)) {
            if (!inRun && (mode != kCollapseLeading || visibleSeen)) {
                out->push_back(kSpace);
            }
            inRun = true;
            continue;
        }
        inRun = false;
        visibleSeen = true;
        if (c == kTab) {
            out->insert(out->end(), 4, kSpace);
        } else if (c == kCarriageReturn) {
            continue;
        } else {
            out->push_back(c == kLineFeed || c == kNoBreakSpace ? kSpace : c);
        }
    }
}

palCFont* palCDC::ApplyZoomFont(palCFont* font)
{
    if (!IsZoomed()) {
        return font;
    }
    PAL_FONT_STYLE style{};
    font->GetFontStyle(&style);
    style.size = static_cast<uint32_t>(static_cast<int64_t>(style.size) * scale_ / 100);
    palCFont* zoomed = font->CreateZoomFont(&style);
    return zoomed != nullptr && zoomed->GetHFont() != nullptr ? zoomed : font;
}

tqResult palCDC::DrawUnicodeText(palCFont* font, const uint16_t* text, int start, int count, tq_tagRECT* rect,
                                 EPAL_WHITESPACE_COLLAPSING mode, uint8_t flag)
{
    if (rect == nullptr || font == nullptr) {
        return kBadArgument;
    }
    if (font->GetHFont() == nullptr) {
        return kFailed;
    }
    if (count == 0) {
        return kOk;
    }
    if (prepared_ == 0 || text == nullptr || count < 0) {
        return kFailed;
    }
    std::vector<uint16_t> shown;
    ConvertDisplayText(text + start, count, mode, &shown);
    if (shown.empty()) {
        return kOk;
    }
    palCFont* drawn = ApplyZoomFont(font);
    return Output(*rect, [&] {
        tqRect at = Mapped(*rect);
        return DrawCutTo(at, [&] {
            if (drawn->HasSmallCaps()) {
                return DrawSmallCaps(drawn, shown, flag, at);
            }
            return pl_IDC_DrawUnicodeText(dc_, drawn->GetHFont(), shown.data(), static_cast<uint32_t>(shown.size()),
                                          flag, &at) == pl::kOk
                       ? kOk
                       : kFailed;
        });
    });
}

template <typename DrawOne>
tqResult palCDC::ForEachSmallCap(palCFont* font, const std::vector<uint16_t>& shown, DrawOne drawOne)
{
    palCFont* small = font->CreateSmallCapFont();
    if (small == nullptr || small->GetHFont() == nullptr) {
        return kFailed;
    }
    int16_t smallAscent = 0;
    small->GetAscent(&smallAscent);
    for (size_t k = 0; k < shown.size(); ++k) {
        const uint16_t c = shown[k];
        const bool lower = font->IsSmallCapFont(c);
        SmallCap one{lower ? static_cast<uint16_t>(c - 32) : c, lower ? small : font, lower, smallAscent,
                     font->GetVariableWidth(c, 0, this)};
        if (!drawOne(k, one)) {
            return kFailed;
        }
    }
    return kOk;
}

tqResult palCDC::DrawSmallCaps(palCFont* font, const std::vector<uint16_t>& shown, uint8_t flag, const tq_tagRECT& at)
{
    int16_t descent = 0;
    font->GetDescent(&descent);
    const int height = FontHeight(font);
    tq_tagRECT place = at;
    return ForEachSmallCap(font, shown, [&](size_t, SmallCap& one) {
        place.top = one.smaller ? at.bottom - descent - one.smallAscent : at.bottom - height;
        const bool ok = pl_IDC_DrawUnicodeText(dc_, one.face->GetHFont(), &one.glyph, 1, flag, &place) == pl::kOk;
        place.left += one.advance;
        return ok;
    });
}

tqResult palCDC::DrawSmallCapsEx(palCFont* font, const std::vector<uint16_t>& shown, uint8_t flag, tq_tagPOINT* point,
                                 tq_tagRECT* bounds, const PAL_DC_TEXTALIGN& align)
{
    int16_t ascent = 0;
    font->GetAscent(&ascent);
    // A character past the caller's positions follows the one before it by that one's width.
    int32_t x = align.xCount > 0 ? align.x[0] : point->x;
    int32_t y = align.yCount > 0 ? align.y[0] : point->y;
    return ForEachSmallCap(font, shown, [&](size_t k, SmallCap& one) {
        const auto index = static_cast<int32_t>(k);
        x = index < align.xCount ? align.x[index] : x;
        y = index < align.yCount ? align.y[index] : y;
        const int32_t placedX = x, placedY = one.smaller ? y + ascent - one.smallAscent : y;
        PAL_DC_TEXTALIGN single = align;
        single.x = &placedX;
        single.xCount = 1;
        single.y = &placedY;
        single.yCount = 1;
        const bool ok =
            pl_IDC_DrawUnicodeTextEx(dc_, one.face->GetHFont(), point, &one.glyph, 1, flag, bounds, &single) == pl::kOk;
        x += one.advance;
        return ok;
    });
}

tqResult palCDC::DrawUniText(palCFont* font, const uint16_t* text, int start, int end, tq_tagRECT* rect)
{
    if (font != nullptr && !font->IsUnicodeFont()) {
        return kFailed;
    }
    return DrawUnicodeText(font, text, start, end - start, rect, kPreserve, 0);
}

tqResult palCDC::DrawText(palCFont* font, const char* bytes, int offset, int length, tq_tagRECT* rect)
{
    if (length == 0) {
        return kOk;
    }
    if (font == nullptr || rect == nullptr || bytes == nullptr || length < 0 || offset < 0) {
        return kBadArgument;
    }
    if (prepared_ == 0 || font->GetHFont() == nullptr) {
        return kFailed;
    }
    if (font->IsUnicodeFont()) {
        const std::vector<uint16_t> units = DefaultCharsetUnits(bytes + offset, length);
        return DrawUnicodeText(font, units.data(), 0, static_cast<int>(units.size()), rect, kPreserve, 0);
    }
    tq_tagRECT at = Mapped(*rect);
    return pl_IDC_DrawText(dc_, font->GetHFont(), bytes + offset, length, &at) == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::MeasureText(palCFont* font, const char* bytes, int offset, int length, tq_tagSIZE* size)
{
    if (font == nullptr || size == nullptr || bytes == nullptr || length < 0 || offset < 0) {
        return kBadArgument;
    }
    *size = {0, 0};
    if (!CanMeasure() || font->GetHFont() == nullptr) {
        return kFailed;
    }
    if (font->IsUnicodeFont()) {
        const std::vector<uint16_t> units = DefaultCharsetUnits(bytes + offset, length);
        return MeasureUnicodeText(font, units.data(), 0, static_cast<int>(units.size()), size, kPreserve);
    }
    return pl_IDC_MeasureText(dc_, font->GetHFont(), bytes + offset, length, size) == pl::kOk ? kOk : kFailed;
}

int palCDC::GetPrevNonSplittableLength(const uint16_t* text, int at, int begin, int end, const uint16_t* noLineStart)
{
    int k = at;
    while (k > begin && IsNonSplittableChar(text, k, begin, end, noLineStart)) {
        --k;
    }
    return at - k;
}

int palCDC::GetNextNonSplittableLength(const uint16_t* text, int at, int end, const uint16_t* noLineStart)
{
    int k = at;
    while (k < end && IsNonSplittableChar(text, k, at - 1, end, noLineStart)) {
        ++k;
    }
    return k - at;
}

palCDC::LineCut palCDC::WrapLine(const TextWidths& widths, const LineRequest& line) const
{
    const uint16_t* text = line.text;
    const bool collapses = Collapses(line.mode);
    const bool wraps = line.mode != kPreserve && line.mode != kPreserveTabs;
    const bool bracketRule = BreaksBesideBrackets();
    std::vector<int> charWidths;
    int available = line.width;
    int total = 0;
    int breakAt = -1;
    int sinceBreak = 0;
    bool visibleSeen = false;
    bool inRun = false;
    int k = line.begin;
    for (; k < line.end; ++k) {
        const uint16_t c = text[k];
        if (!collapses && IsLineBreak(c)) {
            const int taken = k - line.begin + (IsCRLF(text, k, line.end) ? 2 : 1);
            return {taken, total, kOk};
        }
        const bool space = IsWhiteSpace(c);
        int w = 0;
        if (space && collapses) {
            w = inRun || (line.mode == kCollapseLeading && !visibleSeen) ? 0 : widths.Space();
        } else {
            w = widths.OnLine(c);
        }
        const bool breakHere =
            visibleSeen && ((space && !inRun && (collapses || wraps)) ||
                            (!space && IsSplittableChar(text, k, line.begin, line.breakList, bracketRule)));
        if (breakHere) {
            breakAt = k;
            sinceBreak = 0;
        }
        if (wraps && (available -= w) < 0 && visibleSeen) {
            break;
        }
        inRun = space;
        visibleSeen = visibleSeen || !space;
        total += w;
        sinceBreak += w;
        charWidths.push_back(w);
    }
    if (k == line.end) {
        return {line.end - line.begin, total, kOk};
    }
    const int overflow = k;
    if (line.type == kWrapWide) {
        const int stop = overflow - 1;
        if (text[stop] > 255 || (stop > line.begin && text[stop - 1] > 255)) {
            return CutBeforeWide(widths, line, stop, charWidths);
        }
    }
    if (breakAt > line.begin) {
        return {breakAt - line.begin, total - sinceBreak, kOk};
    }
    if (!collapses) {
        return {overflow - line.begin, total, kForcedBreak};
    }
    // One word longer than the line: it runs on to its end.
    bool spaceSeen = false;
    for (k = overflow; k < line.end; ++k) {
        const uint16_t c = text[k];
        const bool bound = IsNonSplittableChar(text, k, line.begin, line.end, line.noLineStart);
        if (!bound && (IsWhiteSpace(c) || (line.type == kWrapWide && c > 255))) {
            break;
        }
        if (IsWhiteSpace(c)) {
            total += spaceSeen ? 0 : widths.Space();
            spaceSeen = true;
        } else {
            total += widths.Glyph(c);
            spaceSeen = false;
        }
    }
    return {k - line.begin, total, kForcedBreak};
}

palCDC::LineCut palCDC::CutBeforeWide(const TextWidths& widths, const LineRequest& line, int stop,
                                      const std::vector<int>& charWidths) const
{
    const auto widthOf = [&](int count) {
        int sum = 0;
        for (int k = 0; k < count; ++k) {
            sum += charWidths[static_cast<size_t>(k)];
        }
        return sum;
    };
    int taken = stop - line.begin;
    if (Collapses(line.mode)) {
        taken -= GetPrevNonSplittableLength(line.text, line.begin + taken, line.begin, line.end, line.noLineStart);
    }
    if (taken > 0) {
        return {taken, widthOf(taken), kOk};
    }
    taken = 1;
    if (Collapses(line.mode)) {
        taken += GetNextNonSplittableLength(line.text, line.begin + 1, line.end, line.noLineStart);
    }
    int width = 0;
    for (int k = line.begin; k < line.begin + taken; ++k) {
        width += IsWhiteSpace(line.text[k]) ? widths.Space() : widths.Glyph(line.text[k]);
    }
    return {taken, width, kForcedBreak};
}

palCDC::LineCut palCDC::ClipCharacters(const TextWidths& widths, const LineRequest& line) const
{
    const bool ownWidths = line.mode == kPreserve;
    int total = 0;
    bool visibleSeen = false;
    bool inRun = false;
    int k = line.begin;
    int w = 0;
    for (; k < line.end; ++k) {
        const uint16_t c = line.text[k];
        const bool space = IsWhiteSpace(c);
        if (space && !ownWidths) {
            w = inRun || (line.mode == kCollapseLeading && !visibleSeen) ? 0 : widths.Space();
        } else {
            w = ownWidths ? widths.OnLine(c) : widths.Glyph(c);
        }
        if (total + w > line.width) {
            break;
        }
        inRun = space;
        visibleSeen = visibleSeen || !space;
        total += w;
    }
    if (k < line.end && !visibleSeen) {
        return {k - line.begin + 1, w, kForcedBreak};
    }
    return {k - line.begin, total, kOk};
}

tqResult palCDC::ClipUnicodeText(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int* start,
                                 int* count, tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode,
                                 const uint16_t* breakList, const uint16_t* noLineStart)
{
    if (count == nullptr) {
        return kFailed;
    }
    if (font == nullptr || size == nullptr || *count <= 0 || size->cx <= 0 || size->cy == 0 || start == nullptr ||
        text == nullptr || !CanMeasure()) {
        *count = 0;
        return kFailed;
    }
    if (type != kWrapWide && type != kClipCharacters && type != kWrapWords) {
        return kOk;
    }
    ZeroedLetterSpace zeroed(*this);
    const TextWidths widths(*this, font, zeroed.saved, mode);
    const LineRequest line{text, *start, *start + *count, size->cx, type, mode, breakList, noLineStart};
    const LineCut cut = type == kClipCharacters ? ClipCharacters(widths, line) : WrapLine(widths, line);
    *count = cut.count;
    *size = {cut.width, cut.width == 0 ? 0 : FontHeight(font)};
    return cut.result;
}

tqResult palCDC::MeasureMaxUnicodeWord(EPAL_STRING_CLIPTYPE type, palCFont* font, const uint16_t* text, int start,
                                       int count, tq_tagSIZE* size, EPAL_WHITESPACE_COLLAPSING mode,
                                       const uint16_t* breakList, const uint16_t* noLineStart)
{
    if (!CanMeasure() || count <= 0 || size == nullptr || font == nullptr || text == nullptr) {
        return kFailed;
    }
    ZeroedLetterSpace zeroed(*this);
    const TextWidths widths(*this, font, zeroed.saved, mode);
    const int end = start + count;
    int widest = 0;
    if (type == kClipCharacters) {
        const int space = widths.Glyph(kSpace);
        bool visibleSeen = false;
        bool inRun = false;
        for (int k = start; k < end; ++k) {
            const uint16_t c = text[k];
            const bool white = IsMeasuredWhiteSpace(c) && mode != kPreserve;
            if (white && !inRun && (mode != kCollapseLeading || visibleSeen)) {
                widest = std::max(widest, space);
            } else if (!white) {
                widest = std::max(widest, widths.Glyph(c));
            }
            inRun = white;
            visibleSeen = visibleSeen || !white;
        }
    } else if (type == kWrapWide || type == kWrapWords) {
        const bool noStartList = noLineStart != nullptr && noLineStart[0] != 0;
        int run = 0;
        for (int k = start; k < end; ++k) {
            const uint16_t c = text[k];
            if (IsMeasuredWhiteSpace(c)) {
                run = 0;
                continue;
            }
            const uint16_t previous = k > start ? text[k - 1] : 0;
            if (previous == ')' || c == '(' || FindChar(breakList, c) >= 0) {
                run = 0;
            }
            const int w = widths.Glyph(c);
            const uint16_t next = k + 1 < end ? text[k + 1] : 0;
            const bool joins = previous == '(' || (noStartList && (FindChar(noLineStart, next) >= 0 || next == ')'));
            if (type == kWrapWide && c > 255 && !joins) {
                widest = std::max({widest, run, w});
                run = 0;
                continue;
            }
            run += w;
            widest = std::max(widest, run);
        }
    }
    *size = {widest, FontHeight(font)};
    return kOk;
}

void palCDC::PurifyString(const uint16_t* text, int* start, int* count, int mode, std::vector<uint16_t>* out)
{
    out->clear();
    out->reserve(static_cast<size_t>(*count) * 4);
    if (mode == kCollapseLeading) {
        while (*count > 0 && IsWhiteSpace(text[*start])) {
            ++*start;
            --*count;
        }
    }
    bool inRun = false;
    for (int k = *start; k < *start + *count; ++k) {
        const uint16_t c = text[k];
        if (mode != kPreserve && IsWhiteSpace(c)) {
            if (!inRun) {
                out->push_back(kSpace);
            }
            inRun = true;
            continue;
        }
        inRun = false;
        if (c == kTab) {
            out->insert(out->end(), 4, kSpace);
        } else {
            out->push_back(c == kNoBreakSpace ? kSpace : c);
        }
    }
}

tqResult palCDC::MeasureUnicodeTextEx(palCFont* font, const uint16_t* text, int start, int count, tq_tagSIZE* size,
                                      PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode)
{
    if (dc_ == nullptr || font == nullptr || font->GetHFont() == nullptr || text == nullptr || size == nullptr ||
        count < 0) {
        return kFailed;
    }
    std::vector<uint16_t> purified;
    PurifyString(text, &start, &count, mode, &purified);
    return pl_IDC_MeasureUnicodeTextEx(dc_, font->GetHFont(), purified.data(), static_cast<uint32_t>(purified.size()),
                                       0, size, align) == pl::kOk
               ? kOk
               : kFailed;
}

tqResult palCDC::DrawUnicodeTextEx(palCFont* font, tq_tagPOINT* at, const uint16_t* text, int start, int count,
                                   tq_tagRECT* rect, PAL_DC_TEXTALIGN* align, EPAL_WHITESPACE_COLLAPSING mode,
                                   uint8_t flag)
{
    if (rect == nullptr || font == nullptr) {
        return kBadArgument;
    }
    if (font->GetHFont() == nullptr) {
        return kFailed;
    }
    if (count == 0) {
        return kOk;
    }
    if (prepared_ == 0 || text == nullptr || count < 0 || align == nullptr) {
        return kFailed;
    }
    std::vector<uint16_t> shown;
    ConvertDisplayText(text + start, count, mode, &shown);
    for (uint16_t& c : shown) {
        c = IsWhiteSpace(c) ? kSpace : c;
    }
    const auto first = std::find_if(shown.begin(), shown.end(), [](uint16_t c) { return c != kSpace; });
    if (first == shown.end()) {
        return kFailed;
    }
    shown.erase(shown.begin(), first);
    while (shown.back() == kSpace) {
        shown.pop_back();
    }
    // The caller's positions stay as given: the moved ones are copies.
    std::vector<int32_t> xs(align->x, align->x + std::max(align->xCount, 0));
    std::vector<int32_t> ys(align->y, align->y + std::max(align->yCount, 0));
    // Placed as every other coordinate is: moved by the origin and scaled.
    for (int32_t& x : xs) {
        x = Mapped(tq_tagPOINT{x, 0}).x;
    }
    for (int32_t& y : ys) {
        y = Mapped(tq_tagPOINT{0, y}).y;
    }
    PAL_DC_TEXTALIGN moved = *align;
    moved.x = xs.data();
    moved.y = ys.data();
    tq_tagPOINT point = at != nullptr ? Mapped(*at) : tq_tagPOINT{origin_.x, origin_.y};
    palCFont* drawn = ApplyZoomFont(font);
    return Output(*rect, [&] {
        tq_tagRECT bounds = Mapped(*rect);
        // Cut to the rectangle as the plain form is: the glyphs placed may run past it.
        const tqResult placed = DrawCutTo(Mapped(*rect), [&] {
            if (drawn->HasSmallCaps()) {
                return DrawSmallCapsEx(drawn, shown, flag, &point, &bounds, moved);
            }
            return pl_IDC_DrawUnicodeTextEx(dc_, drawn->GetHFont(), &point, shown.data(),
                                            static_cast<uint32_t>(shown.size()), flag, &bounds, &moved) == pl::kOk
                       ? kOk
                       : kFailed;
        });
        if (placed != kOk) {
            return kFailed;
        }
        *rect = InContent(bounds);
        return kOk;
    });
}
