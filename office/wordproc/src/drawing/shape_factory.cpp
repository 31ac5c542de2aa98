// The shape factory: palette codes to Office shape numbers, shape numbers to classes.
#include <algorithm>

#include "wordproc/drawing/shapes.h"

namespace {

constexpr int kFirstPalette = 10216;
constexpr int kLastPalette = 10339;

// The Office shape number of each palette code from kFirstPalette on.
constexpr int16_t kPaletteShapes[kLastPalette - kFirstPalette + 1] = {
    1,   7,   8,   4,   2,   10,  5,   6,   3,   9,   11,  56,  22,  16,  84,  65,  96,  23,  57,  95,  74,
    73,  183, 184, 19,  185, 186, 21,  85,  86,  87,  88,  13,  66,  68,  67,  69,  70,  76,  182, 91,  101,
    89,  90,  102, 103, 104, 105, 93,  94,  15,  55,  78,  77,  79,  80,  81,  82,  83,  99,  109, 176, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 177, 121, 122, 123, 124, 125, 126, 127, 128, 130, 135,
    131, 132, 133, 134, 71,  72,  187, 12,  58,  59,  92,  60,  54,  53,  108, 107, 97,  98,  64,  188, 61,
    62,  63,  106, 180, 47,  48,  49,  179, 44,  45,  46,  178, 41,  42,  43,  181, 50,  51,  52,
};

template <class T>
CShape* makePreset(BRect rect)
{
    return new T(rect);
}

struct PresetClass {
    int16_t type;
    CShape* (*make)(BRect);
};

// By shape number.
constexpr PresetClass kPresetClasses[] = {
    {1, makePreset<CShapeRectangle>},
    {2, makePreset<CShapeRoundRectangle>},
    {3, makePreset<CShapeEllipse>},
    {4, makePreset<CShapeDiamond>},
    {5, makePreset<CShapeIsocelesTriangle>},
    {6, makePreset<CShapeRightTriangle>},
    {7, makePreset<CShapeParallelogram>},
    {8, makePreset<CShapeTrapezoid>},
    {9, makePreset<CShapeHexagon>},
    {10, makePreset<CShapeOctagon>},
    {11, makePreset<CShapePlus>},
    {12, makePreset<CShapeStar>},
    {13, makePreset<CShapeArrow>},
    {15, makePreset<CShapeHomePlate>},
    {16, makePreset<CShapeCube>},
    {19, makePreset<CShapeArc>},
    {21, makePreset<CShapePlaque>},
    {22, makePreset<CShapeCan>},
    {23, makePreset<CShapeDonut>},
    {34, makePreset<CShapeBentConnector3>},
    {38, makePreset<CShapeCurvedConnector3>},
    {41, makePreset<CShapeCallout1>},
    {42, makePreset<CShapeCallout2>},
    {43, makePreset<CShapeCallout3>},
    {44, makePreset<CShapeAccentCallout1>},
    {45, makePreset<CShapeAccentCallout2>},
    {46, makePreset<CShapeAccentCallout3>},
    {47, makePreset<CShapeBorderCallout1>},
    {48, makePreset<CShapeBorderCallout2>},
    {49, makePreset<CShapeBorderCallout3>},
    {50, makePreset<CShapeAccentBorderCallout1>},
    {51, makePreset<CShapeAccentBorderCallout2>},
    {52, makePreset<CShapeAccentBorderCallout3>},
    {53, makePreset<CShapeRibbon>},
    {54, makePreset<CShapeRibbon2>},
    {55, makePreset<CShapeChevron>},
    {56, makePreset<CShapePentagon>},
    {57, makePreset<CShapeNoSmoking>},
    {58, makePreset<CShapeSeal8>},
    {59, makePreset<CShapeSeal16>},
    {60, makePreset<CShapeSeal32>},
    {61, makePreset<CShapeWedgeRectCallout>},
    {62, makePreset<CShapeWedgeRRectCallout>},
    {63, makePreset<CShapeWedgeEllipseCallout>},
    {64, makePreset<CShapeWave>},
    {65, makePreset<CShapeFoldedCorner>},
    {66, makePreset<CShapeLeftArrow>},
    {67, makePreset<CShapeDownArrow>},
    {68, makePreset<CShapeUpArrow>},
    {69, makePreset<CShapeLeftRightArrow>},
    {70, makePreset<CShapeUpDownArrow>},
    {71, makePreset<CShapeIrregularSeal1>},
    {72, makePreset<CShapeIrregularSeal2>},
    {73, makePreset<CShapeLightningBolt>},
    {74, makePreset<CShapeHeart>},
    {76, makePreset<CShapeQuadArrow>},
    {77, makePreset<CShapeLeftArrowCallout>},
    {78, makePreset<CShapeRightArrowCallout>},
    {79, makePreset<CShapeUpArrowCallout>},
    {80, makePreset<CShapeDownArrowCallout>},
    {81, makePreset<CShapeLeftRightArrowCallout>},
    {82, makePreset<CShapeUpDownArrowCallout>},
    {83, makePreset<CShapeQuadArrowCallout>},
    {84, makePreset<CShapeBevel>},
    {85, makePreset<CShapeLeftBracket>},
    {86, makePreset<CShapeRightBracket>},
    {87, makePreset<CShapeLeftBrace>},
    {88, makePreset<CShapeRightBrace>},
    {89, makePreset<CShapeLeftUpArrow>},
    {90, makePreset<CShapeBentUpArrow>},
    {91, makePreset<CShapeBentArrow>},
    {92, makePreset<CShapeSeal24>},
    {93, makePreset<CShapeStripedRightArrow>},
    {94, makePreset<CShapeNotchedRightArrow>},
    {95, makePreset<CShapeBlockArc>},
    {96, makePreset<CShapeSmileyFace>},
    {97, makePreset<CShapeVerticalScroll>},
    {98, makePreset<CShapeHorizontalScroll>},
    {99, makePreset<CShapeCircularArrow>},
    {101, makePreset<CShapeUturnArrow>},
    {102, makePreset<CShapeCurvedRightArrow>},
    {103, makePreset<CShapeCurvedLeftArrow>},
    {104, makePreset<CShapeCurvedUpArrow>},
    {105, makePreset<CShapeCurvedDownArrow>},
    {106, makePreset<CShapeCloudCallout>},
    {107, makePreset<CShapeEllipseRibbon>},
    {108, makePreset<CShapeEllipseRibbon2>},
    {109, makePreset<CShapeFlowChartProcess>},
    {110, makePreset<CShapeFlowChartDecision>},
    {111, makePreset<CShapeFlowChartInputOutput>},
    {112, makePreset<CShapeFlowChartPredefinedProcess>},
    {113, makePreset<CShapeFlowChartInternalStorage>},
    {114, makePreset<CShapeFlowChartDocument>},
    {115, makePreset<CShapeFlowChartMultidocument>},
    {116, makePreset<CShapeFlowChartTerminator>},
    {117, makePreset<CShapeFlowChartPreparation>},
    {118, makePreset<CShapeFlowChartManualInput>},
    {119, makePreset<CShapeFlowChartManualOperation>},
    {120, makePreset<CShapeFlowChartConnector>},
    {121, makePreset<CShapeFlowChartPunchedCard>},
    {122, makePreset<CShapeFlowChartPunchedTape>},
    {123, makePreset<CShapeFlowChartSummingJunction>},
    {124, makePreset<CShapeFlowChartOr>},
    {125, makePreset<CShapeFlowChartCollate>},
    {126, makePreset<CShapeFlowChartSort>},
    {127, makePreset<CShapeFlowChartExtract>},
    {128, makePreset<CShapeFlowChartMerge>},
    {130, makePreset<CShapeFlowChartOnlineStorage>},
    {131, makePreset<CShapeFlowChartMagneticTape>},
    {132, makePreset<CShapeFlowChartMagneticDisk>},
    {133, makePreset<CShapeFlowChartMagneticDrum>},
    {134, makePreset<CShapeFlowChartDisplay>},
    {135, makePreset<CShapeFlowChartDelay>},
    {176, makePreset<CShapeFlowChartAlternateProcess>},
    {177, makePreset<CShapeFlowChartOffpageConnector>},
    {178, makePreset<CShapeCallout90>},
    {179, makePreset<CShapeAccentCallout90>},
    {180, makePreset<CShapeBorderCallout90>},
    {181, makePreset<CShapeAccentBorderCallout90>},
    {182, makePreset<CShapeLeftRightUpArrow>},
    {183, makePreset<CShapeSun>},
    {184, makePreset<CShapeMoon>},
    {185, makePreset<CShapeBracketPair>},
    {186, makePreset<CShapeBracePair>},
    {187, makePreset<CShapeSeal4>},
    {188, makePreset<CShapeDoubleWave>},
};

// Shape numbers with a meaning but no preset class, kept by a CShapeTemp: ranges, inclusive.
constexpr int16_t kKeptCodes[][2] = {
    {14, 14},   {17, 18},   {20, 20},   {24, 24},   {26, 33},   {35, 37},   {39, 40},   {75, 75},
    {100, 100}, {129, 129}, {189, 202}, {206, 206}, {210, 211}, {300, 327}, {331, 337}, {401, 401},
};

bool isKeptCode(int type)
{
    return std::any_of(std::begin(kKeptCodes), std::end(kKeptCodes),
                       [type](const int16_t* range) { return type >= range[0] && type <= range[1]; });
}

CShape* constructShape(int type, BRect rect)
{
    if (type >= 136 && type <= 175) {
        return new CShapeWordArt(static_cast<short>(type), rect);
    }
    const PresetClass* end = std::end(kPresetClasses);
    const PresetClass* found =
        std::lower_bound(std::begin(kPresetClasses), end, type,
                         [](const PresetClass& entry, int wanted) { return entry.type < wanted; });
    if (found != end && found->type == type) {
        return found->make(rect);
    }
    if (isKeptCode(type)) {
        auto* kept = new CShapeTemp();
        if (kept != nullptr) {
            kept->shapeType = static_cast<int16_t>(type);
        }
        return kept;
    }
    return new CShapeNone();
}

}  // namespace

CShape* CShape::createShape(int type, BRect rect, bool flipped, bool mirrored)
{
    if (type >= kFirstPalette && type <= kLastPalette) {
        type = kPaletteShapes[type - kFirstPalette];
    } else if (type >= kFirstPalette) {
        return nullptr;
    }
    CShape* shape = constructShape(type, rect);
    if (shape == nullptr) {
        return nullptr;
    }
    if (shape->buildFailed != 0) {
        delete shape;
        return nullptr;
    }
    if (flipped) {
        shape->flip();
    }
    if (mirrored) {
        shape->mirror();
    }
    return shape;
}
