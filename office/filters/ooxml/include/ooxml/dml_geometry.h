// The outline records the DrawingML writer turns into a shape's geometry: a preset with the
// one adjust value the engine keeps, or a custom geometry made of path records (sheet
// drawings) or of element subtrees the presentation writer prepares, or the fixed arc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "opc/xml_writer.h"

struct CTqDMLPresetGeometry {
    BString presetName;
    // 0 means none: the writer then uses its own default where a preset needs one.
    int32_t adjustValue = 0;
};

// The element name of a path command kind: 1 line, 2 cubic, 4 move, 16 close; "" for any
// other kind, whose item writes nothing.
const char* convertChildPathName(int16_t kind);

// One command of a path and its points, in path units.
struct CTqDMLPathChildItem {
    explicit CTqDMLPathChildItem(int16_t kind) : name(convertChildPathName(kind)) {}

    BString name;
    std::vector<BPoint> points;
};

struct CTqDMLShapePath {
    int32_t width = -1;
    int32_t height = -1;
    // Kept by the sheet writer for its own bookkeeping; never written.
    int32_t unwritten[3] = {-1, -1, -1};
    std::vector<std::unique_ptr<CTqDMLPathChildItem>> items;
};

struct CTqDMLShapeGuide {
    std::string formula;
    std::string name;
};

struct CTqDMLShapeAdjustValue {
    std::unique_ptr<CTqDMLShapeGuide> guide;
};

struct CTqDMLShapeConnectionSite {
    int32_t angle = -1;
    std::string x;
    std::string y;
};

struct CTqDMLShapeAdjustHandle {
    BPoint first{0, 0};
    BPoint second{0, 0};
};

struct CTqDMLArcTo {
    int32_t widthRadius = -1;
    int32_t heightRadius = -1;
    int32_t startAngle = -1;
    int32_t swingAngle = -1;
};

struct CTqDMLCustomGeometry {
    uint8_t arc = 0;
    uint8_t textRect = 0;
    std::vector<std::unique_ptr<CTqDMLShapePath>> paths;
    // Prepared by the presentation writer; each is handed to the tree as it is written.
    std::unique_ptr<CTqXmlElement> adjustValueList;
    std::unique_ptr<CTqXmlElement> guideList;
    std::unique_ptr<CTqXmlElement> handleList;
    std::unique_ptr<CTqXmlElement> connectionSiteList;
    std::unique_ptr<CTqXmlElement> pathList;
};
