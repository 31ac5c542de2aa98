// The text rectangles of the preset shapes in the unit square of their frames: fixed ones,
// ones from adjust values, ones on an ellipse and ones that follow the frame's aspect.
#include <cmath>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::ArcPt;
using sheet_outline::Of127;
using sheet_outline::Pt;

namespace {

// From the points of 135 and 315 degrees on the ellipse of a box.
void OnEllipse(xlsShape& shape, double x, double y, double w, double h)
{
    const Pt a = ArcPt(x, y, w, h, 135);
    const Pt b = ArcPt(x, y, w, h, 315);
    shape.setRcText(a.x, a.y, b.x, b.y);
}

// The insets (horizontal, vertical) of one adjust value along the frame's shorter side, the
// frame's sides counting both edges (the height as bottom - top when `plainHeight`).
Pt Insets(double a, const BRect& frame, bool plainHeight = false)
{
    const double w = frame.GetWidth();
    const double h = plainHeight ? static_cast<double>(frame.bottom) - frame.top : frame.GetHeight();
    if (w < h) {
        return {a, h == 0 ? a : a * w / h};
    }
    return {w == 0 ? a : a * h / w, a};
}

// 16-, 24- and 32-point seals: the box of the inner radius.
void SealText(xlsShape& shape)
{
    shape.storeAdjustDefault(0, 2588);
    const double c = (1 - shape.getAdjustValues().value[0] / 10800.0) * 100;
    const double d = (100 - c) * 1000 / 200;
    OnEllipse(shape, d, d, 10 * c, 10 * c);
}

}  // namespace

// clang-format off
void xlsShapeFlowChartOffpageConnector::recalcTextPos(BRect) { setRcText(0, 0, 1000, 500); }
void xlsShapeFlowChartAlternateProcess::recalcTextPos(BRect) { setRcText(50, 50, 950, 950); }
void xlsShapeFlowChartDisplay::recalcTextPos(BRect) { setRcText(280, 0, 860, 1000); }
void xlsShapeFlowChartMagneticDrum::recalcTextPos(BRect) { setRcText(125, 0, 750, 1000); }
void xlsShapeFlowChartMagneticDisk::recalcTextPos(BRect) { setRcText(0, 250, 1000, 875); }
void xlsShapeFlowChartOnlineStorage::recalcTextPos(BRect) { setRcText(160, 0, 840, 1000); }
void xlsShapeFlowChartMerge::recalcTextPos(BRect) { setRcText(250, 0, 750, 500); }
void xlsShapeFlowChartExtract::recalcTextPos(BRect) { setRcText(250, 500, 750, 1000); }
void xlsShapeFlowChartSort::recalcTextPos(BRect) { setRcText(250, 250, 750, 750); }
void xlsShapeFlowChartCollate::recalcTextPos(BRect) { setRcText(250, 250, 750, 750); }
void xlsShapeFlowChartDecision::recalcTextPos(BRect) { setRcText(250, 250, 750, 750); }
void xlsShapeDiamond::recalcTextPos(BRect) { setRcText(250, 250, 750, 750); }
void xlsShapeFlowChartPunchedTape::recalcTextPos(BRect) { setRcText(0, 200, 1000, 800); }
void xlsShapeFlowChartPunchedCard::recalcTextPos(BRect) { setRcText(0, Of127(25), 1000, 1000); }
void xlsShapeFlowChartManualInput::recalcTextPos(BRect) { setRcText(0, Of127(25), 1000, 1000); }
void xlsShapeFlowChartManualOperation::recalcTextPos(BRect) { setRcText(Of127(25), 0, Of127(102), 1000); }
void xlsShapeFlowChartInputOutput::recalcTextPos(BRect) { setRcText(Of127(25), 0, Of127(102), 1000); }
void xlsShapeFlowChartPreparation::recalcTextPos(BRect) { setRcText(Of127(30), 0, Of127(97), 1000); }
void xlsShapeFlowChartTerminator::recalcTextPos(BRect) { setRcText(70, 500.0 / 3, 930, 2500.0 / 3); }
void xlsShapeFlowChartMultidocument::recalcTextPos(BRect) { setRcText(0, 170, 860, 800); }
void xlsShapeFlowChartDocument::recalcTextPos(BRect) { setRcText(0, 0, 1000, 800); }
void xlsShapeFlowChartInternalStorage::recalcTextPos(BRect) { setRcText(Of127(25), Of127(25), 1000, 1000); }
void xlsShapeFlowChartPredefinedProcess::recalcTextPos(BRect) { setRcText(Of127(15), 0, Of127(112), 1000); }
void xlsShapeUturnArrow::recalcTextPos(BRect) { setRcText(0, 390, 280, 1000); }
void xlsShapeHeart::recalcTextPos(BRect) { setRcText(247.5, 11500.0 / 107, 752.5, 71750.0 / 107); }
void xlsShapeLightningBolt::recalcTextPos(BRect) { setRcText(Of127(45), Of127(50), Of127(80), Of127(75)); }
void xlsShapeIrregularSeal1::recalcTextPos(BRect) { setRcText(215, 18500.0 / 53, 780, 31750.0 / 53); }
void xlsShapeIrregularSeal2::recalcTextPos(BRect) { setRcText(250, 26000.0 / 71, 680, 158000.0 / 213); }
void xlsShapeWedgeRRectCallout::recalcTextPos(BRect) { setRcText(Of127(10.5), Of127(10.5), Of127(116.5), Of127(116.5)); }
void xlsShapePentagon::recalcTextPos(BRect) { setRcText(162.4, 181.65, 837.6, 1000); }
void xlsShapeStar::recalcTextPos(BRect) { setRcText(320, 400, 680, 780); }
void xlsShapeRightTriangle::recalcTextPos(BRect) { setRcText(0, 500, 500, 1000); }
void xlsShapeCloudCallout::recalcTextPos(BRect)
{
    setRcText(ArcPt(20, 540, 200, 280, 295).x, ArcPt(90, 90, 310, 420, 45).y, ArcPt(610, 520, 260, 360, 70).x,
              ArcPt(360, 520, 320, 480, 350).y);
}
// clang-format on

