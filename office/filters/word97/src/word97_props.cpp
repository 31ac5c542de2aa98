#include "word97/word97_props.h"

#include <algorithm>
#include <cstdint>

#include "word97/word97_styles.h"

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
    istd = from.istd;
}

bool CHP::uncompressCHPXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (SprmGroup(opcode) != 2) {
        return false;
    }
    const uint8_t byte = op.u8(0);
    switch (opcode) {
        case 0x0800: fRMarkDel = Toggle(fRMarkDel, byte); break;
        case 0x0801: fRMark = Toggle(fRMark, byte); break;
        case 0x0802:
            fFldVanish = byte == 0x80 ? fRMark : byte == 0x81 ? (fRMark == 0 ? 1 : 0) : Toggle(fFldVanish, byte);
            break;
        case 0x6A03: fcPic = op.u32(0); break;
        case 0x0806: fData = byte; break;
        case 0x6A09:
            ftcSym = op.s16(0);
            xchSym = op.u16(2);
            fSpec = 1;
            symbol = true;
            break;
        case 0x080A: fOle2 = byte; break;
        case 0x2A0C:
            highlight = IcoColour(byte);
            highlighted = byte != 0;
            break;
        case 0x680E: fcObj = op.u32(0); break;
        case 0x4A30: istd = op.u16(0); break;
        case 0x0835: fBold = Toggle(fBold, byte); break;
        case 0x0836: fItalic = Toggle(fItalic, byte); break;
        case 0x0837: fStrike = Toggle(fStrike, byte); break;
        case 0x0838: fOutline = Toggle(fOutline, byte); break;
        case 0x0839: fShadow = Toggle(fShadow, byte); break;
        case 0x083A: fSmallCaps = Toggle(fSmallCaps, byte); break;
        case 0x083B: fCaps = Toggle(fCaps, byte); break;
        case 0x083C: fVanish = Toggle(fVanish, byte); break;
        case 0x2A53: fDStrike = Toggle(fDStrike, byte); break;
        case 0x2A3E: kul = byte; break;
        case 0x4845:
        case 0x2A46: hpsPos = static_cast<int8_t>(byte); break;
        case 0x8840: dxaSpace = op.s16(0); break;
        case 0x4A41: lid = byte; break;
        case 0x2A42:
            ico = byte & 31;
            cv = static_cast<int32_t>(IcoColour(ico));
            break;
        case 0x4A43: hps = op.u16(0); break;
        case 0x2A44: hps = byte != 0 ? byte : 20; break;
        case 0x2A48: iss = byte; break;
        case 0x484E: hps = static_cast<uint16_t>(std::clamp(static_cast<int32_t>(hps) + op.s16(0), 8, 32766)); break;
        case 0x484B: hpsKern = op.u16(0); break;
        case 0x4A4F: ftcAscii = op.s16(0); break;
        case 0x4A50: ftcFE = op.s16(0); break;
        case 0x4A51: ftcOther = op.s16(0); break;
        case 0x4852: wCharScale = op.u16(0); break;
        case 0x0854: fImprint = byte; break;
        case 0x0855: fSpec = byte; break;
        case 0x0856: fObj = byte; break;
        case 0x0858: fEmboss = byte; break;
        case 0x2859: sfxtText = byte; break;
        case 0x085A: fBiDi = byte; break;
        case 0x085C: fBoldBi = byte; break;
        case 0x085D: fItalicBi = byte; break;
        case 0x4A5E: ftcBi = byte; break;
        case 0x4A61: hpsBi = op.u16(0); break;
        case 0x486D: rgLid0 = op.u16(0); break;
        case 0x486E: rgLid1 = op.u16(0); break;
        case 0x286F: idctHint = byte; break;
        case 0x2A4A: chse = byte; break;
        case 0x6870:
            cv = static_cast<int32_t>(op.u32(0) & 0xFFFFFF);
            cv = (op.u32(0) & 0xFF000000u) != 0 ? -1 : cv;
            ico = 0;
            break;
        case 0x4866:
            hasShading = true;
            shd.setData(op, 0);
            break;
        case 0xCA71:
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

bool PAP::uncompressPAPXOpCode(uint16_t opcode, const W97Bytes& op)
{
    if (SprmGroup(opcode) != 1) {
        return false;
    }
    const uint8_t byte = op.u8(0);
    switch (opcode) {
        case 0x4600: istd = op.u16(0); break;
        case 0x2403:
        case 0x2461: jc = byte; break;
        case 0x2405: fKeep = byte; break;
        case 0x2406: fKeepFollow = byte; break;
        case 0x2407: fPageBreakBefore = byte; break;
        case 0x260A: ilvl = byte; break;
        case 0x460B:
            ilfo = op.s16(0);
            if (ilfo == 0) {
                dxaLeft = 0;
            }
            break;
        case 0xC60D: changeTabs(op, false); break;
        case 0xC615: changeTabs(op, true); break;
        // The Word 97 indents and their later twins carry the same value.
        case 0x840E:
        case 0x845D: dxaRight = op.s16(0); break;
        case 0x840F:
        case 0x845E: dxaLeft = op.s16(0); break;
        case 0x8411:
        case 0x8460: dxaLeft1 = op.s16(0); break;
        // Nested steps along a style chain add up: the sum is held to the widest page.
        case 0x4610:
            dxaLeft = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dxaLeft} + op.s16(0), 0, kWidestIndent));
            break;
        case 0x6412:
            dyaLine = op.s16(0);
            fMultLinespace = op.s16(2);
            break;
        case 0xA413: dyaBefore = op.u16(0); break;
        case 0xA414: dyaAfter = op.u16(0); break;
        case 0x2416: fInTable = byte; break;
        case 0x6424: brcTop.setData(op, 0); break;
        case 0x6425: brcLeft.setData(op, 0); break;
        case 0x6426: brcBottom.setData(op, 0); break;
        case 0x6427: brcRight.setData(op, 0); break;
        case 0xC64E: brcTop.setNewData(op, 1); break;
        case 0xC64F: brcLeft.setNewData(op, 1); break;
        case 0xC650: brcBottom.setNewData(op, 1); break;
        case 0xC651: brcRight.setNewData(op, 1); break;
        case 0x442D: shd.setData(op, 0); break;
        case 0xC64D: shd.setNewData(op, 1); break;
        case 0x2417:
        case 0x244C: fTtp = byte; break;
        case 0x2431: fWidowControl = byte; break;
        case 0x2434: fWordWrap = byte; break;
        case 0x4439: wAlignFont = op.u16(0); break;
        case 0x2640: outLvl = byte; break;
        case 0x2441: fBiDi = byte; break;
        case 0x2447: fUsePgsuSettings = byte; break;
        case 0x245B: fDyaBeforeAuto = byte; break;
        case 0x245C: fDyaAfterAuto = byte; break;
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
        case 0x3000: cnsPgn = byte; break;
        case 0x3001: iHeadingPgn = byte; break;
        case 0x3005: fEvenlySpaced = byte; break;
        case 0x3006: fUnlocked = byte; break;
        case 0x5007: dmBinFirst = op.u16(0); break;
        case 0x5008: dmBinOther = op.u16(0); break;
        case 0x3009: bkc = byte; break;
        case 0x300A: fTitlePage = byte; break;
        case 0x500B: ccolM1 = op.u16(0); break;
        case 0x900C: dxaColumns = word; break;
        case 0x300D: fAutoPgn = byte; break;
        case 0x300E: nfcPgn = byte; break;
        case 0xB00F: dyaPgn = byte; break;
        case 0xB010: dxaPgn = byte; break;
        case 0x3011: fPgnRestart = byte; break;
        case 0x3012: fEndNote = byte; break;
        case 0x3013: lnc = byte; break;
        case 0x3014:
        case 0x5015: grpfIhdt = byte; break;
        case 0x9016: dxaLnn = word; break;
        case 0xB017: dyaHdrTop = word; break;
        case 0xB018: dyaHdrBottom = word; break;
        case 0x3019: fLBetween = byte; break;
        case 0x301A: vjc = byte; break;
        case 0x501B: lnnMin = word; break;
        case 0x501C: pgnStart = word; break;
        case 0x301D: dmOrientPage = byte; break;
        case 0xB01F: xaPage = op.u16(0); break;
        case 0xB020: yaPage = op.u16(0); break;
        case 0xB021: dxaLeft = word; break;
        case 0xB022: dxaRight = word; break;
        case 0x9023: dyaTop = word; break;
        case 0x9024: dyaBottom = word; break;
        case 0xB025: dzaGutter = word; break;
        case 0x5026: dmPaperReq = op.u16(0); break;
        case 0x3228: fBiDi = byte; break;
        case 0x3229: fFacingCol = byte; break;
        case 0x322A: fRTLGutter = byte; break;
        case 0x522F: pgbProp = op.u16(0); break;
        case 0x7030: dxtCharSpace = op.s32(0); break;
        case 0x9031: dyaLinePitch = word; break;
        case 0x5032: clm = op.u16(0); break;
        case 0x5033: wTextFlow = op.u16(0); break;
        case 0xF203:
            if (byte < kColumns) {
                rgdxaColumnWidth[byte] = op.s16(1);
            }
            break;
        case 0xF204:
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
