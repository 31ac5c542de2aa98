// What the diagram algorithms read from their parameters, in the order written.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ooxml/smartart_params.h"

namespace {

// Parameters as the layout reader records them: each an id and the code of its value.
BCOfficeXAlgPara Params(std::initializer_list<std::pair<uint8_t, int32_t>> words)
{
    BCOfficeXAlgPara params;
    for (const auto& [id, value] : words)
        params.entries.push_back({id, _tagXALGPARA::kWord, value});
    return params;
}

TEST(SmartArtParamsTest, TheLinearDirectionSetsTheFactorTypeAndAlignments)
{
    EXPECT_EQ(GetStdFactTypeByLinDir(nullptr), kXConstW);
    const BCOfficeXAlgPara none;
    EXPECT_EQ(GetStdFactTypeByLinDir(&none), kXConstW) << "no parameters";
    const BCOfficeXAlgPara other = Params({{kXParamHorzAlign, 1}});
    EXPECT_EQ(GetStdFactTypeByLinDir(&other), 0) << "parameters without a direction";
    struct Row {
        BCOfficeXAlgPara params;
        uint8_t factor, direction, vertical, horizontal;
        bool backwards;
        uint8_t nodeVertical, nodeHorizontal;
    };
    const Row rows[] = {
        {Params({{kXParamLinDir, kXLinFromL}}), kXConstW, kXLinFromL, 2, 2, false, 0, 0},
        {Params({{kXParamLinDir, kXLinFromR}}), kXConstW, kXLinFromR, 2, 3, true, 0, 0},
        {Params({{kXParamLinDir, kXLinFromT}}), kXConstH, kXLinFromT, 3, 1, false, 0, 0},
        {Params({{kXParamLinDir, kXLinFromB}}), kXConstH, kXLinFromB, 1, 1, true, 0, 0},
        {Params({{kXParamLinDir, kXLinFromL}, {kXParamHorzAlign, 3}, {kXParamVertAlign, 1}}), kXConstW, kXLinFromL, 1,
         3, false, 0, 0},
        {Params({{kXParamHorzAlign, 3}, {kXParamLinDir, kXLinFromL}}), 0 + kXConstW, kXLinFromL, 2, 2, false, 0, 0},
        {Params({{kXParamNodeHorzAlign, 2}, {kXParamNodeVertAlign, 3}}), 0, kXLinFromL, 2, 1, false, 3, 2},
        {Params({{kXParamHorzAlign, 1}, {kXParamNodeHorzAlign, 2}}), 0, kXLinFromL, 2, 1, false, 0, 0},
        {Params({{kXParamLinDir, 9}}), 0, kXLinFromL, 2, 1, false, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetStdFactTypeByLinDir(&row.params), row.factor);
        const BCOfficeXLinearAlign align = LinearAlignFromParams(row.params);
        EXPECT_EQ(align.direction, row.direction);
        EXPECT_EQ(align.vertical, row.vertical);
        EXPECT_EQ(align.horizontal, row.horizontal);
        EXPECT_EQ(align.backwards, row.backwards);
        EXPECT_EQ(align.nodeVertical, row.nodeVertical);
        EXPECT_EQ(align.nodeHorizontal, row.nodeHorizontal);
    }
}

TEST(SmartArtParamsTest, ARowNarrowerThanItsBoxIsPlacedByItsAlignment)
{
    const BCOfficeXConstBox box{1000, 2000, 8000, 3000};
    const auto rowWith = [&](uint8_t horizontal, uint8_t vertical) {
        BCOfficeXLinearAlign align;
        align.horizontal = horizontal;
        align.vertical = vertical;
        return LinearContentOrigin(align, false, box, 1000, 4000);
    };
    EXPECT_EQ(rowWith(1, 2).x, 3000);  // centred
    EXPECT_EQ(rowWith(3, 2).x, 5000) << "right: against the right edge";
    EXPECT_EQ(rowWith(2, 2).x, 3000) << "left: still centred when narrower";
    EXPECT_EQ(rowWith(1, 2).crossAlign, kXCrossCentre);
    EXPECT_EQ(rowWith(1, 1).crossAlign, kXCrossFar);
    EXPECT_EQ(rowWith(1, 3).crossAlign, kXCrossNear);
    BCOfficeXLinearAlign column;
    column.vertical = 1;
    column.horizontal = 3;
    const BCOfficeXLinearOrigin bottom = LinearContentOrigin(column, true, box, 1000, 4000);
    EXPECT_EQ(bottom.y, 4000);
    EXPECT_EQ(bottom.x, 1000);
    EXPECT_EQ(bottom.crossAlign, kXCrossFar);
    EXPECT_EQ(AlignAcross(kXCrossCentre, 100, 1000, 400), 400);
    EXPECT_EQ(AlignAcross(kXCrossFar, 100, 1000, 400), 700);
    EXPECT_EQ(AlignAcross(kXCrossNear, 100, 1000, 400), 100);
    EXPECT_EQ(AlignAcross(kXCrossFar, INT32_MAX, INT32_MAX, INT32_MIN), INT32_MAX);
}

TEST(SmartArtParamsTest, SnakeCycleAndCompositeParameters)
{
    const BCOfficeXSnakeParams snake = SnakeParamsFrom(
        Params({{kXParamGrDir, kXSnakeBottomRight}, {kXParamFlowDir, 1}, {kXParamContDir, 1}, {kXParamOff, 0}}));
    EXPECT_EQ(snake.corner, kXSnakeBottomRight);
    EXPECT_TRUE(snake.columnsFirst);
    EXPECT_TRUE(snake.reverseEveryOther);
    EXPECT_TRUE(snake.centreLastRow);
    EXPECT_FALSE(SnakeParamsFrom(Params({})).centreLastRow) << "`off` is 1 by default";
    EXPECT_EQ(SnakeParamsFrom(Params({{kXParamGrDir, 77}})).corner, kXSnakeTopLeft);

    const BCOfficeXCycleParams cycle = CycleParamsFrom(
        Params({{kXParamSpanAng, 180}, {kXParamStAng, 90}, {kXParamCtrShpMap, 1}, {kXParamRotPath, 0}}));
    EXPECT_EQ(cycle.span, 180);
    EXPECT_EQ(cycle.startAngle, 90);
    EXPECT_TRUE(cycle.centre);
    EXPECT_TRUE(cycle.path) << "any rotPath, whatever its value";
    EXPECT_EQ(CycleParamsFrom(Params({})).span, 360);

    BCOfficeXAlgPara ratios;
    OfficeX_AddAlgorithmParameter(ratios, "ar", "2");
    OfficeX_AddAlgorithmParameter(ratios, "ar", "1.5");
    EXPECT_EQ(CompositeAspectRatioFrom(ratios), 1.5) << "the last `ar` holds";
    EXPECT_EQ(CompositeAspectRatioFrom(Params({})), 0);
}

TEST(SmartArtParamsTest, TextDefaults)
{
    struct Row {
        BCOfficeXAlgPara params;
        int32_t bulletEnabled;
        uint8_t alignment, anchor, anchorCentre;
        int32_t bullet;
        uint8_t rotation;
    };
    const Row rows[] = {
        {Params({}), -1, 1, 3, 255, 0, 0},
        {Params({{kXParamTxAnchorVert, 2}}), -1, 1, 6, 255, 0, 0},    // t
        {Params({{kXParamTxAnchorVert, 1}}), -1, 1, 3, 255, 0, 0},    // mid
        {Params({{kXParamTxAnchorVertCh, 0}}), -1, 1, 2, 255, 0, 0},  // b
        {Params({{kXParamTxAnchorHorz, 1}}), -1, 1, 3, 1, 0, 0},
        {Params({{kXParamParTxLTRAlign, 1}}), -1, 5, 3, 255, 0, 0},
        {Params({{kXParamParTxLTRAlign, 2}}), -1, 6, 3, 255, 0, 0},
        {Params({{kXParamParTxRTLAlign, 1}}), -1, 6, 3, 255, 0, 0},
        {Params({{kXParamParTxLTRAlign, 1}, {kXParamParTxRTLAlign, 1}}), -1, 5, 3, 255, 0, 0},
        {Params({{kXParamStBulletLvl, 1}}), 1, 0, 3, 255, 1, 0},
        {Params({{kXParamStBulletLvl, 1}}), -1, 0, 3, 255, 0, 0},
        {Params({{kXParamAutoTxRot, 1}}), -1, 1, 3, 255, 0, 1},
    };
    for (const Row& row : rows) {
        const BCOfficeXTextDefaults text = DiagramTextDefaults(row.params, row.bulletEnabled);
        EXPECT_EQ(text.alignment, row.alignment);
        EXPECT_EQ(text.anchor, row.anchor);
        EXPECT_EQ(text.anchorCentre, row.anchorCentre);
        EXPECT_EQ(text.bullet, row.bullet);
        EXPECT_EQ(text.rotationMode, row.rotation);
    }
}

TEST(SmartArtParamsTest, ConnectorParametersAndTheirShape)
{
    const _tagXCONNALG_PARAM defaults = ConnParamsFrom(Params({}));
    EXPECT_EQ(defaults.beginStyle, kXConnNoArrow);
    EXPECT_EQ(defaults.endStyle, kXConnArrow);
    EXPECT_EQ(defaults.routing, kXConnStraight);
    EXPECT_EQ(defaults.dimension, kXConnTwoDimensions);
    EXPECT_EQ(defaults.shapeType, 0) << "a straight arrow keeps the layout's own shape";
    const _tagXCONNALG_PARAM rect =
        ConnParamsFrom(Params({{kXParamBegSty, 2}, {kXParamEndSty, 2}, {kXParamBegPts, 64}}));
    EXPECT_EQ(rect.shapeType, kXShapeRect);
    EXPECT_EQ(rect.beginPoints, kXConnPtRadial);
    EXPECT_EQ(ConnParamsFrom(Params({{kXParamConnRout, kXConnBend}})).shapeType, 0) << "bends are shaped by direction";
    EXPECT_EQ(ConnParamsFrom(Params({{kXParamConnRout, kXConnCurve}, {kXParamDim, 1}})).shapeType, kXShapeArc);
}

}  // namespace