void xlsShapeHorizontalScroll::recalcTextPos(BRect)
{
    if (hasAdjustValue(0) && getAdjustValues().value[0] == 0) {
        return;
    }
    const double a = getAdjust(0, 120);
    setRcText(a, a, 1000 - a / 2, 1000 - a);
}

void xlsShapeVerticalScroll::recalcTextPos(BRect)
{
    if (hasAdjustValue(0) && getAdjustValues().value[0] == 0) {
        return;
    }
    const double a = getAdjust(0, 120);
    setRcText(a, a, 1000 - a, 1000 - a / 2);
}

void xlsShapeNotchedRightArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, Of127(95)), a2 = getAdjust(1, Of127(30));
    setRcText((1000 - a1) / 2, a2, a1 + (1000 - a1) / 2, 1000 - a2);
}

void xlsShapeStripedRightArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 760), a2 = getAdjust(1, 240);
    setRcText(155, a2, a1 + (1000 - a1) / 2, 1000 - a2);
}

void xlsShapeBentArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 15126 / 21.6);
    setRcText(12427 / 21.6, 3039.5 / 21.6, a1 + (1000 - a1) / 2, 9118.5 / 21.6);
}

void xlsShapeBentUpArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 3000.0 / 7), a2 = getAdjust(1, 6000.0 / 7);
    setRcText(0, 1000 - (2 * a2 - 1000 - a1) * 79 / 68, a2, 1000);
}

void xlsShapeLeftUpArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 3000.0 / 7), a2 = getAdjust(1, 6000.0 / 7), a3 = getAdjust(2, 2000.0 / 7);
    setRcText(a3 / 2, a1 + 1000 - a2, a2, a2);
}

void xlsShapeLeftRightUpArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 300), a2 = getAdjust(1, 400), a3 = getAdjust(2, 200);
    setRcText(0.35 * a3, a2 * 10 / 7, 1000 - 0.35 * a3, 1000 + (a1 - a2) * 10 / 7);
}

namespace {

double BracketText(const xlsShape& s) { return s.getAdjust(0, 250.0 / 3) / 2; }

}  // namespace

void xlsShapeRightBrace::recalcTextPos(BRect) { setRcText(0, BracketText(*this), 350, 1000 - BracketText(*this)); }
void xlsShapeLeftBrace::recalcTextPos(BRect) { setRcText(650, BracketText(*this), 1000, 1000 - BracketText(*this)); }
void xlsShapeRightBracket::recalcTextPos(BRect) { setRcText(0, BracketText(*this), 700, 1000 - BracketText(*this)); }
void xlsShapeLeftBracket::recalcTextPos(BRect) { setRcText(300, BracketText(*this), 1000, 1000 - BracketText(*this)); }

namespace {

void Inset(xlsShape& s, double a) { s.setRcText(a, a, 1000 - a, 1000 - a); }

}  // namespace

