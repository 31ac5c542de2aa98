#include "wordproc/para_att.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/porting.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace {

bool IsDocx() { return theDOvizDoc != nullptr && theDOvizDoc->docType == 15; }
bool IsHwp() { return theDOvizDoc != nullptr && theDOvizDoc->isHwpLayout(); }
bool IsWordOrHwp() { return theDOvizDoc != nullptr && (theDOvizDoc->isWordLayout() || theDOvizDoc->isHwpLayout()); }
bool IsWord() { return theDOvizDoc != nullptr && theDOvizDoc->isWordLayout(); }

}  // namespace

CParaAtt::~CParaAtt() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

void CParaAtt::init()
{
    // Equality is byte for byte, so padding must be zero too.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    paraFlags = 0x40;
    paraFlags2 = 1;
    lineSpaceKind = kPercent;
    lineSpace = IsDocx() ? 130.0 : 150.0;
    defaultTab = 800;
    border.lineStyle = 1;
    border.penType = 1;
    border.shadePattern = 255;
    border.shadowSize = 60;
    border.lineWidth = 20;
    border.shadeForeColor = -1;
    border.shadeBackColor = 0xFFFFFF;
}

bool CParaAtt::equals(const CParaAtt& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }

int CParaAtt::getTabCount() const
{
    int n = 0;
    while (n < kTabs && tabPos[n] != 0) {
        ++n;
    }
    return n;
}

int CParaAtt::addOneTab(int32_t position, int32_t fill, uint8_t align)
{
    if (align > 3) {
        align = 0;
    }
    int n = getTabCount();
    int i = 0;
    while (i < n && tabPos[i] < position) {
        ++i;
    }
    if (i == kTabs) {
        return -1;
    }
    if (i < n && tabPos[i] == position) {
        tabFill[i] = fill;
        tabAlign[i] = align;
        return i;
    }
    for (int j = (n < kTabs ? n : kTabs - 1); j > i; --j) {
        tabPos[j] = tabPos[j - 1];
        tabFill[j] = tabFill[j - 1];
        tabAlign[j] = tabAlign[j - 1];
    }
    tabPos[i] = position;
    tabFill[i] = fill;
    tabAlign[i] = align;
    return i;
}

int CParaAtt::deleteOneTab(int i)
{
    if (i < 0 || i >= kTabs) {
        return 0;
    }
    for (int j = i; j + 1 < kTabs; ++j) {
        tabPos[j] = tabPos[j + 1];
        tabFill[j] = tabFill[j + 1];
        tabAlign[j] = tabAlign[j + 1];
    }
    tabPos[kTabs - 1] = tabFill[kTabs - 1] = 0;
    tabAlign[kTabs - 1] = 0;
    return 1;
}

void CParaAtt::deleteAllTab()
{
    for (int j = 0; j < kTabs; ++j) {
        tabPos[j] = tabFill[j] = 0;
        tabAlign[j] = 0;
    }
}

int CParaAtt::getTabAlignType(int32_t position) const
{
    for (int j = 0; j < kTabs; ++j) {
        if (tabPos[j] == position) {
            return tabAlign[j];
        }
    }
    return 0;
}

int32_t CParaAtt::getTabFillCode(int32_t x) const
{
    for (int j = 0; j < getTabCount(); ++j) {
        if (tabPos[j] > x) {
            return tabFill[j];
        }
    }
    return 0;
}

int32_t CParaAtt::getTabPosition(int32_t x, int32_t right, int& align, int32_t limit, bool hwp) const
{
    align = 0;
    if (x >= right) {
        return right + 10;
    }
    for (int j = 0; j < getTabCount(); ++j) {
        int32_t p = tabPos[j];
        int a = tabAlign[j];
        if (p > right) {
            align = a;
            if (a != 1) {
                return right;
            }
            if (hwp && p > right - firstIndent) {
                p = right - firstIndent;
            }
            return p > x ? p : right;
        }
        if (p > x) {
            align = a;
            return p;
        }
    }
    if (defaultTab == 0) {
        return x;
    }
    int32_t next = x + defaultTab - (x % defaultTab);
    return limit != 0 && x < limit ? limit : next;
}

