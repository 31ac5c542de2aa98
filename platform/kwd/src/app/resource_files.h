#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kwd/result.h"

// The XML files of an application's resources, read with expat.
namespace Kwd::App::Resources {

using StringTable = std::map<std::string, std::string>;

// The strings of one file (a platform path, "/Res/...") by id; E_FILE_NOT_FOUND, or
// E_INVALID_FORMAT for a file that is not well-formed. The file is read at each call; the
// table of bytes read before is shared, not parsed again.
result ReadStrings(const std::string& platformPath, std::shared_ptr<const StringTable>& strings);

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};
// The root element of a layout file and its child elements, in order.
result ReadLayout(const std::string& platformPath, Element& root, std::vector<Element>& children);

}  // namespace Kwd::App::Resources