void xlsShapeBevel::recalcTextPos(BRect) { Inset(*this, getAdjust(0, 125)); }
void xlsShapeTrapezoid::recalcTextPos(BRect) { Inset(*this, getAdjust(0, 250)); }
void xlsShapeParallelogram::recalcTextPos(BRect) { Inset(*this, getAdjust(0, 250)); }
void xlsShapeQuadArrowCallout::recalcTextPos(BRect) { Inset(*this, getAdjust(0, Of127(32))); }

void xlsShapeUpDownArrowCallout::recalcTextPos(BRect)
{
    const double a = getAdjust(0, Of127(32));
    setRcText(0, a, 1000, 1000 - a);
}

void xlsShapeLeftRightArrowCallout::recalcTextPos(BRect)
{
    const double a = getAdjust(0, Of127(42.5));
    setRcText(a, 0, 1000 - a, 1000);
}

void xlsShapeDownArrowCallout::recalcTextPos(BRect) { setRcText(0, 0, 1000, getAdjust(0, Of127(85))); }
void xlsShapeUpArrowCallout::recalcTextPos(BRect) { setRcText(0, getAdjust(0, Of127(40)), 1000, 1000); }
void xlsShapeRightArrowCallout::recalcTextPos(BRect) { setRcText(0, 0, getAdjust(0, Of127(85)), 1000); }
void xlsShapeLeftArrowCallout::recalcTextPos(BRect) { setRcText(getAdjust(0, Of127(40)), 0, 1000, 1000); }

void xlsShapeQuadArrow::recalcTextPos(BRect)
{
    const double a2 = getAdjust(1, 400), a3 = getAdjust(2, 200);
    setRcText(a3 / 2, a2, 1000 - a3 / 2, 1000 - a2);
}

void xlsShapeUpDownArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 250), a2 = getAdjust(1, 200);
    setRcText(a1, a2 / 2, 1000 - a1, 1000 - a2 / 2);
}

void xlsShapeLeftRightArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 200);
    setRcText(a1 / 2, 250, 1000 - a1 / 2, 750);
}

void xlsShapeUpArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 250), a2 = getAdjust(1, 250);
    setRcText(a2, a1 / 2, 1000 - a2, 1000);
}

void xlsShapeDownArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 750), a2 = getAdjust(1, 250);
    setRcText(a2, 0, 1000 - a2, a1);
}

void xlsShapeLeftArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 250), a2 = getAdjust(1, 250);
    setRcText(a1 / 2, a2, 1000, 1000 - a2);
}

void xlsShapeArrow::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 750), a2 = getAdjust(1, 250);
    setRcText(0, a2, 1000 - (1000 - a1) / 2, 1000 - a2);
}

void xlsShapeFoldedCorner::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 875);
    setRcText(0, 0, 1000, a1 + (1000 - a1) / 6);
}

void xlsShapeRibbon::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 240), a2 = getAdjust(1, 120);
    setRcText(a1, a2, 1000 - a1, 1000 - a2 / 4);
}

void xlsShapeRibbon2::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 240), a2 = getAdjust(1, 880);
    setRcText(a1, (1000 - a2) / 3, 1000 - a1, a2 - (1000 - a2) / 3);
}

void xlsShapeCan::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 125);
    setRcText(0, 2 * a1, 1000, 1000 - a1);
}

void xlsShapeHexagon::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 250);
    setRcText(a1 / 2, 250, 1000 - a1 / 2, 750);
}

void xlsShapeIsocelesTriangle::recalcTextPos(BRect)
{
    const double a1 = getAdjust(0, 500);
    setRcText(a1 / 2, 500, 1000 - a1 / 2, 1000);
}

void xlsShapeSeal4::recalcTextPos(BRect)
{
    const double c = hasAdjustValue(0) ? 18000.0 / 127 + getAdjustValues().value[0] * 45500.0 / 127 / 10800 : 80;
    setRcText(500 - c, 500 - c, 500 + c, 500 + c);
}

// clang-format off
void xlsShapeEllipse::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeDonut::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeNoSmoking::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeSmileyFace::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeCircularArrow::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeWedgeEllipseCallout::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeFlowChartConnector::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeFlowChartOr::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeFlowChartSummingJunction::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeFlowChartMagneticTape::recalcTextPos(BRect) { OnEllipse(*this, 0, 0, 1000, 1000); }
void xlsShapeSeal16::recalcTextPos(BRect) { SealText(*this); }
void xlsShapeSeal24::recalcTextPos(BRect) { SealText(*this); }
void xlsShapeSeal32::recalcTextPos(BRect) { SealText(*this); }
// clang-format on

void xlsShapeFlowChartDelay::recalcTextPos(BRect)
{
    const Pt b = ArcPt(0, 0, 1000, 1000, 315);
    setRcText(0, ArcPt(0, 0, 1000, 1000, 45).y, b.x, b.y);
}

