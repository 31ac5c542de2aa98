// Outlines of the flowchart shapes: every one fixed, none reads an adjust value.
#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Of127;
using sheet_outline::Poly;

namespace {

void Box(xlsShape& shape) { Poly(shape).closed({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}); }

void Stroke(xlsShape& shape, double x1, double y1, double x2, double y2)
{
    Poly(shape, 1, xlsShapeInfo::kOpenFigure).move(x1, y1).line(x2, y2);
}

}  // namespace

int xlsShapeFlowChartProcess::makeUnitShape(BRect)
{
    Box(*this);
    return 1;
}

#define VORN_FLOWCHART(Class, ...)        \
    int Class::makeUnitShape(BRect frame) \
    {                                     \
        __VA_ARGS__;                      \
        recalcTextPos(frame);             \
        return 1;                         \
    }

VORN_FLOWCHART(xlsShapeFlowChartAlternateProcess, Poly(*this)
                                                      .arc(0, 0, 200, 200, 90, 180)
                                                      .arc(0, 800, 200, 200, 180, 270)
                                                      .arc(800, 800, 200, 200, 270, 0)
                                                      .arc(800, 0, 200, 200, 0, 90))
VORN_FLOWCHART(xlsShapeFlowChartDecision, Poly(*this).closed({{500, 0}, {1000, 500}, {500, 1000}, {0, 500}}))
VORN_FLOWCHART(xlsShapeFlowChartInputOutput,
               Poly(*this).closed({{Of127(25), 0}, {1000, 0}, {Of127(102), 1000}, {0, 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartPredefinedProcess, Box(*this); Stroke(*this, Of127(15), 0, Of127(15), 1000);
               Stroke(*this, Of127(112), 0, Of127(112), 1000))
VORN_FLOWCHART(xlsShapeFlowChartInternalStorage, Box(*this); Stroke(*this, Of127(25), 0, Of127(25), 1000);
               Stroke(*this, 0, Of127(25), 1000, Of127(25)))
VORN_FLOWCHART(xlsShapeFlowChartDocument,
               Poly(*this).move(0, 920).bezier({0, 920}, {360, 1200}, {740, 740}, {1000, 800}).line(1000, 0).line(0, 0))
VORN_FLOWCHART(xlsShapeFlowChartMultidocument, Poly(*this)
                                                   .move(0, 920)
                                                   .bezier({0, 920}, {360, 1200}, {740, 740}, {860, 800})
                                                   .line(860, 715)
                                                   .line(945, 715)
                                                   .line(945, 630)
                                                   .line(1000, 630)
                                                   .line(1000, 0)
                                                   .line(140, 0)
                                                   .line(140, 85)
                                                   .line(70, 85)
                                                   .line(70, 170)
                                                   .line(0, 170);
               Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(860, 715).line(860, 170).line(0, 170);
               Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(945, 715).line(945, 85).line(70, 85))
VORN_FLOWCHART(xlsShapeFlowChartTerminator, Poly(*this).arc(0, 0, 280, 1000, 90, 270).arc(720, 0, 280, 1000, 270, 90))
VORN_FLOWCHART(
    xlsShapeFlowChartPreparation,
    Poly(*this).closed({{Of127(30), 0}, {Of127(97), 0}, {1000, 500}, {Of127(97), 1000}, {Of127(30), 1000}, {0, 500}}))
VORN_FLOWCHART(xlsShapeFlowChartManualInput, Poly(*this).closed({{0, Of127(25)}, {1000, 0}, {1000, 1000}, {0, 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartManualOperation,
               Poly(*this).closed({{0, 0}, {1000, 0}, {Of127(102), 1000}, {Of127(25), 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartConnector, Poly(*this).ellipse(0, 0, 1000, 1000))
VORN_FLOWCHART(xlsShapeFlowChartOffpageConnector,
               Poly(*this).closed({{0, 0}, {1000, 0}, {1000, 500}, {500, 1000}, {0, 500}}))
VORN_FLOWCHART(xlsShapeFlowChartPunchedCard,
               Poly(*this).closed({{Of127(25), 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, Of127(25)}}))
VORN_FLOWCHART(xlsShapeFlowChartPunchedTape, Poly(*this)
                                                 .arc(0, 0, 500, 200, 180, 0)
                                                 .arcReverse(500, 0, 500, 200, 180, 0)
                                                 .arc(500, 800, 500, 200, 0, 180)
                                                 .arcReverse(0, 800, 500, 200, 0, 180))
VORN_FLOWCHART(xlsShapeFlowChartSummingJunction, Poly(*this).ellipse(0, 0, 1000, 1000);
               Stroke(*this, 853, 146, 146, 853); Stroke(*this, 146, 146, 853, 853))
VORN_FLOWCHART(xlsShapeFlowChartOr, Poly(*this).ellipse(0, 0, 1000, 1000); Stroke(*this, 500, 0, 500, 1000);
               Stroke(*this, 0, 500, 1000, 500))
VORN_FLOWCHART(xlsShapeFlowChartCollate, Poly(*this).closed({{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartSort, Poly(*this).closed({{500, 0}, {1000, 500}, {500, 1000}, {0, 500}});
               Stroke(*this, 0, 500, 1000, 500))
VORN_FLOWCHART(xlsShapeFlowChartExtract, Poly(*this).closed({{500, 0}, {1000, 1000}, {0, 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartMerge, Poly(*this).closed({{0, 0}, {1000, 0}, {500, 1000}}))
VORN_FLOWCHART(xlsShapeFlowChartOnlineStorage,
               Poly(*this).arc(0, 0, 320, 1000, 90, 270).arcReverse(840, 0, 320, 1000, 270, 90))
VORN_FLOWCHART(xlsShapeFlowChartDelay, Poly(*this).arc(0, 0, 1000, 1000, 270, 90).line(0, 0).line(0, 1000))
VORN_FLOWCHART(xlsShapeFlowChartMagneticTape,
               Poly(*this).arc(0, 0, 1000, 1000, 317, 270).line(Of127(122), 1000).line(Of127(122), 840))
VORN_FLOWCHART(xlsShapeFlowChartMagneticDisk, Poly(*this).arc(0, 0, 1000, 250, 0, 180).arc(0, 750, 1000, 250, 180, 0);
               Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(0, 0, 1000, 250, 180, 0))
VORN_FLOWCHART(xlsShapeFlowChartMagneticDrum, Poly(*this).arc(0, 0, 250, 1000, 90, 270).arc(750, 0, 250, 1000, 270, 90);
               Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(750, 0, 250, 1000, 90, 270))
VORN_FLOWCHART(xlsShapeFlowChartDisplay,
               Poly(*this).arc(720, 0, 280, 1000, 270, 90).line(280, 0).line(0, 500).line(280, 1000))

#undef VORN_FLOWCHART
