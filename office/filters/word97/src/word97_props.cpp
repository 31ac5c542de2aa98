#include "word97/word97_props.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "word97/word97_styles.h"
#include "word97/word97_sprms.h"
#include "word97/word97_table.h"

using w97::IcoColour;
using w97::SprmGroup;
using w97::Toggle;

namespace {

// Twips: 22 inches, the widest page.
constexpr int64_t kWidestIndent = 31680;

}  // namespace

void CHP::initData(const CSTSHI* header)
{
    *this = CHP();
    if (header != nullptr) {
        ftcAscii = header->ftcAsci;
        ftcFE = header->ftcFE;
        ftcOther = header->ftcOther;
    }
}

void CHP::setData(const CHP& from)
{
    const int16_t fonts[4] = {ftcAscii, ftcFE, ftcOther, ftcBi};
    *this = from;
    ftcAscii = from.ftcAscii != -1 ? from.ftcAscii : fonts[0];
    ftcFE = from.ftcFE != -1 ? from.ftcFE : fonts[1];
    ftcOther = from.ftcOther != -1 ? from.ftcOther : fonts[2];
    ftcBi = from.ftcBi != -1 ? from.ftcBi : fonts[3];
}

void CHP::setApplyData(const CHP& from)
{
    const CHP own = *this;
    setData(from);
    fRMarkDel = own.fRMarkDel;
    fFldVanish = own.fFldVanish;
    fSpec = own.fSpec;
    fObj = own.fObj;
    fData = own.fData;
    fOle2 = own.fOle2;
    fcPic = own.fcPic;
    ftcSym = own.ftcSym;
    xchSym = own.xchSym;
    symbol = own.symbol;
    highlight = own.highlight;
    highlighted = own.highlighted;
    // A run's revisions are its own, never its style's.
    ibstRMark = own.ibstRMark;
    dttmRMark = own.dttmRMark;
    ibstRMarkDel = own.ibstRMarkDel;
    dttmRMarkDel = own.dttmRMarkDel;
    idslRMReason = own.idslRMReason;
    propRMark = own.propRMark;
    fDispFldRMark = own.fDispFldRMark;
    ibstDispFldRMark = own.ibstDispFldRMark;
    dttmDispFldRMark = own.dttmDispFldRMark;
    std::copy(std::begin(own.xstDispFldRMark), std::end(own.xstDispFldRMark), std::begin(xstDispFldRMark));
    istd = from.istd;
}

void CHP::setDisplayFieldRevision(const W97Bytes& op)
{
    constexpr uint8_t kCount = 39;
    if (op.u8(0) != kCount) {
        return;
    }
    fDispFldRMark = op.u8(1);
    ibstDispFldRMark = op.u16(2);
    dttmDispFldRMark = op.u32(4);
    for (size_t i = 0; i < std::size(xstDispFldRMark); ++i) {
        xstDispFldRMark[i] = static_cast<char16_t>(op.u16(8 + 2 * i));
    }
}

