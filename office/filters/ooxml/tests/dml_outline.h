// What a DrawingML writer made under its root, parsed back in process through the XML
// glue: one line per element, its depth as leading spaces, then its name and its
// attributes as written ("name=value"), in document order.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dml_written.h"
#include "ooxml_fixture.h"
#include "opc/xml_glue.h"

namespace ooxml_testing {

class OutlineReader : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (depth > 0) {
            text += std::string(static_cast<size_t>(depth - 1), ' ') + info->element->name;
            for (const char** pair = info->element->attributes; pair != nullptr && *pair != nullptr; pair += 2) {
                text += std::string(" ") + pair[0] + "=" + pair[1];
            }
            text += "\n";
        }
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

    std::string text;
    int depth = 0;
};

// The outline of the root's content; "unparsed" when it is no well-formed XML.
inline std::string Outline(DmlWritten& written)
{
    OutlineReader reader;
    const std::string& fragment = written.Fragment();
    if (Parse("<r>" + fragment + "</r>", &reader) != 1) {
        ADD_FAILURE() << fragment;
        return "unparsed";
    }
    return reader.text;
}

}  // namespace ooxml_testing
