// The sprm opcodes the reader applies, by their names: the operation (its low nine bits), its
// group (bits 10 to 12) and its operand's size (the top three bits) in one 16-bit code.
#pragma once

#include <cstdint>

namespace w97 {

// Character properties.
constexpr uint16_t sprmCFRMarkDel = 0x0800;
constexpr uint16_t sprmCFRMark = 0x0801;
constexpr uint16_t sprmCFFldVanish = 0x0802;
constexpr uint16_t sprmCPicLocation = 0x6A03;
constexpr uint16_t sprmCFData = 0x0806;
constexpr uint16_t sprmCSymbol = 0x6A09;
constexpr uint16_t sprmCFOle2 = 0x080A;
constexpr uint16_t sprmCHighlight = 0x2A0C;
constexpr uint16_t sprmCObjLocation = 0x680E;
constexpr uint16_t sprmCIstd = 0x4A30;
constexpr uint16_t sprmCFBold = 0x0835;
constexpr uint16_t sprmCFItalic = 0x0836;
constexpr uint16_t sprmCFStrike = 0x0837;
constexpr uint16_t sprmCFOutline = 0x0838;
constexpr uint16_t sprmCFShadow = 0x0839;
constexpr uint16_t sprmCFSmallCaps = 0x083A;
constexpr uint16_t sprmCFCaps = 0x083B;
constexpr uint16_t sprmCFVanish = 0x083C;
constexpr uint16_t sprmCFDStrike = 0x2A53;
constexpr uint16_t sprmCKul = 0x2A3E;
constexpr uint16_t sprmCHpsPos = 0x4845;
constexpr uint16_t sprmCHpsPosAdj = 0x2A46;
constexpr uint16_t sprmCDxaSpace = 0x8840;
constexpr uint16_t sprmCLid = 0x4A41;
constexpr uint16_t sprmCIco = 0x2A42;
constexpr uint16_t sprmCHps = 0x4A43;
constexpr uint16_t sprmCHpsInc = 0x2A44;
constexpr uint16_t sprmCIss = 0x2A48;
constexpr uint16_t sprmCHpsInc1 = 0x484E;
constexpr uint16_t sprmCHpsKern = 0x484B;
constexpr uint16_t sprmCRgFtc0 = 0x4A4F;
constexpr uint16_t sprmCRgFtc1 = 0x4A50;
constexpr uint16_t sprmCRgFtc2 = 0x4A51;
constexpr uint16_t sprmCCharScale = 0x4852;
constexpr uint16_t sprmCFImprint = 0x0854;
constexpr uint16_t sprmCFSpec = 0x0855;
constexpr uint16_t sprmCFObj = 0x0856;
constexpr uint16_t sprmCFEmboss = 0x0858;
constexpr uint16_t sprmCSfxText = 0x2859;
constexpr uint16_t sprmCFBiDi = 0x085A;
constexpr uint16_t sprmCFBoldBi = 0x085C;
constexpr uint16_t sprmCFItalicBi = 0x085D;
constexpr uint16_t sprmCFtcBi = 0x4A5E;
constexpr uint16_t sprmCHpsBi = 0x4A61;
constexpr uint16_t sprmCRgLid0 = 0x486D;
constexpr uint16_t sprmCRgLid1 = 0x486E;
constexpr uint16_t sprmCIdctHint = 0x286F;
constexpr uint16_t sprmCChse = 0x2A4A;
// Word 6's size: a count byte, then the 16-bit size in half points.
constexpr uint16_t sprmCHpsNew50 = 0xCA49;
constexpr uint16_t sprmCCv = 0x6870;
constexpr uint16_t sprmCShd80 = 0x4866;
constexpr uint16_t sprmCShd = 0xCA71;
// Revision marks: who changed the run and when (an author index and a DTTM), why, and the
// run's earlier properties.
constexpr uint16_t sprmCIbstRMark = 0x4804;
constexpr uint16_t sprmCDttmRMark = 0x6805;
constexpr uint16_t sprmCIdslRMark = 0x4827;
constexpr uint16_t sprmCIbstRMarkDel = 0x4863;
constexpr uint16_t sprmCDttmRMarkDel = 0x6864;
constexpr uint16_t sprmCIdslRMarkDel = 0x4867;
constexpr uint16_t sprmCPropRMark = 0xCA57;
constexpr uint16_t sprmCDispFldRMark = 0xCA62;

// Paragraph properties.
constexpr uint16_t sprmPIstd = 0x4600;
// A style mapping: the paragraph's style, when inside a range, becomes that range's entry.
constexpr uint16_t sprmPIstdPermute = 0xC601;
constexpr uint16_t sprmPIncLvl = 0x2602;
constexpr uint16_t sprmPJc80 = 0x2403;
constexpr uint16_t sprmPJc = 0x2461;
constexpr uint16_t sprmPFKeep = 0x2405;
constexpr uint16_t sprmPFKeepFollow = 0x2406;
constexpr uint16_t sprmPFPageBreakBefore = 0x2407;
constexpr uint16_t sprmPBrcl = 0x2408;
constexpr uint16_t sprmPBrcp = 0x2409;
constexpr uint16_t sprmPIlvl = 0x260A;
constexpr uint16_t sprmPIlfo = 0x460B;
constexpr uint16_t sprmPChgTabsPapx = 0xC60D;
constexpr uint16_t sprmPChgTabs = 0xC615;
constexpr uint16_t sprmPDxaRight80 = 0x840E;
constexpr uint16_t sprmPDxaRight = 0x845D;
constexpr uint16_t sprmPDxaLeft80 = 0x840F;
constexpr uint16_t sprmPDxaLeft = 0x845E;
constexpr uint16_t sprmPDxaLeft180 = 0x8411;
constexpr uint16_t sprmPDxaLeft1 = 0x8460;
constexpr uint16_t sprmPNest80 = 0x4610;
constexpr uint16_t sprmPDyaLine = 0x6412;
constexpr uint16_t sprmPDyaBefore = 0xA413;
constexpr uint16_t sprmPDyaAfter = 0xA414;
constexpr uint16_t sprmPFInTable = 0x2416;
constexpr uint16_t sprmPFTtp = 0x2417;
constexpr uint16_t sprmPFInnerTtp = 0x244C;
constexpr uint16_t sprmPBrcTop80 = 0x6424;
constexpr uint16_t sprmPBrcLeft80 = 0x6425;
constexpr uint16_t sprmPBrcBottom80 = 0x6426;
constexpr uint16_t sprmPBrcRight80 = 0x6427;
constexpr uint16_t sprmPBrcBetween80 = 0x6428;
constexpr uint16_t sprmPBrcBar80 = 0x6629;
// Word 6's border sprms, a BRC80 each.
constexpr uint16_t sprmPBrcTop10 = 0x461C;
constexpr uint16_t sprmPBrcLeft10 = 0x461D;
constexpr uint16_t sprmPBrcBottom10 = 0x461E;
constexpr uint16_t sprmPBrcRight10 = 0x461F;
constexpr uint16_t sprmPBrcBetween10 = 0x4620;
constexpr uint16_t sprmPBrcBar10 = 0x4621;
constexpr uint16_t sprmPBrcTop = 0xC64E;
constexpr uint16_t sprmPBrcLeft = 0xC64F;
constexpr uint16_t sprmPBrcBottom = 0xC650;
constexpr uint16_t sprmPBrcRight = 0xC651;
constexpr uint16_t sprmPBrcBetween = 0xC652;
constexpr uint16_t sprmPBrcBar = 0xC653;
constexpr uint16_t sprmPShd80 = 0x442D;
constexpr uint16_t sprmPShd = 0xC64D;
constexpr uint16_t sprmPFWidowControl = 0x2431;
constexpr uint16_t sprmPFWordWrap = 0x2434;
constexpr uint16_t sprmPFNoAutoHyph = 0x242A;
// East Asian line breaking: the kinsoku rules, punctuation hanging past the margin or
// compressed at a line's start, automatic spacing between scripts and digits.
constexpr uint16_t sprmPFKinsoku = 0x2433;
constexpr uint16_t sprmPFOverflowPunct = 0x2435;
constexpr uint16_t sprmPFTopLinePunct = 0x2436;
constexpr uint16_t sprmPFAutoSpaceDE = 0x2437;
constexpr uint16_t sprmPFAutoSpaceDN = 0x2438;
// Indents in hundredths of a character.
constexpr uint16_t sprmPDxcRight = 0x4455;
constexpr uint16_t sprmPDxcLeft = 0x4456;
constexpr uint16_t sprmPDxcLeft1 = 0x4457;
constexpr uint16_t sprmPWAlignFont = 0x4439;
constexpr uint16_t sprmPOutLvl = 0x2640;
constexpr uint16_t sprmPFBiDi = 0x2441;
constexpr uint16_t sprmPFUsePgsuSettings = 0x2447;
constexpr uint16_t sprmPFDyaBeforeAuto = 0x245B;
constexpr uint16_t sprmPFDyaAfterAuto = 0x245C;
// A paragraph whose properties outgrow its page: the 32-bit offset of their 16-bit length
// and bytes in the "Data" stream.
constexpr uint16_t sprmPHugePapx = 0x6646;

// Section properties.
constexpr uint16_t sprmScnsPgn = 0x3000;
constexpr uint16_t sprmSiHeadingPgn = 0x3001;
constexpr uint16_t sprmSFEvenlySpaced = 0x3005;
constexpr uint16_t sprmSFProtected = 0x3006;
constexpr uint16_t sprmSDmBinFirst = 0x5007;
constexpr uint16_t sprmSDmBinOther = 0x5008;
constexpr uint16_t sprmSBkc = 0x3009;
constexpr uint16_t sprmSFTitlePage = 0x300A;
constexpr uint16_t sprmSCcolumns = 0x500B;
constexpr uint16_t sprmSDxaColumns = 0x900C;
constexpr uint16_t sprmSFAutoPgn = 0x300D;
constexpr uint16_t sprmSNfcPgn = 0x300E;
constexpr uint16_t sprmSDyaPgn = 0xB00F;
constexpr uint16_t sprmSDxaPgn = 0xB010;
constexpr uint16_t sprmSFPgnRestart = 0x3011;
constexpr uint16_t sprmSFEndnote = 0x3012;
constexpr uint16_t sprmSLnc = 0x3013;
constexpr uint16_t sprmSGprfIhdt = 0x3014;
constexpr uint16_t sprmSNLnnMod = 0x5015;
constexpr uint16_t sprmSDxaLnn = 0x9016;
constexpr uint16_t sprmSDyaHdrTop = 0xB017;
constexpr uint16_t sprmSDyaHdrBottom = 0xB018;
constexpr uint16_t sprmSLBetween = 0x3019;
constexpr uint16_t sprmSVjc = 0x301A;
constexpr uint16_t sprmSLnnMin = 0x501B;
constexpr uint16_t sprmSPgnStart97 = 0x501C;
constexpr uint16_t sprmSBOrientation = 0x301D;
constexpr uint16_t sprmSXaPage = 0xB01F;
constexpr uint16_t sprmSYaPage = 0xB020;
constexpr uint16_t sprmSDxaLeft = 0xB021;
constexpr uint16_t sprmSDxaRight = 0xB022;
constexpr uint16_t sprmSDyaTop = 0x9023;
constexpr uint16_t sprmSDyaBottom = 0x9024;
constexpr uint16_t sprmSDzaGutter = 0xB025;
constexpr uint16_t sprmSDmPaperReq = 0x5026;
constexpr uint16_t sprmSFBiDi = 0x3228;
constexpr uint16_t sprmSFFacingCol = 0x3229;
constexpr uint16_t sprmSFRTLGutter = 0x322A;
constexpr uint16_t sprmSPgbProp = 0x522F;
constexpr uint16_t sprmSDxtCharSpace = 0x7030;
constexpr uint16_t sprmSDyaLinePitch = 0x9031;
constexpr uint16_t sprmSClm = 0x5032;
constexpr uint16_t sprmSTextFlow = 0x5033;
constexpr uint16_t sprmSDxaColWidth = 0xF203;
constexpr uint16_t sprmSDxaColSpacing = 0xF204;

// The older numbering records of a paragraph.
constexpr uint16_t sprmPAnld80 = 0xC63E;
constexpr uint16_t sprmPNumRM = 0xC645;
// Tables: the paragraph's place in them.
constexpr uint16_t sprmPFInnerTableCell = 0x244B;
constexpr uint16_t sprmPItap = 0x6649;
constexpr uint16_t sprmPDtap = 0x664A;
// Tables: the row's properties.
constexpr uint16_t sprmTDefTable = 0xD608;
constexpr uint16_t sprmTDefTable10 = 0xD606;
constexpr uint16_t sprmTJc90 = 0x5400;
constexpr uint16_t sprmTJc = 0x548A;
constexpr uint16_t sprmTDxaLeft = 0x9601;
constexpr uint16_t sprmTDxaGapHalf = 0x9602;
constexpr uint16_t sprmTFCantSplit90 = 0x3403;
constexpr uint16_t sprmTFCantSplit = 0x3466;
constexpr uint16_t sprmTTableHeader = 0x3404;
constexpr uint16_t sprmTTableBorders80 = 0xD605;
constexpr uint16_t sprmTTableBorders = 0xD613;
constexpr uint16_t sprmTDyaRowHeight = 0x9407;
constexpr uint16_t sprmTDefTableShd80 = 0xD609;
constexpr uint16_t sprmTDefTableShd = 0xD612;
constexpr uint16_t sprmTDefTableShd2nd = 0xD616;
constexpr uint16_t sprmTDefTableShd3rd = 0xD60C;
constexpr uint16_t sprmTDefTableShdRaw = 0xD670;
constexpr uint16_t sprmTDefTableShdRaw2nd = 0xD671;
constexpr uint16_t sprmTDefTableShdRaw3rd = 0xD672;
constexpr uint16_t sprmTTlp = 0x740A;
constexpr uint16_t sprmTFBiDi = 0x560B;
constexpr uint16_t sprmTHTMLProps = 0x740C;
constexpr uint16_t sprmTPc = 0x360D;
constexpr uint16_t sprmTDxaAbs = 0x940E;
constexpr uint16_t sprmTDyaAbs = 0x940F;
constexpr uint16_t sprmTDxaFromText = 0x9410;
constexpr uint16_t sprmTDyaFromText = 0x9411;
constexpr uint16_t sprmTDxaFromTextRight = 0x941E;
constexpr uint16_t sprmTDyaFromTextBottom = 0x941F;
constexpr uint16_t sprmTBrcTopCv = 0xD61A;
constexpr uint16_t sprmTBrcLeftCv = 0xD61B;
constexpr uint16_t sprmTBrcBottomCv = 0xD61C;
constexpr uint16_t sprmTBrcRightCv = 0xD61D;
constexpr uint16_t sprmTSetBrc80 = 0xD620;
constexpr uint16_t sprmTSetBrc = 0xD62F;
constexpr uint16_t sprmTInsert = 0x7621;
constexpr uint16_t sprmTDelete = 0x5622;
constexpr uint16_t sprmTDxaCol = 0x7623;
constexpr uint16_t sprmTMerge = 0x5624;
constexpr uint16_t sprmTSplit = 0x5625;
constexpr uint16_t sprmTSetShd80 = 0x7627;
constexpr uint16_t sprmTSetShdOdd80 = 0x7628;
constexpr uint16_t sprmTSetShd = 0xD62D;
constexpr uint16_t sprmTTextFlow = 0x7629;
constexpr uint16_t sprmTVertMerge = 0xD62B;
constexpr uint16_t sprmTVertAlign = 0xD62C;
constexpr uint16_t sprmTCellPadding = 0xD632;
constexpr uint16_t sprmTCellPaddingDefault = 0xD634;
constexpr uint16_t sprmTCellWidth = 0xD635;

// A piece's single-byte property modifier: the isprm of its one sprm, and its operand byte.
constexpr uint8_t isprmCFBold = 85;
constexpr uint8_t isprmCFItalic = 86;
constexpr uint8_t isprmCFStrike = 87;
constexpr uint8_t isprmCFOutline = 88;
constexpr uint8_t isprmCFShadow = 89;
constexpr uint8_t isprmCFSmallCaps = 90;
constexpr uint8_t isprmCFCaps = 91;
constexpr uint8_t isprmCFVanish = 92;
constexpr uint8_t isprmCKul = 94;
constexpr uint8_t isprmCIco = 98;
constexpr uint8_t isprmCHpsInc = 100;
constexpr uint8_t isprmCIss = 104;
constexpr uint8_t isprmCFDStrike = 115;
constexpr uint8_t isprmCFImprint = 116;
constexpr uint8_t isprmCFSpec = 117;
constexpr uint8_t isprmCFObj = 118;
constexpr uint8_t isprmCFEmboss = 78;
constexpr uint8_t isprmCFRMarkDel = 65;
constexpr uint8_t isprmCFRMark = 66;
constexpr uint8_t isprmCFFldVanish = 67;
constexpr uint8_t isprmCFData = 71;
constexpr uint8_t isprmCFOle2 = 75;
constexpr uint8_t isprmCHighlight = 77;
constexpr uint8_t isprmCSfxText = 79;
constexpr uint8_t isprmCHpsPosAdj = 102;
constexpr uint8_t isprmPIncLvl = 4;
constexpr uint8_t isprmPBrcl = 10;
constexpr uint8_t isprmPBrcp = 11;
constexpr uint8_t isprmPFTtp = 25;
constexpr uint8_t isprmPFNoAutoHyph = 44;
constexpr uint8_t isprmPFKinsoku = 53;
constexpr uint8_t isprmPFOverflowPunct = 55;
constexpr uint8_t isprmPFTopLinePunct = 56;
constexpr uint8_t isprmPFAutoSpaceDE = 57;
constexpr uint8_t isprmPFAutoSpaceDN = 58;
constexpr uint8_t isprmPJc = 5;
constexpr uint8_t isprmPFKeep = 7;
constexpr uint8_t isprmPFKeepFollow = 8;
constexpr uint8_t isprmPFPageBreakBefore = 9;
constexpr uint8_t isprmPIlvl = 12;
constexpr uint8_t isprmPFInTable = 24;
constexpr uint8_t isprmPFWidowControl = 51;
constexpr uint8_t isprmPFWordWrap = 54;
constexpr uint8_t isprmPOutLvl = 120;

}  // namespace w97
