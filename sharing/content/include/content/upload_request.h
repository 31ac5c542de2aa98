#pragma once

#include <string>
#include <vector>

#include "kwd/base/string.h"

namespace Vexel {

// What a share sends the sharing service: one content for a list of buddies.
struct UploadRequest {
    Kwd::Base::String deviceId;
    char typeLetter = 0;
    Kwd::Base::String title;
    Kwd::Base::String pageUrl;
    Kwd::Base::String contentUrl;
    Kwd::Base::String description;
    std::vector<Kwd::Base::String> buddyIds;
};

// The "<uploadReq>" document, UTF-8. The free texts travel in CDATA sections, a "]]>" in
// them split across two sections so that the service reads the text unchanged; the other
// values are escaped. Characters XML cannot carry (controls but tab and line ends, U+FFFE,
// U+FFFF) are dropped from every text, so that the body parses whatever the user typed.
std::string BuildUploadRequest(const UploadRequest& request);

std::string CdataSection(const std::string& utf8);
std::string EscapeXmlText(const std::string& utf8);

}  // namespace Vexel
