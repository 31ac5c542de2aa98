#include "model/script_widths.h"

#include <algorithm>
#include <cstdlib>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_arabic.h"
#include "model/script_thai.h"
#include "model/script_vietnamese.h"
#include "rt/engine_context.h"

#include "script_ranges.h"

namespace {

constexpr uint16_t kNoBreakSpace = 0x00A0;
constexpr int kJustified = 3;
constexpr int32_t kPlainMeasureSize = 240;  // twips

int32_t Exact(BFont* font, uint16_t ch) { return font->getBCharWidthExactEx(BChar(ch)); }

}  // namespace

int TqGetCharWidth(BFont* font, int32_t& width, uint16_t& ch, uint16_t previous, uint16_t beforePrevious, uint16_t next,
                   uint16_t afterNext)
{
    width = 0;
    if (ch == '\r' || ch == '\t' || ch == '\v' || ch == kNoBreakSpace) {
        return 0;
    }
    if (font == nullptr) {
        return 1;
    }
    if (ch == ' ') {
        width = Exact(font, ' ');
    } else if (IsThai(ch)) {
        width = getCharWidthForThai(font, previous, ch, 0);
    } else if (!InRange(ch, 0x0590, 0x06FF)) {
        uint16_t composed = getCodeWithCombiningMark(ch, previous, next);
        width = Exact(font, composed != 0 ? composed : ch);
    } else if (!IsArabicHarakat(ch)) {
        uint16_t before = IsArabicHarakat(previous) ? beforePrevious : previous;
        uint16_t after = IsArabicHarakat(next) ? afterNext : next;
        ch = GetArabicCodeToDisplay(ch, before, after);
        width = Exact(font, ch);
    }
    return 1;
}

int32_t getCharWidthToDisplay(BFont* font, uint16_t previous, uint16_t ch, int32_t width)
{
    if (font == nullptr) {
        return 0;
    }
    return IsThai(ch) ? getCharWidthForThai(font, previous, ch, width) : Exact(font, ch);
}

int32_t getStringWidthToDisplay(BFont* font, const BString* text, int n)
{
    if (font == nullptr || text == nullptr || n <= 0) {
        return 0;
    }
    uint32_t end = std::min<uint32_t>(text->length(), static_cast<uint32_t>(n));
    for (uint32_t i = 0; i < end; ++i) {
        if (IsThai(text->at(i).unicode)) {
            return getStringWidthForThai(font, *text, static_cast<int>(end));
        }
    }
    // The first n characters only, as the Thai branch measures.
    BString head = end < text->length() ? text->left(end) : *text;
    return font->getStringWidthExactEx(&head);
}

namespace {

// Spaces of the first n characters; trailing ones left out of a justified line's last run
// when it has more than two.
int32_t CountSpaces(const uint16_t* s, int n, bool dropTrailing)
{
    int32_t spaces = static_cast<int32_t>(std::count(s, s + n, ' '));
    if (dropTrailing && spaces > 2) {
        for (int i = n - 1; i >= 0 && s[i] == ' '; --i) {
            --spaces;
        }
    }
    return spaces;
}

// The measuring font of a further run: its own, or the plain bold one the mode asks for.
void SetUpRunFont(BFont& font, const TqLineSpaceView& view, const KDWTextLine& line, const KDWText& run)
{
    font.setFontCoordinateType(2, static_cast<int16_t>(view.zoom), static_cast<int16_t>(view.resolutionX),
                               static_cast<int16_t>(view.resolutionY));
    const KDWFont* face = view.document != nullptr && run.fontId >= 0
                              ? view.document->GetKDWFont(static_cast<uint32_t>(run.fontId))
                              : nullptr;
    bool plainMode = (g_FennikThreadAtom.settings.settingsByte >> 4) == 1;
    if (plainMode || face == nullptr) {
        font.setFontInfo(kPlainMeasureSize, 1, 0, 0, 0, -1, line.rotation, 0);
        return;
    }
    int nameLength = 0;
    while (nameLength < BFont::kMaxName && face->faceName[nameLength] != 0) {
        ++nameLength;
    }
    font.setFontName(face->faceName, nameLength);
    font.setFontInfo(face->size, static_cast<uint8_t>(face->bold), static_cast<uint8_t>(face->underline),
                     static_cast<uint8_t>(face->strikeOut), static_cast<uint8_t>(face->italic), face->shadowColor,
                     line.rotation, static_cast<uint8_t>(face->outline));
    font.setFontWidthRatio(face->widthRatio);
}

// Gives the gap out per space when there are spaces and the text is narrower, else per
// character (negative when the text is wider).
void Distribute(int32_t available, int32_t text, int32_t count, int32_t spaces, TqLineSpacing& out)
{
    out.gap = std::abs(available - text);
    if (count < 2 || out.gap < 3) {
        return;
    }
    if (text >= available || spaces == 0) {
        int32_t signedGap = available - text;
        out.perChar = signedGap / count;
        out.remainder = signedGap % count;
        out.spaces = 0;
    } else {
        out.spaces = spaces;
        out.perSpace = out.gap / spaces;
        out.remainder = out.gap - out.perSpace * spaces;
    }
}

}  // namespace

void checkLineSpaceToDisplay(const TqLineSpaceView& view, KDWTextLine* line, int firstRun, BFont* font,
                             const BString* text, int count, int32_t textWidth, int32_t accumulated, TqLineSpacing& out)
{
    out = TqLineSpacing{};
    if (line == nullptr || text == nullptr) {
        return;
    }
    int32_t available = twips2DeviceX(line->width, view.zoom, view.resolutionX);
    if (available < 1) {
        return;
    }
    count = std::clamp<int>(count, 0, static_cast<int>(text->length()));
    const auto* units = reinterpret_cast<const uint16_t*>(text->unicode());
    bool justified = line->align == kJustified;
    bool furtherRuns = accumulated == 0 && firstRun >= 0 && firstRun + 1 < static_cast<int>(line->runs.count());
    int32_t spaces = CountSpaces(units, count, justified && !furtherRuns);
    int32_t characters = count;
    int32_t widthTwips = textWidth;
    if (furtherRuns) {
        BFont measure = font != nullptr ? *font : BFont();
        for (uint32_t r = static_cast<uint32_t>(firstRun) + 1; r < line->runs.count(); ++r) {
            const KDWText* run = line->runs[r];
            if (run == nullptr) {
                continue;
            }
            SetUpRunFont(measure, view, *line, *run);
            uint16_t previous = 0;
            for (uint32_t i = 0; i < run->chars.count(); ++i) {
                uint16_t ch = run->chars[i];
                if (ch == kNoBreakSpace) {
                    continue;
                }
                widthTwips += getCharWidthToDisplay(&measure, previous, ch, 0);
                previous = ch;
                ++characters;
            }
            bool last = r + 1 == line->runs.count();
            if (run->chars.count() > 0) {
                spaces += CountSpaces(run->chars.at(0), static_cast<int>(run->chars.count()), justified && last);
            }
        }
    }
    int32_t textPixels = twips2DeviceX(widthTwips, view.zoom, view.resolutionX);
    Distribute(available, textPixels, characters, spaces, out);
}