void xlsShapeSun::recalcTextPos(BRect)
{
    const double a = getAdjust(0, 250);
    OnEllipse(*this, a, a, 1000 - 2 * a, 1000 - 2 * a);
}

void xlsShapeSeal8::recalcTextPos(BRect)
{
    if (!hasAdjustValue(0)) {
        OnEllipse(*this, 140, 140, 720, 720);
        return;
    }
    SealText(*this);
}

void xlsShapeBlockArc::recalcTextPos(BRect)
{
    const int g =
        hasAdjustValue(0) ? static_cast<uint16_t>(static_cast<uint32_t>(getAdjustValues().value[0]) >> 16) : 180;
    const Pt a = ArcPt(0, 0, 1000, 1000, 135);
    const Pt b = ArcPt(0, 0, 1000, 1000, 315);
    setRcText(a.x, a.y, b.x, ArcPt(0, 0, 1000, 1000, g <= 89 ? 360 - g : g - 180).y);
}

void xlsShapeMoon::recalcTextPos(BRect)
{
    const Pt a = ArcPt(0, 0, 2000, 1000, 165);
    setRcText(a.x, a.y, getAdjust(0, 500), ArcPt(0, 0, 2000, 1000, 195).y);
}

void xlsShapePlaque::recalcTextPos(BRect frame)
{
    const Pt i = Insets(getAdjust(0, 500.0 / 3), frame);
    setRcText(i.x, i.y, 1000 - i.x, 1000 - i.y);
}

void xlsShapePlus::recalcTextPos(BRect frame)
{
    const Pt i = Insets(getAdjust(0, 250), frame);
    setRcText(i.x, i.y, 1000 - i.x, 1000 - i.y);
}

void xlsShapeOctagon::recalcTextPos(BRect frame)
{
    const Pt i = Insets(getAdjust(0, 15815.0 / 54), frame);
    setRcText(i.x / 2, i.y / 2, 1000 - i.x / 2, 1000 - i.y / 2);
}

void xlsShapeCube::recalcTextPos(BRect frame)
{
    const Pt i = Insets(getAdjust(0, 250), frame);
    setRcText(0, i.y, 1000 - i.x, 1000);
}

void xlsShapeRoundRectangle::recalcTextPos(BRect frame)
{
    const Pt i = Insets(getAdjust(0, 500.0 / 3), frame, true);
    setRcText(i.x / 2, i.y / 2, 1000 - i.x / 2, 1000 - i.y / 2);
}

void xlsShapeBracketPair::recalcTextPos(BRect frame)
{
    const double c = hasAdjustValue(0) ? getAdjustValues().value[0] / 21600.0 : 1.0 / 6;
    const Pt i = Insets(1000 * c, frame);
    setRcText(i.x / 2, i.y / 2, 1000 - i.x / 2, 1000 - i.y / 2);
}

void xlsShapeBracePair::recalcTextPos(BRect frame)
{
    const double c = hasAdjustValue(0) ? getAdjustValues().value[0] / 21600.0 : 1.0 / 12;
    const Pt i = Insets(1000 * c, frame, true);
    const double f = i.x * 254 / 265;
    setRcText(1.5 * f, i.y / 2, 1000 - f / 2, 1000 - i.y / 2);
}

void xlsShapeWave::recalcTextPos(BRect)
{
    storeAdjustDefault(0, 2743);
    storeAdjustDefault(1, 10800);
    const int h = static_cast<int>(getAdjustValues().value[0] / 21600.0 * 100 * 2 * 1000 / 100);
    const int t1 = 0, b1 = h, t2 = 750, b2 = h + 750;
    const int m1 = (t1 + b1) / 2, m2 = (t2 + b2) / 2;
    setRcText(0, m1 + (b1 - m1 + (b1 - t1 + 1)) / 2, 1000, m2 - (t2 - m1 - (b2 - t2 + 1)) / 2);
}

void xlsShapeDoubleWave::recalcTextPos(BRect)
{
    storeAdjustDefault(0, 1382);
    storeAdjustDefault(1, 10800);
    const double p = getAdjustValues().value[0] / 21600.0 * 100;
    const int g = static_cast<int>(2 * p * 1000 / 100);
    const int u = static_cast<int>((100 - 2 * p) * 1000 / 100);
    const int t1 = 0, b1 = g, t2 = u, b2 = g + u;
    const int m1 = (t1 + b1) / 2, m2 = (t2 + b2) / 2;
    setRcText(0, m1 + (b1 - m1 + (b1 - t1 + 1)) / 2, 1000, m2 - (m2 - t2 + (b2 - t2 + 1)) / 2);
}
