// The Word 97 records fed their bytes directly: sprm rows, operand bounds, the section and
// page defaults, styles and document properties.
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "word97/bfennik_doc.h"
#include "word97/dviz_doc.h"
#include "wordproc/font_line_height.h"
#include "word97/word97_drawing.h"
#include "word97/word97_lists.h"
#include "word97/word97_props.h"
#include "word97/word97_records.h"
#include "word97/word97_styles.h"
#include "word97/word97_table.h"
#include "wordproc/para_att.h"
#include "tools_common/run_command.h"

namespace {

W97Bytes View(const std::vector<uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

CHP ApplyChp(CHP chp, const std::vector<uint8_t>& grpprl)
{
    w97::WalkSprms(View(grpprl), [&](uint16_t op, const W97Bytes& operand) { chp.uncompressCHPXOpCode(op, operand); });
    return chp;
}

PAP ApplyPap(PAP pap, const std::vector<uint8_t>& grpprl)
{
    w97::WalkSprms(View(grpprl), [&](uint16_t op, const W97Bytes& operand) { pap.uncompressPAPXOpCode(op, operand); });
    return pap;
}

// A section of `clm` columns on a 20-point grid, and a paragraph whose sprmPDyaLine has
// `line` for its operand.
SEP GridSection(uint16_t clm)
{
    SEP sep;
    sep.clm = clm;
    sep.dyaLinePitch = 400;
    return sep;
}

PAP LineSpacedPap(const std::vector<uint8_t>& line)
{
    std::vector<uint8_t> grpprl = {0x12, 0x64};
    grpprl.insert(grpprl.end(), line.begin(), line.end());
    return ApplyPap(PAP(), grpprl);
}

TEST(Word97Chp, TogglesSetInvertOrKeep)
{
    struct Row {
        uint16_t before;
        uint8_t operand;
        uint16_t after;
    };
    for (const Row& r : {Row{0, 1, 1}, Row{1, 0, 0}, Row{0, 0x81, 1}, Row{1, 0x81, 0}, Row{0, 0x80, 0}, Row{1, 0x80, 1},
                         Row{1, 0x7F, 1}}) {
        CHP chp;
        chp.fBold = r.before;
        EXPECT_EQ(ApplyChp(chp, {0x35, 0x08, r.operand}).fBold, r.after) << int(r.before) << " " << int(r.operand);
    }
}

// Revision marks as rows: each sprm and what it sets.
TEST(Word97Chp, RevisionMarksAreRead)
{
    CHP chp = ApplyChp(CHP(), {0x01, 0x08, 1,    0x04, 0x48, 3,    0,    0x05, 0x68, 0x78, 0x56, 0x34, 0x12, 0x00, 0x08,
                               1,    0x63, 0x48, 5,    0,    0x64, 0x68, 1,    2,    3,    4,    0x27, 0x48, 7,    0});
    EXPECT_EQ(chp.fRMark, 1);
    EXPECT_EQ(chp.ibstRMark, 3);
    EXPECT_EQ(chp.dttmRMark, 0x12345678u);
    EXPECT_EQ(chp.fRMarkDel, 1);
    EXPECT_EQ(chp.ibstRMarkDel, 5);
    EXPECT_EQ(chp.dttmRMarkDel, 0x04030201u);
    EXPECT_EQ(chp.idslRMReason, 7);
    EXPECT_EQ(ApplyChp(CHP(), {0x67, 0x48, 9, 0}).idslRMReason, 9) << "a deletion's reason";
    EXPECT_EQ(ApplyChp(CHP(), {0x57, 0xCA, 7, 1, 2, 0, 0, 0, 0, 0}).propRMark, 1);

    // The display revision of a field's result: a count of 39, else nothing and skipped whole.
    std::vector<uint8_t> display = {0x62, 0xCA, 39, 1, 4, 0, 0x10, 0x20, 0x30, 0x40};
    for (int i = 0; i < 16; ++i) {
        display.push_back(static_cast<uint8_t>('A' + i));
        display.push_back(0);
    }
    const std::vector<uint8_t> bold = {0x35, 0x08, 1};
    std::vector<uint8_t> then = display;
    then.insert(then.end(), bold.begin(), bold.end());
    chp = ApplyChp(CHP(), then);
    EXPECT_EQ(chp.fDispFldRMark, 1);
    EXPECT_EQ(chp.ibstDispFldRMark, 4);
    EXPECT_EQ(chp.dttmDispFldRMark, 0x40302010u);
    EXPECT_EQ(std::u16string(chp.xstDispFldRMark, 16), u"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(chp.fBold, 1);
    std::vector<uint8_t> shorter = then;
    shorter[2] = 38;
    shorter.erase(shorter.begin() + 3 + 38);  // the sprm as long as its count says
    chp = ApplyChp(CHP(), shorter);
    EXPECT_EQ(chp.fDispFldRMark, 0);
    EXPECT_EQ(chp.ibstDispFldRMark, 0);
    EXPECT_EQ(chp.fBold, 1) << "the sprm after it still applies";

    // A style's formatting leaves the run's revisions as they are.
    CHP run = ApplyChp(CHP(), {0x04, 0x48, 3, 0, 0x63, 0x48, 5, 0});
    CHP style = ApplyChp(CHP(), {0x04, 0x48, 8, 0, 0x35, 0x08, 1});
    run.setApplyData(style);
    EXPECT_EQ(run.ibstRMark, 3);
    EXPECT_EQ(run.ibstRMarkDel, 5);
    EXPECT_EQ(run.fBold, 1);
}

TEST(Word97Chp, SizeIncrementIsHeldWithinItsRange)
{
    struct Row {
        int16_t increment;
        uint16_t after;
    };
    for (const Row& r : {Row{-100, 8}, Row{32767, 32766}, Row{4, 24}}) {
        CHP chp;
        const uint16_t operand = static_cast<uint16_t>(r.increment);
        EXPECT_EQ(ApplyChp(chp, {0x4E, 0x48, static_cast<uint8_t>(operand), static_cast<uint8_t>(operand >> 8)}).hps,
                  r.after);
    }
    // +40000 as the 16-bit operand the file holds cannot be; two increments reach the top.
    CHP chp;
    chp = ApplyChp(chp, {0x4E, 0x48, 0x20, 0x4E, 0x4E, 0x48, 0x20, 0x4E});
    EXPECT_EQ(chp.hps, 32766);
}

TEST(Word97Chp, RgbColourAfterIndexColourKeepsTheRgb)
{
    CHP chp;
    chp = ApplyChp(chp, {0x42, 0x2A, 6, 0x70, 0x68, 0x00, 0x00, 0xFF, 0x00});
    EXPECT_EQ(chp.cv, 0xFF0000);
    EXPECT_EQ(chp.ico, 0);
}

TEST(Word97Chp, APiecesOneSprmModifierStoresItsValue)
{
    struct Row {
        uint8_t isprm, value;
        uint16_t CHP::*field;
        uint16_t after;
    };
    for (const Row& r : {Row{85, 1, &CHP::fBold, 1}, Row{86, 1, &CHP::fItalic, 1}, Row{85, 0x81, &CHP::fBold, 0x81},
                         Row{100, 0, &CHP::hps, 20}, Row{100, 28, &CHP::hps, 28}, Row{84, 1, &CHP::fBold, 0}}) {
        CHP chp;
        DOvizDoc::uncompressSingleSPRMOpCode_CHP(chp, r.isprm, r.value);
        EXPECT_EQ(chp.*r.field, r.after) << int(r.isprm);
    }
    PAP pap;
    DOvizDoc::uncompressSingleSPRMOpCode(pap, 5, 2);
    EXPECT_EQ(pap.jc, 2);
}

// Every isprm of a piece's one-byte modifier, with a value no default holds, lands in the
// field its sprm sets, stored as it stands (no toggle, no colour lookup); isprms without
// an entry change nothing.
TEST(Word97Chp, EveryOneByteModifierSetsItsField)
{
    struct Row {
        uint8_t isprm, value;
        int (*read)(const CHP&);
        int after;
    };
    const Row rows[] = {
        {65, 0x81, [](const CHP& c) { return int(c.fRMarkDel); }, 0x81},
        {66, 1, [](const CHP& c) { return int(c.fRMark); }, 1},
        {67, 0x80, [](const CHP& c) { return int(c.fFldVanish); }, 0x80},
        {71, 1, [](const CHP& c) { return int(c.fData); }, 1},
        {75, 1, [](const CHP& c) { return int(c.fOle2); }, 1},
        {77, 6, [](const CHP& c) { return int(c.highlighted) + int(c.highlight); }, 1},
        {78, 1, [](const CHP& c) { return int(c.fEmboss); }, 1},
        {79, 3, [](const CHP& c) { return int(c.sfxtText); }, 3},
        {85, 0x81, [](const CHP& c) { return int(c.fBold); }, 0x81},
        {86, 1, [](const CHP& c) { return int(c.fItalic); }, 1},
        {87, 1, [](const CHP& c) { return int(c.fStrike); }, 1},
        {88, 1, [](const CHP& c) { return int(c.fOutline); }, 1},
        {89, 1, [](const CHP& c) { return int(c.fShadow); }, 1},
        {90, 1, [](const CHP& c) { return int(c.fSmallCaps); }, 1},
        {91, 1, [](const CHP& c) { return int(c.fCaps); }, 1},
        {92, 1, [](const CHP& c) { return int(c.fVanish); }, 1},
        {94, 3, [](const CHP& c) { return int(c.kul); }, 3},
        {98, 0x26, [](const CHP& c) { return int(c.ico); }, 6},
        {100, 36, [](const CHP& c) { return int(c.hps); }, 36},
        {102, 0xFA, [](const CHP& c) { return int(c.hpsPos); }, -6},
        {102, 6, [](const CHP& c) { return int(c.hpsPos); }, 6},
        {104, 2, [](const CHP& c) { return int(c.iss); }, 2},
        {115, 1, [](const CHP& c) { return int(c.fDStrike); }, 1},
        {116, 1, [](const CHP& c) { return int(c.fImprint); }, 1},
        {117, 1, [](const CHP& c) { return int(c.fSpec); }, 1},
        {118, 1, [](const CHP& c) { return int(c.fObj); }, 1},
    };
    for (const Row& r : rows) {
        CHP chp;
        DOvizDoc::uncompressSingleSPRMOpCode_CHP(chp, r.isprm, r.value);
        EXPECT_EQ(r.read(chp), r.after) << int(r.isprm);
        // Only that field: every other isprm of the table leaves it at its default.
        for (const Row& other : rows) {
            if (other.read != r.read && other.isprm != r.isprm) {
                CHP untouched;
                DOvizDoc::uncompressSingleSPRMOpCode_CHP(untouched, other.isprm, other.value);
                EXPECT_EQ(r.read(untouched), r.read(CHP())) << int(r.isprm) << " by " << int(other.isprm);
            }
        }
    }
    CHP chp;
    for (const uint8_t unlisted : {0, 3, 64, 68, 76, 84, 101, 119, 127}) {
        DOvizDoc::uncompressSingleSPRMOpCode_CHP(chp, unlisted, 1);
    }
    for (const Row& r : rows) {
        EXPECT_EQ(r.read(chp), r.read(CHP())) << int(r.isprm);
    }
}

TEST(Word97Pap, EveryOneByteModifierSetsItsField)
{
    struct Row {
        uint8_t isprm, value;
        int (*read)(const PAP&);
    };
    const Row rows[] = {
        {4, 5, [](const PAP& p) { return int(p.istd); }},
        {5, 2, [](const PAP& p) { return int(p.jc); }},
        {7, 1, [](const PAP& p) { return int(p.fKeep); }},
        {8, 1, [](const PAP& p) { return int(p.fKeepFollow); }},
        {9, 1, [](const PAP& p) { return int(p.fPageBreakBefore); }},
        {10, 3, [](const PAP& p) { return int(p.brcl); }},
        {11, 4, [](const PAP& p) { return int(p.brcp); }},
        {12, 2, [](const PAP& p) { return int(p.ilvl); }},
        {24, 1, [](const PAP& p) { return int(p.fInTable); }},
        {25, 1, [](const PAP& p) { return int(p.fTtp); }},
        {44, 1, [](const PAP& p) { return int(p.fNoAutoHyph); }},
        {51, 0, [](const PAP& p) { return int(p.fWidowControl); }},
        {53, 0, [](const PAP& p) { return int(p.fKinsoku); }},
        {54, 0, [](const PAP& p) { return int(p.fWordWrap); }},
        {55, 0, [](const PAP& p) { return int(p.fOverflowPunct); }},
        {56, 1, [](const PAP& p) { return int(p.fTopLinePunct); }},
        {57, 0, [](const PAP& p) { return int(p.fAutoSpaceDE); }},
        {58, 0, [](const PAP& p) { return int(p.fAutoSpaceDN); }},
        {120, 3, [](const PAP& p) { return int(p.outLvl); }},
    };
    for (const Row& r : rows) {
        PAP pap;
        DOvizDoc::uncompressSingleSPRMOpCode(pap, r.isprm, r.value);
        EXPECT_EQ(r.read(pap), r.value) << int(r.isprm);
        for (const Row& other : rows) {
            if (other.isprm != r.isprm) {
                PAP untouched;
                DOvizDoc::uncompressSingleSPRMOpCode(untouched, other.isprm, other.value);
                EXPECT_EQ(r.read(untouched), r.read(PAP())) << int(r.isprm) << " by " << int(other.isprm);
            }
        }
    }
}

// A style range mapped onto others, Word 6's size, and the outline step's style.
TEST(Word97Pap, StylePermutationsAndOldSizesAreRead)
{
    struct Row {
        uint16_t istd;
        std::vector<uint8_t> operand;  // after the opcode
        uint16_t after;
    };
    // Count, two flag bytes, styles 2 to 4, their new styles 7, 8, 9, and a stray entry
    // that no style of the range reaches.
    const std::vector<uint8_t> range = {14, 0, 0, 2, 0, 4, 0, 7, 0, 8, 0, 9, 0, 10, 0};
    const Row rows[] = {
        {2, range, 7},
        {4, range, 9},
        {1, range, 1},                        // below the range
        {5, range, 5},                        // above it
        {4, {8, 0, 0, 2, 0, 4, 0, 7, 0}, 4},  // its entry not in the operand
        {3, {1, 0}, 3},                       // no range at all
    };
    for (const Row& r : rows) {
        PAP pap;
        pap.istd = r.istd;
        std::vector<uint8_t> grpprl = {0x01, 0xC6};
        grpprl.insert(grpprl.end(), r.operand.begin(), r.operand.end());
        EXPECT_EQ(ApplyPap(pap, grpprl).istd, r.after) << r.istd;
    }
    PAP stepped;
    stepped.istd = 1;
    EXPECT_EQ(ApplyPap(stepped, {0x02, 0x26, 3}).istd, 3);

    struct Size {
        std::vector<uint8_t> grpprl;
        uint16_t hps;
    };
    const Size sizes[] = {
        {{0x49, 0xCA, 2, 48, 0}, 48},   {{0x49, 0xCA, 2, 0x10, 0x27}, 10000},
        {{0x49, 0xCA, 2, 0, 0}, 20},     // not positive
        {{0x49, 0xCA, 2, 0, 0x80}, 20},  // negative
        {{0x49, 0xCA, 1, 48}, 20},       // the size not in the operand
        {{0x49, 0xCA, 4, 48}, 20},       // the count past the grpprl
    };
    for (const Size& s : sizes) {
        EXPECT_EQ(ApplyChp(CHP(), s.grpprl).hps, s.hps) << int(s.grpprl[3]);
    }
}

TEST(Word97Sprms, AnOperandPastTheGrpprlIsNotApplied)
{
    // sprmCHps with one of its two operand bytes, a counted sprm whose count passes the end,
    // and the table definition whose 16-bit count does.
    for (const std::vector<uint8_t>& grpprl : {std::vector<uint8_t>{0x35, 0x08, 1, 0x43, 0x4A, 0x30},
                                               std::vector<uint8_t>{0x35, 0x08, 1, 0x71, 0xCA, 10, 1, 2},
                                               std::vector<uint8_t>{0x35, 0x08, 1, 0x08, 0xD6, 0xFF, 0xFF, 0}}) {
        int applied = 0;
        w97::WalkSprms(View(grpprl), [&](uint16_t, const W97Bytes& operand) {
            ++applied;
            EXPECT_LE(operand.data + operand.size, grpprl.data() + grpprl.size());
        });
        EXPECT_EQ(applied, 1);
    }
    CHP chp;
    EXPECT_EQ(ApplyChp(chp, {0x43, 0x4A, 0x30}).hps, 20);
}

TEST(Word97Pap, TabChangesMergeIntoTheSortedList)
{
    PAP pap;
    pap.tabs = {{1080, 0}};
    // sprmPChgTabsPapx: no deletions, 720 and 1440 added.
    pap = ApplyPap(pap, {0x0D, 0xC6, 8, 0, 2, 0xD0, 0x02, 0xA0, 0x05, 0, 1});
    ASSERT_EQ(pap.tabs.size(), 3u);
    EXPECT_EQ(pap.tabs[0].position, 720);
    EXPECT_EQ(pap.tabs[1].position, 1080);
    EXPECT_EQ(pap.tabs[2].position, 1440);
    EXPECT_EQ(pap.tabs[2].tbd, 1);
    pap = ApplyPap(pap, {0x0D, 0xC6, 5, 0, 1, 0x38, 0x04, 0});
    EXPECT_EQ(pap.tabs.size(), 3u);
    // Deleting 1080.
    pap = ApplyPap(pap, {0x0D, 0xC6, 4, 1, 0x38, 0x04, 0});
    ASSERT_EQ(pap.tabs.size(), 2u);
    EXPECT_EQ(pap.tabs[1].position, 1440);
}

TEST(Word97Pap, BordersAndShading)
{
    PAP pap;
    // A BRC80 of width and type 255 reads as none; the 8-byte BRC after its count byte;
    // SHD80 back colour index 7 (yellow).
    pap = ApplyPap(
        pap, {0x24, 0x64, 255, 255, 6, 0, 0x50, 0xC6, 8, 0xFF, 0x00, 0x00, 0, 12, 1, 0, 0, 0x2D, 0x44, 7 << 5, 0});
    EXPECT_TRUE(pap.brcTop.present);
    EXPECT_EQ(pap.brcTop.dptLineWidth, 0);
    EXPECT_EQ(pap.brcTop.brcType, 0);
    EXPECT_EQ(pap.brcBottom.dptLineWidth, 12);
    EXPECT_EQ(pap.brcBottom.brcType, 1);
    EXPECT_EQ(pap.brcBottom.cv, 0x0000FFu);
    EXPECT_EQ(pap.shd.cvBack, 0x00FFFFu);
    tagPARABORDER border{};
    border.shadeForeColor = -1;
    BFennikDoc::convertParaBorder(border, pap);
    EXPECT_EQ(border.sides() & tagPARABORDER::kBox, tagPARABORDER::kBottom);
    EXPECT_EQ(border.lineWidth, 30);
    EXPECT_EQ(border.shadeForeColor, 0x00FFFF);
}

// Border sides as rows: a BRC80 (width, type, colour index, space|shadow<<5) or the 8-byte
// BRC of the later sprm, and what the paragraph's border block draws.
TEST(Word97Pap, BorderKindsSpacingAndShadow)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> grpprl;
        uint8_t sides;
        int8_t dash, kind;
        uint16_t width;
        int32_t spaceTop, spaceLeft, spaceBottom, spaceRight;
    };
    const Row rows[] = {
        {"a single right border gives the block its line",
         {0x27, 0x64, 12, 1, 6, 3},
         tagPARABORDER::kRight,
         1,
         1,
         30,
         0,
         0,
         0,
         60},
        {"double, thin: raised to 50 twips", {0x24, 0x64, 4, 3, 6, 4}, tagPARABORDER::kTop, 1, 2, 50, 80, 0, 0, 0},
        {"dotted", {0x26, 0x64, 8, 6, 6, 1}, tagPARABORDER::kBottom, 2, 1, 20, 0, 0, 20, 0},
        {"dashed (large gap)", {0x25, 0x64, 8, 7, 6, 0}, tagPARABORDER::kLeft, 4, 1, 20, 0, 0, 0, 0},
        {"dash-dot-dot", {0x24, 0x64, 8, 9, 6, 0}, tagPARABORDER::kTop, 9, 1, 20, 0, 0, 0, 0},
        {"thin-thick raised to 90", {0x24, 0x64, 8, 11, 6, 0}, tagPARABORDER::kTop, 1, 3, 90, 0, 0, 0, 0},
        {"thick-thin of its own width", {0x24, 0x64, 48, 12, 6, 0}, tagPARABORDER::kTop, 1, 4, 120, 0, 0, 0, 0},
        {"thin-thick-thin raised to 120", {0x24, 0x64, 8, 13, 6, 0}, tagPARABORDER::kTop, 1, 5, 120, 0, 0, 0, 0},
        {"a type past the table draws solid single",
         {0x24, 0x64, 8, 200, 6, 0},
         tagPARABORDER::kTop,
         1,
         1,
         20,
         0,
         0,
         0,
         0},
        {"a shadowed top shadows the whole box",
         {0x24, 0x64, 8, 1, 6, 2 | 0x20},
         tagPARABORDER::kBox | tagPARABORDER::kShadow,
         1,
         1,
         20,
         40,
         0,
         0,
         0},
        {"the 8-byte BRC: space 31, shadow",
         {0x51, 0xC6, 8, 0xFF, 0, 0, 0, 8, 3, 31 | 0x20, 0},
         tagPARABORDER::kBox | tagPARABORDER::kShadow,
         1,
         2,
         50,
         0,
         0,
         0,
         620},
        {"the last side in the order top, left, bottom, right wins",
         {0x27, 0x64, 8, 6, 6, 0, 0x24, 0x64, 16, 3, 6, 0},
         tagPARABORDER::kTop | tagPARABORDER::kRight,
         2,
         1,
         20,
         0,
         0,
         0,
         0},
        {"no side: no line", {}, 0, 0, 1, 20, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CParaAtt att;
        BFennikDoc::convertParaBorder(att.border, ApplyPap(PAP(), row.grpprl));
        const tagPARABORDER& b = att.border;
        EXPECT_EQ(b.flagWord & 0xFF, row.sides);
        EXPECT_EQ(b.lineStyle, row.dash);
        EXPECT_EQ(b.penType, row.kind);
        EXPECT_EQ(b.lineWidth, row.width);
        EXPECT_EQ(b.spaceTop, row.spaceTop);
        EXPECT_EQ(b.spaceLeft, row.spaceLeft);
        EXPECT_EQ(b.spaceBottom, row.spaceBottom);
        EXPECT_EQ(b.spaceRight, row.spaceRight);
    }
}

// Automatic spacing: 14 points before and after, none before the document's first paragraph;
// a paragraph's own spacing otherwise.
TEST(Word97Pap, AutomaticSpacingIsFourteenPoints)
{
    struct Row {
        std::vector<uint8_t> grpprl;
        bool documentFirst;
        int32_t before, after;
    };
    const Row rows[] = {
        {{0x13, 0xA4, 100, 0, 0x14, 0xA4, 60, 0}, false, 100, 60},
        {{0x13, 0xA4, 100, 0, 0x5B, 0x24, 1, 0x14, 0xA4, 60, 0, 0x5C, 0x24, 1}, false, 280, 280},
        {{0x13, 0xA4, 100, 0, 0x5B, 0x24, 1, 0x5C, 0x24, 1}, true, 0, 280},
        {{0x13, 0xA4, 100, 0, 0x5B, 0x24, 1, 0x5B, 0x24, 0}, true, 100, 0},
        {{0x14, 0xA4, 60, 0, 0x5C, 0x24, 1}, true, 0, 280},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.grpprl));
        CParaAtt att;
        BFennikDoc::convertParaSpacing(att, ApplyPap(PAP(), row.grpprl), row.documentFirst);
        EXPECT_EQ(att.spaceBefore, row.before);
        EXPECT_EQ(att.spaceAfter, row.after);
    }
}

