// The chart substream's records field by field, and their fields' conversions.
#include "sheetbiff/xls_bif_chart_records.h"

#include <array>
#include <cmath>
#include <utility>

#include "sheetbiff/xls_bif.h"

namespace xls_chart_records {

namespace {

// Model show bits of a data label against AttachedLabel's bits, in the format's order.
struct LabelBit {
    int file;
    int model;
};
constexpr std::array<LabelBit, 6> kLabelBits = {{
    {0x0001, 0x0004},  // value
    {0x0002, 0x0008},  // percentage
    {0x0004, 0x0020},  // category name and percentage
    {0x0010, 0x0002},  // category name
    {0x0020, 0x0010},  // bubble size
    {0x0040, 0x0001},  // series name
}};
constexpr int kBubbleBit = 0x0020;

// The legend placements (bottom, corner, top, right, left) as CrtLayout12 flags words.
constexpr std::array<int, 5> kLegendLayouts = {0, 2, 4, 6, 8};

int Signed(int word) { return static_cast<int16_t>(word); }

}  // namespace

int fixIcv(int icv, int fallback) { return icv >= 8 && icv <= 63 ? icv : fallback; }

int fixLineStyle(int lns)
{
    switch (lns) {
        case 0: return 1;
        case 1: return 4;
        case 2: return 2;
        case 3: return 5;
        case 4: return 9;
        case 5: return 255;
        case 6: return 10;
        case 7: return 11;
        case 8: return 12;
        default: return 1;
    }
}

int unfixLineStyle(int penStyle)
{
    switch (penStyle) {
        case 1: return 0;
        case 2: return 2;
        case 3: return 4;
        case 4: return 1;
        case 5: return 3;
        case 6:
        case 7:
        case 8:
        case 9: return 4;
        case 255: return 5;
        case 10:
        case 11:
        case 12: return penStyle - 4;
        default: return penStyle;
    }
}

int fixLineWeight(int we)
{
    switch (we) {
        case -1: return 0;
        case 0: return 20;
        case 1: return 40;
        case 2: return 60;
        default: return we;
    }
}

int unfixLineWeight(int twips) { return twips < 20 ? -1 : twips < 40 ? 0 : twips < 60 ? 1 : 2; }

int unfixClr(int index, int automatic) { return index < 8 ? automatic : index; }

int unfixPatternInAreaFormat(int pattern) { return pattern < 19 ? pattern : 1; }

int unfixPattern(int pattern) { return pattern >= 19 && pattern <= 60 ? 13 : pattern; }

bool swapsAreaColours(int pattern) { return pattern >= 2 && pattern <= 60; }

int fixAttachedLabel(int grbit)
{
    int flags = 0;
    for (const LabelBit& bit : kLabelBits) {
        if ((grbit & bit.file) != 0) {
            flags |= bit.model;
        }
    }
    return flags;
}

int unfixAttachedLabel(int showFlags, bool biff8)
{
    int grbit = 0;
    for (const LabelBit& bit : kLabelBits) {
        if ((showFlags & bit.model) != 0 && (biff8 || bit.file != kBubbleBit)) {
            grbit |= bit.file;
        }
    }
    return grbit;
}

int unfixTextShowFlags(int showFlags, bool biff8)
{
    constexpr int kAutoColour = 0x0001, kAutoText = 0x0010, kDeleted = 0x0040, kAutoMode = 0x0080;
    if ((showFlags & 0x0080) != 0) {
        return kAutoColour | kDeleted;
    }
    int grbit = kAutoColour | kAutoMode | ((showFlags & 0x0040) != 0 ? kAutoText : 0);
    // In the older format a label shows its category unless it shows its value.
    for (const auto& [model, file] : {std::pair{0x0020, 0x0800}, std::pair{0x0008, 0x1000}, std::pair{0x0004, 0x0004},
                                      std::pair{0x0002, biff8 ? 0x4000 : 0}, std::pair{0x0010, biff8 ? 0x2000 : 0}}) {
        if ((showFlags & model) != 0) {
            grbit |= file;
        }
    }
    return grbit;
}

int fixBarShape(int riser, int taper)
{
    if (riser == 0) {
        return taper == 0 ? 0 : 4;
    }
    return taper == 0 ? 3 : 1;
}

void unfixBarShape(int shape, int* riser, int* taper)
{
    *riser = shape != 0 && shape != 4 ? 1 : 0;
    *taper = shape == 4 || shape == 1 ? 1 : 0;
}

int legendPlacementOfLayout(int flags)
{
    for (size_t placement = 0; placement < kLegendLayouts.size(); ++placement) {
        if (kLegendLayouts[placement] == flags) {
            return static_cast<int>(placement);
        }
    }
    return -1;
}

int layoutOfLegendPlacement(int placement)
{
    return placement >= 0 && placement < static_cast<int>(kLegendLayouts.size()) ? kLegendLayouts[placement] : 0;
}

int fixNumberFormat(int ifmt) { return ifmt > 0xFFE ? 15 : ifmt; }

int32_t readRGB(xlsBif& in)
{
    int red = in.readByte();
    int green = in.readByte();
    int blue = in.readByte();
    in.readByte();
    return red << 16 | green << 8 | blue;
}

double readFixed(xlsBif& in) { return in.readInt() / 65536.0; }

BString readCharacters(xlsBif& in, int count)
{
    BString text;
    bool wide = in.isBiff8() && (in.readByte() & 1) != 0;
    in.readChars(count, wide, text);
    return text;
}

Chart Chart::read(xlsBif& in)
{
    Chart r;
    r.x = readFixed(in);
    r.y = readFixed(in);
    r.dx = readFixed(in);
    r.dy = readFixed(in);
    return r;
}

Brai Brai::read(xlsBif& in)
{
    Brai r;
    r.id = in.readByte();
    r.rt = in.readByte();
    r.grbit = in.readWord();
    r.ifmt = in.readWord();
    r.cce = in.readWord();
    return r;
}

SeriesText SeriesText::read(xlsBif& in)
{
    SeriesText r;
    in.skip(2);
    r.text = readCharacters(in, in.readByte());
    return r;
}

DataFormat DataFormat::read(xlsBif& in)
{
    DataFormat r;
    r.xi = in.readWord();
    r.yi = in.readWord();
    r.iss = in.readWord();
    return r;
}

LineFormat LineFormat::read(xlsBif& in)
{
    LineFormat r;
    r.rgb = readRGB(in);
    r.lns = in.readWord();
    r.we = in.readShort();
    r.grbit = in.readWord();
    if (in.isBiff8()) {
        r.icv = in.readWord();
    }
    return r;
}

MarkerFormat MarkerFormat::read(xlsBif& in)
{
    MarkerFormat r;
    r.rgbFore = readRGB(in);
    r.rgbBack = readRGB(in);
    r.imk = in.readWord();
    r.grbit = in.readWord();
    if (in.isBiff8()) {
        r.icvFore = in.readWord();
        r.icvBack = in.readWord();
        r.miSize = in.readInt();
    }
    return r;
}

AreaFormat AreaFormat::read(xlsBif& in)
{
    AreaFormat r;
    r.rgbFore = readRGB(in);
    r.rgbBack = readRGB(in);
    r.fls = in.readWord();
    r.grbit = in.readWord();
    if (in.isBiff8()) {
        r.icvFore = in.readWord();
        r.icvBack = in.readWord();
    }
    return r;
}

Word Word::read(xlsBif& in) { return Word{in.readWord()}; }

int SerFmt::lineStyle() const
{
    int style = 0;
    for (const auto& [bit, value] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{4, 4}}) {
        if ((grbit & bit) != 0) {
            style = value;
        }
    }
    return style;
}

