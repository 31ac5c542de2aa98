// The builder methods, thin entries into the catalogue, and the dispatch of shape types to
// them.
#include "kdw_preset.h"

#define KDW_PRESET_DEFINE_BUILDER(name) \
    int KDWShape::makeUnitAttributes_##name() { return kdw_preset::BuildPreset(*this, kdw_preset::k##name); }
KDW_PRESET_DEFINE_BUILDER(LeftBracket)
KDW_PRESET_DEFINE_BUILDER(RightBracket)
KDW_PRESET_DEFINE_BUILDER(Parallelogram)
KDW_PRESET_DEFINE_BUILDER(Trapezoid)
KDW_PRESET_DEFINE_BUILDER(Seal4)
KDW_PRESET_DEFINE_BUILDER(snip1Rect)
KDW_PRESET_DEFINE_BUILDER(snip2SameRect)
KDW_PRESET_DEFINE_BUILDER(snip2DiagRect)
KDW_PRESET_DEFINE_BUILDER(frame)
KDW_PRESET_DEFINE_BUILDER(chord)
KDW_PRESET_DEFINE_BUILDER(pie)
KDW_PRESET_DEFINE_BUILDER(pieWedge)
KDW_PRESET_DEFINE_BUILDER(diagStripe)
KDW_PRESET_DEFINE_BUILDER(nonIsoscelesTrapezoid)
KDW_PRESET_DEFINE_BUILDER(mathMinus)
KDW_PRESET_DEFINE_BUILDER(corner)
KDW_PRESET_DEFINE_BUILDER(decagon)
KDW_PRESET_DEFINE_BUILDER(heptagon)
KDW_PRESET_DEFINE_BUILDER(Arrow)
KDW_PRESET_DEFINE_BUILDER(LeftArrow)
KDW_PRESET_DEFINE_BUILDER(DownArrow)
KDW_PRESET_DEFINE_BUILDER(UpArrow)
KDW_PRESET_DEFINE_BUILDER(LeftRightArrow)
KDW_PRESET_DEFINE_BUILDER(UpDownArrow)
KDW_PRESET_DEFINE_BUILDER(HomePlate)
KDW_PRESET_DEFINE_BUILDER(Chevron)
KDW_PRESET_DEFINE_BUILDER(IsocelesTriangle)
KDW_PRESET_DEFINE_BUILDER(Hexagon)
KDW_PRESET_DEFINE_BUILDER(Octagon)
KDW_PRESET_DEFINE_BUILDER(Plus)
KDW_PRESET_DEFINE_BUILDER(RoundRectangle)
KDW_PRESET_DEFINE_BUILDER(NoSmoking)
KDW_PRESET_DEFINE_BUILDER(Ellipse)
KDW_PRESET_DEFINE_BUILDER(FlowChartConnector)
KDW_PRESET_DEFINE_BUILDER(Callout)
KDW_PRESET_DEFINE_BUILDER(Callout2)
KDW_PRESET_DEFINE_BUILDER(Callout3)
KDW_PRESET_DEFINE_BUILDER(AccentCallout1)
KDW_PRESET_DEFINE_BUILDER(AccentCallout2)
KDW_PRESET_DEFINE_BUILDER(AccentCallout3)
KDW_PRESET_DEFINE_BUILDER(WedgeRectCallout)
KDW_PRESET_DEFINE_BUILDER(StraightConnector1)
KDW_PRESET_DEFINE_BUILDER(BentConnector2)
KDW_PRESET_DEFINE_BUILDER(BentConnector3)
KDW_PRESET_DEFINE_BUILDER(BentConnector4)
KDW_PRESET_DEFINE_BUILDER(CurvedConnector2)
KDW_PRESET_DEFINE_BUILDER(CurvedConnector3)
KDW_PRESET_DEFINE_BUILDER(Bevel)
KDW_PRESET_DEFINE_BUILDER(ActionButtonBlank)
KDW_PRESET_DEFINE_BUILDER(bullet)
KDW_PRESET_DEFINE_BUILDER(mathDivide)
KDW_PRESET_DEFINE_BUILDER(snipRoundRect)
KDW_PRESET_DEFINE_BUILDER(round2SameRect)
KDW_PRESET_DEFINE_BUILDER(round2DiagRect)
KDW_PRESET_DEFINE_BUILDER(mathEqual)
KDW_PRESET_DEFINE_BUILDER(halfFrame)
KDW_PRESET_DEFINE_BUILDER(LightningBolt)
KDW_PRESET_DEFINE_BUILDER(IrregularSeal1)
KDW_PRESET_DEFINE_BUILDER(IrregularSeal2)
KDW_PRESET_DEFINE_BUILDER(Seal8)
KDW_PRESET_DEFINE_BUILDER(Seal16)
KDW_PRESET_DEFINE_BUILDER(Seal24)
KDW_PRESET_DEFINE_BUILDER(Seal32)
KDW_PRESET_DEFINE_BUILDER(Plaque)
KDW_PRESET_DEFINE_BUILDER(Cube)
KDW_PRESET_DEFINE_BUILDER(WedgeRRectCallout)
KDW_PRESET_DEFINE_BUILDER(mathPlus)
KDW_PRESET_DEFINE_BUILDER(round1Rect)
KDW_PRESET_DEFINE_BUILDER(teardrop)
KDW_PRESET_DEFINE_BUILDER(Star6)
KDW_PRESET_DEFINE_BUILDER(Star7)
KDW_PRESET_DEFINE_BUILDER(Star10)
KDW_PRESET_DEFINE_BUILDER(Star12)
KDW_PRESET_DEFINE_BUILDER(FlowChartPredefinedProcess)
KDW_PRESET_DEFINE_BUILDER(FlowChartInternalStorage)
KDW_PRESET_DEFINE_BUILDER(FlowChartDocument)
KDW_PRESET_DEFINE_BUILDER(FlowChartTerminator)
KDW_PRESET_DEFINE_BUILDER(FlowChartOnlineStorage)
KDW_PRESET_DEFINE_BUILDER(FlowChartSummingJunction)
KDW_PRESET_DEFINE_BUILDER(FlowChartOr)
KDW_PRESET_DEFINE_BUILDER(FlowChartSort)
KDW_PRESET_DEFINE_BUILDER(FlowChartMagneticDisk)
KDW_PRESET_DEFINE_BUILDER(FlowChartMagneticDrum)
KDW_PRESET_DEFINE_BUILDER(FlowChartDisplay)
KDW_PRESET_DEFINE_BUILDER(FlowChartDelay)
KDW_PRESET_DEFINE_BUILDER(FlowChartAlternateProcess)
KDW_PRESET_DEFINE_BUILDER(FlowChartPunchedCard)
KDW_PRESET_DEFINE_BUILDER(BentConnector5)
KDW_PRESET_DEFINE_BUILDER(Donut)
KDW_PRESET_DEFINE_BUILDER(Star)
KDW_PRESET_DEFINE_BUILDER(UpArrowCallout)
KDW_PRESET_DEFINE_BUILDER(DownArrowCallout)
KDW_PRESET_DEFINE_BUILDER(LeftArrowCallout)
KDW_PRESET_DEFINE_BUILDER(RightArrowCallout)
KDW_PRESET_DEFINE_BUILDER(UpDownArrowCallout)
KDW_PRESET_DEFINE_BUILDER(LeftRightArrowCallout)
KDW_PRESET_DEFINE_BUILDER(FlowChartMultidocument)
KDW_PRESET_DEFINE_BUILDER(FlowChartPunchedTape)
KDW_PRESET_DEFINE_BUILDER(FlowChartMagneticTape)
KDW_PRESET_DEFINE_BUILDER(QuadArrow)
KDW_PRESET_DEFINE_BUILDER(CurvedConnector4)
KDW_PRESET_DEFINE_BUILDER(CurvedConnector5)
KDW_PRESET_DEFINE_BUILDER(FoldedCorner)
KDW_PRESET_DEFINE_BUILDER(Moon)
KDW_PRESET_DEFINE_BUILDER(SmileyFace)
KDW_PRESET_DEFINE_BUILDER(Heart)
KDW_PRESET_DEFINE_BUILDER(LeftBrace)
KDW_PRESET_DEFINE_BUILDER(RightBrace)
KDW_PRESET_DEFINE_BUILDER(LeftUpArrow)
KDW_PRESET_DEFINE_BUILDER(BentUpArrow)
KDW_PRESET_DEFINE_BUILDER(BentArrow)
KDW_PRESET_DEFINE_BUILDER(StripedRightArrow)
KDW_PRESET_DEFINE_BUILDER(NotchedRightArrow)
KDW_PRESET_DEFINE_BUILDER(LeftRightUpArrow)
KDW_PRESET_DEFINE_BUILDER(BracketPair)
KDW_PRESET_DEFINE_BUILDER(BracePair)
KDW_PRESET_DEFINE_BUILDER(mathMultiply)
KDW_PRESET_DEFINE_BUILDER(mathNotEqual)
KDW_PRESET_DEFINE_BUILDER(dodecagon)
KDW_PRESET_DEFINE_BUILDER(QuadArrowCallout)
KDW_PRESET_DEFINE_BUILDER(UturnArrow)
KDW_PRESET_DEFINE_BUILDER(Sun)
KDW_PRESET_DEFINE_BUILDER(BlockArc)
KDW_PRESET_DEFINE_BUILDER(Wave)
KDW_PRESET_DEFINE_BUILDER(DoubleWave)
KDW_PRESET_DEFINE_BUILDER(WedgeEllipseCallout)
KDW_PRESET_DEFINE_BUILDER(Can)
KDW_PRESET_DEFINE_BUILDER(Arc)
KDW_PRESET_DEFINE_BUILDER(ActionButtonHome)
KDW_PRESET_DEFINE_BUILDER(ActionButtonHelp)
KDW_PRESET_DEFINE_BUILDER(ActionButtonInformation)
KDW_PRESET_DEFINE_BUILDER(ActionButtonForwardNext)
KDW_PRESET_DEFINE_BUILDER(ActionButtonBackPrevious)
KDW_PRESET_DEFINE_BUILDER(ActionButtonEnd)
KDW_PRESET_DEFINE_BUILDER(ActionButtonBeginning)
KDW_PRESET_DEFINE_BUILDER(ActionButtonReturn)
KDW_PRESET_DEFINE_BUILDER(ActionButtonDocument)
KDW_PRESET_DEFINE_BUILDER(ActionButtonSound)
KDW_PRESET_DEFINE_BUILDER(ActionButtonMovie)
KDW_PRESET_DEFINE_BUILDER(CurvedRightArrow)
KDW_PRESET_DEFINE_BUILDER(CurvedLeftArrow)
KDW_PRESET_DEFINE_BUILDER(CurvedUpArrow)
KDW_PRESET_DEFINE_BUILDER(CurvedDownArrow)
KDW_PRESET_DEFINE_BUILDER(cloud)
KDW_PRESET_DEFINE_BUILDER(CloudCallout)
KDW_PRESET_DEFINE_BUILDER(swooshArrow)
KDW_PRESET_DEFINE_BUILDER(Funnel)
KDW_PRESET_DEFINE_BUILDER(CircularArrow)
KDW_PRESET_DEFINE_BUILDER(leftCircularArrow)
KDW_PRESET_DEFINE_BUILDER(Gear6)
KDW_PRESET_DEFINE_BUILDER(Gear9)
KDW_PRESET_DEFINE_BUILDER(HorizontalScroll)
KDW_PRESET_DEFINE_BUILDER(VerticalScroll)
KDW_PRESET_DEFINE_BUILDER(Ribbon)
KDW_PRESET_DEFINE_BUILDER(Ribbon2)
KDW_PRESET_DEFINE_BUILDER(EllipseRibbon)
KDW_PRESET_DEFINE_BUILDER(EllipseRibbon2)
#undef KDW_PRESET_DEFINE_BUILDER