bool CHP::uncompressCHPXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (SprmGroup(opcode) != 2) {
        return false;
    }
    const uint8_t byte = op.u8(0);
    switch (opcode) {
        case w97::sprmCFRMarkDel: fRMarkDel = Toggle(fRMarkDel, byte); break;
        case w97::sprmCFRMark: fRMark = Toggle(fRMark, byte); break;
        case w97::sprmCIbstRMark: ibstRMark = op.u16(0); break;
        case w97::sprmCDttmRMark: dttmRMark = op.u32(0); break;
        case w97::sprmCIbstRMarkDel: ibstRMarkDel = op.u16(0); break;
        case w97::sprmCDttmRMarkDel: dttmRMarkDel = op.u32(0); break;
        case w97::sprmCIdslRMark:
        case w97::sprmCIdslRMarkDel: idslRMReason = op.u16(0); break;
        // The operand's own first byte, after its count.
        case w97::sprmCPropRMark: propRMark = op.u8(1); break;
        case w97::sprmCDispFldRMark: setDisplayFieldRevision(op); break;
        case w97::sprmCFFldVanish:
            fFldVanish = byte == 0x80 ? fRMark : byte == 0x81 ? (fRMark == 0 ? 1 : 0) : Toggle(fFldVanish, byte);
            break;
        case w97::sprmCPicLocation: fcPic = op.u32(0); break;
        case w97::sprmCFData: fData = byte; break;
        case w97::sprmCSymbol:
            ftcSym = op.s16(0);
            xchSym = op.u16(2);
            fSpec = 1;
            symbol = true;
            break;
        case w97::sprmCFOle2: fOle2 = byte; break;
        case w97::sprmCHighlight:
            highlight = IcoColour(byte);
            highlighted = byte != 0;
            break;
        case w97::sprmCObjLocation: fcObj = op.u32(0); break;
        case w97::sprmCIstd: istd = op.u16(0); break;
        case w97::sprmCFBold: fBold = Toggle(fBold, byte); break;
        case w97::sprmCFItalic: fItalic = Toggle(fItalic, byte); break;
        case w97::sprmCFStrike: fStrike = Toggle(fStrike, byte); break;
        case w97::sprmCFOutline: fOutline = Toggle(fOutline, byte); break;
        case w97::sprmCFShadow: fShadow = Toggle(fShadow, byte); break;
        case w97::sprmCFSmallCaps: fSmallCaps = Toggle(fSmallCaps, byte); break;
        case w97::sprmCFCaps: fCaps = Toggle(fCaps, byte); break;
        case w97::sprmCFVanish: fVanish = Toggle(fVanish, byte); break;
        case w97::sprmCFDStrike: fDStrike = Toggle(fDStrike, byte); break;
        case w97::sprmCKul: kul = byte; break;
        case w97::sprmCHpsPos:
        case w97::sprmCHpsPosAdj: hpsPos = static_cast<int8_t>(byte); break;
        case w97::sprmCDxaSpace: dxaSpace = op.s16(0); break;
        case w97::sprmCLid: lid = byte; break;
        case w97::sprmCIco:
            ico = byte & 31;
            cv = static_cast<int32_t>(IcoColour(ico));
            break;
        case w97::sprmCHps: hps = op.u16(0); break;
        case w97::sprmCHpsInc: hps = byte != 0 ? byte : 20; break;
        case w97::sprmCHpsNew50:
            if (op.s16(1) > 0) {
                hps = op.u16(1);
            }
            break;
        case w97::sprmCIss: iss = byte; break;
        case w97::sprmCHpsInc1:
            hps = static_cast<uint16_t>(std::clamp(static_cast<int32_t>(hps) + op.s16(0), 8, 32766));
            break;
        case w97::sprmCHpsKern: hpsKern = op.u16(0); break;
        case w97::sprmCRgFtc0: ftcAscii = op.s16(0); break;
        case w97::sprmCRgFtc1: ftcFE = op.s16(0); break;
        case w97::sprmCRgFtc2: ftcOther = op.s16(0); break;
        case w97::sprmCCharScale: wCharScale = op.u16(0); break;
        case w97::sprmCFImprint: fImprint = byte; break;
        case w97::sprmCFSpec: fSpec = byte; break;
        case w97::sprmCFObj: fObj = byte; break;
        case w97::sprmCFEmboss: fEmboss = byte; break;
        case w97::sprmCSfxText: sfxtText = byte; break;
        case w97::sprmCFBiDi: fBiDi = byte; break;
        case w97::sprmCFBoldBi: fBoldBi = byte; break;
        case w97::sprmCFItalicBi: fItalicBi = byte; break;
        case w97::sprmCFtcBi: ftcBi = byte; break;
        case w97::sprmCHpsBi: hpsBi = op.u16(0); break;
        case w97::sprmCRgLid0: rgLid0 = op.u16(0); break;
        case w97::sprmCRgLid1: rgLid1 = op.u16(0); break;
        case w97::sprmCIdctHint: idctHint = byte; break;
        case w97::sprmCChse: chse = byte; break;
        case w97::sprmCCv:
            cv = static_cast<int32_t>(op.u32(0) & 0xFFFFFF);
            cv = (op.u32(0) & 0xFF000000u) != 0 ? -1 : cv;
            ico = 0;
            break;
        case w97::sprmCShd80:
            hasShading = true;
            shd.setData(op, 0);
            break;
        case w97::sprmCShd:
            if (op.holds(1, 10)) {
                hasShading = true;
                shd.setNewData(op, 1);
            }
            break;
        default: break;
    }
    return true;
}

void BRC::setData(const W97Bytes& b, size_t offset)
{
    dptLineWidth = b.u8(offset) == 255 ? 0 : b.u8(offset);
    brcType = b.u8(offset + 1) == 255 ? 0 : b.u8(offset + 1);
    cv = IcoColour(b.u8(offset + 2));
    setSpaceAndShadow(b.u8(offset + 3));
    present = true;
}