SerFmt SerFmt::read(xlsBif& in) { return SerFmt{in.readWord()}; }

Chart3DBarShape Chart3DBarShape::read(xlsBif& in)
{
    Chart3DBarShape r;
    r.riser = in.readByte();
    r.taper = in.readByte();
    return r;
}

SerAuxTrend SerAuxTrend::read(xlsBif& in)
{
    SerAuxTrend r;
    r.regt = in.readByte();
    r.ordUser = in.readByte();
    in.readDouble();  // the intercept, which the model does not keep
    r.equation = in.readByte() != 0;
    r.rSquared = in.readByte() != 0;
    r.forecast = in.readDouble();
    r.backcast = in.readDouble();
    return r;
}

LegendException LegendException::read(xlsBif& in)
{
    LegendException r;
    r.iss = in.readWord();
    r.grbit = in.readWord();
    return r;
}

ChartFormat ChartFormat::read(xlsBif& in)
{
    ChartFormat r;
    in.skip(16);
    r.grbit = in.readWord();
    r.icrt = in.readWord();
    return r;
}

Bar Bar::read(xlsBif& in)
{
    Bar r;
    r.overlap = in.readShort();
    r.gap = in.readWord();
    r.grbit = in.readWord();
    return r;
}

Stacking Stacking::read(xlsBif& in) { return Stacking{in.readWord()}; }