// The document grid: as many of the section's pitches as the text reaches (its size and
// what its font reaches beyond it), a page's at most.
TEST(Word97Pap, GridStepsFitThePage)
{
    struct Row {
        int32_t pitch, size;
        double factor;
        double step;
        bool multiplied;
        int count;
    };
    const Row rows[] = {
        {400, 200, 0.15, 400, false, 1},      // 10 points on a 20-point grid
        {400, 400, 0, 400, false, 1},         // 20 points of a font that reaches no further
        {400, 400, 0.15, 800, true, 2},       // 20 points reaching 23: two steps
        {400, 1200, 0.15, 1600, true, 4},     // 60 points reaching 69: four
        {400, 40000, 0.15, 12800, true, 32},  // taller than the page: its 32 lines
        {0, 200, 0.15, 230, false, 0},        // no pitch: the natural height
        {20000, 200, 0.15, 230, false, 0},    // a pitch taller than the page
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        SEP sep;
        sep.dyaLinePitch = row.pitch;
        bool multiplied = false;
        int count = 0;
        EXPECT_DOUBLE_EQ(BFennikDoc::convertOneLineSpace(sep, row.size, row.factor, multiplied, 115, count), row.step);
        EXPECT_EQ(multiplied, row.multiplied);
        EXPECT_EQ(count, row.count);
    }
}

