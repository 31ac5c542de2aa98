// VML lengths and style declarations as the DOCX and XLSX readers of VML drawings take them.
#include "ooxml/vml_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(VmlDrawingTest, LengthsBecomeTwipsHeldInsideThirtyTwoBits)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"72pt", 1440}, {"1.5in", 2160}, {"300", 300}, {" 2.99pt", 59},     {"-1in", -1440},
        {"abc", 0},     {nullptr, 0},    {"", 0},      {"1e30pt", 1 << 28}, {"nan", 0},
    };
    for (const auto& [text, twips] : cases) {
        EXPECT_EQ(FennikVmlLength(text), twips) << (text != nullptr ? text : "(null)");
    }
}

TEST(VmlDrawingTest, StyleDeclarationsComeTrimmedAndThoseWithoutAColonArePassedOver)
{
    std::vector<std::string> seen;
    FennikVmlEachStyle(" position:absolute; margin-left : 36pt;;junk;width:72pt",
                       [&](const char* name, const char* value) { seen.push_back(std::string(name) + "=" + value); });
    EXPECT_EQ(seen, (std::vector<std::string>{"position=absolute", "margin-left=36pt", "width=72pt"}));
    seen.clear();
    FennikVmlEachStyle(nullptr, [&](const char* name, const char*) { seen.push_back(name); });
    EXPECT_TRUE(seen.empty());
}

}  // namespace
