// What the DrawingML and theme tests share: the engine floor, XML parsed through the glue
// into a record, colour elements made into records, and python3 as the judge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bstring.h"
#include "engine_text.h"
#include "ooxml/drawingml_color.h"
#include "opc/xml_glue.h"

namespace ooxml_testing {

using OoxmlTest = base_testing::EngineBase;

// `xml` through the glue with `root` as the handler of its root element; 1 when the whole
// text was parsed and nothing was refused.
int Parse(const std::string& xml, TqCallbackBase* root);

// Hands the children of the root element to another handler, as the record above the
// one under test does in a part.
class Into : public TqCallbackBase {
public:
    explicit Into(TqCallbackBase* h) : handler(h) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        info->handler = handler;
        return 1;
    }
    TqCallbackBase* handler;
};

// `xml` (the children of a root element that declares the prefix "a") handed to `handler`.
int ParseInto(const std::string& xml, TqCallbackBase* handler);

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

// The lines tests/theme_judge.py prints for `arguments`, fed `input` when not empty.
std::vector<std::string> Judge(const std::string& arguments, const std::string& input = "");
// Words of one line.
std::vector<std::string> Words(const std::string& line);

using base_testing::Utf8;

// The folder python-docx's default document and its theme part are made in, once a process.
const std::string& PythonDocxFiles();

// A file of tests/fixtures as text.
std::string Fixture(const std::string& name);

}  // namespace ooxml_testing