Pie Pie::read(xlsBif& in)
{
    Pie r;
    r.startAngle = in.readWord();
    r.donut = in.readWord();
    if (in.isBiff8()) {
        r.grbit = in.readWord();
    }
    return r;
}

Scatter Scatter::read(xlsBif& in)
{
    Scatter r;
    if (in.isBiff8()) {
        r.bubbleSizeRatio = in.readWord();
        r.bubbleSize = in.readWord();
        r.grbit = in.readWord();
    }
    return r;
}

BopPop BopPop::read(xlsBif& in)
{
    BopPop r;
    r.pst = in.readByte();
    r.autoSplit = in.readByte();
    r.split = in.readWord();
    r.splitPos = in.readWord();
    r.splitPercent = in.readWord();
    r.pie2Size = in.readWord();
    r.gap = in.readWord();
    r.splitValue = in.readDouble();
    r.grbit = in.readWord();
    return r;
}

Chart3d Chart3d::read(xlsBif& in)
{
    Chart3d r;
    r.rotation = in.readWord();
    r.elevation = in.readShort();
    r.distance = in.readWord();
    r.height = in.readWord();
    r.depth = in.readWord();
    r.gap = in.readWord();
    r.grbit = in.readWord();
    return r;
}

ShtProps ShtProps::read(xlsBif& in)
{
    ShtProps r;
    r.grbit = in.readWord();
    r.blanksAs = in.readByte();
    return r;
}

Frame Frame::read(xlsBif& in)
{
    Frame r;
    r.frt = in.readWord();
    r.grbit = in.readWord();
    return r;
}

Axis Axis::read(xlsBif& in)
{
    Axis r;
    r.type = in.readWord();
    in.skip(16);
    return r;
}

CatSerRange CatSerRange::read(xlsBif& in)
{
    CatSerRange r;
    r.cross = Signed(in.readWord());
    if (r.cross < 0) {
        r.cross = 1;
    }
    r.labelInterval = in.readWord();
    r.tickInterval = in.readWord();
    r.grbit = in.readWord();
    return r;
}

bool ValueRange::divisions(int* majorDivisions, int* minorDivisions) const
{
    if (!allFixed()) {
        return false;
    }
    // Units of 0, or that make no finite count of divisions, leave the divisions alone.
    const double majors = (max - min) / major;
    const double minors = major / minor;
    auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= 1e9; };
    if (major == 0 || minor == 0 || !fits(majors) || !fits(minors)) {
        return false;
    }
    *majorDivisions = static_cast<int>(majors);
    *minorDivisions = static_cast<int>(minors);
    return true;
}

ValueRange ValueRange::read(xlsBif& in)
{
    ValueRange r;
    r.min = in.readDouble();
    r.max = in.readDouble();
    r.major = in.readDouble();
    r.minor = in.readDouble();
    r.cross = in.readDouble();
    r.grbit = in.readWord();
    return r;
}

AxcExt AxcExt::read(xlsBif& in)
{
    AxcExt r;
    for (int* field :
         {&r.catMin, &r.catMax, &r.catMajor, &r.duMajor, &r.catMinor, &r.duMinor, &r.duBase, &r.catCrossDate}) {
        *field = in.readWord();
    }
    r.grbit = in.readByte();
    return r;
}

Tick Tick::read(xlsBif& in)
{
    Tick r;
    r.major = in.readByte();
    r.minor = in.readByte();
    r.labelPosition = in.readByte();
    in.skip(1);
    r.rgb = readRGB(in);
    in.skip(16);
    r.grbit = in.readWord();
    if (in.isBiff8()) {
        r.icv = in.readWord();
        r.rotation = in.readWord();
    }
    return r;
}

CatLab CatLab::read(xlsBif& in)
{
    CatLab r;
    in.skip(4);
    r.offset = in.readWord();
    r.alignment = in.readWord();
    return r;
}

YMult YMult::read(xlsBif& in)
{
    YMult r;
    in.skip(4);
    r.kind = Signed(in.readWord());
    r.divisor = in.readDouble();
    if (r.divisor == 0) {
        r.divisor = 1.0;
    }
    in.readWord();
    return r;
}

