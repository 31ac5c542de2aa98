// Which header and footer references a page takes: the merge of a section's references into
// those inherited, and the choice of "default", "first" and "even" for one page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_section.h"
#include "base_fixture.h"
#include "docx_fixture.h"

namespace docx_testing {
namespace {

class DocxHeaderFooter : public base_testing::EngineBase {};

CDocxHeaderFooter Reference(const char* type, const char* id)
{
    CDocxHeaderFooter r;
    DocxCopyText(r.type, type);
    DocxCopyText(r.id, id);
    return r;
}

std::string Ids(const std::vector<CDocxHeaderFooter>& list)
{
    std::string out;
    for (const CDocxHeaderFooter& r : list) {
        out += std::string(out.empty() ? "" : " ") + r.type + ":" + r.id;
    }
    return out;
}

TEST_F(DocxHeaderFooter, LaterSectionsReplaceOnlyTheTypesTheyName)
{
    CDocxConv conv(nullptr, nullptr, nullptr);
    CDocxSection first, second, third, fourth;
    first.headers = {Reference("default", "rId1"), Reference("first", "rId2")};
    first.footers = {Reference("default", "rId3")};
    second.headers = {Reference("even", "rId4"), Reference("default", "rId5"), Reference("default", "rId6")};
    third.footers = {Reference("first", "rId7")};
    conv.SetCurHeaderFooter(&first);
    EXPECT_EQ(Ids(conv.headers), "default:rId1 first:rId2");
    conv.SetCurHeaderFooter(&second);
    EXPECT_EQ(Ids(conv.headers), "default:rId6 first:rId2 even:rId4") << "the section's last default wins";
    EXPECT_EQ(Ids(conv.footers), "default:rId3") << "a section without footers inherits them";
    conv.SetCurHeaderFooter(&third);
    EXPECT_EQ(Ids(conv.headers), "default:rId6 first:rId2 even:rId4");
    EXPECT_EQ(Ids(conv.footers), "default:rId3 first:rId7");
    conv.SetCurHeaderFooter(&fourth);
    conv.SetCurHeaderFooter(nullptr);
    EXPECT_EQ(Ids(conv.footers), "default:rId3 first:rId7") << "an empty section changes nothing";
}

TEST_F(DocxHeaderFooter, OneReferenceOfEachTypeIsHeld)
{
    // Only the last of a type is ever chosen: a long first list held whole would be searched
    // again at every later section, the work growing with their product.
    CDocxConv conv(nullptr, nullptr, nullptr);
    CDocxSection s;
    for (int i = 0; i < 100000; ++i) {
        s.headers.push_back(Reference(i % 2 == 0 ? "default" : "odd", ("rId" + std::to_string(i)).c_str()));
    }
    s.headers.push_back(Reference("first", "rIdF"));
    conv.SetCurHeaderFooter(&s);
    EXPECT_EQ(Ids(conv.headers), "default:rId99998 first:rIdF");
    const CDocxHeaderFooter* chosen = conv.searchHeaderFooter(&conv.headers, 0, 0, 3);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->id, "rId99998");
    conv.SetCurHeaderFooter(&s);
    EXPECT_EQ(conv.headers.size(), 2u);
}

TEST_F(DocxHeaderFooter, APageTakesTheReferenceItsPlaceAsks)
{
    struct Row {
        const char* what;
        bool withFirst, withEven;
        char firstPage, titlePage;
        int page;
        bool evenAndOdd;
        const char* expected;  // null: none
    } rows[] = {
        {"later odd page", true, true, 0, 1, 3, true, "def"},
        {"later even page, even and odd on", true, true, 0, 1, 4, true, "even"},
        {"later even page, even and odd off", true, true, 0, 1, 4, false, "def"},
        {"later even page without an even entry", true, false, 0, 0, 4, true, "def"},
        {"first page with a title page", true, true, 1, 1, 2, true, "first"},
        {"title page without a first entry", false, true, 1, 1, 1, true, nullptr},
        {"first page without a title page", true, true, 1, 0, 2, true, "def"},
        {"page -1 is the page being filled (2)", true, true, 0, 0, -1, true, "even"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CDocxLoader loader(nullptr);
        loader.settings = std::make_unique<CDocxSettings>();
        loader.settings->evenAndOddHeaders = row.evenAndOdd ? 1 : 0;
        CDocxConv conv(nullptr, &loader, nullptr);
        conv.estimatedPages = 2;
        std::vector<CDocxHeaderFooter> list = {Reference("default", "def")};
        if (row.withFirst) {
            list.push_back(Reference("first", "first"));
        }
        if (row.withEven) {
            list.push_back(Reference("even", "even"));
        }
        const CDocxHeaderFooter* chosen = conv.searchHeaderFooter(&list, row.firstPage, row.titlePage, row.page);
        if (row.expected == nullptr) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            ASSERT_NE(chosen, nullptr);
            EXPECT_STREQ(chosen->id, row.expected);
        }
    }
    CDocxConv conv(nullptr, nullptr, nullptr);
    std::vector<CDocxHeaderFooter> empty;
    EXPECT_EQ(conv.searchHeaderFooter(&empty, 1, 0, 1), nullptr);
    EXPECT_EQ(conv.searchHeaderFooter(nullptr, 0, 0, 2), nullptr);
    std::vector<CDocxHeaderFooter> evenOnly = {Reference("even", "even")};
    EXPECT_EQ(conv.searchHeaderFooter(&evenOnly, 0, 0, 3), nullptr) << "an odd page without a default";
}

// The settings' switch is read as on or off: a file that turns it off keeps its odd pages'
// header on the even ones too.
TEST_F(DocxHeaderFooter, EvenAndOddHeadersIsOnOrOffAsTheSettingsSay)
{
    const struct {
        const char* element;
        int expected;
    } rows[] = {
        {"<w:evenAndOddHeaders/>", 1},
        {"<w:evenAndOddHeaders w:val='1'/>", 1},
        {"<w:evenAndOddHeaders w:val='true'/>", 1},
        {"<w:evenAndOddHeaders w:val='0'/>", 0},
        {"<w:evenAndOddHeaders w:val='false'/>", 0},
        {"<w:evenAndOddHeaders w:val='off'/>", 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        CDocxSettings settings;
        ASSERT_EQ(ParseInto(&settings, 0, row.element), 1);
        EXPECT_EQ(settings.evenAndOddHeaders, row.expected);
    }
}

}  // namespace
}  // namespace docx_testing
