// What the DrawingML and theme tests share: the engine floor, XML parsed through the glue
// into a record, colour elements made into records, and python3 as the judge.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bstring.h"
#include "engine_text.h"
#include "ooxml/drawingml_color.h"
#include "opc/xml_glue.h"

class FennikPackage;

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

// The record `factory` makes of the one element `xml` holds, made the handler of that
// element's children as the reader above it does.
template <class Record>
std::unique_ptr<Record> MadeBy(Record* (*factory)(FennikPackage*, TQ_XML_Parser_Callback_Info*), const std::string& xml)
{
    class Reader : public TqCallbackBase {
    public:
        explicit Reader(Record* (*f)(FennikPackage*, TQ_XML_Parser_Callback_Info*)) : make(f) {}
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            made.reset(make(nullptr, info));
            info->handler = made.get();
            info->word2 = 0;
            return 1;
        }
        Record* (*make)(FennikPackage*, TQ_XML_Parser_Callback_Info*);
        std::unique_ptr<Record> made;
    };
    Reader reader(factory);
    EXPECT_EQ(ParseInto(xml, &reader), 1) << xml;
    EXPECT_NE(reader.made, nullptr) << xml;
    return std::move(reader.made);
}

// XML boolean values and what they read as: words as well as digits; a value that is
// neither is no value (`set` -1: the attribute's default).
struct BooleanRow {
    const char* value;
    int set;
};
inline constexpr BooleanRow kBooleanRows[] = {{"1", 1},    {"true", 1}, {"0", 0}, {"false", 0},
                                              {"yes", -1}, {"2", -1},   {"", -1}};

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
