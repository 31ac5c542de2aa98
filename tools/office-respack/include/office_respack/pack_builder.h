// The UI resource pack "office.dat" built from a folder of sources:
//   layouts/*.xml    <layouts> of view groups, each with an id and optionally
//                    orientation="portrait" or "landscape" (default: both)
//   drawables/*.xml  <drawables> of <drawable id kind render image|images next>
//   strings/*.xml    <strings language="N"> of <string id>text</string>, one UI language
//   images/          the PNG pictures the drawables name; a nine-patch's "name.9.png" is cut
//                    into its nine pieces
// Files are read in name order; the pack lists records in the order the sources give them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::respack {

struct PackSummary {
    size_t layouts = 0, drawables = 0, images = 0, strings = 0;
};

// False with `error` set ("FILE:LINE: what is wrong") when a source is missing or wrong.
bool build_pack(const std::string& folder, std::vector<uint8_t>* pack, PackSummary* summary, std::string* error);

}  // namespace vorn::respack
