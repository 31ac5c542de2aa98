// The Word 97 property records the reader fills from sprms: CHP (a run's character
// properties), PAP (a paragraph's) and SEP (a section's). Each applier takes one sprm of its
// group with its operand, already bounded to the grpprl by the walk (word97_bytes.h); a
// sprm of another group is not its own and changes nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "word97/word97_bytes.h"
#include "word97/word97_numbering.h"

class CSTSHI;
class TAP;

// Shading (SHD): fore and back colours (0xFF000000: automatic) and the pattern.
struct SHD {
    uint32_t cvFore = 0xFF000000u, cvBack = 0xFFFFFFu;
    uint16_t ipat = 0;
    bool present = false;
    void setData(const W97Bytes& bytes, size_t offset);     // the 2-byte SHD80
    void setNewData(const W97Bytes& bytes, size_t offset);  // the 10-byte SHD
};

class CHP {
public:
    CHP() = default;
    explicit CHP(const CSTSHI* header) { initData(header); }
    // The defaults; the three fonts from the style-sheet header when one is given, else -1.
    void initData(const CSTSHI* header);
    // Every property of `from`; fonts only where `from` has one (not -1).
    void setData(const CHP& from);
    // A character style's formatting onto a run: as setData, the run's own special marks
    // (special character, object, picture, symbol, field vanish) and highlight kept.
    void setApplyData(const CHP& from);
    // One sprm; false when it is not a character sprm.
    bool uncompressCHPXOpCode(uint16_t opcode, const W97Bytes& operand);

    uint16_t fBold = 0, fItalic = 0, fRMarkDel = 0, fOutline = 0, fFldVanish = 0, fSmallCaps = 0, fCaps = 0,
             fVanish = 0, fRMark = 0, fSpec = 0, fStrike = 0, fObj = 0, fShadow = 0, fData = 0, fOle2 = 0, fEmboss = 0,
             fImprint = 0, fDStrike = 0, fBoldBi = 0, fItalicBi = 0, fBiDi = 0;
    int16_t ftcAscii = -1, ftcFE = -1, ftcOther = -1, ftcBi = -1;
    int16_t ftcSym = 0;
    uint16_t xchSym = 0;
    bool symbol = false;
    uint16_t hps = 20, hpsBi = 20;
    int16_t hpsPos = 0, dxaSpace = 0;
    uint16_t hpsKern = 0, wCharScale = 100;
    uint8_t iss = 0, kul = 0, ico = 0;
    int32_t cv = -1;  // 0x00BBGGRR, -1 automatic
    uint32_t highlight = 0;
    bool highlighted = false;
    uint16_t lid = 0x400, rgLid0 = 0, rgLid1 = 0;
    uint8_t idctHint = 0, chse = 0, sfxtText = 0;
    uint16_t istd = 10;
    uint32_t fcPic = 0, fcObj = 0;
    // Revision marks: the author (an index into the authors' table) and time (a DTTM) of an
    // insertion and of a deletion, the reason, the first byte of a property revision, and
    // a field result's display revision with its 16 characters.
    uint16_t ibstRMark = 0, ibstRMarkDel = 0, idslRMReason = 0;
    uint32_t dttmRMark = 0, dttmRMarkDel = 0;
    uint8_t propRMark = 0;
    uint8_t fDispFldRMark = 0;
    uint16_t ibstDispFldRMark = 0;
    uint32_t dttmDispFldRMark = 0;
    char16_t xstDispFldRMark[16] = {};
    // The run's shading, when a shading sprm was seen.
    bool hasShading = false;
    SHD shd;

private:
    // sprmCDispFldRMark's operand: its count byte, then the flag, author, time and the
    // characters; any other count changes nothing.
    void setDisplayFieldRevision(const W97Bytes& op);
};

// A border side (BRC): width in eighths of a point, line type (0 none), colour 0x00BBGGRR,
// the space between the text and the line in points.
struct BRC {
    uint8_t dptLineWidth = 0, brcType = 0;
    uint32_t cv = 0;
    uint8_t dptSpace = 0, fShadow = 0, fFrame = 0;
    bool present = false;
    // The 4-byte BRC80 and the 8-byte BRC; a width or type byte of 255 reads as 0.
    void setData(const W97Bytes& bytes, size_t offset);
    void setNewData(const W97Bytes& bytes, size_t offset);

private:
    // Bits 0-4 the space, 5 the shadow, 6 the frame: the BRC80's last byte, the BRC's seventh.
    void setSpaceAndShadow(uint8_t bits);
};

struct TabStop {
    int16_t position;
    uint8_t tbd;  // bits 0-2 alignment, 3-5 leader
};

class PAP {
public:
    PAP() = default;
    void initData();
    void setData(const PAP& from) { *this = from; }
    // One sprm; false when it is not a paragraph sprm.
    bool uncompressPAPXOpCode(uint16_t opcode, const W97Bytes& operand);
    // Deletions then additions of sprmPChgTabsPapx / sprmPChgTabs.
    void changeTabs(const W97Bytes& operand, bool withTolerances);
    // sprmPIstdPermute's mapping of a range of styles onto others.
    void permuteStyle(const W97Bytes& operand);