void BRC::setNewData(const W97Bytes& b, size_t offset)
{
    cv = b.u32(offset) & 0xFFFFFF;
    dptLineWidth = b.u8(offset + 4) == 255 ? 0 : b.u8(offset + 4);
    brcType = b.u8(offset + 5) == 255 ? 0 : b.u8(offset + 5);
    setSpaceAndShadow(b.u8(offset + 6));
    present = true;
}

void BRC::setSpaceAndShadow(uint8_t bits)
{
    dptSpace = bits & 0x1F;
    fShadow = (bits >> 5) & 1;
    fFrame = (bits >> 6) & 1;
}

void SHD::setData(const W97Bytes& b, size_t offset)
{
    const uint16_t word = b.u16(offset);
    const int fore = word & 0x1F;
    const int back = (word >> 5) & 0x1F;
    cvFore = fore == 0 ? 0xFF000000u : IcoColour(fore);
    cvBack = back == 0 ? 0xFF000000u : IcoColour(back);
    ipat = static_cast<uint16_t>(word >> 10);
    present = true;
}

void SHD::setNewData(const W97Bytes& b, size_t offset)
{
    cvFore = b.u32(offset);
    cvBack = b.u32(offset + 4);
    ipat = b.u16(offset + 8);
    present = true;
}

void PAP::initData() { *this = PAP(); }

void PAP::changeTabs(const W97Bytes& op, bool withTolerances)
{
    // The operand after its count byte: deletions (with their tolerances in sprmPChgTabs),
    // then the additions with one TBD each.
    size_t at = 1;
    const int deletions = std::min<int>(op.u8(at++), 64);
    for (int i = 0; i < deletions && op.holds(at, 2); ++i, at += 2) {
        const int16_t position = op.s16(at);
        tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](const TabStop& t) { return t.position == position; }),
                   tabs.end());
    }
    if (withTolerances) {
        at += 2 * static_cast<size_t>(deletions);
    }
    const int additions = std::min<int>(op.u8(at++), 64);
    if (!op.holds(at, 3 * static_cast<size_t>(additions))) {
        return;
    }
    for (int i = 0; i < additions; ++i) {
        const TabStop stop{op.s16(at + 2 * i), op.u8(at + 2 * static_cast<size_t>(additions) + i)};
        auto place = std::lower_bound(tabs.begin(), tabs.end(), stop.position,
                                      [](const TabStop& t, int16_t p) { return t.position < p; });
        if ((place == tabs.end() || place->position != stop.position) && tabs.size() < 64) {
            tabs.insert(place, stop);
        }
    }
}

void PAP::permuteStyle(const W97Bytes& op)
{
    // After the count byte: two flag bytes, the range's first and last style, then one new
    // style for each style of the range. A style outside it, or whose entry the operand
    // does not hold, stays.
    const uint16_t first = op.u16(3);
    const uint16_t last = op.u16(5);
    if (istd < first || istd > last) {
        return;
    }
    const size_t entry = 7 + 2 * static_cast<size_t>(istd - first);
    if (op.holds(entry, 2)) {
        istd = op.u16(entry);
    }
}