// Line spacing on and off the grid, for a 10-point paragraph mark of a font whose own line
// is 1.15 or 1.25 of its size: off the grid a multiple counts the font's own lines, on the
// grid a line takes the steps its font reaches, times the multiple; both in per cent of the
// font's size, as the layout spaces lines.
TEST(Word97Pap, LineSpacingOnTheGrid)
{
    struct Row {
        const char* what;
        uint16_t clm;
        std::vector<uint8_t> grpprl;  // after sprmPDyaLine's opcode: dyaLine, fMultLinespace
        HostFontLines own;
        uint8_t kind;
        double value;
    };
    const double single = 400.0 * 100 / 200;
    const HostFontLines usual{1.15, 1.15}, gapped{1.25, 1.0};
    const Row rows[] = {
        {"no grid: the multiple of the font's line", 0, {0x68, 0x01, 1, 0}, usual, CParaAtt::kPercent, 172.5},
        {"no grid: a line with its gap", 0, {0x68, 0x01, 1, 0}, gapped, CParaAtt::kPercent, 187.5},
        {"single on the grid", 2, {0xF0, 0x00, 1, 0}, usual, CParaAtt::kPercent, single},
        {"a taller line on the grid: the same step", 2, {0xF0, 0x00, 1, 0}, gapped, CParaAtt::kPercent, single},
        {"one and a half on the grid", 2, {0x68, 0x01, 1, 0}, usual, CParaAtt::kPercent, single * 1.5},
        {"double on the grid", 2, {0xE0, 0x01, 1, 0}, usual, CParaAtt::kPercent, single * 2},
        {"under single: one step", 2, {0xC0, 0x00, 1, 0}, usual, CParaAtt::kPercent, single},
        {"at least 25 points on the grid", 2, {0xF4, 0x01, 0, 0}, usual, CParaAtt::kPercent, single * 500 / 400},
        {"at least under a step: the step", 2, {0x64, 0x00, 0, 0}, usual, CParaAtt::kPercent, single},
        {"exact stays exact", 2, {0x38, 0xFF, 0, 0}, usual, CParaAtt::kExact, 200},
        {"no grid: at least", 0, {0xF4, 0x01, 0, 0}, usual, CParaAtt::kAtLeast, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SEP sep = GridSection(row.clm);
        const PAP pap = LineSpacedPap(row.grpprl);
        CParaAtt att;
        BFennikDoc::convertParaLineSpace(att, pap, &sep, 200, row.own);
        EXPECT_EQ(att.lineSpaceKind, row.kind);
        EXPECT_NEAR(att.lineSpace, row.value, 1e-9);
        // A paragraph that keeps off the grid (sprmPFUsePgsuSettings 0) spaces as without one.
        SEP flat = sep;
        flat.clm = 0;
        CParaAtt off, none;
        BFennikDoc::convertParaLineSpace(off, ApplyPap(pap, {0x47, 0x24, 0}), &sep, 200, row.own);
        BFennikDoc::convertParaLineSpace(none, pap, &flat, 200, row.own);
        EXPECT_EQ(off.lineSpaceKind, none.lineSpaceKind);
        EXPECT_DOUBLE_EQ(off.lineSpace, none.lineSpace);
    }
}

// Text taller than its grid step takes whole steps by its font's extent, not its line: 20
// points of a face reaching 1.15 of its size take two 20-point steps, of one reaching its
// size (its gap aside) one, and one and a half lines of it three.
TEST(Word97Pap, TallTextOnTheGridTakesWholeSteps)
{
    const SEP sep = GridSection(2);
    struct Row {
        HostFontLines own;
        uint8_t dyaLine;
        double percent;
    };
    for (const Row& row : {Row{{1.15, 1.15}, 0xF0, 200}, Row{{1.22, 1.0}, 0xF0, 100}, Row{{1.15, 1.15}, 0x68, 300}}) {
        const PAP pap = LineSpacedPap({row.dyaLine, static_cast<uint8_t>(row.dyaLine == 0x68), 1, 0});
        CParaAtt att;
        BFennikDoc::convertParaLineSpace(att, pap, &sep, 400, row.own);
        EXPECT_NEAR(att.lineSpace, row.percent, 1e-9) << row.own.extent << " " << int{row.dyaLine};
    }
}

// On the grid one line of a multiply spaced paragraph multiplies only its font's extent:
// the paragraph gives up the multiple's part of the room its steps leave beyond that extent,
// from its spacing after, then before. 20-point text reaching 23 points takes two 20-point
// steps, 17 points of room: twice spaced it gives up 17 points, 1.5 lines 8.5; 10-point text
// in one step gives up its 8.5 points of room twice spaced. Single spacing, however many
// steps, an exact height or no grid keep the spacing whole.
TEST(Word97Pap, MultipleSpacingOnTheGridGivesUpItsRoom)
{
    struct Row {
        const char* what;
        uint16_t clm;
        int32_t size;
        std::vector<uint8_t> line;  // after sprmPDyaLine's opcode
        int32_t before, after;      // as read
        int32_t keptBefore, keptAfter;
    };
    const std::vector<uint8_t> single = {0xF0, 0x00, 1, 0}, twice = {0xE0, 0x01, 1, 0}, half = {0x68, 0x01, 1, 0},
                               below = {0xC0, 0x00, 1, 0}, exact = {0x38, 0xFF, 0, 0};
    const Row rows[] = {
        {"twice: after within the room", 2, 400, twice, 0, 300, 0, 0},
        {"twice: after past the room", 2, 400, twice, 0, 400, 0, 60},
        {"twice: before with what after leaves", 2, 400, twice, 100, 300, 60, 0},
        {"twice: before alone", 2, 400, twice, 400, 0, 60, 0},
        {"1.5 lines: half the room", 2, 400, half, 0, 400, 0, 230},
        {"twice within one step", 2, 200, twice, 100, 200, 100, 30},
        {"single on two steps keeps its spacing", 2, 400, single, 100, 300, 100, 300},
        {"below single keeps its spacing", 2, 400, below, 100, 300, 100, 300},
        {"exact keeps its spacing", 2, 400, exact, 100, 200, 100, 200},
        {"off the grid", 0, 400, twice, 100, 200, 100, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SEP sep = GridSection(row.clm);
        CParaAtt att;
        att.spaceBefore = row.before;
        att.spaceAfter = row.after;
        BFennikDoc::convertParaLineSpace(att, LineSpacedPap(row.line), &sep, row.size, BFennikDoc::kNaturalLines);
        EXPECT_EQ(att.spaceBefore, row.keptBefore);
        EXPECT_EQ(att.spaceAfter, row.keptAfter);
    }
}

// A family's lines as the host draws it: the face fc-match gives for the name, its heights
// read by fontTools (the typographic ones where the face asks for them, else hhea's), with
// and without the line gap. A name the host does not know takes its fallback face's.
TEST(Word97Fonts, HostLinesAreTheMatchedFacesOwn)
{
    const std::vector<std::string> families = {"Cambria", "Calibri", "Times New Roman", "Courier New",
                                               "No Such Family 7"};
    const char* judge =
        "import subprocess, sys\n"
        "from fontTools.ttLib import TTFont\n"
        "for family in sys.argv[1:]:\n"
        "    path, index = subprocess.run(['fc-match', '-f', '%{file}\\n%{index}', family], capture_output=True,\n"
        "                                 text=True, check=True).stdout.split('\\n')\n"
        "    font = TTFont(path, fontNumber=int(index or 0))\n"
        "    os2, hhea, em = font['OS/2'], font['hhea'], font['head'].unitsPerEm\n"
        "    typo = os2.fsSelection & 128\n"
        "    up, down = (os2.sTypoAscender, os2.sTypoDescender) if typo else (hhea.ascent, hhea.descent)\n"
        "    gap = os2.sTypoLineGap if typo else hhea.lineGap\n"
        "    print((up - down + gap) / em, (up - down) / em)\n";
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " -c \"$JUDGE\"";
    for (const std::string& family : families) {
        command += " '" + family + "'";
    }
    setenv("JUDGE", judge, 1);
    const vorn::tools::CommandOutcome judged = vorn::tools::run_command(command);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream rows(judged.out);
    for (const std::string& family : families) {
        double line = 0, extent = 0;
        ASSERT_TRUE(rows >> line >> extent) << family;
        const HostFontLines found = HostFontLineHeight(std::u16string(family.begin(), family.end()));
        EXPECT_NEAR(found.line, line, 1e-9) << family;
        EXPECT_NEAR(found.extent, extent, 1e-9) << family;
    }
    EXPECT_EQ(HostFontLineHeight(u"").line, 0);
}

// Shadings as rows: an SHD80 (fore and back colour indexes, the pattern) or a 10-byte SHD,
// what a paragraph draws (fill, back, pattern; 255 none) and what a run shows behind it.
TEST(Word97Shading, PatternsGiveTheirFillBackAndHatch)
{
    constexpr uint32_t kAuto = 0xFF000000u;
    const auto shd80 = [](int fore, int back, int ipat) {
        SHD shd;
        const uint16_t word = static_cast<uint16_t>(fore | back << 5 | ipat << 10);
        const uint8_t bytes[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
        shd.setData({bytes, 2}, 0);
        return shd;
    };
    const auto shd = [](uint32_t fore, uint32_t back, uint16_t ipat) {
        SHD out;
        out.cvFore = fore;
        out.cvBack = back;
        out.ipat = ipat;
        out.present = true;
        return out;
    };
    const struct {
        const char* what;
        SHD shading;
        bool inTable;
        int32_t fill, back, pattern, text;
    } rows[] = {
        {"clear on yellow", shd80(0, 7, 0), false, 0x00FFFF, -1, 255, 0x00FFFF},
        {"clear, both automatic", shd80(0, 0, 0), false, -1, -1, 255, -1},
        {"clear, black on black", shd(0, 0, 0), false, -1, -1, 255, -1},
        {"solid red", shd80(6, 0, 1), false, 0x0000FF, -1, 255, 0x0000FF},
        {"solid automatic", shd(kAuto, 0xFFFFFF, 1), false, 0, -1, 255, 0},
        {"50 % automatic: its grey", shd(kAuto, kAuto, 8), false, 0x808080, -1, 255, 0x808080},
        {"25 % black", shd80(1, 0, 5), false, 0xC0C0C0, -1, 255, 0xC0C0C0},
        {"2.5 % automatic", shd(kAuto, kAuto, 35), false, 0xF9F9F9, -1, 255, 0xF9F9F9},
        {"97 % automatic", shd(kAuto, kAuto, 62), false, 0x080808, -1, 255, 0x080808},
        {"50 % red: the pattern", shd(0x0000FF, kAuto, 8), false, 0x0000FF, 0xFFFFFF, 7, -1},
        {"horizontal lines, automatic", shd(kAuto, kAuto, 14), false, 0, 0xFFFFFF, 10, 0},
        {"thin diagonal cross, black", shd80(1, 7, 25), false, 0, 0xFFFFFF, 21, 0},
        {"a pattern without a hatch", shd(0x00FF00, kAuto, 30), false, 0x00FF00, 0xFFFFFF, 255, -1},
        {"inside a table", shd80(0, 7, 0), true, -1, -1, 255, 0x00FFFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        tagPARABORDER border{};
        BFennikDoc::setParaShadeData(row.shading, row.inTable, border);
        EXPECT_EQ(border.shadeForeColor, row.fill);
        EXPECT_EQ(border.shadeBackColor, row.back);
        EXPECT_EQ(border.shadePattern, row.pattern);
        EXPECT_EQ(BFennikDoc::getTextShadeColor(row.shading), row.text);
    }
    tagPARABORDER none{};
    BFennikDoc::setParaShadeData(SHD(), false, none);
    EXPECT_EQ(none.shadeForeColor, -1);
    EXPECT_EQ(none.shadePattern, 255);
}

TEST(Word97Shading, PatternsMapToTheEnginesHatches)
{
    const struct {
        int ipat, hatch;
    } rows[] = {{0, -1},  {1, -1},  {2, 1},   {8, 7},  {9, 26}, {13, 29}, {14, 10}, {17, 40},
                {25, 21}, {26, -1}, {34, -1}, {35, 1}, {40, 3}, {50, 26}, {62, 29}, {63, -1}};
    for (const auto& row : rows) {
        EXPECT_EQ(BFennikDoc::getPatternType(row.ipat), row.hatch) << row.ipat;
    }
    // Of a colour: each channel 255 - channel - e, e the share of the red channel's room.
    EXPECT_EQ(BFennikDoc::getShadeColor(0x0000FF, 8), 0xFFFF00);
    EXPECT_EQ(BFennikDoc::getShadeColor(0x000080, 8), 0xC0C040);
    EXPECT_EQ(BFennikDoc::getShadeColor(0, 30), 0xFDFDFD);
}

// A list taken away takes its four indents; an ilfo of 0 on a paragraph of no list keeps
// them.
TEST(Word97Pap, NoListClearsTheLeftIndent)
{
    for (const int16_t was : {2, 0}) {
        PAP pap;
        pap.ilfo = was;
        pap.dxaLeft = 720;
        pap.dxaLeft1 = -360;
        pap.dxcLeft = 200;
        pap.dxcLeft1 = 100;
        pap.dxaRight = 90;
        pap = ApplyPap(pap, {0x0B, 0x46, 0, 0});
        const bool cleared = was != 0;
        EXPECT_EQ(pap.dxaLeft, cleared ? 0 : 720) << was;
        EXPECT_EQ(pap.dxaLeft1, cleared ? 0 : -360) << was;
        EXPECT_EQ(pap.dxcLeft, cleared ? 0 : 200) << was;
        EXPECT_EQ(pap.dxcLeft1, cleared ? 0 : 100) << was;
        EXPECT_EQ(pap.dxaRight, 90) << "the right indent stays";
    }
}

// The paragraph sprms of East Asian line breaking, hyphenation, character indents and the
// borders between and beside paragraphs (Word 6's, Word 97's and the later BRC), as rows.
TEST(Word97Pap, LineBreakingIndentsInCharactersAndOuterBorders)
{
    const struct {
        std::vector<uint8_t> grpprl;
        std::function<int(const PAP&)> read;
        int value;
    } rows[] = {
        {{0x33, 0x24, 0}, [](const PAP& p) { return p.fKinsoku; }, 0},
        {{0x35, 0x24, 0}, [](const PAP& p) { return p.fOverflowPunct; }, 0},
        {{0x36, 0x24, 1}, [](const PAP& p) { return p.fTopLinePunct; }, 1},
        {{0x37, 0x24, 0}, [](const PAP& p) { return p.fAutoSpaceDE; }, 0},
        {{0x38, 0x24, 0}, [](const PAP& p) { return p.fAutoSpaceDN; }, 0},
        {{0x2A, 0x24, 1}, [](const PAP& p) { return p.fNoAutoHyph; }, 1},
        {{0x08, 0x24, 4}, [](const PAP& p) { return p.brcl; }, 4},
        {{0x09, 0x24, 2}, [](const PAP& p) { return p.brcp; }, 2},
        {{0x55, 0x44, 0x9C, 0xFF}, [](const PAP& p) { return p.dxcRight; }, -100},
        {{0x56, 0x44, 0xC8, 0}, [](const PAP& p) { return p.dxcLeft; }, 200},
        {{0x57, 0x44, 0x32, 0}, [](const PAP& p) { return p.dxcLeft1; }, 50},
        {{0x28, 0x64, 8, 3, 6, 0},
         [](const PAP& p) { return p.brcBetween.dptLineWidth * 100 + p.brcBetween.brcType; },
         803},
        {{0x20, 0x46, 4, 1}, [](const PAP& p) { return p.brcBetween.dptLineWidth * 100 + p.brcBetween.brcType; }, 401},
        {{0x29, 0x66, 6, 1, 2, 0}, [](const PAP& p) { return int(p.brcBar.cv); }, 0xFF0000},
        {{0x21, 0x46, 2, 1}, [](const PAP& p) { return p.brcBar.dptLineWidth; }, 2},
        {{0x52, 0xC6, 8, 0x11, 0x22, 0x33, 0, 16, 1, 0, 0},
         [](const PAP& p) { return int(p.brcBetween.cv); },
         0x332211},
        {{0x53, 0xC6, 8, 0, 0, 0, 0, 24, 6, 0, 0},
         [](const PAP& p) { return p.brcBar.dptLineWidth * 100 + p.brcBar.brcType; },
         2406},
        {{0x1C, 0x46, 4, 1}, [](const PAP& p) { return p.brcTop.dptLineWidth; }, 4},
    };
    const PAP defaults;
    EXPECT_EQ(defaults.fKinsoku & defaults.fOverflowPunct & defaults.fAutoSpaceDE & defaults.fAutoSpaceDN, 1);
    EXPECT_EQ(defaults.fTopLinePunct | defaults.fNoAutoHyph, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.grpprl[1] * 256 + row.grpprl[0]);
        EXPECT_EQ(row.read(ApplyPap(PAP(), row.grpprl)), row.value);
    }
}

TEST(Word97Pap, NestedIndentsAreHeldToThePage)
{
    // sprmPNest80 steps: from 720, -1000 stops at 0, and steps past 32 bits at 31680.
    const struct {
        int32_t from;
        int16_t step;
        int32_t held;
    } rows[] = {{720, 360, 1080}, {720, -1000, 0}, {31000, 32767, 31680}, {INT32_MAX - 1, 32767, 31680}};
    for (const auto& row : rows) {
        PAP pap;
        pap.dxaLeft = row.from;
        const uint16_t step = static_cast<uint16_t>(row.step);
        pap = ApplyPap(pap, {0x10, 0x46, static_cast<uint8_t>(step & 0xFF), static_cast<uint8_t>(step >> 8)});
        EXPECT_EQ(pap.dxaLeft, row.held) << row.from << " + " << row.step;
    }
}

TEST(Word97Sep, AnEmptySepxKeepsTheDefaults)
{
    SEP sep;
    sep.updateSEP({});
    EXPECT_EQ(sep.xaPage, 12240);
    EXPECT_EQ(sep.yaPage, 15840);
    EXPECT_EQ(sep.dxaLeft, 1800);
    EXPECT_EQ(sep.dxaRight, 1800);
    EXPECT_EQ(sep.dyaTop, 1440);
    EXPECT_EQ(sep.dyaBottom, 1440);
    EXPECT_EQ(sep.dyaHdrTop, 720);
    EXPECT_EQ(sep.bkc, 2);
}

TEST(Word97Sep, ColumnIndexPastTheArraysChangesNothing)
{
    SEP sep;
    const std::vector<uint8_t> grpprl = {0x03, 0xF2, 89, 0x10, 0x27, 0x03, 0xF2, 88, 0x10, 0x27};
    sep.updateSEP(View(grpprl));
    EXPECT_EQ(sep.rgdxaColumnWidth[88], 10000);
    for (int i = 0; i < 88; ++i) {
        EXPECT_EQ(sep.rgdxaColumnWidth[i], 0);
    }
}

TEST(Word97Pages, ColumnsAndPapers)
{
    SEP three;
    three.ccolM1 = 2;
    const W97Columns c = BFennikDoc::createColumn(three);
    EXPECT_EQ(c.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.widths[i], 2400);
    }
    // More columns than the section's arrays hold, unevenly spaced: held to what the page
    // layout holds, every width read inside the arrays.
    SEP many;
    many.ccolM1 = 500;
    many.fEvenlySpaced = 0;
    many.dxaColumns = 0;
    const W97Columns held = BFennikDoc::createColumn(many);
    EXPECT_GE(held.count, 1);
    EXPECT_LE(held.count, SEP::kColumns);
    struct Paper {
        uint16_t request;
        int id;
    };
    for (const Paper& p : {Paper{0, 4}, Paper{1, 1}, Paper{9, 4}, Paper{13, 2}, Paper{14, 11}, Paper{600, 11}}) {
        SEP sep;
        sep.dmPaperReq = p.request;
        EXPECT_EQ(BFennikDoc::getPaperSizeID(sep), p.id) << p.request;
    }
}

TEST(Word97Text, SpecialCharactersAndMarks)
{
    struct Row {
        uint16_t code;
        bool special;
        uint16_t stored;
        bool ends;
    };
    for (const Row& r : {Row{13, false, 10, true}, Row{7, false, 10, true}, Row{11, false, 11, false},
                         Row{'a', false, 'a', false}, Row{19, true, 0xFFFD, false}, Row{3, true, 0xFFFD, false},
                         Row{1, true, 0, false}, Row{19, false, 0xFFFD, false}, Row{12, false, 10, true},
                         Row{14, false, 10, false}, Row{14, true, 0xFFFD, false}}) {
        bool ends = false;
        EXPECT_EQ(BFennikDoc::convertCode(r.code, r.special, ends), r.stored) << r.code;
        EXPECT_EQ(ends, r.ends) << r.code;
    }
}

TEST(Word97Dop, TheExtensionHoldsWhatIsThere)
{
    struct Row {
        size_t length;
        bool extension;
        size_t kept;
    };
    for (const Row& r : {Row{500, false, 0}, Row{544, true, 44}, Row{700, true, 108}, Row{100, false, 0}}) {
        std::vector<uint8_t> bytes(r.length, 0);
        if (r.length > 11) {
            bytes[10] = 0x20;
            bytes[11] = 0x03;
        }
        CMsDOP dop;
        dop.setData(View(bytes));
        EXPECT_EQ(dop.extension() != nullptr, r.extension) << r.length;
        if (dop.extension() != nullptr) {
            EXPECT_EQ(dop.extension()->bytes.size(), r.kept);
        }
        EXPECT_EQ(dop.dxaTab, r.length > 11 ? 800 : 0);
    }
}

TEST(Word97Dop, TypographyAndGridAreReadCountsHeldToTheirArrays)
{
    std::vector<uint8_t> bytes(500, 0);
    const auto put16 = [&](size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(8, 0x8000);     // fDntBlnSbDbWid
    put16(90, 0x3 << 3);  // iLevelOfKinsoku 3 beside other typography bits
    bytes[90] |= 0x01;
    put16(92, 2);  // two characters that may not end a line
    put16(96, u'(');
    put16(98, u'[');
    put16(94, 60);  // more than the 51 that may not start one
    for (size_t i = 0; i < 51; ++i) {
        put16(298 + 2 * i, static_cast<uint16_t>(u'a' + i % 26));
    }
    put16(400, 10);
    put16(402, 20);
    put16(404, 180);
    put16(406, 0xFFFF);
    CMsDOP dop;
    dop.setData(View(bytes));
    EXPECT_TRUE(dop.fDntBlnSbDbWid());
    EXPECT_EQ(dop.iLevelOfKinsoku, 3);
    EXPECT_EQ(dop.rgxchFPunct, u"([");
    EXPECT_EQ(dop.cchLeadingPunct, 51);
    EXPECT_EQ(dop.rgxchLPunct.size(), 51u);
    EXPECT_EQ(dop.rgxchLPunct[27], u'b');
    EXPECT_EQ(dop.xaGrid, 10);
    EXPECT_EQ(dop.yaGrid, 20);
    EXPECT_EQ(dop.dxaGrid, 180);
    EXPECT_EQ(dop.dyaGrid, -1);
    // A DOP cut inside the characters reads those it holds.
    CMsDOP cut;
    cut.setData(View(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 99)));
    EXPECT_EQ(cut.iLevelOfKinsoku, 3);
    EXPECT_EQ(cut.rgxchFPunct, u"(");
    EXPECT_EQ(cut.cchLeadingPunct, 0);
    EXPECT_TRUE(cut.rgxchLPunct.empty());
}

TEST(Word97Fib, AShortImageIsRefused)
{
    std::vector<uint8_t> bytes(CMsFIB::kSize, 0);
    bytes[10] = 0x00;
    bytes[11] = 0x03;  // fEncrypted, fWhichTblStm
    CMsFIB fib;
    EXPECT_FALSE(fib.setData(bytes.data(), CMsFIB::kSize - 1));
    EXPECT_FALSE(fib.fEncrypted());
    ASSERT_TRUE(fib.setData(bytes.data(), CMsFIB::kSize));
    EXPECT_TRUE(fib.fEncrypted());
    EXPECT_TRUE(fib.fWhichTblStm());
}

TEST(Word97Styles, BasedOnChainsEndAndApply)
{
    // Three styles: 1 based on 2, 2 on 1 (a loop), 3 on itself; 1 bold by its CHPX.
    const auto std10 = [](uint16_t istdBase, std::vector<uint8_t> chpx) {
        std::vector<uint8_t> b = {0,
                                  0,
                                  static_cast<uint8_t>((istdBase << 4) | 2),
                                  static_cast<uint8_t>(istdBase >> 4),
                                  1,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  1,
                                  0,
                                  'A',
                                  0,
                                  0,
                                  0};
        b.push_back(static_cast<uint8_t>(chpx.size()));
        b.push_back(0);
        b.insert(b.end(), chpx.begin(), chpx.end());
        return b;
    };
    StyleList styles;
    const std::vector<std::vector<uint8_t>> bytes = {std10(2, {0x35, 0x08, 1}), std10(1, {0x36, 0x08, 1}),
                                                     std10(3, {})};
    for (uint16_t i = 0; i < 3; ++i) {
        auto style = std::make_unique<CDocSTD>(static_cast<uint16_t>(i + 1));
        ASSERT_TRUE(style->setData(View(bytes[i]), 10));
        EXPECT_EQ(style->name, u"A");
        styles.push_back(std::move(style));
    }
    for (const auto& style : styles) {
        style->createStyle(styles);
    }
    EXPECT_EQ(styles[0]->chp->fBold, 1);
    EXPECT_EQ(styles[1]->chp->fItalic, 1);
    // A UPX longer than its STD refuses the style.
    std::vector<uint8_t> cut = std10(4095, {0x35, 0x08, 1});
    cut.resize(cut.size() - 1);
    CDocSTD refused(9);
    EXPECT_FALSE(refused.setData(View(cut), 10));
}

// An LVL in the file's order: the 28-byte header, the paragraph and character grpprls,
// the counted number text.
std::vector<uint8_t> LevelBytes(int32_t start, uint8_t nfc, std::vector<uint8_t> nums, uint8_t follow, size_t papx,
                                size_t chpx, const std::u16string& text, uint16_t count)
{
    std::vector<uint8_t> b(LVLF::kHeaderSize, 0);
    for (int i = 0; i < 4; ++i) {
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(start) >> (8 * i));
    }
    b[4] = nfc;
    std::copy(nums.begin(), nums.end(), b.begin() + 6);
    b[15] = follow;
    b[24] = static_cast<uint8_t>(chpx);
    b[25] = static_cast<uint8_t>(papx);
    b.insert(b.end(), papx + chpx, 0x11);
    b.push_back(static_cast<uint8_t>(count));
    b.push_back(static_cast<uint8_t>(count >> 8));
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

TEST(Word97Lists, ALevelReadsWhatItCountsAndNoFurther)
{
    const std::vector<uint8_t> b = LevelBytes(3, 2, {2}, 1, 8, 12, std::u16string(u"(\x00)", 3), 3);
    LVLF level;
    size_t at = 0;
    ASSERT_EQ(level.setData({b.data(), b.size()}, at, b.size()), 3);
    EXPECT_EQ(at, 28u + 8 + 12 + 2 + 6);
    EXPECT_EQ(level.iStartAt, 3);
    EXPECT_EQ(level.nfc, 2);
    EXPECT_EQ(level.ixchFollow, 1);
    EXPECT_EQ(level.placeholders, 1);
    EXPECT_EQ(level.grpprlPapx.size(), 8u);
    EXPECT_EQ(level.grpprlChpx.size(), 12u);
    EXPECT_EQ(level.numberText, std::u16string(u"(\x00)", 3));
    // A count past the end is read up to it; a header, grpprl or count past it is refused.
    const std::vector<uint8_t> counted = LevelBytes(1, 0, {1}, 0, 0, 0, std::u16string(u"\x00.", 2), 40);
    at = 0;
    EXPECT_EQ(level.setData({counted.data(), counted.size()}, at, counted.size()), 2);
    EXPECT_EQ(at, counted.size());
    for (const size_t end : {size_t{27}, size_t{28 + 8 + 11}, size_t{28 + 8 + 12 + 1}}) {
        at = 0;
        EXPECT_EQ(level.setData({b.data(), b.size()}, at, end), -1) << end;
    }
}

TEST(Word97Lists, NumberTypesAreTheEnginesNumberTypes)
{
    const struct {
        uint8_t nfc;
        int type;
    } rows[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3}, {4, 4},  {18, 7}, {23, 127}, {24, 5}, {25, 8},
                {41, 5}, {42, 5}, {43, 5}, {5, 0}, {22, 0}, {44, 0}, {45, 0},   {255, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(BFennikDoc::convertNumType(row.nfc), row.type) << int{row.nfc};
    }
}

TEST(Word97Lists, NumberTextsAreTheLevelsTextsWithTheirNumbers)
{
    // A list of three levels: upper roman, lower letter, decimal.
    LSTF list;
    list.flags = 0;
    list.levels.resize(9);
    list.levels[0].nfc = 1;
    list.levels[1].nfc = 4;
    list.levels[2].nfc = 0;
    const int32_t counters[9] = {4, 2, 7, 1, 1, 1, 1, 1, 1};
    const struct {
        const char* what;
        size_t level;
        std::u16string text;
        std::vector<uint8_t> nums;
        uint8_t nfc;
        uint8_t follow;
        std::u16string shown;
    } rows[] = {
        {"one placeholder and a dot", 0, std::u16string(u"\x00.", 2), {1}, 1, 0, u"IV.\t"},
        {"a parenthesis before, kept", 1, std::u16string(u"(\x01)", 3), {2}, 4, 1, u"(b) "},
        {"three levels joined", 2, std::u16string(u"\x00.\x01.\x02", 5), {1, 3, 5}, 0, 2, u"IV.b.7"},
        {"words around the number", 2, std::u16string(u"Step \x02 of", 9), {6}, 0, 1, u"Step 7 of "},
        {"a placeholder naming no level", 0, std::u16string(u"\x0C.", 2), {1}, 1, 0, u".\t"},
        {"a position past the text", 0, std::u16string(u"\x00.", 2), {1, 9}, 1, 0, u"IV.\t"},
        {"no number text", 0, u"", {}, 1, 0, u""},
        {"a symbol face's bullet", 0, u"\xF0B7", {}, 23, 0, u"\xB7\t"},
        {"a bullet of its own", 0, u"\x2022", {}, 23, 1, u"\x2022 "},
        {"a bullet without a character", 0, u"", {}, 23, 0, u""},
    };
    for (const auto& row : rows) {
        LSTF copy = list;
        LVLF& level = copy.levels[row.level];
        level.numberText = row.text;
        std::fill(std::begin(level.rgbxchNums), std::end(level.rgbxchNums), 0);
        std::copy(row.nums.begin(), row.nums.end(), level.rgbxchNums);
        level.nfc = row.nfc;
        level.ixchFollow = row.follow;
        EXPECT_EQ(BFennikDoc::numberText(copy, row.level, counters), row.shown) << row.what;
    }
    // A level the list does not have shows nothing.
    LSTF simple;
    simple.levels.resize(1);
    EXPECT_EQ(BFennikDoc::numberText(simple, 1, counters), u"");
}

}  // namespace

namespace {

// The row's properties after `grpprl` on a row end (fTtp set first).
TAP RowAfter(const std::vector<uint8_t>& grpprl)
{
    std::vector<uint8_t> bytes = {0x17, 0x24, 1};  // sprmPFTtp 1
    bytes.insert(bytes.end(), grpprl.begin(), grpprl.end());
    const PAP pap = ApplyPap(PAP(), bytes);
    return pap.tap != nullptr ? *pap.tap : TAP();
}

// sprmTDefTable with `cells` cells of 1000 twips from -108 and a TC80 for each, the first
// with `firstFlags`.
std::vector<uint8_t> DefTable(int cells, uint16_t firstFlags = 0)
{
    std::vector<uint8_t> op = {static_cast<uint8_t>(cells)};
    for (int i = 0; i <= cells; ++i) {
        const int16_t edge = static_cast<int16_t>(-108 + 1000 * i);
        op.push_back(static_cast<uint8_t>(edge & 0xFF));
        op.push_back(static_cast<uint8_t>((edge >> 8) & 0xFF));
    }
    for (int i = 0; i < cells; ++i) {
        std::vector<uint8_t> tc(20, 0);
        tc[0] = i == 0 ? static_cast<uint8_t>(firstFlags & 0xFF) : 0;
        tc[1] = i == 0 ? static_cast<uint8_t>(firstFlags >> 8) : 0;
        tc[4] = 8;  // a top border of one point, single
        tc[5] = 1;
        op.insert(op.end(), tc.begin(), tc.end());
    }
    const uint16_t count = static_cast<uint16_t>(op.size() + 1);
    std::vector<uint8_t> sprm = {0x08, 0xD6, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    sprm.insert(sprm.end(), op.begin(), op.end());
    return sprm;
}

}  // namespace

TEST(Word97Tap, TheDefinitionGivesEdgesAndCells)
{
    const TAP tap = RowAfter(DefTable(3, 0x60));  // the first cell starts a vertical merge
    EXPECT_EQ(tap.itcMac, 3);
    EXPECT_EQ(tap.rgdxaCenter[0], -108);
    EXPECT_EQ(tap.rgdxaCenter[3], 2892);
    EXPECT_EQ(tap.rgtc[0].fVertMerge, 1);
    EXPECT_EQ(tap.rgtc[0].fVertRestart, 1);
    EXPECT_EQ(tap.rgtc[1].fVertMerge, 0);
    EXPECT_EQ(tap.rgtc[2].brcTop.brcType, 1);
    EXPECT_EQ(tap.rgtc[2].brcTop.dptLineWidth, 8);
    EXPECT_FALSE(tap.rgtc[2].brcLeft.present);
}

TEST(Word97Tap, CellCountsAndRangesAreHeldToTheRow)
{
    // 255 cells declared, the bytes of two: 63 cells, the edges the bytes lack 0.
    std::vector<uint8_t> hostile = {0x08, 0xD6, 8, 0, 255, 0x10, 0, 0x20, 0, 0x30, 0};
    const TAP many = RowAfter(hostile);
    EXPECT_EQ(many.itcMac, TAP::kCells);
    EXPECT_EQ(many.rgdxaCenter[2], 0x30);
    EXPECT_EQ(many.rgdxaCenter[TAP::kCells], 0);
    // Ranges past the cells: sprmTVertAlign of cells 60 to 255, sprmTVertMerge of cell 200.
    const TAP ranged = RowAfter({0x2C, 0xD6, 3, 60, 255, 1, 0x2B, 0xD6, 2, 200, 3});
    EXPECT_EQ(ranged.rgtc[59].vertAlign, 0);
    EXPECT_EQ(ranged.rgtc[62].vertAlign, 1);
}

TEST(Word97Tap, PaddingTakesItsCellRangeFromTwoBytes)
{
    // sprmTCellPadding: cells 1 to before 3, left and right (bits 1 and 3), 90 twips; then
    // the table's default, top (bit 0) 40 twips.
    auto padding = [](uint8_t first, uint8_t lim, uint8_t sides, int16_t width, bool table) {
        return std::vector<uint8_t>{static_cast<uint8_t>(0x32 + (table ? 2 : 0)),
                                    0xD6,
                                    6,
                                    first,
                                    lim,
                                    sides,
                                    3,
                                    static_cast<uint8_t>(width & 0xFF),
                                    static_cast<uint8_t>(width >> 8)};
    };
    std::vector<uint8_t> grpprl = DefTable(4);
    for (const auto& sprm : {padding(1, 3, 0x0A, 90, false), padding(0, 1, 0x01, 40, true)}) {
        grpprl.insert(grpprl.end(), sprm.begin(), sprm.end());
    }
    grpprl.insert(grpprl.end(), {0x02, 0x96, 108, 0});  // sprmTDxaGapHalf 108
    const TAP tap = RowAfter(grpprl);
    EXPECT_EQ(tap.padding(0, TAP::kLeft), 108) << "the gap where no padding is given";
    EXPECT_EQ(tap.padding(1, TAP::kLeft), 90);
    EXPECT_EQ(tap.padding(2, TAP::kRight), 90);
    EXPECT_EQ(tap.padding(3, TAP::kRight), 108);
    EXPECT_EQ(tap.padding(3, TAP::kTop), 40);
    EXPECT_EQ(tap.padding(1, TAP::kBottom), 0);
}

TEST(Word97Tap, ColumnChangesNeedARowEnd)
{
    // sprmTDxaCol: cells 0 to before 2 become 500 wide; on a paragraph that ends no row the
    // edges stay.
    std::vector<uint8_t> grpprl = DefTable(3);
    grpprl.insert(grpprl.end(), {0x23, 0x76, 0, 2, 0xF4, 0x01});
    EXPECT_EQ(RowAfter(grpprl).rgdxaCenter[2], -108 + 1000);
    const PAP plain = ApplyPap(PAP(), grpprl);
    ASSERT_NE(plain.tap, nullptr);
    EXPECT_EQ(plain.tap->rgdxaCenter[2], -108 + 2000);
}

TEST(Word97Tap, ShadingBordersAndPlace)
{
    std::vector<uint8_t> grpprl = DefTable(2);
    // sprmTDefTableShd: two SHDs, the second red; sprmTTableBorders80: the top single.
    const std::vector<uint8_t> shd = {0x12, 0xD6, 20, 0, 0,    0,    0xFF, 0, 0, 0, 0xFF, 0,
                                      0,    0,    0,  0, 0xFF, 0xFF, 0,    0, 0, 0, 0};
    grpprl.insert(grpprl.end(), shd.begin(), shd.end());
    std::vector<uint8_t> borders = {0x05, 0xD6, 24, 4, 1, 6, 0};
    borders.resize(borders.size() + 20, 0);
    grpprl.insert(grpprl.end(), borders.begin(), borders.end());
    grpprl.insert(grpprl.end(), {0x0D, 0x36, 0x60});  // sprmTPc: page vertically, column across
    const TAP tap = RowAfter(grpprl);
    EXPECT_EQ(tap.rgshd[1].cvBack, 0xFFu);
    EXPECT_TRUE(tap.newShading);
    EXPECT_EQ(tap.rgbrcTable[TAP::kTableTop].brcType, 1);
    EXPECT_EQ(tap.rgbrcTable[TAP::kTableTop].cv, w97::IcoColour(6));
    EXPECT_EQ(tap.pcVert, 2);
    EXPECT_EQ(tap.pcHorz, 1);
}

TEST(Word97Tables, InnerEdgesTakeTheStrongerBorder)
{
    BRC single;
    single.brcType = 1;
    single.dptLineWidth = 8;
    single.present = true;
    BRC doubled = single;
    doubled.brcType = 3;
    EXPECT_EQ(BFennikDoc::getRealCellAttr(&single, &doubled), &doubled);
    EXPECT_EQ(BFennikDoc::getRealCellAttr(&doubled, &single), &doubled);
    EXPECT_EQ(BFennikDoc::getRealCellAttr(nullptr, &single), &single);
    BRC coloured = single;
    coloured.cv = 0xFF;
    EXPECT_EQ(BFennikDoc::getRealCellAttr(&coloured, &single), &coloured) << "of two alike the coloured one";
}

TEST(Word97Drawings, AnAnchorReadsItsShapeAndPlaceAndNamesNoOtherShape)
{
    // spid 1026, the rectangle (100, 200, 1100, 700), bx column (2), by paragraph (2), wr 3,
    // below the text, anchor locked.
    std::vector<uint8_t> bytes = {0x02, 0x04, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0x4C, 0x04, 0, 0, 0xBC, 0x02, 0, 0};
    const uint16_t bits = 2 << 1 | 2 << 3 | 3 << 5 | 1 << 14 | 1 << 15;
    bytes.push_back(bits & 0xFF);
    bytes.push_back(bits >> 8);
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    CFSPA anchor;
    anchor.setData(View(bytes), 0);
    EXPECT_EQ(anchor.spid, 1026);
    EXPECT_EQ(anchor.xaRight, 1100);
    EXPECT_EQ(anchor.yaBottom, 700);
    EXPECT_EQ(anchor.bx, 2);
    EXPECT_EQ(anchor.by, 2);
    EXPECT_EQ(anchor.wr, 3);
    EXPECT_EQ(anchor.fBelowText, 1);
    EXPECT_EQ(anchor.fAnchorLock, 1);
    EXPECT_FALSE(anchor.impossible());
}

TEST(Word97Pap, OldNumberingRecordsAreKept)
{
    // sprmPAnld80: upper roman, one character before and after, centred with a hang, from 3;
    // sprmPNumRM: a numbering revision by author 2.
    std::vector<uint8_t> anld(ANLD::kSize, 0);
    anld[0] = 1;
    anld[1] = 1;
    anld[2] = 1;
    anld[3] = 1 | 1 << 3;
    anld[10] = 3;
    anld[24] = '(';
    std::vector<uint8_t> numrm(NUMRM::kSize, 0);
    numrm[0] = 1;
    numrm[2] = 2;
    numrm[17] = 4;
    std::vector<uint8_t> grpprl = {0x3E, 0xC6, static_cast<uint8_t>(anld.size())};
    grpprl.insert(grpprl.end(), anld.begin(), anld.end());
    grpprl.insert(grpprl.end(), {0x45, 0xC6, static_cast<uint8_t>(numrm.size())});
    grpprl.insert(grpprl.end(), numrm.begin(), numrm.end());
    const PAP pap = ApplyPap(PAP(), grpprl);
    ASSERT_TRUE(pap.anld.present);
    EXPECT_EQ(pap.anld.nfc, 1);
    EXPECT_EQ(pap.anld.jc, 1);
    EXPECT_EQ(pap.anld.fHang, 1);
    EXPECT_EQ(pap.anld.iStartAt, 3);
    EXPECT_EQ(pap.anld.rgxch[0], u'(');
    ASSERT_TRUE(pap.numrm.present);
    EXPECT_EQ(pap.numrm.ibstNumRM, 2);
    EXPECT_EQ(pap.numrm.rgnfc[0], 4);
}

TEST(Word97Tables, BlackTextTurnsWhiteOnADarkCell)
{
    const struct {
        uint16_t ipat;
        uint32_t fore, back;
        bool dark;
    } rows[] = {
        {12, 0xFF000000u, 0xFF000000u, true},   // 80 % black
        {11, 0xFF000000u, 0xFF000000u, false},  // 75 %
        {0, 0xFF000000u, 0x202020u, true},      // clear, a dark back colour
        {0, 0xFF000000u, 0xFFFF00u, false},     // clear, yellow
        {14, 0xFF000000u, 0xFF000000u, false},  // a hatch
        {1, 0x000080u, 0xFF000000u, true},      // solid dark red
    };
    for (const auto& row : rows) {
        SHD shd;
        shd.ipat = row.ipat;
        shd.cvFore = row.fore;
        shd.cvBack = row.back;
        shd.present = true;
        EXPECT_EQ(BFennikDoc::isChangeCellTextColor(shd), row.dark) << row.ipat << " " << row.back;
    }
    EXPECT_FALSE(BFennikDoc::isChangeCellTextColor(SHD()));
}
