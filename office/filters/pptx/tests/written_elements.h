// A written XML part read back by Python's xml.etree: one line per element in document
// order, its name with the usual prefix and its attributes sorted (and its text, when asked).
#pragma once

#include <string>
#include <vector>

#include "wordproc_fixture.h"

namespace pptx_testing {

inline const char* const kElementLinesJudge = R"(
import sys, xml.etree.ElementTree as ET
PREFIXES = {
    'http://schemas.openxmlformats.org/drawingml/2006/main': 'a',
    'http://schemas.openxmlformats.org/presentationml/2006/main': 'p',
    'http://schemas.openxmlformats.org/officeDocument/2006/relationships': 'r',
}
def name(tag):
    if tag.startswith('{'):
        uri, local = tag[1:].split('}')
        return PREFIXES.get(uri, uri) + ':' + local
    return tag
for element in ET.parse(PART).getroot().iter():
    fields = [name(element.tag)]
    fields += ['%s=%s' % (name(k), v) for k, v in sorted(element.attrib.items())]
    if WITH_TEXT and element.text and element.text.strip():
        fields.append(repr(element.text))
    sys.stdout.buffer.write((' '.join(fields) + '\n').encode('utf-8'))
)";

// With `withText`, an element's text follows its attributes, quoted.
inline std::vector<std::string> ElementLines(const std::string& path, bool withText = false)
{
    const std::string text = wordproc_testing::RunPython(
        "PART = '" + path + "'\nWITH_TEXT = " + (withText ? "True" : "False") + "\n" + kElementLinesJudge);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The lines that start with the element's name.
inline std::vector<std::string> LinesNamed(const std::vector<std::string>& lines, const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line == name || line.rfind(name + " ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace pptx_testing