    uint16_t istd = 0;
    uint8_t jc = 0;
    int32_t dxaLeft = 0, dxaRight = 0, dxaLeft1 = 0;
    int32_t dyaBefore = 0, dyaAfter = 0;
    int16_t dyaLine = 240;
    int16_t fMultLinespace = 1;
    uint8_t fKeep = 0, fKeepFollow = 0, fPageBreakBefore = 0, fInTable = 0, fWidowControl = 1, fBiDi = 0;
    uint8_t fNoAutoHyph = 0;
    // Indents in hundredths of a character, beside the twips ones.
    int32_t dxcLeft = 0, dxcRight = 0, dxcLeft1 = 0;
    // East Asian line breaking: the kinsoku rules, punctuation past the margin, automatic
    // spacing between East Asian and Latin text and digits (all on by default), and
    // punctuation compressed at a line's start.
    uint8_t fKinsoku = 1, fOverflowPunct = 1, fAutoSpaceDE = 1, fAutoSpaceDN = 1, fTopLinePunct = 0;
    // Word 6's border line style and shadow codes for the whole paragraph.
    uint8_t brcl = 0, brcp = 0;
    // The mark of a table row's end, of an inner table's row end and of an inner table's
    // cell; the table depth (`itap`, 1 for a table's own paragraphs when the file names
    // none).
    uint8_t fTtp = 0, fInnerTtp = 0, fInnerTableCell = 0;
    int32_t itap = 0;
    bool itapGiven = false;
    // The depth of the table the paragraph stands in: 0 outside tables.
    int32_t depth() const { return fInTable == 0 ? 0 : itapGiven ? std::max<int32_t>(itap, 1) : 1; }
    // Whether the paragraph ends a row of a table of `tableDepth`.
    bool endsRow(int32_t tableDepth) const { return tableDepth <= 1 ? fTtp != 0 : fInnerTtp != 0; }
    // The row's properties, made by the first table sprm (null without one); shared by
    // copies until one of them changes.
    std::shared_ptr<TAP> tap;
    uint8_t ilvl = 0, outLvl = 9;
    int16_t ilfo = 0;
    // Automatic spacing before and after; the section's document grid applies.
    uint8_t fDyaBeforeAuto = 0, fDyaAfterAuto = 0, fUsePgsuSettings = 1;
    // Words of every script wrap whole; the characters' vertical alignment on the line (0
    // top, 1 centre, 2 baseline, 3 bottom, 4 automatic).
    uint8_t fWordWrap = 1;
    uint16_t wAlignFont = 4;
    std::vector<TabStop> tabs;  // sorted by position, at most 64
    BRC brcTop, brcLeft, brcBottom, brcRight;
    // The line between paragraphs of the same borders, and the bar beside the paragraph.
    BRC brcBetween, brcBar;
    SHD shd;
    // Word 6's autonumbering of the paragraph and its number's revision mark.
    ANLD anld;
    NUMRM numrm;
};

class SEP {
public:
    static constexpr int kColumns = 89;

    SEP() = default;
    void initData();
    void setData(const SEP& from) { *this = from; }
    // One sprm; false when it is not a section sprm.
    bool uncompressSEPXOpCode(uint16_t opcode, const W97Bytes& operand);
    // A whole SEPX grpprl.
    void updateSEP(const W97Bytes& grpprl);

    uint8_t bkc = 2, fTitlePage = 0, fAutoPgn = 0, nfcPgn = 0, fUnlocked = 0, cnsPgn = 0, fPgnRestart = 0, fEndNote = 1,
            lnc = 0, grpfIhdt = 0, fEvenlySpaced = 1, fBiDi = 0, fFacingCol = 0, fRTLGutter = 0, fLBetween = 0, vjc = 0,
            dmOrientPage = 1;
    uint16_t iHeadingPgn = 0, dxaPgn = 720, dyaPgn = 720, dmBinFirst = 0, dmBinOther = 0, dmPaperReq = 0;
    uint16_t ccolM1 = 0;
    int32_t dxaColumns = 720;
    int32_t rgdxaColumnWidth[kColumns] = {};
    int32_t rgdxaColumnSpacing[kColumns] = {};
    int32_t dxaLnn = 0, dyaHdrTop = 720, dyaHdrBottom = 720, lnnMin = 0, pgnStart = 1;
    int32_t xaPage = 12240, yaPage = 15840;
    int32_t dxaLeft = 1800, dxaRight = 1800, dyaTop = 1440, dyaBottom = 1440, dzaGutter = 0;
    uint16_t pgbProp = 0, clm = 0, wTextFlow = 0;
    int32_t dxtCharSpace = 0, dyaLinePitch = 0;
};