bool PAP::uncompressPAPXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (SprmGroup(opcode) == 5) {
        // A copy of the row's properties of its own once it changes them.
        if (tap == nullptr || tap.use_count() > 1) {
            tap = std::make_shared<TAP>(tap != nullptr ? *tap : TAP());
        }
        tap->uncompressTAPXOpCode(opcode, op, fTtp != 0 || fInnerTtp != 0);
        return true;
    }
    if (SprmGroup(opcode) != 1) {
        return false;
    }
    const uint8_t byte = op.u8(0);
    switch (opcode) {
        case w97::sprmPIstd: istd = op.u16(0); break;
        case w97::sprmPIstdPermute: permuteStyle(op); break;
        case w97::sprmPIncLvl: istd = byte; break;
        case w97::sprmPJc80:
        case w97::sprmPJc: jc = byte; break;
        case w97::sprmPFKeep: fKeep = byte; break;
        case w97::sprmPFKeepFollow: fKeepFollow = byte; break;
        case w97::sprmPFPageBreakBefore: fPageBreakBefore = byte; break;
        case w97::sprmPBrcl: brcl = byte; break;
        case w97::sprmPBrcp: brcp = byte; break;
        case w97::sprmPFNoAutoHyph: fNoAutoHyph = byte; break;
        case w97::sprmPFKinsoku: fKinsoku = byte; break;
        case w97::sprmPFOverflowPunct: fOverflowPunct = byte; break;
        case w97::sprmPFTopLinePunct: fTopLinePunct = byte; break;
        case w97::sprmPFAutoSpaceDE: fAutoSpaceDE = byte; break;
        case w97::sprmPFAutoSpaceDN: fAutoSpaceDN = byte; break;
        case w97::sprmPDxcRight: dxcRight = op.s16(0); break;
        case w97::sprmPDxcLeft: dxcLeft = op.s16(0); break;
        case w97::sprmPDxcLeft1: dxcLeft1 = op.s16(0); break;
        case w97::sprmPIlvl: ilvl = byte; break;
        case w97::sprmPIlfo: {
            // A list taken away takes its indents with it.
            const int16_t was = ilfo;
            ilfo = op.s16(0);
            if (was >= 1 && ilfo == 0) {
                dxaLeft = dxaLeft1 = dxcLeft = dxcLeft1 = 0;
            }
            break;
        }
        case w97::sprmPChgTabsPapx: changeTabs(op, false); break;
        case w97::sprmPChgTabs: changeTabs(op, true); break;
        // The Word 97 indents and their later twins carry the same value.
        case w97::sprmPDxaRight80:
        case w97::sprmPDxaRight: dxaRight = op.s16(0); break;
        case w97::sprmPDxaLeft80:
        case w97::sprmPDxaLeft: dxaLeft = op.s16(0); break;
        case w97::sprmPDxaLeft180:
        case w97::sprmPDxaLeft1: dxaLeft1 = op.s16(0); break;
        // Nested steps along a style chain add up: the sum is held to the widest page.
        case w97::sprmPNest80:
            dxaLeft = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dxaLeft} + op.s16(0), 0, kWidestIndent));
            break;
        case w97::sprmPDyaLine:
            dyaLine = op.s16(0);
            fMultLinespace = op.s16(2);
            break;
        case w97::sprmPDyaBefore: dyaBefore = op.u16(0); break;
        case w97::sprmPDyaAfter: dyaAfter = op.u16(0); break;
        case w97::sprmPFInTable: fInTable = byte; break;
        case w97::sprmPBrcTop10:
        case w97::sprmPBrcTop80: brcTop.setData(op, 0); break;
        case w97::sprmPBrcLeft10:
        case w97::sprmPBrcLeft80: brcLeft.setData(op, 0); break;
        case w97::sprmPBrcBottom10:
        case w97::sprmPBrcBottom80: brcBottom.setData(op, 0); break;
        case w97::sprmPBrcRight10:
        case w97::sprmPBrcRight80: brcRight.setData(op, 0); break;
        case w97::sprmPBrcBetween10:
        case w97::sprmPBrcBetween80: brcBetween.setData(op, 0); break;
        case w97::sprmPBrcBar10:
        case w97::sprmPBrcBar80: brcBar.setData(op, 0); break;
        case w97::sprmPBrcBetween: brcBetween.setNewData(op, 1); break;
        case w97::sprmPBrcBar: brcBar.setNewData(op, 1); break;
        case w97::sprmPBrcTop: brcTop.setNewData(op, 1); break;
        case w97::sprmPBrcLeft: brcLeft.setNewData(op, 1); break;
        case w97::sprmPBrcBottom: brcBottom.setNewData(op, 1); break;
        case w97::sprmPBrcRight: brcRight.setNewData(op, 1); break;
        case w97::sprmPShd80: shd.setData(op, 0); break;
        case w97::sprmPShd: shd.setNewData(op, 1); break;
        case w97::sprmPFTtp: fTtp = byte; break;
        case w97::sprmPFInnerTtp: fInnerTtp = byte; break;
        case w97::sprmPFInnerTableCell: fInnerTableCell = byte; break;
        case w97::sprmPItap:
            itap = std::clamp<int32_t>(op.s32(0), 0, INT16_MAX);
            itapGiven = true;
            break;
        case w97::sprmPDtap:
            itap = static_cast<int32_t>(std::clamp<int64_t>(int64_t{itap} + op.s32(0), 0, INT16_MAX));
            itapGiven = true;
            break;
        case w97::sprmPFWidowControl: fWidowControl = byte; break;
        // After their count bytes.
        case w97::sprmPAnld80: anld.setData(op, 1); break;
        case w97::sprmPNumRM: numrm.setData(op, 1); break;
        case w97::sprmPFWordWrap: fWordWrap = byte; break;
        case w97::sprmPWAlignFont: wAlignFont = op.u16(0); break;
        case w97::sprmPOutLvl: outLvl = byte; break;
        case w97::sprmPFBiDi: fBiDi = byte; break;
        case w97::sprmPFUsePgsuSettings: fUsePgsuSettings = byte; break;
        case w97::sprmPFDyaBeforeAuto: fDyaBeforeAuto = byte; break;
        case w97::sprmPFDyaAfterAuto: fDyaAfterAuto = byte; break;
        default: break;
    }
    return true;
}

