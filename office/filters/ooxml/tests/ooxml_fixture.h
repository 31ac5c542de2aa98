// What the DrawingML and theme tests share: the engine floor, XML parsed through the glue
// into a record, colour elements made into records, and python3 as the judge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "ooxml/drawingml_color.h"
#include "opc/xml_glue.h"

namespace ooxml_testing {

using OoxmlTest = base_testing::EngineBase;

// `xml` through the glue with `root` as the handler of its root element; 1 when the whole
// text was parsed and nothing was refused.
int Parse(const std::string& xml, TqCallbackBase* root);

// The colour record of one DrawingML colour element (`<a:srgbClr val="..."><a:tint/>...`).
std::unique_ptr<BCOfficeXColor> MakeColor(const std::string& xml);

struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// The colour resolved from the preset `start` with no scheme.
Rgb Resolve(BCOfficeXColor& colour, Rgb start = {0, 0, 0});

// What python3 prints for `script` (run with -c).
std::string Python(const std::string& script);

}  // namespace ooxml_testing
