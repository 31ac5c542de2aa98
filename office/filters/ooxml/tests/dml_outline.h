// What a DrawingML writer made under a root element, written out and parsed back through
// the XML glue: one line per element, its depth as leading spaces, then its name and its
// attributes as written ("name=value"), in document order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"
#include "opc/xml_glue.h"
#include "opc/xml_writer.h"

namespace ooxml_testing {

class OutlineReader : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        std::string line(static_cast<size_t>(depth), ' ');
        line += info->element->name;
        for (const char** pair = info->element->attributes; pair != nullptr && *pair != nullptr; pair += 2) {
            line += std::string(" ") + pair[0] + "=" + pair[1];
        }
        lines.push_back(line);
        ++depth;
        info->handler = this;
        info->flags |= kTqXmlWantEnd;
        return 1;
    }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info*) override
    {
        --depth;
        return 1;
    }

    std::vector<std::string> lines;
    int depth = 0;
};

// A writer of one document kind over a root "r" of a tree written to memory.
class DmlScratch {
public:
    explicit DmlScratch(uint8_t kind)
    {
        xml.setDataStream(&stream);
        root = xml.createElement("r", 1, 0);
        dml.setXmlWriter(&xml);
        dml.documentKind = kind;
    }

    // The tree written out (once: writing frees it) and parsed, the root's line left out;
    // empty when the text did not parse.
    const std::vector<std::string>& outline()
    {
        if (!written) {
            written = true;
            xml.saveXmlData();
            const BCharArray& held = stream.memory()->buffer();
            text.assign(held.data(), static_cast<size_t>(held.size()));
            OutlineReader reader;
            EXPECT_EQ(Parse(text, &reader), 1) << text;
            if (!reader.lines.empty()) {
                for (size_t i = 1; i < reader.lines.size(); ++i) {
                    lines.push_back(reader.lines[i].substr(1));
                }
            }
        }
        return lines;
    }
    // The lines joined by newlines, for comparing with a written-out expectation.
    std::string joined()
    {
        std::string all;
        for (const std::string& line : outline()) {
            all += line + "\n";
        }
        return all;
    }

    BDataStream stream;
    CTqXmlWriter xml;
    CTqDMLWriter dml;
    CTqXmlElement* root = nullptr;
    std::string text;

private:
    bool written = false;
    std::vector<std::string> lines;
};

}  // namespace ooxml_testing
