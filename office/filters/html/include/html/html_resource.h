// What a page refers to (a picture, a framed page, a linked sheet), read from the page's
// folder or a folder below it, or from a part of the page's web archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/HString.h"

class CHtmlPage;
class CMimePart;
class FennikDoc;

namespace html_resource {

// A page reaches the files of its own folder and the folders below it: a reference
// elsewhere ("/", "file://", ".." out of the folder) would have the page read any file of
// the phone. A page without a folder (a paste) reaches none.
bool WithinFolder(const std::string& path, const std::string& folder);

struct Location {
    CHString path;                    // the file, or the part's name in memory
    const CMimePart* part = nullptr;  // the archive's part, when the page has an archive
};

// Where the reference is; false when it is nowhere the page may read.
bool Locate(FennikDoc* doc, const CHtmlPage& page, const char* reference, Location& out);
// The bytes at the location, at most `limit` of them (a longer file reads as none); false
// when there are none.
bool Read(const Location& at, std::vector<uint8_t>& bytes, uint32_t limit);

}  // namespace html_resource