void SEP::initData() { *this = SEP(); }

bool SEP::uncompressSEPXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (SprmGroup(opcode) != 4) {
        return false;
    }
    const uint8_t byte = op.u8(0);
    const int32_t word = op.s16(0);
    switch (opcode) {
        case w97::sprmScnsPgn: cnsPgn = byte; break;
        case w97::sprmSiHeadingPgn: iHeadingPgn = byte; break;
        case w97::sprmSFEvenlySpaced: fEvenlySpaced = byte; break;
        case w97::sprmSFProtected: fUnlocked = byte; break;
        case w97::sprmSDmBinFirst: dmBinFirst = op.u16(0); break;
        case w97::sprmSDmBinOther: dmBinOther = op.u16(0); break;
        case w97::sprmSBkc: bkc = byte; break;
        case w97::sprmSFTitlePage: fTitlePage = byte; break;
        case w97::sprmSCcolumns: ccolM1 = op.u16(0); break;
        case w97::sprmSDxaColumns: dxaColumns = word; break;
        case w97::sprmSFAutoPgn: fAutoPgn = byte; break;
        case w97::sprmSNfcPgn: nfcPgn = byte; break;
        case w97::sprmSDyaPgn: dyaPgn = byte; break;
        case w97::sprmSDxaPgn: dxaPgn = byte; break;
        case w97::sprmSFPgnRestart: fPgnRestart = byte; break;
        case w97::sprmSFEndnote: fEndNote = byte; break;
        case w97::sprmSLnc: lnc = byte; break;
        case w97::sprmSGprfIhdt:
        case w97::sprmSNLnnMod: grpfIhdt = byte; break;
        case w97::sprmSDxaLnn: dxaLnn = word; break;
        case w97::sprmSDyaHdrTop: dyaHdrTop = word; break;
        case w97::sprmSDyaHdrBottom: dyaHdrBottom = word; break;
        case w97::sprmSLBetween: fLBetween = byte; break;
        case w97::sprmSVjc: vjc = byte; break;
        case w97::sprmSLnnMin: lnnMin = word; break;
        case w97::sprmSPgnStart97: pgnStart = word; break;
        case w97::sprmSBOrientation: dmOrientPage = byte; break;
        case w97::sprmSXaPage: xaPage = op.u16(0); break;
        case w97::sprmSYaPage: yaPage = op.u16(0); break;
        case w97::sprmSDxaLeft: dxaLeft = word; break;
        case w97::sprmSDxaRight: dxaRight = word; break;
        case w97::sprmSDyaTop: dyaTop = word; break;
        case w97::sprmSDyaBottom: dyaBottom = word; break;
        case w97::sprmSDzaGutter: dzaGutter = word; break;
        case w97::sprmSDmPaperReq: dmPaperReq = op.u16(0); break;
        case w97::sprmSFBiDi: fBiDi = byte; break;
        case w97::sprmSFFacingCol: fFacingCol = byte; break;
        case w97::sprmSFRTLGutter: fRTLGutter = byte; break;
        case w97::sprmSPgbProp: pgbProp = op.u16(0); break;
        case w97::sprmSDxtCharSpace: dxtCharSpace = op.s32(0); break;
        case w97::sprmSDyaLinePitch: dyaLinePitch = word; break;
        case w97::sprmSClm: clm = op.u16(0); break;
        case w97::sprmSTextFlow: wTextFlow = op.u16(0); break;
        case w97::sprmSDxaColWidth:
            if (byte < kColumns) {
                rgdxaColumnWidth[byte] = op.s16(1);
            }
            break;
        case w97::sprmSDxaColSpacing:
            if (byte < kColumns) {
                rgdxaColumnSpacing[byte] = op.s16(1);
            }
            break;
        default: break;
    }
    return true;
}

void SEP::updateSEP(const W97Bytes& grpprl)
{
    w97::WalkSprms(grpprl, [&](uint16_t opcode, const W97Bytes& operand) { uncompressSEPXOpCode(opcode, operand); });
}
