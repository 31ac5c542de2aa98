// The diagram algorithms' parameters turned into what each algorithm lays out by.
#include "ooxml/smartart_params.h"

#include <algorithm>
#include <cmath>

namespace {

// Horizontal alignment codes of the parameters and the paragraph alignments they give.
constexpr uint8_t kAlignCentre = 1, kAlignLeft = 5, kAlignRight = 6;
constexpr uint8_t kAnchorBottom = 2, kAnchorCentre = 3, kAnchorTop = 6;

}  // namespace

uint8_t GetStdFactTypeByLinDir(const BCOfficeXAlgPara* params)
{
    if (params == nullptr || params->entries.empty())
        return kXConstW;
    for (const _tagXALGPARA& p : params->entries) {
        if (p.id != kXParamLinDir)
            continue;
        if (p.value == kXLinFromL || p.value == kXLinFromR)
            return kXConstW;
        if (p.value == kXLinFromT || p.value == kXLinFromB)
            return kXConstH;
    }
    return 0;
}

BCOfficeXLinearAlign LinearAlignFromParams(const BCOfficeXAlgPara& params)
{
    BCOfficeXLinearAlign align;
    bool horizontalGiven = false, verticalGiven = false;
    for (const _tagXALGPARA& p : params.entries) {
        switch (p.id) {
            case kXParamLinDir:
                align.direction = static_cast<uint8_t>(p.value);
                align.backwards = p.value == kXLinFromR || p.value == kXLinFromB;
                align.vertical = p.value == kXLinFromT ? 3 : p.value == kXLinFromB ? 1 : 2;
                align.horizontal = p.value == kXLinFromL ? 2 : p.value == kXLinFromR ? 3 : 1;
                break;
            case kXParamHorzAlign:
                align.horizontal = static_cast<uint8_t>(p.value);
                horizontalGiven = true;
                break;
            case kXParamVertAlign:
                align.vertical = static_cast<uint8_t>(p.value);
                verticalGiven = true;
                break;
            case kXParamNodeHorzAlign:
                if (!horizontalGiven)
                    align.nodeHorizontal = static_cast<uint8_t>(p.value);
                break;
            case kXParamNodeVertAlign:
                if (!verticalGiven)
                    align.nodeVertical = static_cast<uint8_t>(p.value);
                break;
            default: break;
        }
    }
    if (align.direction < kXLinFromB || align.direction > kXLinFromT)
        align.direction = kXLinFromL;
    return align;
}

BCOfficeXLinearOrigin LinearContentOrigin(const BCOfficeXLinearAlign& align, bool column, const BCOfficeXConstBox& box,
                                          int32_t contentHeight, int32_t contentWidth)
{
    BCOfficeXLinearOrigin origin{box.x, box.y, kXCrossCentre};
    const int64_t spareH = int64_t{box.h} - contentHeight, spareW = int64_t{box.w} - contentWidth;
    const auto moved = [](int32_t at, int64_t by) {
        return static_cast<int32_t>(std::clamp<int64_t>(at + by, INT32_MIN, INT32_MAX));
    };
    if (column) {
        if (align.vertical == 2)
            origin.y = moved(box.y, spareH / 2);
        else if (align.vertical == 1)
            origin.y = moved(box.y, spareH);
        origin.crossAlign = align.horizontal == 1 ? kXCrossCentre : align.horizontal == 3 ? kXCrossFar : kXCrossNear;
    } else {
        if (align.horizontal == 1 || ((align.horizontal == 2 || align.horizontal == 0) && contentWidth < box.w))
            origin.x = moved(box.x, spareW / 2);
        else if (align.horizontal == 3)
            origin.x = moved(box.x, spareW);
        origin.crossAlign = align.vertical == 2 ? kXCrossCentre : align.vertical == 1 ? kXCrossFar : kXCrossNear;
    }
    return origin;
}

