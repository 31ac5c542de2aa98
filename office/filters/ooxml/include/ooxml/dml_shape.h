// The drawing records the format writers fill and the DrawingML writer turns into shapes,
// connectors, groups, pictures and graphic frames: their non-visual blocks, locks and
// placeholders, their transform and geometry. A record owns what it points to; a group
// owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_geometry.h"
#include "ooxml/dml_text_records.h"

// A position or size in EMU; -1 in either half means that half is not written.
struct CTqDMLXY {
    int32_t x = -1;
    int32_t y = -1;
};

struct CTqDMLShapeLock {
    uint8_t noGrp = 0;
    uint8_t noChangeArrowheads = 0;
    uint8_t noRot = 0;
};

struct CTqDMLPictureLock {
    CTqDMLShapeLock shapeLock;
    uint8_t noChangeAspect = 0;
};

struct CTqDMLGraphicLock {
    CTqDMLShapeLock shapeLock;
    uint8_t flags[6] = {};
};

struct CTqDMLPlaceHolder {
    BString type;
    BString size;
    uint8_t vertical = 0;
    // 0 and -1 are not written.
    int32_t index = -1;
};

// The application's own properties: "p:nvPr".
struct CTqDMLNonVisualPro {
    uint8_t userDrawn = 0;
    std::unique_ptr<CTqDMLPlaceHolder> placeHolder;
};

struct CTqDMLNonVisualDrawPro {
    // -1 means none.
    int32_t id = 0;
    BString name;
    BString description;
    BString hyperlinkId;
};

struct CTqDMLNonVisualShapeDrawingPro {
    std::unique_ptr<CTqDMLShapeLock> shapeLock;
};

struct CTqDMLNonVisualSpPro {
    std::unique_ptr<CTqDMLNonVisualDrawPro> drawPro;
    std::unique_ptr<CTqDMLNonVisualPro> nonVisualPro;
    std::unique_ptr<CTqDMLNonVisualShapeDrawingPro> shapeDrawingPro;
};

struct CTqDMLNonVisualPictureDrawPro {
    std::unique_ptr<CTqDMLPictureLock> pictureLock;
};

struct CTqDMLNonVisualPicturePro {
    std::unique_ptr<CTqDMLNonVisualDrawPro> drawPro;
    std::unique_ptr<CTqDMLNonVisualPictureDrawPro> pictureDrawPro;
    std::unique_ptr<CTqDMLNonVisualPro> nonVisualPro;
};

struct CTqDMLNonVisualGraphicFrameDrawPro {
    std::unique_ptr<CTqDMLGraphicLock> graphicLock;
};

struct CTqDMLNonVisualGraphicFramePro {
    std::unique_ptr<CTqDMLNonVisualDrawPro> drawPro;
    std::unique_ptr<CTqDMLNonVisualGraphicFrameDrawPro> graphicFrameDrawPro;
    std::unique_ptr<CTqDMLNonVisualPro> nonVisualPro;
};

// "spPr": the transform (rotation in 60000ths of a degree), the outline and the look.
struct CTqDMLShapePro {
    int32_t rotation = -1;
    CTqDMLXY offset;
    CTqDMLXY extents;
    CTqDMLXY childOffset;
    CTqDMLXY childExtents;
    uint8_t flipV = 0;
    uint8_t flipH = 0;
    std::unique_ptr<CTqDMLStroke> line;
    std::unique_ptr<CTqDMLFill> fill;
    std::unique_ptr<CTqDMLShadow> shadow;
    std::unique_ptr<CTqDMLCustomGeometry> customGeometry;
    std::unique_ptr<CTqDMLPresetGeometry> presetGeometry;
};

// The engine's shape types written as connectors.
constexpr bool IsDMLConnectorType(int32_t shapeType)
{
    return shapeType == 20 || shapeType == 32 || shapeType == 34 || shapeType == 38;
}

class CTqDMLShape {
public:
    CTqDMLShape() = default;
    virtual ~CTqDMLShape() = default;
    CTqDMLShape(const CTqDMLShape&) = delete;
    CTqDMLShape& operator=(const CTqDMLShape&) = delete;

    uint8_t group = 0;
    // Set by `CTqDMLGraphicData`: the record is one.
    uint8_t graphicData = 0;
    uint8_t textArt = 0;
    BRect rects[3];
    // The engine's shape type; -1 none.
    int32_t shapeType = -1;
    int32_t pathWidth = 21600;
    int32_t pathHeight = 21600;
    // The line, fill and shadow the format writers work from; what is written is in
    // `shapePro` (a picture's own picture fill is `fill`).
    std::unique_ptr<CTqDMLStroke> line;
    std::unique_ptr<CTqDMLFill> fill;
    std::unique_ptr<CTqDMLShadow> shadow;
    std::unique_ptr<CTqDMLShapePro> shapePro;
    std::unique_ptr<CTqDMLTextBody> textBody;
    std::unique_ptr<CTqDMLNonVisualSpPro> nonVisualSpPro;
};

class CTqDMLShapeRect : public CTqDMLShape {
public:
    uint8_t flag = 0;
};

class CTqDMLShapeArc : public CTqDMLShape {
public:
    uint8_t flag = 0;
};

class CTqDMLShapePoly : public CTqDMLShape {
public:
    CTqDMLShapePoly()
    {
        pathWidth = 0;
        pathHeight = 0;
    }

    uint8_t flags[2] = {};
    std::vector<BPoint> points;
};

class CTqDMLShapePie : public CTqDMLShape {
public:
    BPoint start{0, 0};
    BPoint end{0, 0};
    int32_t values[3] = {};
};

class CTqDMLShapeLine : public CTqDMLShape {
public:
    BPoint start{0, 0};
    BPoint end{0, 0};
};

class CTqDMLGroupShape : public CTqDMLShape {
public:
    CTqDMLGroupShape() { group = 1; }

    // Emptied slot by slot as the writer writes and destroys each child.
    std::vector<std::unique_ptr<CTqDMLShape>> children;
};

// The content of a graphic frame, or a picture.
class CTqDMLGraphicData : public CTqDMLShape {
public:
    enum DataKind : uint8_t {
        kNoData = 0,
        kTableData = 1,
        kPictureData = 2,
        kChartData = 3,
    };

    explicit CTqDMLGraphicData(uint8_t kind) : dataKind(kind) { graphicData = 1; }

    std::string uri;
    uint8_t flag = 0;
    uint8_t dataKind;
};

class CTqDMLPicture : public CTqDMLGraphicData {
public:
    CTqDMLPicture() : CTqDMLGraphicData(kPictureData) {}

    std::unique_ptr<CTqDMLNonVisualPicturePro> nonVisualPicturePro;
};

struct CTqDMLGraphic {
    // Declares the DrawingML main namespace on "a:graphic".
    uint8_t nameSpace = 0;
    std::unique_ptr<CTqDMLGraphicData> graphicData;
};

struct CTqDMLGraphicFrame {
    CTqDMLXY offset;
    CTqDMLXY extents;
    CTqDMLXY childOffset;
    CTqDMLXY childExtents;
    // The "xmlns:a" value the frame declares; empty for none.
    std::string nameSpace;
    std::unique_ptr<CTqDMLGraphic> graphic;
    std::unique_ptr<CTqDMLNonVisualGraphicFramePro> nonVisualGraphicFramePro;
};
