#include "word97/word97_writer_records.h"

#include <algorithm>
#include <map>

#include "word97/word97_sprms.h"

namespace {

// The table sprms the writer gives a row end.
constexpr uint16_t kSprmTDxaGapHalf = 0x9602;
constexpr uint16_t kSprmTDyaRowHeight = 0x9407;
constexpr uint16_t kSprmTFBiDi = 0x560B;
constexpr uint16_t kSprmTJc90 = 0x5400;
constexpr uint16_t kSprmTDefTable = 0xD608;
constexpr uint16_t kSprmTDefTableShd = 0xD612;
constexpr uint16_t kSprmTTableBorders80 = 0xD605;
// The shading of cells 0-21, 22-43 and 44-63 of a row of more than 25 cells.
constexpr uint16_t kSprmTDefTableShdRaw[3] = {0xD670, 0xD671, 0xD672};
constexpr int kShadesInOneSprm = 25;
constexpr int kShadesARange = 22;

constexpr uint32_t kPageSize = 512;
// Byte 511 holds the run count.
constexpr uint32_t kCountByte = 511;

// Rows of the table stream's layout: each structure's pair and the pairs that move with it.
// The order is the order the writer writes them in.
struct LayoutRow {
    int pair;
    std::vector<int> companions;
};

const std::vector<LayoutRow>& Layout()
{
    static const std::vector<LayoutRow> rows = {
        {1, {}},        {2, {}},
        {3, {65, 66}},  {46, {}},
        {47, {67, 68}}, {56, {}},
        {75, {}},       {58, {}},
        {76, {36}},     {4, {}},
        {5, {}},        {6, {}},
        {63, {}},       {64, {8, 14, 88, 89, 9, 83, 10}},
        {11, {}},       {12, {}},
        {13, {}},       {86, {}},
        {16, {}},       {17, {}},
        {18, {}},       {19, {}},
        {20, {}},       {48, {}},
        {57, {}},       {59, {85}},
        {50, {}},       {40, {}},
        {41, {}},       {21, {}},
        {22, {}},       {23, {}},
        {37, {}},       {42, {}},
        {43, {}},       {69, {55, 90, 54, 45, 52, 53, 38, 72}},
        {71, {}},       {73, {}},
        {74, {}},       {91, {}},
        {84, {60, 70}}, {24, {25, 26, 27, 28, 29}},
        {30, {}},       {44, {}},
        {33, {}},       {15, {}},
        {51, {}},       {31, {}},
        {32, {}},
    };
    return rows;
}

uint8_t OperandSize(uint16_t sprm)
{
    switch (sprm >> 13) {
        case 0:
        case 1: return 1;
        case 2:
        case 4:
        case 5: return 2;
        case 3: return 4;
        case 7: return 3;
        default: return 0;
    }
}

// A 10-byte SHD: foreground automatic, the cell's colour as the clear background.
void AddShd(std::string& bytes, uint32_t shade)
{
    w97::Add32(bytes, 0xFF000000u);
    w97::Add32(bytes, shade == CTapInfo::kNoShade ? 0xFF000000u : shade);
    w97::Add16(bytes, 0);
}

// A 4-byte BRC80: width, type, colour index, no space, shadow or frame.
void AddBrc(std::string& bytes, const CTapInfo::Border& border)
{
    w97::Add8(bytes, border.type == 0 ? 0 : border.width);
    w97::Add8(bytes, border.type);
    w97::Add8(bytes, border.type == 0 ? 0 : border.ico);
    w97::Add8(bytes, 0);
}

}  // namespace

void CTapInfo::setDefaultBorder()
{
    if (cells.empty()) {
        return;
    }
    const Cell& first = cells.front();
    rowBorders[0] = first.borders[kTop];
    rowBorders[1] = first.borders[kLeft];
    rowBorders[2] = first.borders[kBottom];
    rowBorders[3] = cells.back().borders[kRight];
    rowBorders[4] = first.borders[kBottom];
    rowBorders[5] = first.borders[kRight];
}

