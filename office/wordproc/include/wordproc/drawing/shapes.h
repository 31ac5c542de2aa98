// The preset shape classes. Each stores its Office shape number and arrow information and
// builds its text rectangle (for the rectangle, round rectangle, home plate and double wave
// also its drawing units) from its adjust values and the frame's aspect ratio.
#pragma once

#include "wordproc/drawing/shape.h"

#define WP_PRESET_SHAPE_CLASS(Name, members) \
    class Name : public CShape {             \
    public:                                  \
        explicit Name(BRect rect);           \
        ~Name() override;                    \
        members                              \
    };
#define WP_PRESET_SHAPE(Name) WP_PRESET_SHAPE_CLASS(Name, void makeUnitShape(BRect rect) override;)
#define WP_PRESET_SHAPE_PLAIN(Name) WP_PRESET_SHAPE_CLASS(Name, )
#define WP_PRESET_SHAPE_LINE(Name) WP_PRESET_SHAPE_CLASS(Name, int32_t* getArrowInfo() override;)
#define WP_PRESET_SHAPE_LINE_RECT(Name) \
    WP_PRESET_SHAPE_CLASS(Name, void makeUnitShape(BRect rect) override; int32_t * getArrowInfo() override;)

// Basic shapes
WP_PRESET_SHAPE(CShapeRectangle)
WP_PRESET_SHAPE(CShapeParallelogram)
WP_PRESET_SHAPE(CShapeTrapezoid)
WP_PRESET_SHAPE(CShapeDiamond)
WP_PRESET_SHAPE(CShapeRoundRectangle)
WP_PRESET_SHAPE(CShapeOctagon)
WP_PRESET_SHAPE(CShapeIsocelesTriangle)
WP_PRESET_SHAPE(CShapeRightTriangle)
WP_PRESET_SHAPE(CShapeEllipse)
WP_PRESET_SHAPE(CShapeHexagon)
WP_PRESET_SHAPE(CShapePlus)
WP_PRESET_SHAPE(CShapePentagon)
WP_PRESET_SHAPE(CShapeCan)
WP_PRESET_SHAPE(CShapeCube)
WP_PRESET_SHAPE(CShapeBevel)
WP_PRESET_SHAPE(CShapeFoldedCorner)
WP_PRESET_SHAPE(CShapeSmileyFace)
WP_PRESET_SHAPE(CShapeDonut)
WP_PRESET_SHAPE(CShapeNoSmoking)
WP_PRESET_SHAPE(CShapeBlockArc)
WP_PRESET_SHAPE(CShapeHeart)
WP_PRESET_SHAPE(CShapeLightningBolt)
WP_PRESET_SHAPE(CShapeSun)
WP_PRESET_SHAPE(CShapeMoon)
WP_PRESET_SHAPE_LINE(CShapeArc)
WP_PRESET_SHAPE(CShapeBracketPair)
WP_PRESET_SHAPE(CShapeBracePair)
WP_PRESET_SHAPE(CShapePlaque)
WP_PRESET_SHAPE_LINE_RECT(CShapeLeftBracket)
WP_PRESET_SHAPE_LINE_RECT(CShapeRightBracket)
WP_PRESET_SHAPE_LINE_RECT(CShapeLeftBrace)
WP_PRESET_SHAPE_LINE_RECT(CShapeRightBrace)

// Connectors
WP_PRESET_SHAPE_LINE(CShapeBentConnector3)
WP_PRESET_SHAPE_LINE(CShapeCurvedConnector3)

// Block arrows
WP_PRESET_SHAPE(CShapeArrow)
WP_PRESET_SHAPE(CShapeLeftArrow)
WP_PRESET_SHAPE(CShapeUpArrow)
WP_PRESET_SHAPE(CShapeDownArrow)
WP_PRESET_SHAPE(CShapeLeftRightArrow)
WP_PRESET_SHAPE(CShapeUpDownArrow)
WP_PRESET_SHAPE(CShapeQuadArrow)
WP_PRESET_SHAPE(CShapeLeftRightUpArrow)
WP_PRESET_SHAPE(CShapeBentArrow)
WP_PRESET_SHAPE(CShapeUturnArrow)
WP_PRESET_SHAPE(CShapeLeftUpArrow)
WP_PRESET_SHAPE(CShapeBentUpArrow)
WP_PRESET_SHAPE_PLAIN(CShapeCurvedRightArrow)
WP_PRESET_SHAPE_PLAIN(CShapeCurvedLeftArrow)
WP_PRESET_SHAPE_PLAIN(CShapeCurvedUpArrow)
WP_PRESET_SHAPE_PLAIN(CShapeCurvedDownArrow)
WP_PRESET_SHAPE(CShapeStripedRightArrow)
WP_PRESET_SHAPE(CShapeNotchedRightArrow)
WP_PRESET_SHAPE(CShapeHomePlate)
WP_PRESET_SHAPE_PLAIN(CShapeChevron)
WP_PRESET_SHAPE(CShapeRightArrowCallout)
WP_PRESET_SHAPE(CShapeLeftArrowCallout)
WP_PRESET_SHAPE(CShapeUpArrowCallout)
WP_PRESET_SHAPE(CShapeDownArrowCallout)
WP_PRESET_SHAPE(CShapeLeftRightArrowCallout)
WP_PRESET_SHAPE(CShapeUpDownArrowCallout)
WP_PRESET_SHAPE(CShapeQuadArrowCallout)
WP_PRESET_SHAPE(CShapeCircularArrow)

