// What a DrawingML writer member makes, as its part would hold it: a writer of one kind
// writing under a root "r" that declares the prefixes the members use, the root's content
// as written, and the whole part as xml.etree reads it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"
#include "scratch_folder.h"

namespace ooxml_testing {

class DmlWritten {
public:
    explicit DmlWritten(uint8_t kind = CTqDMLWriter::kPresentation)
    {
        writer.setDataStream(&stream);
        root = writer.createElement("r", 1, 0);
        for (const char* prefix : {"xmlns:a", "xmlns:p", "xmlns:r", "xmlns:xdr"}) {
            writer.createNameSpaceAttribute(root, prefix, 0);
        }
        root->addAttributeNode("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        dml.setXmlWriter(&writer);
        dml.documentKind = kind;
    }

    // The root's content as written (the tree is written once, on the first call).
    const std::string& Fragment()
    {
        if (!saved) {
            writer.saveXmlData();
            const BCharArray& held = stream.memory()->buffer();
            part.assign(held.data(), static_cast<size_t>(held.size()));
            saved = true;
        }
        const size_t open = part.find('>', part.find("<r "));
        const size_t close = part.rfind("</r>");
        fragment = open == std::string::npos || close == std::string::npos || close < open
                       ? part
                       : part.substr(open + 1, close - open - 1);
        return fragment;
    }

    // The part through tests/../opc/tests/written_judge.py: each element a line, its tag
    // (the namespace URI in braces), its attributes and its text.
    std::vector<std::string> Judged()
    {
        Fragment();
        base_testing::ScratchFolder scratch;
        const std::string file = scratch.Write("part.xml", part);
        return base_testing::LinesOf(
            base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " WRITTEN_JUDGE " --part '" + file + "'"));
    }

    CTqXmlWriter writer;
    CTqDMLWriter dml;
    CTqXmlElement* root = nullptr;

private:
    BDataStream stream;
    bool saved = false;
    std::string part;
    std::string fragment;
};

// Whether the judge printed that line.
inline bool Holds(const std::vector<std::string>& judged, const std::string& line)
{
    return std::find(judged.begin(), judged.end(), line) != judged.end();
}

// The DrawingML main namespace as xml.etree spells a tag's.
inline std::string A(const std::string& local)
{
    return "{http://schemas.openxmlformats.org/drawingml/2006/main}" + local;
}

}  // namespace ooxml_testing