int32_t AlignAcross(uint8_t crossAlign, int32_t start, int32_t length, int32_t size)
{
    int64_t at = start;
    if (crossAlign == kXCrossCentre)
        at += (int64_t{length} - size) / 2;
    else if (crossAlign == kXCrossFar)
        at += int64_t{length} - size;
    return static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
}

BCOfficeXSnakeParams SnakeParamsFrom(const BCOfficeXAlgPara& params)
{
    BCOfficeXSnakeParams snake;
    for (const _tagXALGPARA& p : params.entries) {
        if (p.id == kXParamGrDir && p.value >= kXSnakeTopLeft && p.value <= kXSnakeBottomRight)
            snake.corner = static_cast<uint8_t>(p.value);
        else if (p.id == kXParamFlowDir)
            snake.columnsFirst = p.value == 1;
        else if (p.id == kXParamContDir)
            snake.reverseEveryOther = p.value == 1;
        else if (p.id == kXParamOff)
            snake.centreLastRow = p.value == 0;
    }
    return snake;
}

BCOfficeXCycleParams CycleParamsFrom(const BCOfficeXAlgPara& params)
{
    BCOfficeXCycleParams cycle;
    for (const _tagXALGPARA& p : params.entries) {
        if (p.id == kXParamSpanAng)
            cycle.span = p.value;
        else if (p.id == kXParamStAng)
            cycle.startAngle = p.value;
        else if (p.id == kXParamCtrShpMap)
            cycle.centre = p.value == 1;
        else if (p.id == kXParamRotPath)
            cycle.path = true;
    }
    return cycle;
}

double CompositeAspectRatioFrom(const BCOfficeXAlgPara& params) { return params.Double(kXParamAr, 0); }

BCOfficeXTextDefaults DiagramTextDefaults(const BCOfficeXAlgPara& params, int32_t bulletEnabled)
{
    BCOfficeXTextDefaults text;
    for (const _tagXALGPARA& p : params.entries) {
        switch (p.id) {
            case kXParamAutoTxRot: text.rotationMode = static_cast<uint8_t>(p.value); break;
            case kXParamParTxLTRAlign:
            case kXParamParTxRTLAlign:
                if (text.alignment == kAlignCentre) {
                    const bool left = (p.value == 1) == (p.id == kXParamParTxLTRAlign);
                    text.alignment = p.value == 0 ? kAlignCentre : left ? kAlignLeft : kAlignRight;
                }
                break;
            case kXParamStBulletLvl:
                text.alignment = 0;
                if (bulletEnabled >= 0)
                    text.bullet = bulletEnabled;
                break;
            case kXParamTxAnchorHorz:
            case kXParamTxAnchorHorzCh:
                if (p.value == 1)
                    text.anchorCentre = 1;
                break;
            case kXParamTxAnchorVert:
            case kXParamTxAnchorVertCh:
                text.anchor = p.value == 1 ? kAnchorCentre : p.value == 2 ? kAnchorTop : kAnchorBottom;
                break;
            default: break;
        }
    }
    return text;
}

_tagXCONNALG_PARAM ConnParamsFrom(const BCOfficeXAlgPara& params)
{
    _tagXCONNALG_PARAM conn;
    for (const _tagXALGPARA& p : params.entries) {
        switch (p.id) {
            case kXParamBegPts: conn.beginPoints = static_cast<uint32_t>(p.value); break;
            case kXParamEndPts: conn.endPoints = static_cast<uint32_t>(p.value); break;
            case kXParamBegSty: conn.beginStyle = static_cast<uint8_t>(p.value); break;
            case kXParamEndSty: conn.endStyle = static_cast<uint8_t>(p.value); break;
            case kXParamConnRout: conn.routing = static_cast<uint8_t>(p.value); break;
            case kXParamDim: conn.dimension = static_cast<uint8_t>(p.value); break;
            default: break;
        }
    }
    if (conn.routing != kXConnBend)
        OffceX_SetConnShapeType(conn, 0, conn.shapeType);
    return conn;
}