namespace w97 {

uint8_t getLineDashType(uint8_t dash, uint8_t kind)
{
    switch (kind) {
        case 2: return 3;
        case 3: return 11;
        case 4: return 12;
        case 5: return 10;
        default: break;
    }
    switch (dash) {
        case 2: return 6;
        case 4: return 7;
        case 5: return 8;
        case 9: return 9;
        default: return 1;
    }
}

void Add8(std::string& bytes, uint32_t value) { bytes.push_back(static_cast<char>(value & 0xFF)); }

void Add16(std::string& bytes, uint32_t value)
{
    Add8(bytes, value);
    Add8(bytes, value >> 8);
}

void Add32(std::string& bytes, uint32_t value)
{
    Add16(bytes, value & 0xFFFF);
    Add16(bytes, value >> 16);
}

void Set16(std::string& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Set32(std::string& bytes, size_t offset, uint32_t value)
{
    Set16(bytes, offset, value & 0xFFFF);
    Set16(bytes, offset + 2, value >> 16);
}

void AddSprm(std::string& grpprl, uint16_t sprm, uint32_t operand)
{
    Add16(grpprl, sprm);
    switch (OperandSize(sprm)) {
        case 1: Add8(grpprl, operand); break;
        case 2: Add16(grpprl, operand); break;
        case 3:
            Add16(grpprl, operand & 0xFFFF);
            Add8(grpprl, operand >> 16);
            break;
        default: Add32(grpprl, operand); break;
    }
}

void AddSprmBytes(std::string& grpprl, uint16_t sprm, const std::string& operand)
{
    Add16(grpprl, sprm);
    Add8(grpprl, static_cast<uint32_t>(operand.size()));
    grpprl += operand;
}

std::string RowSprms(const CTapInfo& row)
{
    std::string g;
    AddSprm(g, w97::sprmPFInTable, 1);
    if (row.depth <= 1) {
        AddSprm(g, w97::sprmPFTtp, 1);
    } else {
        AddSprm(g, w97::out::sprmPFInnerTableCell, 1);
        AddSprm(g, w97::sprmPFInnerTtp, 1);
    }
    AddSprm(g, w97::out::sprmPItap, static_cast<uint32_t>(std::max(row.depth, 1)));
    if (row.jc != 0) {
        AddSprm(g, kSprmTJc90, static_cast<uint32_t>(row.jc));
    }
    AddSprm(g, kSprmTDxaGapHalf, static_cast<uint32_t>(row.gapHalf));
    if (row.height != 0) {
        AddSprm(g, kSprmTDyaRowHeight, static_cast<uint32_t>(row.height));
    }
    if (row.rtl) {
        AddSprm(g, kSprmTFBiDi, 1);
    }
    const int cells = static_cast<int>(std::min<size_t>(row.cells.size(), CTapInfo::kMostCells));
    // sprmTDefTable: its 16-bit length, the cell count, the edges, a TC80 a cell.
    std::string table;
    Add8(table, static_cast<uint32_t>(cells));
    for (int i = 0; i < cells; ++i) {
        Add16(table, static_cast<uint32_t>(row.cells[static_cast<size_t>(i)].left));
    }
    Add16(table, static_cast<uint32_t>(cells > 0 ? row.cells[static_cast<size_t>(cells - 1)].right : 0));
    // The TC80s as far as the last cell of a descriptor of its own (a merge or a border; the
    // rest take the defaults, which have no border): a row of many plain cells stays small.
    int described = 0;
    for (int i = 0; i < cells; ++i) {
        const CTapInfo::Cell& cell = row.cells[static_cast<size_t>(i)];
        const bool bordered = std::any_of(std::begin(cell.borders), std::end(cell.borders),
                                          [](const CTapInfo::Border& b) { return b.type != 0; });
        described = cell.vertMerged || cell.vertRestart || bordered ? i + 1 : described;
    }
    // A TC80: its merge flags, then its four borders.
    for (int i = 0; i < described; ++i) {
        const CTapInfo::Cell& cell = row.cells[static_cast<size_t>(i)];
        const uint16_t flags = static_cast<uint16_t>((cell.vertMerged ? 0x20 : 0) | (cell.vertRestart ? 0x60 : 0));
        Add16(table, flags);
        Add16(table, 0);
        for (const CTapInfo::Border& border : cell.borders) {
            AddBrc(table, border);
        }
    }
    std::string outer;
    for (const CTapInfo::Border& border : row.rowBorders) {
        AddBrc(outer, border);
    }
    AddSprmBytes(g, kSprmTTableBorders80, outer);
    Add16(g, kSprmTDefTable);
    Add16(g, static_cast<uint32_t>(table.size() + 1));
    g += table;
    const bool shaded = std::any_of(row.cells.begin(), row.cells.begin() + cells,
                                    [](const CTapInfo::Cell& c) { return c.shade != CTapInfo::kNoShade; });
    if (shaded) {
        if (cells <= kShadesInOneSprm) {
            std::string shades;
            for (int i = 0; i < cells; ++i) {
                AddShd(shades, row.cells[static_cast<size_t>(i)].shade);
            }
            AddSprmBytes(g, kSprmTDefTableShd, shades);
        } else {
            for (int range = 0; range * kShadesARange < cells; ++range) {
                std::string shades;
                const int end = std::min(cells, (range + 1) * kShadesARange);
                for (int i = range * kShadesARange; i < end; ++i) {
                    AddShd(shades, row.cells[static_cast<size_t>(i)].shade);
                }
                AddSprmBytes(g, kSprmTDefTableShdRaw[range], shades);
            }
        }
    }
    return g;
}

std::string DocumentProperties(int16_t dxaTab, bool pictures, bool facingPages, uint8_t footnoteFormat,
                               uint8_t endnoteFormat)
{
    std::string d(CMsDOP::kWord97Size, '\0');
    // Without facing pages the odd-page header and footer serve every page.
    constexpr uint8_t fFacingPages = 0x01;
    d[0] = static_cast<char>(0x20 | (facingPages ? fFacingPages : 0x00));
    Set16(d, 2, 0x0004);
    const uint8_t options[4] = {0x58, 0x08, 0x80, 0x18};
    for (int i = 0; i < 4; ++i) {
        d[static_cast<size_t>(4 + i)] = static_cast<char>(options[i]);
    }
    if (pictures) {
        d[5] = static_cast<char>(d[5] | 0x02);  // fOnlyWinPics
        Set32(d, 426, 1);
    }
    Set16(d, 10, static_cast<uint16_t>(dxaTab));
    Set16(d, 14, 360);
    Set16(d, 32, 1);
    Set16(d, 46, 1);
    Set32(d, 48, 1);
    Set16(d, 52, 0x0004);
    // Endnotes at the document's end (epc 3) and the marks' formats, in the old bits beside
    // it (nfcFtnRef 2-5, nfcEdnRef 6-9) and in the fields at 492 and 494 that readers of
    // this version take: without them the endnotes come back numbered in decimal.
    constexpr uint16_t kNoteOptions = 0x1003;
    const auto format = [](uint8_t f) { return static_cast<uint16_t>(f <= 4 ? f : 0); };
    Set16(d, 54, kNoteOptions | format(footnoteFormat) << 2 | format(endnoteFormat) << 6);
    Set16(d, 492, format(footnoteFormat));
    Set16(d, 494, format(endnoteFormat));
    Set32(d, 56, 1);
    Set16(d, 68, 1);
    Set32(d, 70, 1);
    Set32(d, 74, 1);
    Set16(d, 82, 801);
    static const char16_t kFollowing[] =
        u"!%),.:;?]\u00A2\u00A2\u00B0\u2019\u201D\u2032\u2033\u2103\u3009\u300B"
        u"\u300D\u300F\u3011\u3015\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B"
        u"\uFF1F\uFF3D\uFF5D\uFFE0";
    static const char16_t kLeading[] =
        u"([\\{\u00A3\u00A5\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014"
        u"\uFF04\uFF08\uFF3B\uFF5B\uFFE6";
    const std::u16string following = kFollowing, leading = kLeading;
    Set16(d, 92, static_cast<uint32_t>(following.size()));
    Set16(d, 94, static_cast<uint32_t>(leading.size()));
    for (size_t i = 0; i < following.size(); ++i) {
        Set16(d, 96 + 2 * i, following[i]);
    }
    for (size_t i = 0; i < leading.size(); ++i) {
        Set16(d, 298 + 2 * i, leading[i]);
    }
    Set16(d, 400, 1701);
    Set16(d, 402, 1985);
    Set16(d, 404, 180);
    Set16(d, 406, 180);
    d[408] = static_cast<char>(0x82);
    d[409] = static_cast<char>(0x80);
    d[410] = 0x12;
    return d;
}

}  // namespace w97

CMsFIBWriter::CMsFIBWriter()
{
    fib.wIdent = 0xA5EC;
    fib.nFib = 0xC1;
    fib.nProduct = 0x4D;
    fib.lid = 0x409;
    fib.flags = 0x5200;
    fib.nFibBack = 0xBF;
    fib.flags2 = 0x10;
    fib.fcMin = 0x400;
    fib.fcMac = 0x401;
    fib.csw = 14;
    fib.rgw[0] = fib.rgw[1] = 0x6A62;
    fib.rgw[2] = fib.rgw[3] = 0x3227;
    fib.rgw[13] = 0x412;
    fib.cslw = 22;
    fib.lProductCreated = fib.lProductRevised = 0x5845;
    fib.ccpText = 1;
    fib.pnFbpChpFirst = fib.pnFbpPapFirst = fib.pnFbpLvcFirst = 0xFFFFF;
    fib.cbRgFcLcb = 0x6C;
}

uint32_t CMsFIBWriter::SetLcb(CMsFIB::Pair pair, uint32_t length)
{
    const std::vector<LayoutRow>& rows = Layout();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const LayoutRow& r) { return r.pair == pair; });
    uint32_t& stored = fib.fcLcb[2 * pair + 1];
    const uint32_t change = length - stored;
    stored = length;
    if (row == rows.end()) {
        return length;
    }
    for (auto later = row + 1; later != rows.end(); ++later) {
        fib.fcLcb[2 * later->pair] += change;
        for (int companion : later->companions) {
            fib.fcLcb[2 * companion] += change;
        }
    }
    return length;
}

