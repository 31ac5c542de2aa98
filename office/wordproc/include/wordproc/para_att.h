// Paragraph attributes: alignment, indents, line spacing, spacing before and after, tab
// stops and the border, interned in the document's table like text attributes.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class CLine;

// A paragraph's border and shading. Colours are 0x00BBGGRR, -1 none; lengths in twips.
struct tagPARABORDER {
    enum Sides : uint8_t {
        kTop = 0x1,
        kBottom = 0x2,
        kLeft = 0x4,
        kRight = 0x8,
        kUnderEveryLine = 0x10,
        kShadow = 0x20
    };
    static constexpr uint8_t kBox = kTop | kBottom | kLeft | kRight;

    // The low byte holds the sides; a bottom side also widens the space below the last line.
    uint8_t sides() const { return static_cast<uint8_t>(flagWord & 0xFF); }
    // The one colour the shading shows, as LibreOffice shows a pattern: its colour over the
    // back colour by the pattern's share (of the hatches the DOCX reader gives; each stripe
    // and cross a third); -1 for none.
    int32_t shownShade() const;
    // `fore` over `back` (0x00BBGGRR) by `share` per mille, channel by channel.
    static int32_t mixedColour(int32_t fore, int32_t back, int share);
    // The width the line takes across: a compound kind's lines and their gaps three times
    // the width of one.
    int32_t drawnWidth() const { return penType > 1 ? 3 * lineWidth : lineWidth; }

    uint32_t flagWord;
    int8_t lineStyle;       // the dash: 0 none, 1 solid, 2 dotted, 4 dashed, 5 dash-dot, 9 dash-dot-dot
    int8_t penType;         // 1 single, 2 double, 3 thick-thin, 4 thin-thick, 5 triple
    uint16_t shadePattern;  // 255: none
    uint16_t shadowSize;
    uint16_t lineWidth;
    int32_t shadeForeColor;  // -1: no shading
    int32_t shadeBackColor;
    int32_t lineColor;
    int32_t shadowColor;
    // Kept between the text and the border.
    int32_t spaceLeft;
    int32_t spaceTop;
    int32_t spaceRight;
    int32_t spaceBottom;
    // Kept below a bottom border before the next paragraph.
    int32_t spaceBelow;
};

class CParaAtt {
public:
    static constexpr int kTabs = 10;
    enum Kind : uint8_t { kFixed = 0, kPercent = 1, kExact = 2, kAtLeast = 3 };
    static constexpr uint8_t kLatinWordWrap = 0x40;
    static constexpr uint8_t kWordUnitWrap = 0x80;
    static constexpr uint16_t kRtl = 0x800;
    // Keep bits, held in the first further value.
    static constexpr uint32_t kWidowControl = 0x2;
    static constexpr uint32_t kKeepWithNext = 0x4;
    static constexpr uint32_t kKeepTogether = 0x8;
    static constexpr uint32_t kKeepBits = kWidowControl | kKeepWithNext | kKeepTogether;
    // A word processing file's exact or least height: a page holds such a line only whole,
    // spacing included.
    static constexpr uint32_t kWholeLines = 0x10;

    CParaAtt() { init(); }
    ~CParaAtt();
    CParaAtt(const CParaAtt& other) = default;
    CParaAtt& operator=(const CParaAtt& other) = default;
    void init();
    bool equals(const CParaAtt& other) const;

    int alignment() const { return paraFlags & 0x0F; }
    bool isRtl() const { return (directionFlags & kRtl) != 0; }
    uint32_t keepBits() const { return static_cast<uint32_t>(further[0]) & kKeepBits; }
    bool wholeLines() const { return (static_cast<uint32_t>(further[0]) & kWholeLines) != 0; }
    // The keep bits replaced, the rest of their value kept.
    void setKeepBits(bool widowControl, bool keepWithNext, bool keepTogether);
    // A word processing file's line spacing: a multiple of the font's own line (`value`
    // 240ths of it; `ownLine` that line in ems of the font's size, as the layout counts per
    // cent of the size), an exact height or a least height (twips), the two held whole.
    enum class WordLineRule : uint8_t { kMultiple, kExact, kAtLeast };
    void setWordLineSpace(WordLineRule rule, int32_t value, double ownLine);
    // A proportional spacing in 240ths of a line, as the Word formats write it: a Word file's
    // multiple is kept over its font's own line; the engine's own per cent counts single as 100.
    int32_t wordLineMultiple() const;
    // A least height's or a multiple's natural line (the font's own, in ten-thousandths of
    // the line's height) in the second further value; 0 there: 1.31 lines for a least height,
    // none for a multiple.
    static constexpr int kNaturalLineSlot = 1;
    static constexpr int32_t kNaturalLineUnits = 10000;
    // The room below the line's text that its font's own line takes, within its spacing: what
    // a multiple's line must have on its page (the rest of the multiple may pass the foot, as
    // a page's first line gives up the room the multiple adds above it). 0 otherwise.
    int32_t ownLineRoom(const CLine* line) const;

    int getTabCount() const;
    int addOneTab(int32_t position, int32_t fill, uint8_t align);
    int deleteOneTab(int i);
    void deleteAllTab();
    int getTabAlignType(int32_t position) const;
    int32_t getTabFillCode(int32_t x) const;
    int32_t getTabPosition(int32_t x, int32_t right, int& align, int32_t limit, bool hwp = false) const;
    int32_t getFirstTabPosition(int32_t x, int32_t right) const;
    void incLineSpace();
    void decLineSpace();
    // Extra space below a line, twips. `wordOrHwp`: the exact kind measures ascent + descent.
    int32_t getLineSpace(const CLine* line, bool tableCheck, bool borderCheck) const;
    // The percent kind's space below a line of height `h` (at `percent`, or the paragraph's).
    int32_t percentLineSpace(double h) const;
    int32_t percentLineSpace(double h, double percent) const;
    // The percent of single line spacing.
    double singleLinePercent() const;
    // Whether the paragraph's border goes on round `other`'s as one box: the same border at
    // the same indents (null: no paragraph there).
    bool sharesBorderWith(const CParaAtt* other) const;
    // What the top and bottom borders take beside the text (their line and the space kept
    // between it and the text), twips; none where the border goes on round the paragraph
    // above (`above`) or below (`below`).
    int32_t borderSpaceAbove(const CParaAtt* above) const;
    int32_t borderSpaceBelow(const CParaAtt* below) const;
    void dlgCoord2DocCoord();
    void docCoord2DlgCoord();

    uint8_t paraFlags;
    uint8_t paraFlags2;
    int32_t firstIndent;
    int32_t leftIndent;
    int32_t rightIndent;
    uint8_t lineSpaceKind;
    double lineSpace;
    int32_t spaceBefore;
    int32_t spaceAfter;
    int16_t paraExtra;
    int32_t tabPos[kTabs];
    int32_t tabFill[kTabs];
    uint8_t tabAlign[kTabs];
    int32_t defaultTab;
    tagPARABORDER border;
    uint16_t directionFlags;
    int32_t further[4];
};

class CParaAttArray {
public:
    CParaAttArray();
    CParaAttArray& operator=(const CParaAttArray& other);
    void init();
    uint32_t count() const { return entries.count(); }
    const CParaAtt* getAttr(int id) const;
    void getAttr(CParaAtt& record, int id) const;
    int getAttrID(const CParaAtt& attribute);
    uint32_t refusedCount() const { return refused; }

    CParaAtt defaultAttr;

private:
    BArray<CParaAtt> entries;
    int lastHit = 0;
    uint32_t refused = 0;
};
