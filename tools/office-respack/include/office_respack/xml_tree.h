// A small XML tree read through expat: elements with their attributes, text and line, enough
// for the pack's sources.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn::respack {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text;  // character data directly inside, UTF-8
    int line = 0;

    // The attribute's value, or null.
    const std::string* attribute(const std::string& key) const;
};

// The document's root element; null with `error` set ("FILE:LINE: what") when it does not
// read or parse.
std::unique_ptr<XmlElement> read_xml(const std::string& path, std::string* error);

}  // namespace vorn::respack
