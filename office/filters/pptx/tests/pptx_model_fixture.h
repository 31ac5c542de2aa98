// What the shape and text tests of the PPTX import share: DrawingML written as XML and read
// through the glue into the records the import resolves (themes, shapes, text styles).
#pragma once

#include <memory>
#include <string>

#include "base_fixture.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/theme.h"
#include "opc/xml_glue.h"

namespace pptx_testing {

using PptxModelTest = base_testing::EngineBase;

// `xml` (one root element; the prefixes "a", "p" and "r" are declared on it) through the
// glue with `root` as the handler of the root element; 1 when all of it was read.
int Parse(const std::string& xml, TqCallbackBase* root);
// The same with `handler` as the handler of the root's children.
int ParseChildren(const std::string& xml, TqCallbackBase* handler);

// A theme of one `a:theme` element.
std::unique_ptr<FennikDrawingCompImporter::BCOfficeXThemeX> MakeTheme(const std::string& xml);

// The shape of `xml` (one shape element), read as a child of a group.
std::unique_ptr<BCOfficeXShapeGroup> MakeShapes(const std::string& xml);

// A list style or master text style of one element (`a:lstStyle`, `p:titleStyle`…).
std::unique_ptr<BCOfficeXTextStyle> MakeTextStyle(const std::string& xml);

}  // namespace pptx_testing
