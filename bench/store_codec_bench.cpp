// The store's response parser on a product list of 2,000 products (about 1 MiB), beside a
// bare expat pass over the same text that only counts elements and text bytes, in one run,
// best of five rounds each. Goal: the store's decoding within 3 times the bare pass; the
// program exits 1 when it is not.
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "protocol/gostra_xml_codec.h"

namespace {

constexpr int kRounds = 5;
constexpr int kProducts = 2000;

std::string ProductList()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarvineProtocol version=\"1.0\">\n"
        "<response id=\"2030\" name=\"categoryProductList\" returnCode=\"0\" errorCode=\"0\" transactionId=\"1\" "
        "endNum=\"2000\">\n<list>\n";
    for (int i = 0; i < kProducts; ++i) {
        std::string n = std::to_string(i);
        text += "<item><value name=\"productID\">" + std::string(6 - n.size(), '0') + n +
                "</value><value name=\"productName\">Product &amp; game number " + n +
                "</value><value name=\"productImgUrl\">http://img.example.com/products/" + n +
                "/icon_135x135.png</value><value name=\"sellerName\">Seller " + n + "</value><value name=\"price\">" +
                std::to_string(i % 50) +
                ".99</value><value name=\"discountPrice\">0.99</value><value name=\"currencyUnit\">EUR</value>"
                "<value name=\"averageRating\">" +
                std::to_string(i % 11) +
                "</value><value name=\"contentType\">application</value><value name=\"discountFlag\">N</value>"
                "<value name=\"description\">A short description of the product, as the catalogue shows it "
                "under its name, with a few words more.</value><value name=\"date\">2011-03-01</value></item>\n";
    }
    return text + "</list>\n</response>\n</TarvineProtocol>\n";
}

struct Counts {
    long elements = 0;
    long textBytes = 0;
};

void XMLCALL Start(void* user, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(user)->elements; }
void XMLCALL End(void*, const XML_Char*) {}
void XMLCALL Text(void* user, const XML_Char*, int length) { static_cast<Counts*>(user)->textBytes += length; }

bool BareExpat(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    Counts counts;
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok && counts.elements > kProducts;
}

bool StoreParser(const std::string& text)
{
    std::unique_ptr<CGostraRespBase> response(CGostraXmlParser::ParseTextN(text.data(), text.size()));
    auto* list = dynamic_cast<CGostraRespSpecBase*>(response.get());
    return list && list->GetList() && list->GetList()->size() == kProducts;
}

template <typename Run>
double BestSeconds(Run run, const std::string& text)
{
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!run(text)) {
            return -1;
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = took.count() < best ? took.count() : best;
    }
    return best;
}

}  // namespace

int main()
{
    std::string text = ProductList();
    double bare = BestSeconds(BareExpat, text);
    double store = BestSeconds(StoreParser, text);
    if (bare <= 0 || store <= 0) {
        std::fprintf(stderr, "store_codec_bench: a parser failed on the document\n");
        return 2;
    }
    double ratio = store / bare;
    std::printf("document: %d products, %zu bytes\n", kProducts, text.size());
    std::printf("bare expat pass: %8.3f ms\nstore parser:    %8.3f ms\nratio:           %8.2f (goal: at most 3)\n",
                bare * 1e3, store * 1e3, ratio);
    return ratio <= 3.0 ? 0 : 1;
}