int Text::showFlags(bool biff8) const
{
    if (generated()) {
        return 0;
    }
    if (deleted()) {
        return 0x0080;
    }
    int flags = 0;
    const bool category = biff8 ? (grbit & 0x4000) != 0 : (grbit & 0x0004) == 0;
    for (const auto& [on, bit] : {std::pair{(grbit & 0x0800) != 0, 0x0020}, std::pair{(grbit & 0x1000) != 0, 0x0008},
                                  std::pair{(grbit & 0x0004) != 0, 0x0004}, std::pair{category, 0x0002},
                                  std::pair{(grbit & 0x2000) != 0, 0x0010}}) {
        if (on) {
            flags |= bit;
        }
    }
    return flags;
}

int Text::placement() const
{
    const int code = dlp & 0x0F;
    return code > 9 ? 0 : code;
}

Text Text::read(xlsBif& in)
{
    Text r;
    r.hAlign = in.readByte();
    r.vAlign = in.readByte();
    in.skip(2);
    r.rgb = readRGB(in);
    in.skip(16);
    r.grbit = in.readWord();
    if (in.isBiff8()) {
        r.icv = in.readWord();
        r.dlp = in.readWord();
        r.rotation = in.readWord();
    }
    return r;
}

ObjectLink ObjectLink::read(xlsBif& in)
{
    ObjectLink r;
    r.object = in.readWord();
    r.var1 = in.readWord();
    r.var2 = in.readWord();
    return r;
}

DataLabExtContents DataLabExtContents::read(xlsBif& in)
{
    DataLabExtContents r;
    in.skip(12);
    r.grbit = in.readWord();
    r.separator = readCharacters(in, in.readWord());
    if (r.separator.isEmpty()) {
        r.separator = BString(",");
    }
    return r;
}

Legend Legend::read(xlsBif& in)
{
    Legend r;
    r.x = in.readInt();
    r.y = in.readInt();
    r.dx = in.readInt();
    r.dy = in.readInt();
    r.type = in.readByte();
    r.spacing = in.readByte();
    r.grbit = in.readWord();
    return r;
}

Pos Pos::read(xlsBif& in)
{
    Pos r;
    r.topLeftMode = in.readWord();
    r.bottomRightMode = in.readWord();
    r.x1 = in.readInt();
    r.y1 = in.readInt();
    r.x2 = in.readInt();
    r.y2 = in.readInt();
    return r;
}

Layout12 Layout12::read(xlsBif& in, bool corners)
{
    Layout12 r;
    r.rt = in.readWord();
    r.grbitFrt = in.readWord();
    in.skip(8);
    r.checksum = in.readInt();
    r.flags = in.readWord();
    if (corners) {
        r.xTL = in.readWord();
        r.yTL = in.readWord();
        r.xBR = in.readWord();
        r.yBR = in.readWord();
    }
    r.xMode = in.readWord();
    r.yMode = in.readWord();
    r.widthMode = in.readWord();
    r.heightMode = in.readWord();
    r.x = in.readDouble();
    r.y = in.readDouble();
    r.dx = in.readDouble();
    r.dy = in.readDouble();
    return r;
}

CrtMlFrt CrtMlFrt::read(xlsBif& in)
{
    CrtMlFrt r;
    in.skip(12);
    in.readInt();  // cb: the token follows whatever it says
    in.skip(2);
    r.a = in.readWord();
    in.skip(2);
    r.token = in.readWord();
    switch (r.token) {
        case kStyleToken: r.value = in.readInt(); break;
        case kMarkerToken:
        case 46:
        case 47:
        case 91: r.value = in.readWord(); break;
        case 51:
        case 52:
        case 81: r.value = in.readInt(); break;
        case 85:
        case 86:
            in.skip(4);
            in.readDouble();
            break;
        default: break;
    }
    return r;
}

PropsStream PropsStream::read(xlsBif& in, bool shape)
{
    PropsStream r;
    in.skip(12);
    if (shape) {
        r.objectContext = in.readWord();
        in.skip(2);
        in.readInt();  // the checksum
    } else {
        in.skip(4);
    }
    r.length = in.readInt();
    return r;
}

Literal Literal::read(xlsBif& in, bool label)
{
    Literal r;
    r.row = in.readWord();
    r.column = in.readWord();
    in.readWord();  // the XF, which chart literals do not use
    if (label) {
        r.text = readCharacters(in, in.readWord());
    } else {
        r.number = in.readDouble();
    }
    return r;
}

Scl Scl::read(xlsBif& in)
{
    Scl r;
    r.num = in.readWord();
    r.den = in.readWord();
    return r;
}

}  // namespace xls_chart_records
