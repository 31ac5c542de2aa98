#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kwd/result.h"

// The XML files of an application's resources, read with expat.
namespace Kwd::App::Resources {

// The strings of one file (a platform path, "/Res/...") by id; E_FILE_NOT_FOUND, or
// E_INVALID_FORMAT for a file that is not well-formed.
result ReadStrings(const std::string& platformPath, std::map<std::string, std::string>& strings);

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};
// The root element of a layout file and its child elements, in order.
result ReadLayout(const std::string& platformPath, Element& root, std::vector<Element>& children);

}  // namespace Kwd::App::Resources
