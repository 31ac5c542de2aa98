// Which header and footer references a page takes: the merge of a section's references into
// those inherited, and the choice of "default", "first" and "even" for one page; the pages
// of an open showing them as LibreOffice does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_main.h"
#include "docx/docx_section.h"
#include "base_fixture.h"
#include "docx_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace docx_testing {
namespace {

class DocxHeaderFooter : public base_testing::EngineBase {};

CDocxHeaderFooter Reference(const char* type, const char* id)
{
    CDocxHeaderFooter r;
    DocxCopyText(r.type, type);
    r.id = id;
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
    EXPECT_EQ(chosen->id, "rId99998");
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
        // Without a title page a section's first page is a page like the others: an even one
        // takes the even entry (LibreOffice shows it; the text's "default" would not).
        {"first page without a title page, odd", true, true, 1, 0, 3, true, "def"},
        {"first page without a title page, even", true, true, 1, 0, 2, true, "even"},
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
            EXPECT_STREQ(chosen->id.c_str(), row.expected);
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

// python-docx writes sections that each define some of the six headers and footers and
// inherit the others, and says which part each section shows for each; the section
// records of the open, merged in order, name the same parts.
class DocxHeaderFooterOpen : public DocxImport {};

constexpr char kInheritedParts[] = R"(
import random
import docx
from docx.enum.section import WD_SECTION
rng = random.Random(seed)
NAMES = ("header", "first_page_header", "even_page_header", "footer", "first_page_footer", "even_page_footer")
d = docx.Document()
d.settings.odd_and_even_pages_header_footer = True
for i in range(7):
    d.add_paragraph("section %d" % i)
    d.add_page_break()  # pages enough that the first ones leave the import running
    d.add_page_break()
    d.add_section(rng.choice((WD_SECTION.CONTINUOUS, WD_SECTION.NEW_PAGE)))
for i, section in enumerate(d.sections):
    section.different_first_page_header_footer = rng.random() < 0.5
    for name in NAMES:
        if rng.random() < 0.35:
            part = getattr(section, name)
            part.is_linked_to_previous = False
            part.paragraphs[0].text = "%s %d" % (name, i)
d.save(path)
d = docx.Document(path)
ids = {r.target_part.partname: rid for rid, r in d.part.rels.items() if not r.is_external}
for i, section in enumerate(d.sections):
    shown = []
    for name in NAMES:
        defined = any(not getattr(d.sections[j], name).is_linked_to_previous for j in range(i + 1))
        shown.append(ids[getattr(section, name).part.partname] if defined else "-")
    print(" ".join(shown))
)";

std::string ShownParts(const std::vector<CDocxHeaderFooter>& headers, const std::vector<CDocxHeaderFooter>& footers)
{
    std::string out;
    for (const auto* list : {&headers, &footers}) {
        for (const char* type : {"default", "first", "even"}) {
            std::string id = "-";
            for (const CDocxHeaderFooter& r : *list) {
                if (std::string(r.type) == type) {
                    id = r.id;
                }
            }
            out += (out.empty() ? "" : " ") + id;
        }
    }
    return out;
}

TEST_F(DocxHeaderFooterOpen, EachSectionShowsThePartsPythonDocxNames)
{
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const std::string path = folder.path() + "/parts" + std::to_string(seed) + ".docx";
        const std::string judged =
            wordproc_testing::RunPython("seed, path = " + std::to_string(seed) + ", '" + path + "'" + kInheritedParts);
        // The first pages only: the import, and with it the section records, stays.
        ASSERT_EQ(Open(path, 1), 1);
        ASSERT_NE(doc->formatImporter, nullptr);
        const CDocxLoader* loader = static_cast<const CDocXMain*>(doc->formatImporter)->records();
        ASSERT_NE(loader, nullptr);
        CDocxConv conv(nullptr, nullptr, nullptr);
        std::string ours;
        for (const auto& section : loader->sections) {
            conv.SetCurHeaderFooter(section.get());
            ours += ShownParts(conv.headers, conv.footers) + "\n";
        }
        EXPECT_EQ(ours, judged);
    }
}