std::string CMsFIBWriter::Serialize() const
{
    std::string b;
    const CMsFIB& f = fib;
    for (uint16_t v : {f.wIdent, f.nFib, f.nProduct, f.lid, f.pnNext, f.flags, f.nFibBack}) {
        w97::Add16(b, v);
    }
    w97::Add32(b, f.lKey);
    w97::Add8(b, f.envr);
    w97::Add8(b, f.flags2);
    w97::Add16(b, f.chse);
    w97::Add16(b, f.chsTables);
    w97::Add32(b, f.fcMin);
    w97::Add32(b, f.fcMac);
    w97::Add16(b, f.csw);
    for (uint16_t v : f.rgw) {
        w97::Add16(b, v);
    }
    w97::Add16(b, f.cslw);
    for (uint32_t v : {f.cbMac,      f.lProductCreated, f.lProductRevised, f.ccpText,    f.ccpFtn,     f.ccpHdd,
                       f.ccpMcr,     f.ccpAtn,          f.ccpEdn,          f.ccpTxbx,    f.ccpHdrTxbx, f.pnFbpChpFirst,
                       f.pnChpFirst, f.cpnBteChp,       f.pnFbpPapFirst,   f.pnPapFirst, f.cpnBtePap,  f.pnFbpLvcFirst,
                       f.pnLvcFirst, f.cpnBteLvc,       f.fcIslandFirst,   f.fcIslandLim}) {
        w97::Add32(b, v);
    }
    w97::Add16(b, f.cbRgFcLcb);
    for (uint32_t v : f.fcLcb) {
        w97::Add32(b, v);
    }
    return b;
}

