// The catalogue's rows and the classes they create.
#include <algorithm>
#include <iterator>

#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape_scribble.h"

namespace {

constexpr int32_t kArrowInfo0000[4] = {0, 0, 0, 0};
constexpr int32_t kArrowInfo1100[4] = {1, 1, 0, 0};
constexpr int32_t kArrowInfo1101[4] = {1, 1, 0, 1};
constexpr int32_t kArrowInfo1102[4] = {1, 1, 0, 2};
constexpr int32_t kArrowInfo1103[4] = {1, 1, 0, 3};
constexpr int32_t kArrowInfo1109[4] = {1, 1, 0, 9};

// By shape type.
constexpr xlsPresetRow kCatalogue[] = {
    {1, 2, 19, "xlsShapeRectangle", false, nullptr, xlsPresetDraw::kFirst, false, true},
    {2, 2, 19, "xlsShapeRoundRectangle", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {3, 3, 27, "xlsShapeEllipse", true, nullptr, xlsPresetDraw::kFirst, true, true},
    {4, 30, 0, "xlsShapeDiamond", true, nullptr, xlsPresetDraw::kFirst, true, true},
    {5, 30, 19, "xlsShapeIsocelesTriangle", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {6, 30, 19, "xlsShapeRightTriangle", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {7, 30, 0, "xlsShapeParallelogram", true, nullptr, xlsPresetDraw::kFirst, true, true},
    {8, 30, 0, "xlsShapeTrapezoid", true, nullptr, xlsPresetDraw::kFirst, true, true},
    {9, 30, 0, "xlsShapeHexagon", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {10, 30, 19, "xlsShapeOctagon", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {11, 30, 0, "xlsShapePlus", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {12, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {13, 30, 0, "xlsShapeArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {15, 30, 0, "xlsShapeHomePlate", false, nullptr, xlsPresetDraw::kFirst, false, true},
    {16, 30, 0, "xlsShapeCube", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {19, 4, 26, "xlsShapeArc", false, kArrowInfo1100, xlsPresetDraw::kArc, true, true},
    {21, 30, 0, "xlsShapePlaque", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {22, 30, 0, "xlsShapeCan", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {23, 30, 0, "xlsShapeDonut", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {32, 1, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {33, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {34, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {35, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {36, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {37, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {38, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {39, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {40, 30, 0, nullptr, false, kArrowInfo0000, xlsPresetDraw::kFirst, true, false},
    {41, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLitPenCodes, false, true},
    {42, 30, 0, nullptr, false, kArrowInfo1102, xlsPresetDraw::kAllLitPenCodes, false, true},
    {43, 30, 0, nullptr, false, kArrowInfo1103, xlsPresetDraw::kAllLitPenCodes, false, true},
    {44, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLitPenCodes, false, true},
    {45, 30, 0, nullptr, false, kArrowInfo1102, xlsPresetDraw::kAllLitPenCodes, false, true},
    {46, 30, 0, nullptr, false, kArrowInfo1103, xlsPresetDraw::kAllLitPenCodes, false, true},
    {47, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLit, false, true},
    {48, 30, 0, nullptr, false, kArrowInfo1102, xlsPresetDraw::kAllLit, false, true},
    {49, 30, 0, nullptr, false, kArrowInfo1103, xlsPresetDraw::kAllLit, false, true},
    {50, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLit, false, true},
    {51, 30, 0, nullptr, false, kArrowInfo1102, xlsPresetDraw::kAllLit, false, true},
    {52, 30, 0, nullptr, false, kArrowInfo1103, xlsPresetDraw::kAllLit, false, true},
    {53, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {54, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {55, 30, 0, "xlsShapeChevron", false, nullptr, xlsPresetDraw::kFirst, false, true},
    {56, 30, 0, "xlsShapePentagon", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {57, 30, 0, "xlsShapeNoSmoking", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {58, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {59, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {60, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {61, 30, 0, nullptr, false, nullptr, xlsPresetDraw::kFirst, false, true},
    {62, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {63, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {64, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {65, 30, 0, "xlsShapeFoldedCorner", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {66, 30, 0, "xlsShapeLeftArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {67, 30, 0, "xlsShapeDownArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {68, 30, 0, "xlsShapeUpArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {69, 30, 0, "xlsShapeLeftRightArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {70, 30, 0, "xlsShapeUpDownArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {71, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {72, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {73, 30, 0, "xlsShapeLightningBolt", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {74, 30, 0, "xlsShapeHeart", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {76, 30, 0, "xlsShapeQuadArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {77, 30, 0, "xlsShapeLeftArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {78, 30, 0, "xlsShapeRightArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {79, 30, 0, "xlsShapeUpArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {80, 30, 0, "xlsShapeDownArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {81, 30, 0, "xlsShapeLeftRightArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {82, 30, 0, "xlsShapeUpDownArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {83, 30, 0, "xlsShapeQuadArrowCallout", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {84, 30, 0, "xlsShapeBevel", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {85, 30, 0, "xlsShapeLeftBracket", true, kArrowInfo1103, xlsPresetDraw::kTwoLit, false, true},
    {86, 30, 0, "xlsShapeRightBracket", true, kArrowInfo1103, xlsPresetDraw::kTwoLit, false, true},
    {87, 30, 0, "xlsShapeLeftBrace", true, kArrowInfo1109, xlsPresetDraw::kTwoLit, false, true},
    {88, 30, 0, "xlsShapeRightBrace", true, kArrowInfo1109, xlsPresetDraw::kTwoLit, false, true},
    {89, 30, 0, "xlsShapeLeftUpArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {90, 30, 0, "xlsShapeBentUpArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {91, 30, 0, "xlsShapeBentArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {92, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {93, 30, 0, "xlsShapeStripedRightArrow", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {94, 30, 0, "xlsShapeNotchedRightArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {95, 30, 0, "xlsShapeBlockArc", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {96, 30, 0, "xlsShapeSmileyFace", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {97, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {98, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {99, 30, 0, "xlsShapeCircularArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {101, 30, 0, "xlsShapeUturnArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {102, 30, 0, "xlsShapeCurvedRightArrow", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {103, 30, 0, "xlsShapeCurvedLeftArrow", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {104, 30, 0, "xlsShapeCurvedUpArrow", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {105, 30, 0, "xlsShapeCurvedDownArrow", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {106, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {107, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {108, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {109, 30, 0, nullptr, false, nullptr, xlsPresetDraw::kFirst, false, true},
    {110, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {111, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {112, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {113, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {114, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {115, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kThree, false, true},
    {116, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {117, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {118, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {119, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {120, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {121, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {122, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {123, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {124, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {125, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {126, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {127, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {128, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {130, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {131, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {132, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {133, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {134, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {135, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {136, 30, 0, "xlsShapeWordArt", false, nullptr, xlsPresetDraw::kNone, false, true},
    {176, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {177, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {178, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLitPenCodes, false, true},
    {179, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLitPenCodes, false, true},
    {180, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLit, false, true},
    {181, 30, 0, nullptr, false, kArrowInfo1101, xlsPresetDraw::kAllLit, false, true},
    {182, 30, 0, "xlsShapeLeftRightUpArrow", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {183, 30, 0, "xlsShapeSun", true, nullptr, xlsPresetDraw::kAllLit, false, true},
    {184, 30, 0, "xlsShapeMoon", true, nullptr, xlsPresetDraw::kFirst, false, true},
    {185, 30, 0, "xlsShapeBracketPair", true, nullptr, xlsPresetDraw::kThreeLit, false, true},
    {186, 30, 0, "xlsShapeBracePair", true, nullptr, xlsPresetDraw::kThreeLit, false, true},
    {187, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {188, 30, 0, nullptr, true, nullptr, xlsPresetDraw::kFirst, false, true},
    {206, 9, 28, "xlsShapeScribble", false, nullptr, xlsPresetDraw::kFormula, false, true},
};

}  // namespace

const xlsPresetRow* xlsPresetShape::catalogueRow(int shapeType)
{
    const auto* end = std::end(kCatalogue);
    const auto* row = std::lower_bound(std::begin(kCatalogue), end, shapeType,
                                       [](const xlsPresetRow& r, int type) { return r.shapeType < type; });
    return row != end && row->shapeType == shapeType ? row : nullptr;
}

xlsPresetShape* xlsPresetShape::createPresetShape(int shapeType, xlsSheet* sheet)
{
    if (shapeType >= 136 && shapeType <= 175) {
        auto* art = new xlsShapeWordArt(sheet);
        art->setShapeType(shapeType);
        return art;
    }
    switch (shapeType) {
        case 20: return new CStraightConnector1(sheet);
        case 202: return new xlsShapeRectangle(sheet);
        case 1: return new xlsShapeRectangle(sheet);
        case 2: return new xlsShapeRoundRectangle(sheet);
        case 3: return new xlsShapeEllipse(sheet);
        case 4: return new xlsShapeDiamond(sheet);
        case 5: return new xlsShapeIsocelesTriangle(sheet);
        case 6: return new xlsShapeRightTriangle(sheet);
        case 7: return new xlsShapeParallelogram(sheet);
        case 8: return new xlsShapeTrapezoid(sheet);
        case 9: return new xlsShapeHexagon(sheet);
        case 10: return new xlsShapeOctagon(sheet);
        case 11: return new xlsShapePlus(sheet);
        case 12: return new xlsShapeStar(sheet);
        case 13: return new xlsShapeArrow(sheet);
        case 15: return new xlsShapeHomePlate(sheet);
        case 16: return new xlsShapeCube(sheet);
        case 19: return new xlsShapeArc(sheet);
        case 21: return new xlsShapePlaque(sheet);
        case 22: return new xlsShapeCan(sheet);
        case 23: return new xlsShapeDonut(sheet);
        case 32: return new CStraightConnector1(sheet);
        case 33: return new CBentConnector2(sheet);
        case 34: return new CBentConnector3(sheet);
        case 35: return new CBentConnector4(sheet);
        case 36: return new CBentConnector5(sheet);
        case 37: return new CCurvedConnector2(sheet);
        case 38: return new CCurvedConnector3(sheet);
        case 39: return new CCurvedConnector4(sheet);
        case 40: return new CCurvedConnector5(sheet);
        case 41: return new xlsShapeCallout1(sheet);
        case 42: return new xlsShapeCallout2(sheet);
        case 43: return new xlsShapeCallout3(sheet);
        case 44: return new xlsShapeAccentCallout1(sheet);
        case 45: return new xlsShapeAccentCallout2(sheet);
        case 46: return new xlsShapeAccentCallout3(sheet);
        case 47: return new xlsShapeBorderCallout1(sheet);
        case 48: return new xlsShapeBorderCallout2(sheet);
        case 49: return new xlsShapeBorderCallout3(sheet);
        case 50: return new xlsShapeAccentBorderCallout1(sheet);
        case 51: return new xlsShapeAccentBorderCallout2(sheet);
        case 52: return new xlsShapeAccentBorderCallout3(sheet);
        case 53: return new xlsShapeRibbon(sheet);
        case 54: return new xlsShapeRibbon2(sheet);
        case 55: return new xlsShapeChevron(sheet);
        case 56: return new xlsShapePentagon(sheet);
        case 57: return new xlsShapeNoSmoking(sheet);
        case 58: return new xlsShapeSeal8(sheet);
        case 59: return new xlsShapeSeal16(sheet);
        case 60: return new xlsShapeSeal32(sheet);
        case 61: return new xlsShapeWedgeRectCallout(sheet);
        case 62: return new xlsShapeWedgeRRectCallout(sheet);
        case 63: return new xlsShapeWedgeEllipseCallout(sheet);
        case 64: return new xlsShapeWave(sheet);
        case 65: return new xlsShapeFoldedCorner(sheet);
        case 66: return new xlsShapeLeftArrow(sheet);
        case 67: return new xlsShapeDownArrow(sheet);
        case 68: return new xlsShapeUpArrow(sheet);
        case 69: return new xlsShapeLeftRightArrow(sheet);
        case 70: return new xlsShapeUpDownArrow(sheet);
        case 71: return new xlsShapeIrregularSeal1(sheet);
        case 72: return new xlsShapeIrregularSeal2(sheet);
        case 73: return new xlsShapeLightningBolt(sheet);
        case 74: return new xlsShapeHeart(sheet);
        case 76: return new xlsShapeQuadArrow(sheet);
        case 77: return new xlsShapeLeftArrowCallout(sheet);
        case 78: return new xlsShapeRightArrowCallout(sheet);
        case 79: return new xlsShapeUpArrowCallout(sheet);
        case 80: return new xlsShapeDownArrowCallout(sheet);
        case 81: return new xlsShapeLeftRightArrowCallout(sheet);
        case 82: return new xlsShapeUpDownArrowCallout(sheet);
        case 83: return new xlsShapeQuadArrowCallout(sheet);
        case 84: return new xlsShapeBevel(sheet);
        case 85: return new xlsShapeLeftBracket(sheet);
        case 86: return new xlsShapeRightBracket(sheet);
        case 87: return new xlsShapeLeftBrace(sheet);
        case 88: return new xlsShapeRightBrace(sheet);
        case 89: return new xlsShapeLeftUpArrow(sheet);
        case 90: return new xlsShapeBentUpArrow(sheet);
        case 91: return new xlsShapeBentArrow(sheet);
        case 92: return new xlsShapeSeal24(sheet);
        case 93: return new xlsShapeStripedRightArrow(sheet);
        case 94: return new xlsShapeNotchedRightArrow(sheet);
        case 95: return new xlsShapeBlockArc(sheet);
        case 96: return new xlsShapeSmileyFace(sheet);
        case 97: return new xlsShapeVerticalScroll(sheet);
        case 98: return new xlsShapeHorizontalScroll(sheet);
        case 99: return new xlsShapeCircularArrow(sheet);
        case 101: return new xlsShapeUturnArrow(sheet);
        case 102: return new xlsShapeCurvedRightArrow(sheet);
        case 103: return new xlsShapeCurvedLeftArrow(sheet);
        case 104: return new xlsShapeCurvedUpArrow(sheet);
        case 105: return new xlsShapeCurvedDownArrow(sheet);
        case 106: return new xlsShapeCloudCallout(sheet);
        case 107: return new xlsShapeEllipseRibbon(sheet);
        case 108: return new xlsShapeEllipseRibbon2(sheet);
        case 109: return new xlsShapeFlowChartProcess(sheet);
        case 110: return new xlsShapeFlowChartDecision(sheet);
        case 111: return new xlsShapeFlowChartInputOutput(sheet);
        case 112: return new xlsShapeFlowChartPredefinedProcess(sheet);
        case 113: return new xlsShapeFlowChartInternalStorage(sheet);
        case 114: return new xlsShapeFlowChartDocument(sheet);
        case 115: return new xlsShapeFlowChartMultidocument(sheet);
        case 116: return new xlsShapeFlowChartTerminator(sheet);
        case 117: return new xlsShapeFlowChartPreparation(sheet);
        case 118: return new xlsShapeFlowChartManualInput(sheet);
        case 119: return new xlsShapeFlowChartManualOperation(sheet);
        case 120: return new xlsShapeFlowChartConnector(sheet);
        case 121: return new xlsShapeFlowChartPunchedCard(sheet);
        case 122: return new xlsShapeFlowChartPunchedTape(sheet);
        case 123: return new xlsShapeFlowChartSummingJunction(sheet);
        case 124: return new xlsShapeFlowChartOr(sheet);
        case 125: return new xlsShapeFlowChartCollate(sheet);
        case 126: return new xlsShapeFlowChartSort(sheet);
        case 127: return new xlsShapeFlowChartExtract(sheet);
        case 128: return new xlsShapeFlowChartMerge(sheet);
        case 130: return new xlsShapeFlowChartOnlineStorage(sheet);
        case 131: return new xlsShapeFlowChartMagneticTape(sheet);
        case 132: return new xlsShapeFlowChartMagneticDisk(sheet);
        case 133: return new xlsShapeFlowChartMagneticDrum(sheet);
        case 134: return new xlsShapeFlowChartDisplay(sheet);
        case 135: return new xlsShapeFlowChartDelay(sheet);
        case 176: return new xlsShapeFlowChartAlternateProcess(sheet);
        case 177: return new xlsShapeFlowChartOffpageConnector(sheet);
        case 178: return new xlsShapeCallout90(sheet);
        case 179: return new xlsShapeAccentCallout90(sheet);
        case 180: return new xlsShapeBorderCallout90(sheet);
        case 181: return new xlsShapeAccentBorderCallout90(sheet);
        case 182: return new xlsShapeLeftRightUpArrow(sheet);
        case 183: return new xlsShapeSun(sheet);
        case 184: return new xlsShapeMoon(sheet);
        case 185: return new xlsShapeBracketPair(sheet);
        case 186: return new xlsShapeBracePair(sheet);
        case 187: return new xlsShapeSeal4(sheet);
        case 188: return new xlsShapeDoubleWave(sheet);
        case 206: return new xlsShapeScribble(sheet);
        default: return nullptr;
    }
}