// python-docx writes each of `paths` (seeded 1, 2, ...): sections of three pages each, some
// of them with a first-page header, some redefining their headers and footers, the even
// pages' own or not; LibreOffice lays the files out and says (pdftotext, page by page)
// which header and footer each page shows. Every page the layout makes shows the same.
constexpr char kPagedFurniture[] = R"(
import random
import docx
from docx.enum.section import WD_SECTION
def write(seed, path):
    rng = random.Random(seed)
    NAMES = ("header", "first_page_header", "even_page_header", "footer", "first_page_footer", "even_page_footer")
    d = docx.Document()
    d.settings.odd_and_even_pages_header_footer = rng.random() < 0.6
    for i in range(4):
        if i > 0:
            d.add_section(WD_SECTION.NEW_PAGE)
        for p in range(3):
            d.add_paragraph("body %d %d" % (i, p))
            if p < 2:
                d.add_page_break()
    for i, section in enumerate(d.sections):
        section.different_first_page_header_footer = rng.random() < 0.5
        for name in NAMES:
            # LibreOffice shows nothing on a later section's title page that inherits its first
            # page's header (the format, and python-docx, inherit it): such pages have their own.
            own_first = section.different_first_page_header_footer and name.startswith("first")
            if i == 0 or own_first or rng.random() < 0.4:
                part = getattr(section, name)
                part.is_linked_to_previous = False
                part.paragraphs[0].text = "%s mark%d%s" % (name.split("_")[0], i, name[:2])
    d.save(path)
for seed, path in enumerate(paths, 1):
    write(seed, path)
)";

std::string FurnitureOf(const CPage* page)
{
    std::vector<std::string> marks;
    for (const CFrame* f : {page->getFirstHeaderFrame(), page->getFirstFooterFrame()}) {
        if (f != nullptr) {
            const std::vector<std::string> words = wordproc_testing::FrameWords(f);
            for (size_t i = 0; i + 1 < words.size(); i += 2) {
                marks.push_back(words[i] + " " + words[i + 1]);
            }
        }
    }
    std::sort(marks.begin(), marks.end());
    std::string out;
    for (const std::string& m : marks) {
        out += (out.empty() ? "" : " ") + m;
    }
    return out.empty() ? "-" : out;
}

TEST_F(DocxHeaderFooterOpen, EveryPageShowsTheHeaderAndFooterLibreOfficeShows)
{
    std::vector<std::string> paths;
    std::string list;
    for (int seed = 1; seed <= 3; ++seed) {
        paths.push_back(folder.path() + "/paged" + std::to_string(seed) + ".docx");
        list += "'" + paths.back() + "', ";
    }
    wordproc_testing::RunPython("paths = [" + list + "]" + kPagedFurniture);
    const std::vector<std::string> pages = LibreOfficePageWords(paths, R"(\w+ mark\d\w\w)");
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string& path = paths[i];
        const std::string& judged = pages[i];
        ASSERT_EQ(Open(path, 1), 1);
        ASSERT_TRUE(doc->importRestOfText());
        LayOutWhatIsLeft();
        std::string ours;
        for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
            ours += FurnitureOf(doc->bodyPages.getPage(static_cast<int>(n))) + "\n";
        }
        EXPECT_EQ(ours, judged);
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Rewrites the document's relationships in the package at `path`, each text replaced by its
// second.
void ReplaceInDocumentRelationships(const std::string& path,
                                    const std::vector<std::pair<std::string, std::string>>& replacements)
{
    std::string replace;
    for (const auto& [from, to] : replacements) {
        replace += ".replace(b'" + from + "', b'" + to + "')";
    }
    wordproc_testing::RunPython(
        "import zipfile\n"
        "p = '" +
        path +
        "'\n"
        "with zipfile.ZipFile(p) as z:\n"
        "    parts = {n: z.read(n) for n in z.namelist()}\n"
        "n = 'word/_rels/document.xml.rels'\n"
        "parts[n] = parts[n]" +
        replace +
        "\n"
        "with zipfile.ZipFile(p, 'w') as z:\n"
        "    for k, v in parts.items():\n"
        "        z.writestr(k, v)\n");
}