// Flowchart
WP_PRESET_SHAPE_PLAIN(CShapeFlowChartProcess)
WP_PRESET_SHAPE(CShapeFlowChartAlternateProcess)
WP_PRESET_SHAPE(CShapeFlowChartDecision)
WP_PRESET_SHAPE(CShapeFlowChartInputOutput)
WP_PRESET_SHAPE(CShapeFlowChartPredefinedProcess)
WP_PRESET_SHAPE(CShapeFlowChartInternalStorage)
WP_PRESET_SHAPE(CShapeFlowChartDocument)
WP_PRESET_SHAPE(CShapeFlowChartMultidocument)
WP_PRESET_SHAPE(CShapeFlowChartTerminator)
WP_PRESET_SHAPE(CShapeFlowChartPreparation)
WP_PRESET_SHAPE(CShapeFlowChartManualInput)
WP_PRESET_SHAPE(CShapeFlowChartManualOperation)
WP_PRESET_SHAPE(CShapeFlowChartConnector)
WP_PRESET_SHAPE(CShapeFlowChartOffpageConnector)
WP_PRESET_SHAPE(CShapeFlowChartPunchedCard)
WP_PRESET_SHAPE(CShapeFlowChartPunchedTape)
WP_PRESET_SHAPE(CShapeFlowChartSummingJunction)
WP_PRESET_SHAPE(CShapeFlowChartOr)
WP_PRESET_SHAPE(CShapeFlowChartCollate)
WP_PRESET_SHAPE(CShapeFlowChartSort)
WP_PRESET_SHAPE(CShapeFlowChartExtract)
WP_PRESET_SHAPE(CShapeFlowChartMerge)
WP_PRESET_SHAPE(CShapeFlowChartOnlineStorage)
WP_PRESET_SHAPE(CShapeFlowChartDelay)
WP_PRESET_SHAPE(CShapeFlowChartMagneticTape)
WP_PRESET_SHAPE(CShapeFlowChartMagneticDisk)
WP_PRESET_SHAPE(CShapeFlowChartMagneticDrum)
WP_PRESET_SHAPE(CShapeFlowChartDisplay)

// Stars and banners
WP_PRESET_SHAPE(CShapeIrregularSeal1)
WP_PRESET_SHAPE(CShapeIrregularSeal2)
WP_PRESET_SHAPE(CShapeSeal4)
WP_PRESET_SHAPE(CShapeStar)
WP_PRESET_SHAPE(CShapeSeal8)
WP_PRESET_SHAPE(CShapeSeal16)
WP_PRESET_SHAPE(CShapeSeal24)
WP_PRESET_SHAPE(CShapeSeal32)
WP_PRESET_SHAPE(CShapeRibbon2)
WP_PRESET_SHAPE(CShapeRibbon)
WP_PRESET_SHAPE_PLAIN(CShapeEllipseRibbon2)
WP_PRESET_SHAPE_PLAIN(CShapeEllipseRibbon)
WP_PRESET_SHAPE(CShapeVerticalScroll)
WP_PRESET_SHAPE(CShapeHorizontalScroll)
WP_PRESET_SHAPE(CShapeWave)
WP_PRESET_SHAPE(CShapeDoubleWave)

// Callouts
WP_PRESET_SHAPE_PLAIN(CShapeWedgeRectCallout)
WP_PRESET_SHAPE(CShapeWedgeRRectCallout)
WP_PRESET_SHAPE(CShapeWedgeEllipseCallout)
WP_PRESET_SHAPE_PLAIN(CShapeCloudCallout)
WP_PRESET_SHAPE_LINE(CShapeBorderCallout90)
WP_PRESET_SHAPE_LINE(CShapeBorderCallout1)
WP_PRESET_SHAPE_LINE(CShapeBorderCallout2)
WP_PRESET_SHAPE_LINE(CShapeBorderCallout3)
WP_PRESET_SHAPE_LINE(CShapeAccentCallout90)
WP_PRESET_SHAPE_LINE(CShapeAccentCallout1)
WP_PRESET_SHAPE_LINE(CShapeAccentCallout2)
WP_PRESET_SHAPE_LINE(CShapeAccentCallout3)
WP_PRESET_SHAPE_LINE(CShapeCallout90)
WP_PRESET_SHAPE_LINE(CShapeCallout1)
WP_PRESET_SHAPE_LINE(CShapeCallout2)
WP_PRESET_SHAPE_LINE(CShapeCallout3)
WP_PRESET_SHAPE_LINE(CShapeAccentBorderCallout90)
WP_PRESET_SHAPE_LINE(CShapeAccentBorderCallout1)
WP_PRESET_SHAPE_LINE(CShapeAccentBorderCallout2)
WP_PRESET_SHAPE_LINE(CShapeAccentBorderCallout3)

#undef WP_PRESET_SHAPE
#undef WP_PRESET_SHAPE_PLAIN
#undef WP_PRESET_SHAPE_LINE
#undef WP_PRESET_SHAPE_LINE_RECT
#undef WP_PRESET_SHAPE_CLASS
