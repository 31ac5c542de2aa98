// The VML shape model a drawing is translated into before it is written: the shape and its
// kinds, its stroke with arrows, fill and shadow. Colours are the engine's, blue in the high
// byte; -1 is none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "opc/xml_writer.h"

struct CTqVMLArrow {
    enum Kind : int32_t { kNone = 0, kBlock = 1, kOpen = 2, kClassic = 3, kDiamond = 4, kOval = 5 };
    int32_t kind = kNone;
    int32_t size = 0;  // 1 to 9: width (narrow, medium, wide) by length (short, medium, long)
};

struct CTqVMLStroke {
    uint8_t dashStyle = 1;  // 1 solid
    uint8_t lineStyle = 1;  // 0 none, 1 single, 2 and above compound
    int32_t weight = 1;     // points
    int32_t colour = -1;
    std::unique_ptr<CTqVMLArrow> startArrow;
    std::unique_ptr<CTqVMLArrow> endArrow;
};

struct CTqVMLFill {
    enum Type : int32_t { kNone = 0, kSolid = 1, kPattern = 2, kGradient = 3, kPicture = 4 };
    int32_t constant = 1;
    char relationshipId[10] = {};  // of the picture or pattern
    int32_t type = kNone;
    int32_t foreground = -1;
    int32_t background = -1;
    int32_t alpha = 255;  // 255 opaque
    int32_t blackLevel = 0;
    int32_t gain = 0;
    int32_t gradientKind = 0;
};

struct CTqVMLShadow {
    enum Kind : int32_t {
        kNone = -1,
        kSingle = 0,
        kDouble = 1,
        kPerspective = 2,
        kShapeRelative = 3,
        kDrawingRelative = 4,
        kEmboss = 5,
    };
    CTqVMLFill fill;  // its foreground is the shadow's colour
    int32_t kind = kNone;
    int32_t offsetX = 0;  // points
    int32_t offsetY = 0;
};

struct CTqVMLGradient {
    int32_t values[3] = {};
};

class CTqVMLShape {
public:
    enum Relation : uint8_t { kPage = 0, kMargin = 1, kParagraph = 2, kLine = 3, kColumn = 4 };
    enum Wrap : uint8_t { kWrapNone = 0, kWrapSquare = 1, kWrapTopAndBottom = 2 };
    // Shape types with their own writers; any other is a preset.
    static constexpr int32_t kFreeForm = 0;
    static constexpr int32_t kRectangle = 1;
    static constexpr int32_t kRoundRectangle = 2;
    static constexpr int32_t kOval = 3;
    static constexpr int32_t kPicture = 75;
    static constexpr int32_t kTextBox = 202;
    static constexpr int32_t kPie = 301;

    CTqVMLShape() = default;
    virtual ~CTqVMLShape() = default;
    CTqVMLShape(const CTqVMLShape&) = delete;
    CTqVMLShape& operator=(const CTqVMLShape&) = delete;

    uint8_t group = 0;
    uint8_t inlineShape = 0;
    uint8_t behindText = 0;
    uint8_t wordArt = 0;
    uint8_t wrap = kWrapNone;
    uint8_t horizontalRelation = kPage;
    uint8_t verticalRelation = kPage;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t type = -1;
    int32_t coordWidth = 21600;
    int32_t coordHeight = 21600;
    int32_t id = 0;
    int32_t rotation = 0;
    std::unique_ptr<CTqVMLStroke> stroke;
    std::unique_ptr<CTqVMLFill> fill;
    std::unique_ptr<CTqVMLShadow> shadow;
    // A ready "path" attribute of a free-form shape, and a "v:textbox" or "v:textpath" the
    // caller built: both go to the written element.
    std::unique_ptr<CTqXmlAttNode> path;
    std::unique_ptr<CTqXmlElement> textElement;
};

class CTqVMLShapeRect : public CTqVMLShape {
public:
    int32_t arcSize = 0;  // percent; 0 the default
};

class CTqVMLShapeGroup : public CTqVMLShape {
public:
    CTqVMLShapeGroup() { group = 1; }
    int32_t coordSizeWidth = 21600;
    int32_t coordSizeHeight = 21600;
    int32_t coordOriginX = 0;
    int32_t coordOriginY = 0;
    std::vector<std::unique_ptr<CTqVMLShape>> children;
};

// The pie's and the line's own data are kept but not written.
class CTqVMLShapePie : public CTqVMLShape {
public:
    int32_t size = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
};

class CTqVMLShapeLine : public CTqVMLShape {
public:
    int32_t fromX = 0;
    int32_t fromY = 0;
    int32_t toX = 0;
    int32_t toY = 0;
};