// A header relationship that names another part (the document itself, its styles, a footer,
// a notes part) or none shows no header, and the part is not read as what it is: the
// document read again as a header added sections the furniture had no room for.
TEST_F(DocxHeaderFooterOpen, AHeaderRelationshipToAnotherPartShowsNoHeader)
{
    const std::string sect =
        "<w:sectPr><w:headerReference w:type='default' r:id='rId10'/>"
        "<w:footerReference w:type='default' r:id='rId11'/></w:sectPr>";
    std::string body;
    for (int k = 0; k < 3; ++k) {
        body += "<w:p><w:pPr>" + sect + "</w:pPr><w:r><w:t>text</w:t></w:r></w:p>";
    }
    body += "<w:p><w:r><w:t>text</w:t></w:r></w:p>" + sect;
    std::string huge = "<w:hdr W_NS>";
    for (int k = 0; k < 3000; ++k) {
        huge += "<w:p><w:r><w:t>head</w:t></w:r></w:p>";
    }
    huge += "</w:hdr>";
    const std::string header = "<w:hdr W_NS><w:p><w:r><w:t>head</w:t></w:r></w:p></w:hdr>";
    const std::string footer = "<w:ftr W_NS><w:p><w:r><w:t>foot</w:t></w:r></w:p></w:ftr>";
    struct Row {
        const char* name;
        std::string header;  // the part written as word/header.xml
        const char* target;  // the header relationship's target instead of header.xml ("": none)
        bool shows;
    };
    const std::vector<Row> rows = {
        {"the document itself", header, "document.xml", false},
        {"the styles part", header, "styles.xml", false},
        {"the footer part", header, "footer.xml", false},
        {"no such part", header, "nothere.xml", false},
        {"a document root", "<w:document W_NS><w:body>" + body + "</w:body></w:document>", "", false},
        {"a notes root",
         "<w:footnotes W_NS><w:footnote w:id='1'><w:p><w:r><w:t>n</w:t></w:r></w:p></w:footnote></w:footnotes>", "",
         false},
        {"3,000 paragraphs", huge, "", true},
        // A part that does not read whole is left out whole, not shown up to where it stopped.
        {"malformed after its first paragraph",
         "<w:hdr W_NS><w:p><w:r><w:t>head</w:t></w:r></w:p><w:p><w:r><w:t>cut</w:p></w:hdr>", "", false},
        {"nested past the reader's depth after its first paragraph",
         "<w:hdr W_NS><w:p><w:r><w:t>head</w:t></w:r></w:p>" + NestedPastTheReadersDepth() + "</w:hdr>", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path =
            MakeRawDocx("hostile-header.docx", body, {{"word/header.xml", r.header}, {"word/footer.xml", footer}});
        if (r.target[0] != 0) {
            ReplaceInDocumentRelationships(path,
                                           {{"Target=\"header.xml\"", std::string("Target=\"") + r.target + "\""}});
        }
        ASSERT_EQ(Open(path, INT_MAX), 1);
        EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"text", "text", "text", "text"}));
        LayOutWhatIsLeft();
        ASSERT_EQ(doc->bodyPages.count(), 4u);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            const CPage* page = doc->bodyPages.getPage(n);
            EXPECT_EQ(wordproc_testing::FrameWords(page->getFirstFooterFrame()), std::vector<std::string>{"foot"});
            const CFrame* h = page->getFirstHeaderFrame();
            ASSERT_EQ(h != nullptr, r.shows);
            if (h != nullptr) {
                EXPECT_EQ(wordproc_testing::FrameWords(h).front(), "head");
            }
        }
    }
}

// A header's relationship is found by its whole id, however long: writers other than
// python-docx name relationships at any length ("rIdHeader1", or 'R' and sixteen hex digits),
// and ids cut to a fixed field found no part, or two sharing their start named one part.
TEST_F(DocxHeaderFooterOpen, EachSectionShowsTheHeaderItsIdNamesHoweverLong)
{
    struct Row {
        std::string first;
        std::string second;
    };
    const std::string longest(300, 'h');
    const std::vector<Row> rows = {
        {"rId10", "rId11"},
        {"rIdHeader1", "rIdHeader2"},
        {"R3d5a4c6b2e1f4a7b", "R3d5a4c6b9e1f4a7c"},
        {longest, longest + "2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.first);
        const std::string body = std::string("<w:p><w:pPr><w:sectPr><w:headerReference w:type='default' r:id='") +
                                 r.first + "'/></w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>" +
                                 "<w:p><w:r><w:t>two</w:t></w:r></w:p><w:sectPr><w:headerReference " +
                                 "w:type='default' r:id='" + r.second + "'/></w:sectPr>";
        const std::string path =
            MakeRawDocx("ids.docx", body,
                        {{"word/a/header.xml", "<w:hdr W_NS><w:p><w:r><w:t>first</w:t></w:r></w:p></w:hdr>"},
                         {"word/b/header.xml", "<w:hdr W_NS><w:p><w:r><w:t>second</w:t></w:r></w:p></w:hdr>"}});
        ReplaceInDocumentRelationships(
            path, {{"Id=\"rId10\"", "Id=\"" + r.first + "\""}, {"Id=\"rId11\"", "Id=\"" + r.second + "\""}});
        ASSERT_EQ(Open(path, INT_MAX), 1);
        LayOutWhatIsLeft();
        ASSERT_EQ(doc->bodyPages.count(), 2u);
        const char* shown[] = {"first", "second"};
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            const CFrame* h = doc->bodyPages.getPage(n)->getFirstHeaderFrame();
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(wordproc_testing::FrameWords(h), std::vector<std::string>{shown[n - 1]});
        }
    }
}

}  // namespace
}  // namespace docx_testing
