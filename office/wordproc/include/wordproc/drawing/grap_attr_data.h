// The flat summary of a frame's line, fill, picture, shadow and arrow settings that the
// object-format dialog shows and edits: filled from the selected frames, changed by the
// user, and written back with the summary as it was, so that only changed settings land.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "wordproc/pool_object.h"

class CFrame;
class CFennikImage;

class CGrapAttrData : public TqBase, public WpPoolObject {
public:
    CGrapAttrData() = default;
    virtual ~CGrapAttrData() = default;
    CGrapAttrData(const CGrapAttrData&) = default;
    CGrapAttrData& operator=(const CGrapAttrData&) = default;

    void getDataFromFrame(CFrame* frame);
    // Writes what differs from `before` (read from the frame when null) into the frame. The
    // frame now carrying the settings: the same one, or the image or plain frame that took
    // its place in its list when the fill kind changed to or from a picture; null when
    // memory or the picture failed (an object or shadow it needed could not be made), the
    // frame then staying in its place with what was written before the failure.
    CFrame* setDataToFrame(CFrame* frame, const CGrapAttrData* before);
    bool isEqual(const CGrapAttrData* other) const;
    void setData(const CGrapAttrData* other);
    // Null when memory is short.
    CGrapAttrData* Clone() const;

    // Dash kind in the low byte, line style in the next.
    int dashKind() const { return m_nLineDash & 0xFF; }
    int lineStyle() const { return (m_nLineDash >> 8) & 0xFF; }

    int32_t m_nLineWidth = 0;  // twips
    uint32_t m_nLineColor = 0xFFFFFFFF;
    uint32_t m_nLineDash = 0;
    int32_t m_nFillType = 0;  // 0 none, 1 solid, 2 pattern, 3 gradient, 4 picture
    uint32_t m_nFillForeColor = 0xFFFFFFFF;
    uint32_t m_nFillBackColor = 0xFFFFFFFF;
    int32_t m_nFillPattern = -1;
    int32_t m_nGradientStyle = -1;
    BString m_strImageName;
    CFennikImage* m_pDispImage = nullptr;  // the document's image table owns it
    uint8_t m_bTiled = 0;
    uint32_t m_nShadowColor = 0xFFFFFFFF;
    int32_t m_nShadowDirection = 0;
    BPoint m_ptShadowOffset{0, 0};
    int32_t m_nStartArrowType = 0;
    int32_t m_nEndArrowType = 0;
    int32_t m_nStartArrowSize = 0;
    int32_t m_nEndArrowSize = 0;
    uint8_t m_bNoArrow = 0;
    uint8_t m_bStraightLine = 0;
};
