// The preset shape-type definitions written with each preset shape: its default adjust
// values, path and guide formulas, and the "v:path" of the types that have one. Types
// without a definition here are written by number alone ("o:spt"), which readers resolve
// against their own preset of that number.
#include <cstdint>
#include <iterator>

#include "docx/vml_shape_writer.h"
#include "opc/xml_writer.h"

namespace {

struct Formulas {
    const char* const* equations;
    int count;
};

template <size_t N>
constexpr Formulas List(const char* const (&equations)[N])
{
    return {equations, static_cast<int>(N)};
}

constexpr const char* kTriangleFormulas[] = {"val #0", "prod #0 1 2", "sum @1 10800 0"};
constexpr const char* kHomePlateFormulas[] = {"val #0", "prod #0 1 2"};
constexpr const char* kArcFormulas[] = {"val #2", "val #3", "val #4"};
constexpr const char* kCanFormulas[] = {"val #0", "prod #0 1 2", "sum height 0 @1"};
constexpr const char* kCalloutFormulas[] = {"val #0", "val #1", "val #2", "val #3"};
constexpr const char* kTextPlainFormulas[] = {"sum #0 0 10800", "prod #0 2 1", "sum 21600 0 @1", "sum 0 0 @2",
                                              "sum 21600 0 @3", "if @0 @3 0",  "if @0 21600 @1", "if @0 0 @2",
                                              "if @0 @4 21600", "mid @5 @6",   "mid @8 @5",      "mid @7 @8",
                                              "mid @6 @7",      "sum @6 0 @5"};
constexpr const char* kTextStopFormulas[] = {"val #0", "prod #0 1 2", "sum @1 10800 0", "sum 21600 0 @1"};

struct Preset {
    int32_t type;
    const char* adjust;  // null: none
    const char* path;
    Formulas formulas;
    bool oneDimensional;  // "o:oned" in place of "adj"
    bool unfilled;        // "filled" "f" after the path
};

constexpr Formulas kNoFormulas = {nullptr, 0};
constexpr char kRectanglePath[] = "m,l,21600r21600,l21600,xe";
constexpr char kDiamondPath[] = "m10800,l,10800,10800,21600,21600,10800xe";
constexpr char kTextStopPath[] = "m0@0l10800,,21600@0m,21600r10800,l21600,21600e";

constexpr Preset kPresets[] = {
    {1, nullptr, kRectanglePath, kNoFormulas, false, false},
    {4, nullptr, kDiamondPath, kNoFormulas, false, false},
    {5, "10800", "m@0,l,21600r21600,xe", List(kTriangleFormulas), false, false},
    {6, nullptr, "m,l,21600r21600,xe", kNoFormulas, false, false},
    {15, "16200", "m@0,l,,,21600@0,21600,21600,10800xe", List(kHomePlateFormulas), false, false},
    // A stroked arc, then its wedge filled without a stroke.
    {19, "-5898240,,,21600,21600",
     "wr-21600,,21600,43200,,,21600,21600nfewr-21600,,21600,43200,,,21600,21600l,21600nsxe", List(kArcFormulas), false,
     false},
    // The body, then the front half of the top's rim.
    {22, "5400", "m10800,qx0@1l0@2qy10800,21600,21600@2l21600@1qy10800,xem0@1qy10800@0,21600@1nfe", List(kCanFormulas),
     false, false},
    {32, nullptr, "m,l21600,21600e", kNoFormulas, true, true},
    // The leader from the handle to the box, then the box.
    {41, "-8280,24300,-1800,4050", "m@0@1l@2@3nfem,l21600,r,21600l,21600nsxe", List(kCalloutFormulas), false, false},
    {109, nullptr, kRectanglePath, kNoFormulas, false, false},
    {110, nullptr, kDiamondPath, kNoFormulas, false, false},
    {136, "10800", "m@7,l@8,m@5,21600l@6,21600e", List(kTextPlainFormulas), false, false},
    {137, "10800", kTextStopPath, List(kTextStopFormulas), false, false},
    {138, "10800", kTextStopPath, List(kTextStopFormulas), false, false},
    {202, nullptr, kRectanglePath, kNoFormulas, false, false},
};

const Preset* PresetOf(int32_t type)
{
    for (const Preset& preset : kPresets) {
        if (preset.type == type) {
            return &preset;
        }
    }
    return nullptr;
}

struct PathAttributes {
    int32_t type;
    const char* textPathOk;
    const char* arrowOk;
    const char* connectType;
    const char* connectLocations;
    const char* connectAngles;
    const char* textBoxRectangle;
};

constexpr PathAttributes kPaths[] = {
    {4, nullptr, nullptr, "rect", nullptr, nullptr, "5400,5400,16200,16200"},
    {5, nullptr, nullptr, "custom", "@0,0;@1,10800;0,21600;10800,21600;21600,21600;@2,10800", nullptr,
     "0,10800,10800,18000;5400,10800,16200,18000;10800,10800,21600,18000;0,7200,7200,21600;7200,7200,14400,21600;"
     "14400,7200,21600,21600"},
    {87, nullptr, "t", nullptr, nullptr, nullptr, nullptr},
    {88, nullptr, "t", nullptr, nullptr, nullptr, nullptr},
    {136, "t", nullptr, "custom", "@9,0;@10,10800;@11,21600;@12,10800", "270,180,90,0", nullptr},
};

}  // namespace

