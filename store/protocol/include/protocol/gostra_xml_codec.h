#pragma once

#include <cstddef>
#include <string>

#include "kwd/base/string.h"
#include "kwd/result.h"
#include "protocol/gostra_req.h"
#include "protocol/gostra_resp.h"

// The store protocol's XML: requests encoded, responses decoded. The format is fixed in
// tools/gostrafix/README.md, beside the service that speaks it in tests.

class CGostraXmlRequestEncoder {
public:
    CGostraXmlRequestEncoder() = default;

    // The request document of `spec` for transaction `tId`; with `masked` every secret value
    // is written as "****" (the form a log may show).
    static std::string MakeXmlText(const CGostraReqSpecBase& spec, int tId, bool masked = false);
    // Writes the document to the file at `path` (mode "w", replacing an earlier file); an
    // empty path writes nothing. The file's failure is returned.
    result MakeXmlDocument(const Kwd::Base::String& path, const CGostraReqSpecBase& spec);
};

// Bounds a response document must keep; anything beyond is refused, not cut.
struct GostraXmlLimits {
    static constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxElements = 200000;
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;
};

class CGostraXmlParser {
public:
    CGostraXmlParser() = default;
    result Construct() { return E_SUCCESS; }
    // The response in the file at `path`, a new object of its function's class (the
    // caller's), or null when the file cannot be read or is no well-formed response within
    // the limits (a DTD or entity declaration is refused).
    CGostraRespBase* StartParseN(const Kwd::Base::String& path);
    // The same from text in memory.
    static CGostraRespBase* ParseTextN(const char* text, std::size_t length);
};