namespace kdw_preset {

namespace {

struct Dispatch {
    int16_t type;
    int (KDWShape::*builder)();
    const Row* row;
};

#define KDW_PRESET_ENTRY(type, name)                         \
    {                                                        \
        type, &KDWShape::makeUnitAttributes_##name, &k##name \
    }
const Dispatch kDispatch[] = {
    KDW_PRESET_ENTRY(2, RoundRectangle),
    KDW_PRESET_ENTRY(5, IsocelesTriangle),
    KDW_PRESET_ENTRY(7, Parallelogram),
    KDW_PRESET_ENTRY(8, Trapezoid),
    KDW_PRESET_ENTRY(9, Hexagon),
    KDW_PRESET_ENTRY(10, Octagon),
    KDW_PRESET_ENTRY(11, Plus),
    KDW_PRESET_ENTRY(13, Arrow),
    KDW_PRESET_ENTRY(15, HomePlate),
    KDW_PRESET_ENTRY(32, StraightConnector1),
    KDW_PRESET_ENTRY(33, BentConnector2),
    KDW_PRESET_ENTRY(34, BentConnector3),
    KDW_PRESET_ENTRY(35, BentConnector4),
    KDW_PRESET_ENTRY(37, CurvedConnector2),
    KDW_PRESET_ENTRY(38, CurvedConnector3),
    KDW_PRESET_ENTRY(41, Callout),
    KDW_PRESET_ENTRY(47, Callout),
    KDW_PRESET_ENTRY(178, Callout),
    KDW_PRESET_ENTRY(179, Callout),
    KDW_PRESET_ENTRY(180, Callout),
    KDW_PRESET_ENTRY(181, Callout),
    KDW_PRESET_ENTRY(42, Callout2),
    KDW_PRESET_ENTRY(48, Callout2),
    KDW_PRESET_ENTRY(43, Callout3),
    KDW_PRESET_ENTRY(49, Callout3),
    KDW_PRESET_ENTRY(44, AccentCallout1),
    KDW_PRESET_ENTRY(50, AccentCallout1),
    KDW_PRESET_ENTRY(45, AccentCallout2),
    KDW_PRESET_ENTRY(51, AccentCallout2),
    KDW_PRESET_ENTRY(46, AccentCallout3),
    KDW_PRESET_ENTRY(52, AccentCallout3),
    KDW_PRESET_ENTRY(55, Chevron),
    KDW_PRESET_ENTRY(57, NoSmoking),
    KDW_PRESET_ENTRY(61, WedgeRectCallout),
    KDW_PRESET_ENTRY(66, LeftArrow),
    KDW_PRESET_ENTRY(67, DownArrow),
    KDW_PRESET_ENTRY(68, UpArrow),
    KDW_PRESET_ENTRY(69, LeftRightArrow),
    KDW_PRESET_ENTRY(70, UpDownArrow),
    KDW_PRESET_ENTRY(84, Bevel),
    KDW_PRESET_ENTRY(85, LeftBracket),
    KDW_PRESET_ENTRY(86, RightBracket),
    KDW_PRESET_ENTRY(120, FlowChartConnector),
    KDW_PRESET_ENTRY(187, Seal4),
    KDW_PRESET_ENTRY(189, ActionButtonBlank),
    KDW_PRESET_ENTRY(210, bullet),
    KDW_PRESET_ENTRY(112, FlowChartPredefinedProcess),
    KDW_PRESET_ENTRY(113, FlowChartInternalStorage),
    KDW_PRESET_ENTRY(114, FlowChartDocument),
    KDW_PRESET_ENTRY(116, FlowChartTerminator),
    KDW_PRESET_ENTRY(130, FlowChartOnlineStorage),
    KDW_PRESET_ENTRY(123, FlowChartSummingJunction),
    KDW_PRESET_ENTRY(124, FlowChartOr),
    KDW_PRESET_ENTRY(126, FlowChartSort),
    KDW_PRESET_ENTRY(132, FlowChartMagneticDisk),
    KDW_PRESET_ENTRY(133, FlowChartMagneticDrum),
    KDW_PRESET_ENTRY(134, FlowChartDisplay),
    KDW_PRESET_ENTRY(135, FlowChartDelay),
    KDW_PRESET_ENTRY(176, FlowChartAlternateProcess),
    KDW_PRESET_ENTRY(36, BentConnector5),
    KDW_PRESET_ENTRY(23, Donut),
    KDW_PRESET_ENTRY(12, Star),
    KDW_PRESET_ENTRY(300, snip1Rect),
    KDW_PRESET_ENTRY(310, mathDivide),
    KDW_PRESET_ENTRY(303, snipRoundRect),
    KDW_PRESET_ENTRY(305, round2SameRect),
    KDW_PRESET_ENTRY(306, round2DiagRect),
    KDW_PRESET_ENTRY(311, mathEqual),
    KDW_PRESET_ENTRY(320, halfFrame),
    KDW_PRESET_ENTRY(73, LightningBolt),
    KDW_PRESET_ENTRY(71, IrregularSeal1),
    KDW_PRESET_ENTRY(72, IrregularSeal2),
    KDW_PRESET_ENTRY(58, Seal8),
    KDW_PRESET_ENTRY(18, Seal16),
    KDW_PRESET_ENTRY(59, Seal16),
    KDW_PRESET_ENTRY(92, Seal24),
    KDW_PRESET_ENTRY(60, Seal32),
    KDW_PRESET_ENTRY(21, Plaque),
    KDW_PRESET_ENTRY(16, Cube),
    KDW_PRESET_ENTRY(17, WedgeRRectCallout),
    KDW_PRESET_ENTRY(62, WedgeRRectCallout),
    KDW_PRESET_ENTRY(307, mathPlus),
    KDW_PRESET_ENTRY(304, round1Rect),
    KDW_PRESET_ENTRY(318, teardrop),
    KDW_PRESET_ENTRY(324, Star6),
    KDW_PRESET_ENTRY(325, Star7),
    KDW_PRESET_ENTRY(326, Star10),
    KDW_PRESET_ENTRY(327, Star12),
    KDW_PRESET_ENTRY(301, snip2SameRect),
    KDW_PRESET_ENTRY(302, snip2DiagRect),
    KDW_PRESET_ENTRY(308, mathMinus),
    KDW_PRESET_ENTRY(313, heptagon),
    KDW_PRESET_ENTRY(314, decagon),
    KDW_PRESET_ENTRY(316, pie),
    KDW_PRESET_ENTRY(317, chord),
    KDW_PRESET_ENTRY(319, frame),
    KDW_PRESET_ENTRY(321, corner),
    KDW_PRESET_ENTRY(322, diagStripe),
    KDW_PRESET_ENTRY(336, pieWedge),
    KDW_PRESET_ENTRY(337, nonIsoscelesTrapezoid),
    KDW_PRESET_ENTRY(79, UpArrowCallout),
    KDW_PRESET_ENTRY(80, DownArrowCallout),
    KDW_PRESET_ENTRY(77, LeftArrowCallout),
    KDW_PRESET_ENTRY(78, RightArrowCallout),
    KDW_PRESET_ENTRY(82, UpDownArrowCallout),
    KDW_PRESET_ENTRY(81, LeftRightArrowCallout),
    KDW_PRESET_ENTRY(115, FlowChartMultidocument),
    KDW_PRESET_ENTRY(122, FlowChartPunchedTape),
    KDW_PRESET_ENTRY(131, FlowChartMagneticTape),
    KDW_PRESET_ENTRY(76, QuadArrow),
    KDW_PRESET_ENTRY(39, CurvedConnector4),
    KDW_PRESET_ENTRY(40, CurvedConnector5),
    KDW_PRESET_ENTRY(65, FoldedCorner),
    KDW_PRESET_ENTRY(184, Moon),
    KDW_PRESET_ENTRY(96, SmileyFace),
    KDW_PRESET_ENTRY(74, Heart),
    KDW_PRESET_ENTRY(87, LeftBrace),
    KDW_PRESET_ENTRY(88, RightBrace),
    KDW_PRESET_ENTRY(89, LeftUpArrow),
    KDW_PRESET_ENTRY(90, BentUpArrow),
    KDW_PRESET_ENTRY(91, BentArrow),
    KDW_PRESET_ENTRY(93, StripedRightArrow),
    KDW_PRESET_ENTRY(94, NotchedRightArrow),
    KDW_PRESET_ENTRY(182, LeftRightUpArrow),
    KDW_PRESET_ENTRY(185, BracketPair),
    KDW_PRESET_ENTRY(186, BracePair),
    KDW_PRESET_ENTRY(309, mathMultiply),
    KDW_PRESET_ENTRY(312, mathNotEqual),
    KDW_PRESET_ENTRY(315, dodecagon),
    KDW_PRESET_ENTRY(83, QuadArrowCallout),
    KDW_PRESET_ENTRY(101, UturnArrow),
    KDW_PRESET_ENTRY(183, Sun),
    KDW_PRESET_ENTRY(95, BlockArc),
    KDW_PRESET_ENTRY(64, Wave),
    KDW_PRESET_ENTRY(188, DoubleWave),
    KDW_PRESET_ENTRY(63, WedgeEllipseCallout),
    KDW_PRESET_ENTRY(22, Can),
    KDW_PRESET_ENTRY(19, Arc),
    KDW_PRESET_ENTRY(190, ActionButtonHome),
    KDW_PRESET_ENTRY(191, ActionButtonHelp),
    KDW_PRESET_ENTRY(192, ActionButtonInformation),
    KDW_PRESET_ENTRY(193, ActionButtonForwardNext),
    KDW_PRESET_ENTRY(194, ActionButtonBackPrevious),
    KDW_PRESET_ENTRY(195, ActionButtonEnd),
    KDW_PRESET_ENTRY(196, ActionButtonBeginning),
    KDW_PRESET_ENTRY(197, ActionButtonReturn),
    KDW_PRESET_ENTRY(198, ActionButtonDocument),
    KDW_PRESET_ENTRY(199, ActionButtonSound),
    KDW_PRESET_ENTRY(200, ActionButtonMovie),
    KDW_PRESET_ENTRY(102, CurvedRightArrow),
    KDW_PRESET_ENTRY(103, CurvedLeftArrow),
    KDW_PRESET_ENTRY(104, CurvedUpArrow),
    KDW_PRESET_ENTRY(105, CurvedDownArrow),
    KDW_PRESET_ENTRY(323, cloud),
    KDW_PRESET_ENTRY(106, CloudCallout),
    KDW_PRESET_ENTRY(334, swooshArrow),
    KDW_PRESET_ENTRY(331, Funnel),
    KDW_PRESET_ENTRY(99, CircularArrow),
    KDW_PRESET_ENTRY(335, leftCircularArrow),
    KDW_PRESET_ENTRY(333, Gear6),
    KDW_PRESET_ENTRY(332, Gear9),
    KDW_PRESET_ENTRY(98, HorizontalScroll),
    KDW_PRESET_ENTRY(97, VerticalScroll),
    KDW_PRESET_ENTRY(53, Ribbon),
    KDW_PRESET_ENTRY(54, Ribbon2),
    KDW_PRESET_ENTRY(107, EllipseRibbon),
    KDW_PRESET_ENTRY(108, EllipseRibbon2),
};
#undef KDW_PRESET_ENTRY

const Dispatch* EntryFor(int16_t type)
{
    for (const Dispatch& d : kDispatch) {
        if (d.type == type) {
            return &d;
        }
    }
    return nullptr;
}

}  // namespace

const Row* RowFor(int16_t type)
{
    const Dispatch* d = EntryFor(type);
    return d != nullptr ? d->row : nullptr;
}

bool Dispatched(KDWShape& shape)
{
    const Dispatch* d = EntryFor(shape.shapeType);
    if (d == nullptr) {
        return false;
    }
    (shape.*(d->builder))();
    return true;
}

}  // namespace kdw_preset