int CTqVMLShapeWriter::createPathAttribute(CTqXmlElement* shapeType, int32_t type)
{
    const Preset* preset = PresetOf(type);
    if (shapeType == nullptr || preset == nullptr) {
        return shapeType != nullptr ? 1 : 0;
    }
    if ((preset->oneDimensional && Attribute(shapeType, "o:oned", "t") == nullptr) ||
        (preset->adjust != nullptr && Attribute(shapeType, "adj", preset->adjust) == nullptr) ||
        Attribute(shapeType, "path", preset->path) == nullptr ||
        (preset->unfilled && Attribute(shapeType, "filled", "f") == nullptr)) {
        return 0;
    }
    CTqXmlElement* stroke = Element(shapeType, "v:stroke", 1);
    return stroke != nullptr && Attribute(stroke, "joinStyle", "miter") != nullptr ? createFormula(shapeType, type) : 0;
}

int CTqVMLShapeWriter::createFormula(CTqXmlElement* shapeType, int32_t type)
{
    const Preset* preset = PresetOf(type);
    if (preset == nullptr || preset->formulas.count == 0) {
        return 1;
    }
    CTqXmlElement* formulas = Element(shapeType, "v:formulas");
    return createFormulaContents(formulas, preset->formulas.equations, preset->formulas.count);
}

int CTqVMLShapeWriter::createFormulaContents(CTqXmlElement* formulas, const char* const* equations, int count)
{
    if (formulas == nullptr) {
        return 0;
    }
    for (int n = 0; n < count; ++n) {
        CTqXmlElement* formula = Element(formulas, "v:f", 1);
        if (formula == nullptr || Attribute(formula, "eqn", equations[n]) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CTqVMLShapeWriter::createVMLPath(CTqXmlElement* shapeType, int32_t type)
{
    for (const PathAttributes& path : kPaths) {
        if (path.type != type) {
            continue;
        }
        CTqXmlElement* element = Element(shapeType, "v:path", 1);
        const std::pair<const char*, const char*> attributes[] = {
            {"textpathok", path.textPathOk},         {"arrowok", path.arrowOk},
            {"o:connecttype", path.connectType},     {"o:connectlocs", path.connectLocations},
            {"o:connectangles", path.connectAngles}, {"textboxrect", path.textBoxRectangle},
        };
        if (element == nullptr) {
            return 0;
        }
        for (const auto& [name, value] : attributes) {
            if (value != nullptr && Attribute(element, name, value) == nullptr) {
                return 0;
            }
        }
        return 1;
    }
    return 1;
}