std::string CClx::Write() const
{
    std::string b;
    w97::Add8(b, 2);
    w97::Add32(b, 16);
    w97::Add32(b, 0);
    w97::Add32(b, end);
    w97::Add16(b, 0x0050);
    w97::Add32(b, 0x400);
    w97::Add16(b, 0);
    return b;
}

std::string CFkp::PapxRecord(const std::string& istdAndSprms)
{
    std::string r;
    if (istdAndSprms.size() % 2 == 1) {
        w97::Add8(r, static_cast<uint32_t>((istdAndSprms.size() + 1) / 2));
    } else {
        w97::Add8(r, 0);
        w97::Add8(r, static_cast<uint32_t>(istdAndSprms.size() / 2));
    }
    return r + istdAndSprms;
}

std::string CFkp::ChpxRecord(const std::string& sprms)
{
    if (sprms.empty()) {
        return std::string();
    }
    std::string r;
    w97::Add8(r, static_cast<uint32_t>(sprms.size()));
    return r + sprms;
}

size_t CFkp::RunsOnPage(const std::vector<FkpRun>& runs, size_t first) const
{
    std::map<std::string, bool> placed;
    uint32_t lowest = kCountByte;
    size_t n = 0;
    for (size_t i = first; i < runs.size(); ++i) {
        const std::string& record = runs[i].record;
        uint32_t low = lowest;
        const bool fresh = !record.empty() && placed.find(record) == placed.end();
        if (fresh) {
            if (record.size() > low) {
                break;
            }
            low = static_cast<uint32_t>(low - record.size()) & ~1u;
        }
        // The FCs of n + 1 runs and their own end, and their offsets.
        const uint32_t head = static_cast<uint32_t>(4 * (n + 2) + bx * (n + 1));
        if (head > low) {
            break;
        }
        if (fresh) {
            placed[record] = true;
        }
        lowest = low;
        ++n;
    }
    return n;
}