int32_t CParaAtt::getFirstTabPosition(int32_t x, int32_t right) const
{
    if (x >= right) {
        return right + 10;
    }
    for (int j = 0; j < getTabCount(); ++j) {
        if (tabPos[j] > x) {
            return tabPos[j] < right ? tabPos[j] : right;
        }
    }
    return 0;
}

void CParaAtt::incLineSpace()
{
    if (lineSpaceKind == kPercent) {
        lineSpace = lineSpace + 10 > 600 ? 600 : lineSpace + 10;
    } else {
        lineSpace += 20;
    }
}

void CParaAtt::decLineSpace()
{
    if (lineSpaceKind == kPercent) {
        lineSpace = lineSpace - 10 < 0 ? 0 : lineSpace - 10;
    } else {
        lineSpace -= 20;
    }
}

void CParaAtt::setKeepBits(bool widowControl, bool keepWithNext, bool keepTogether)
{
    uint32_t keep = static_cast<uint32_t>(further[0]) & ~kKeepBits;
    keep |= widowControl ? kWidowControl : 0;
    keep |= keepWithNext ? kKeepWithNext : 0;
    keep |= keepTogether ? kKeepTogether : 0;
    further[0] = static_cast<int32_t>(keep);
}

int32_t CParaAtt::wordLineMultiple() const
{
    const int32_t own = further[kNaturalLineSlot];
    const double ownLine = own > 0 ? static_cast<double>(own) / kNaturalLineUnits : 1.0;
    return static_cast<int32_t>(lineSpace * 240 / 100 / ownLine + 0.5);
}

void CParaAtt::setWordLineSpace(WordLineRule rule, int32_t value, double ownLine)
{
    // More than 22 inches cannot show on any page.
    constexpr double kMost = 31680.0;
    const double magnitude = std::abs(static_cast<double>(value));
    switch (rule) {
        case WordLineRule::kMultiple:
            lineSpaceKind = kPercent;
            lineSpace = std::clamp(static_cast<double>(value) * 100 / 240 * ownLine, 0.0, kMost);
            break;
        case WordLineRule::kExact:
            lineSpaceKind = kExact;
            lineSpace = std::min(magnitude, kMost);
            break;
        case WordLineRule::kAtLeast:
            lineSpaceKind = kAtLeast;
            lineSpace = std::min(magnitude, kMost);
            break;
    }
    // An exact or least height is held on a page only whole. A multiple's room is not: a page's
    // first line gives up the room a multiple adds above the text, which comes to the same
    // count of lines as the last one's room below left off the page.
    const uint32_t whole = rule == WordLineRule::kMultiple ? 0 : kWholeLines;
    further[0] = static_cast<int32_t>((static_cast<uint32_t>(further[0]) & ~kWholeLines) | whole);
    // A least height gives way to the font's own line where that is taller; a multiple's
    // last line on a page holds that line whole.
    further[kNaturalLineSlot] =
        rule != WordLineRule::kExact
            ? static_cast<int32_t>(std::lround(std::clamp(ownLine, 0.0, 10.0) * kNaturalLineUnits))
            : 0;
}

int32_t CParaAtt::ownLineRoom(const CLine* line) const
{
    if (line == nullptr || lineSpaceKind != kPercent || further[kNaturalLineSlot] <= 0) {
        return 0;
    }
    const double h = line->getHeightWidthoutAnchor();
    const auto own = static_cast<int32_t>(h * further[kNaturalLineSlot] / kNaturalLineUnits + 0.5 - h);
    return std::clamp(own, 0, std::max(0, getLineSpace(line, true, false)));
}

