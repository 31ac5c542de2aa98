// One element of many attributes read by the push engine's XML parser and written back by
// its writer, beside expat reading the same document and the attributes written back into
// a std::string, in one run: 10,000 to 80,000 attributes, best of three rounds each.
// Goal: linear time, the engine's time per attribute at 80,000 within twice that at 10,000.
#include <expat.h>

#include <cstdio>
#include <string>

#include "best_seconds.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"

namespace {

constexpr int kRounds = 3;

std::string document(int attributes)
{
    std::string text = "<a";
    for (int i = 0; i < attributes; ++i)
        text += " attribute" + std::to_string(i) + "=\"v" + std::to_string(i % 97) + "\"";
    return text + "/>";
}

bool engineRoundTrip(const std::string& text)
{
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<uint32_t>(text.size()));
    YxUTF8StringEncoding encoding;
    YxXMLParser parser(&in, &encoding, false, true, false);
    if (!parser.getRootElement())
        return false;
    YxDynamicBufferOutputStream out;
    return yx::succeeded(parser.getRootElement()->writeDataToStream(&out, &encoding, 0, 0, false)) &&
           out.getLength() == text.size();
}

void XMLCALL startElement(void* user, const XML_Char* name, const XML_Char** attributes)
{
    std::string& out = *static_cast<std::string*>(user);
    out += "<";
    out += name;
    for (const XML_Char** a = attributes; *a; a += 2) {
        out += " ";
        out += a[0];
        out += "=\"";
        out += a[1];
        out += "\"";
    }
    out += "/>";
}

bool expatRoundTrip(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    std::string out;
    XML_SetUserData(parser, &out);
    XML_SetStartElementHandler(parser, startElement);
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed && out.size() == text.size();
}

}  // namespace

int main()
{
    std::printf("%11s %9s %16s %16s %8s\n", "attributes", "bytes", "engine ns/attr", "expat ns/attr", "ratio");
    double first = 0, last = 0;
    for (const int n : {10000, 20000, 40000, 80000}) {
        const std::string text = document(n);
        const double engine = bestSeconds(kRounds, [&] { return engineRoundTrip(text); });
        const double expat = bestSeconds(kRounds, [&] { return expatRoundTrip(text); });
        if (engine < 0 || expat < 0) {
            std::fprintf(stderr, "yx_xml_bench: a round trip of %d attributes failed\n", n);
            return 2;
        }
        std::printf("%11d %9zu %16.0f %16.0f %8.2f\n", n, text.size(), engine * 1e9 / n, expat * 1e9 / n,
                    engine / expat);
        first = first == 0 ? engine / n : first;
        last = engine / n;
    }
    const bool linear = last <= 2 * first;
    std::printf("time per attribute at 80,000 / at 10,000: %.2f (goal: at most 2)\n", last / first);
    return linear ? 0 : 1;
}