FkpPage CFkp::Rearrange(const std::vector<FkpRun>& runs, size_t first, size_t count) const
{
    FkpPage page;
    page.image.assign(kPageSize, '\0');
    page.firstFc = fc;
    uint32_t at = fc;
    for (size_t i = 0; i < count; ++i) {
        w97::Set32(page.image, 4 * i, at);
        at += 2 * runs[first + i].characters;
    }
    w97::Set32(page.image, 4 * count, at);
    page.endFc = at;
    std::map<std::string, uint32_t> offsets;
    uint32_t lowest = kCountByte;
    const size_t bxStart = 4 * (count + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::string& record = runs[first + i].record;
        uint32_t offset = 0;
        if (!record.empty()) {
            const auto found = offsets.find(record);
            if (found != offsets.end()) {
                offset = found->second;
            } else {
                lowest = static_cast<uint32_t>(lowest - record.size()) & ~1u;
                std::copy(record.begin(), record.end(), page.image.begin() + lowest);
                offset = lowest / 2;
                offsets.emplace(record, offset);
            }
        }
        page.image[bxStart + bx * i] = static_cast<char>(offset);
    }
    page.image[kCountByte] = static_cast<char>(count);
    return page;
}

std::vector<FkpPage> CFkp::Arrange(const std::vector<FkpRun>& runs)
{
    std::vector<FkpPage> pages;
    for (size_t first = 0; first < runs.size();) {
        const size_t count = RunsOnPage(runs, first);
        if (count == 0) {
            return {};  // a record no page has room for
        }
        pages.push_back(Rearrange(runs, first, count));
        fc = pages.back().endFc;
        first += count;
    }
    return pages;
}

std::string CBin::Write(const std::vector<FkpPage>& pages, uint32_t firstPageNumber)
{
    std::string b;
    for (const FkpPage& page : pages) {
        w97::Add32(b, page.firstFc);
    }
    w97::Add32(b, pages.empty() ? 0 : pages.back().endFc);
    for (size_t i = 0; i < pages.size(); ++i) {
        w97::Add32(b, firstPageNumber + static_cast<uint32_t>(i));
    }
    return b;
}

void CFldArray::Append(uint32_t cp, uint8_t character, uint8_t second)
{
    cps.push_back(cp);
    w97::Add8(flds, character == 19 ? 0x93 : character);
    w97::Add8(flds, second);
}

std::string CFldArray::Write(uint32_t lastCp) const
{
    std::string b;
    for (uint32_t cp : cps) {
        w97::Add32(b, cp);
    }
    w97::Add32(b, lastCp);
    return b + flds;
}

std::string CFFN::Write(const std::u16string& face, uint8_t pitch, uint8_t charSet)
{
    constexpr uint8_t kSize = 105;
    constexpr size_t kNameUnits = 33;
    std::string b;
    w97::Add8(b, kSize);
    w97::Add8(b, static_cast<uint32_t>((pitch & 3) | 0x04 | 0x10));
    w97::Add16(b, 400);
    w97::Add8(b, charSet);
    w97::Add8(b, 0);
    for (uint8_t p : {2, 3, 6, 9, 0, 1, 1, 1, 1, 1}) {
        w97::Add8(b, p);
    }
    // The font signature: the Unicode subranges and the code pages the face covers.
    static constexpr uint32_t fsUsb[4] = {0x00000001u, 0x09060000u, 0x00000010u, 0x00000000u};
    static constexpr uint32_t fsCsb[2] = {0x00080000u, 0x00000000u};
    for (uint32_t v : fsUsb) {
        w97::Add32(b, v);
    }
    for (uint32_t v : fsCsb) {
        w97::Add32(b, v);
    }
    for (size_t i = 0; i < kNameUnits; ++i) {
        w97::Add16(b, i + 1 < kNameUnits && i < face.size() ? face[i] : 0);
    }
    return b;
}