// A word processing file's multiple counts its font's own line in whole twips, as a face's
// metrics come to the layout, and cuts the multiple of it: 11 pt at 1.15 lines is 253 twips
// of own line and 290 twips a line, where rounding the exact 290.95 put 291 and lost a line
// in every sixty to the page foot. The editor's own percentages round as they always did.
int32_t CParaAtt::percentLineSpace(double h) const { return percentLineSpace(h, lineSpace); }

int32_t CParaAtt::percentLineSpace(double h, double given) const
{
    if (further[kNaturalLineSlot] <= 0) {
        return static_cast<int32_t>(h * given / 100 + 0.5 - h);
    }
    const double own = static_cast<double>(further[kNaturalLineSlot]) / kNaturalLineUnits;
    const int64_t ownLine = std::llround(h * own);
    const int64_t percent = std::llround(given / own);
    return static_cast<int32_t>(ownLine * percent / 100 - static_cast<int64_t>(std::lround(h)));
}

double CParaAtt::singleLinePercent() const
{
    // A word processing file's multiple counts the font's own line: single is that line.
    return further[kNaturalLineSlot] > 0 ? 100.0 * further[kNaturalLineSlot] / kNaturalLineUnits : 100.0;
}

int32_t CParaAtt::getLineSpace(const CLine* line, bool tableCheck, bool borderCheck) const
{
    if (line == nullptr) {
        return 0;
    }
    if (tableCheck && !IsHwp() && line->isOnlyTableAnchor()) {
        return 0;
    }
    double h = line->getHeightWidthoutAnchor();
    int32_t space = 0;
    switch (lineSpaceKind) {
        case kFixed: space = static_cast<int32_t>(lineSpace); break;
        case kPercent:
            // A line an inline picture makes taller than its text takes only the spacing
            // beyond single, below the picture, as Word lays it out.
            space = IsWord() && line->isRaisedByAnchor()
                        ? std::max(0, percentLineSpace(h) - percentLineSpace(h, singleLinePercent()))
                        : percentLineSpace(h);
            break;
        case kExact:
            if (IsWordOrHwp()) {
                h = line->m_nAscent + line->m_nDescent;
            }
            space = static_cast<int32_t>(lineSpace - h);
            break;
        case kAtLeast: {
            const double natural =
                further[kNaturalLineSlot] > 0 ? h * further[kNaturalLineSlot] / kNaturalLineUnits : h * 1.31;
            space = static_cast<int32_t>(lineSpace > natural ? lineSpace - h : natural - h);
            break;
        }
        default: break;
    }
    if (borderCheck && line->getStatus(CLine::kParaPosition) & 2 && (border.sides() & tagPARABORDER::kBottom) != 0 &&
        (border.spaceBottom != 0 || border.spaceBelow != 0)) {
        const CLine* next = line->getNextInFrame();
        const CParaAtt* nextAtt = next != nullptr && theDOvizDoc != nullptr
                                      ? theDOvizDoc->paraAttArray.getAttr(next->m_nParaAttrID)
                                      : nullptr;
        if (nextAtt == nullptr || nextAtt->border.sides() == 0) {
            space += border.spaceBottom + border.spaceBelow;
        }
    }
    return space;
}

bool CParaAtt::sharesBorderWith(const CParaAtt* other) const
{
    if (other == nullptr || border.sides() == 0 || leftIndent != other->leftIndent ||
        rightIndent != other->rightIndent) {
        return false;
    }
    const tagPARABORDER& a = border;
    const tagPARABORDER& b = other->border;
    return a.sides() == b.sides() && a.lineStyle == b.lineStyle && a.penType == b.penType &&
           a.lineWidth == b.lineWidth && a.lineColor == b.lineColor && a.spaceLeft == b.spaceLeft &&
           a.spaceTop == b.spaceTop && a.spaceRight == b.spaceRight && a.spaceBottom == b.spaceBottom;
}

int32_t CParaAtt::borderSpaceAbove(const CParaAtt* above) const
{
    if ((border.sides() & tagPARABORDER::kTop) == 0 || sharesBorderWith(above)) {
        return 0;
    }
    return border.drawnWidth() + std::max(border.spaceTop, 0);
}

int32_t CParaAtt::borderSpaceBelow(const CParaAtt* below) const
{
    if ((border.sides() & tagPARABORDER::kBottom) == 0 || sharesBorderWith(below)) {
        return 0;
    }
    return border.drawnWidth() + std::max(border.spaceBottom, 0);
}

void CParaAtt::dlgCoord2DocCoord()
{
    firstIndent *= 20;
    leftIndent *= 20;
    rightIndent *= 20;
    spaceBefore *= 20;
    spaceAfter *= 20;
    defaultTab *= 20;
    for (int j = 0; j < kTabs; ++j) {
        tabPos[j] *= 20;
    }
    if (lineSpaceKind == kFixed) {
        lineSpace *= 20;
    }
}

void CParaAtt::docCoord2DlgCoord()
{
    firstIndent /= 20;
    leftIndent /= 20;
    rightIndent /= 20;
    spaceBefore /= 20;
    spaceAfter /= 20;
    defaultTab /= 20;
    for (int j = 0; j < kTabs; ++j) {
        tabPos[j] /= 20;
    }
    if (lineSpaceKind == kFixed) {
        lineSpace /= 20;
    }
}

CParaAttArray::CParaAttArray() { init(); }

CParaAttArray& CParaAttArray::operator=(const CParaAttArray& other)
{
    if (this != &other) {
        entries.TqDuplicate(other.entries);
        defaultAttr = other.defaultAttr;
        lastHit = other.lastHit;
    }
    return *this;
}

void CParaAttArray::init()
{
    entries.RemoveAll();
    entries.Add(CParaAtt());
    lastHit = 0;
}

const CParaAtt* CParaAttArray::getAttr(int id) const
{
    return id < 0 || static_cast<uint32_t>(id) >= count() ? &defaultAttr : entries.at(static_cast<uint32_t>(id));
}

void CParaAttArray::getAttr(CParaAtt& record, int id) const { record = *getAttr(id); }

int CParaAttArray::getAttrID(const CParaAtt& attribute)
{
    uint32_t n = count();
    if (static_cast<uint32_t>(lastHit) < n && entries.at(static_cast<uint32_t>(lastHit))->equals(attribute)) {
        return lastHit;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (entries.at(i)->equals(attribute)) {
            lastHit = static_cast<int>(i);
            return lastHit;
        }
    }
    if (entries.Add(attribute) == nullptr) {
        ++refused;
        BTrace("paragraph attribute not stored: default paragraph kept");
        return 0;
    }
    lastHit = static_cast<int>(n);
    return lastHit;
}

int32_t tagPARABORDER::shownShade() const
{
    // The per-mille share of the readers' hatches: the per-cent ones by the share they stand
    // for, the stripes and crosses a third.
    static const struct {
        uint16_t pattern;
        int share;
    } kShares[] = {{1, 50},   {2, 100},  {3, 200},  {4, 250},  {5, 300},  {6, 400},  {7, 500},  {26, 600},
                   {8, 700},  {27, 750}, {28, 800}, {29, 900}, {10, 333}, {11, 333}, {14, 333}, {15, 333},
                   {16, 333}, {17, 333}, {18, 333}, {19, 333}, {20, 333}, {21, 333}, {39, 333}, {40, 333}};
    if (shadeForeColor == -1 || shadeBackColor == -1) {
        return shadeForeColor;
    }
    for (const auto& row : kShares) {
        if (row.pattern == shadePattern) {
            return mixedColour(shadeForeColor, shadeBackColor, row.share);
        }
    }
    return shadeForeColor;
}

int32_t tagPARABORDER::mixedColour(int32_t fore, int32_t back, int share)
{
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int f = (fore >> shift) & 0xFF;
        const int b = (back >> shift) & 0xFF;
        out |= ((f * share + b * (1000 - share) + 500) / 1000) << shift;
    }
    return out;
}
