// The outline and link annotations against qpdf's reading of the same files
// (navigation_judge.py), the named-action table and the destination string form.
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <poppler/Annot.h>
#include <poppler/Link.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>

#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_links.h"
#include "pdf/pdf_outline_api.h"
#include "pdf/pdf_painter_queries.h"
#include "pdf/pdf_page.h"
#include "pdf_fixture.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace pdf_testing {
namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

std::string Hex(const char* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// The judge's lines of one kind ("item" or "link"), split at tabs, without the kind.
std::vector<std::vector<std::string>> Judged(const std::string& path, const std::string& kind)
{
    std::vector<std::vector<std::string>> rows;
    const std::string out =
        CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/navigation_judge.py '" + path + "'");
    for (const std::string& line : Split(out, '\n')) {
        std::vector<std::string> fields = Split(line, '\t');
        if (!fields.empty() && fields[0] == kind) {
            fields.erase(fields.begin());
            fields.resize(8);
            rows.push_back(fields);
        }
    }
    return rows;
}

int ActionKindOf(const std::string& name)
{
    static const std::map<std::string, int> kKinds = {
        {"GoTo", 0},  {"GoToR", 1},     {"Launch", 2}, {"URI", 3},        {"Named", 4},
        {"Movie", 5}, {"Rendition", 6}, {"Sound", 7},  {"JavaScript", 8},
    };
    const auto found = kKinds.find(name);
    return found != kKinds.end() ? found->second : 9;
}

// A road to the outline's lists: the painter's bookmark queries, or the engine's C API the
// UI calls, both forwarding to the adapter's lists.
struct OutlineRoad {
    const char* name;
    void (*get)(OutlineItem*, int*, PDFBookmarkListItem**);
    void (*release)(int, PDFBookmarkListItem*);
};
constexpr OutlineRoad kOutlineRoads[] = {
    {"painter", GetPDFBookmarkList, ReleasePDFBookmarkList},
    {"engine C API", TqGetPDFBookmarkList, TqReleasePDFBookmarkList},
};

// One outline level as the judge prints it, read along one road; recurses into items with
// children.
void ReadLevel(const OutlineRoad& road, OutlineItem* parent, const std::string& path,
               std::vector<std::vector<std::string>>& rows)
{
    int count = -1;
    PDFBookmarkListItem* list = nullptr;
    road.get(parent, &count, &list);
    if (list == nullptr) {
        EXPECT_EQ(count, -1) << "no level leaves the count untouched";
        return;
    }
    for (int i = 0; i < count; ++i) {
        const PDFBookmarkListItem& item = list[i];
        const std::string place = path.empty() ? std::to_string(i) : path + "." + std::to_string(i);
        int page = -7, position = -7;
        GetPDFBookmarkScrollPos(item.item, &page, &position);
        const int pageNumber = GetPDFBookmarkPage(item.item);
        EXPECT_EQ(page, position == -7 ? -7 : pageNumber) << place;
        EXPECT_EQ(item.titleLength, item.title != nullptr ? static_cast<int>(std::strlen(item.title)) : 0) << place;
        if (item.uri != nullptr) {
            EXPECT_EQ(item.uri[item.uriLength], '\0') << place;
        }
        rows.push_back({place, std::to_string(item.hasChildren), std::to_string(item.actionKind),
                        std::to_string(pageNumber), position == -7 ? "-" : std::to_string(position),
                        item.uri != nullptr ? Hex(item.uri, static_cast<size_t>(item.uriLength)) : "",
                        item.title != nullptr ? Hex(item.title, static_cast<size_t>(item.titleLength)) : ""});
        if (item.hasChildren != 0) {
            ReadLevel(road, item.item, place, rows);
        }
    }
    road.release(count, list);
}

// The same outline through the iterators: place, title and page of every item.
void WalkLevel(pdf_index_iter* iter, const std::string& path, std::vector<std::vector<std::string>>& rows)
{
    int i = 0;
    const int count = DezizEvavido_GetPDFBookmarkCount(iter);
    do {
        const std::string place = path.empty() ? std::to_string(i) : path + "." + std::to_string(i);
        BString title;
        DezizEvavido_IndexIterGetTitle(iter, title);
        const std::string text = Utf8(title);
        rows.push_back({place, Hex(text.data(), text.size()), std::to_string(DezizEvavido_IndexIterGetPageNum(iter))});
        pdf_index_iter* child = DezizEvavido_IndexIterGetChild(iter);
        if (child != nullptr) {
            WalkLevel(child, place, rows);
            DezizEvavido_IndexIterFree(child);
        }
        ++i;
    } while (DezizEvavido_IndexIterGetNext(iter) != 0);
    EXPECT_EQ(i, count) << path;
}

class PdfNavigationTest : public PdfTest {
protected:
    void Open(const std::string& path)
    {
        FilterPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request), 1);
        KDWDelete(request.page);
    }
};

TEST_F(PdfNavigationTest, OutlineAgreesWithQpdf)
{
    const std::string navigation = MakePdf("navigation");
    // Turned the other way: the third page upright, the fourth turned, which swaps which
    // coordinate gives their items' scroll positions.
    const std::string turned = Scratch("turned.pdf");
    CheckedShell("qpdf --rotate=-90:3 --rotate=+90:4 '" + navigation + "' '" + turned + "'");
    for (const std::string& path : {MakePdf("text"), navigation, turned}) {
        SCOPED_TRACE(path);
        std::vector<std::vector<std::string>> expected;
        std::vector<std::vector<std::string>> walked;
        for (std::vector<std::string> row : Judged(path, "item")) {
            walked.push_back({row[0], row[6], row[3]});
            row[2] = std::to_string(ActionKindOf(row[2]));
            row.resize(7);
            expected.push_back(row);
        }
        ASSERT_FALSE(expected.empty());
        Open(path);
        for (const OutlineRoad& road : kOutlineRoads) {
            std::vector<std::vector<std::string>> read;
            ReadLevel(road, nullptr, "", read);
            EXPECT_EQ(read, expected) << road.name;
        }
        pdf_index_iter* top = DezizEvavido_IndexIterNew();
        ASSERT_NE(top, nullptr);
        std::vector<std::vector<std::string>> iterated;
        WalkLevel(top, "", iterated);
        DezizEvavido_IndexIterFree(top);
        EXPECT_EQ(iterated, walked);
        DezizEvavido_Close_Pdf();
    }
}

TEST_F(PdfNavigationTest, OutlineStyleAndColourComeFromTheItem)
{
    Open(MakePdf("navigation"));
    int count = 0;
    PDFBookmarkListItem* list = nullptr;
    DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
    ASSERT_GE(count, 3);
    EXPECT_EQ(list[0].color, nullptr);
    EXPECT_EQ(list[0].style, 0);
    ASSERT_NE(list[2].color, nullptr);
    EXPECT_EQ(list[2].style, 3);
    EXPECT_FLOAT_EQ(list[2].color[0], 1);
    EXPECT_FLOAT_EQ(list[2].color[1], 0);
    EXPECT_FLOAT_EQ(list[2].color[2], 0.5);
    // An item without children leaves both outputs untouched.
    int kids = -3;
    PDFBookmarkListItem* none = nullptr;
    DezizEvavido_GetPDFBookmarkList(list[0].item, &kids, &none);
    EXPECT_EQ(kids, -3);
    EXPECT_EQ(none, nullptr);
    DezizEvavido_ReleasePDFBookmarkList(count, list);
}

TEST_F(PdfNavigationTest, WithoutDocumentOrOutline)
{
    int count = -3;
    PDFBookmarkListItem* list = nullptr;
    DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
    EXPECT_EQ(count, -3);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(DezizEvavido_IndexIterNew(), nullptr);
    EXPECT_EQ(DezizEvavido_GetPDFBookmarkCount(nullptr), -1);
    EXPECT_EQ(DezizEvavido_IndexIterGetNext(nullptr), 0);
    EXPECT_EQ(DezizEvavido_IndexIterGetChild(nullptr), nullptr);
    EXPECT_EQ(DezizEvavido_IndexIterGetPageNum(nullptr), -1);
    EXPECT_EQ(DezizEvavido_GetPDFBookmarkPageNum(nullptr), -1);
    BString title("kept");
    DezizEvavido_IndexIterGetTitle(nullptr, title);
    EXPECT_EQ(Utf8(title), "kept");
    Open(MakePdf("pages2"));
    DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
    EXPECT_EQ(count, -3);
    EXPECT_EQ(DezizEvavido_IndexIterNew(), nullptr);
}

// What a named action becomes: link action type, hyperlink kind and the page it leads to
// from the first and the last of six pages (0: no hyperlink).
struct NamedCase {
    const char* name;
    int type;
    int kind;
    int fromFirst;
    int fromLast;
};
const NamedCase kNamedCases[] = {
    {"FirstPage", 1, 1, 1, 1}, {"PrevPage", 2, 1, 0, 5},   {"NextPage", 3, 1, 2, 0}, {"LastPage", 4, 1, 6, 6},
    {"GoBack", 5, 10, 0, 0},   {"GoForward", 6, 11, 0, 0}, {"Quit", 7, 12, 0, 0},    {"FullScreen", 8, 15, 0, 0},
    {"Find", 10, 14, 0, 0},    {"GoToPage", 11, 13, 0, 0}, {"Close", 12, 16, 0, 0},
};

// The link object type, hyperlink kind, page and target length a judged link should give;
// type 0 for a link that makes no object.
struct ExpectedLink {
    int type = 0;
    bool hyperlink = true;
    int kind = 0;
    int page = 0;
    std::string target;
    int length = 0;
};

ExpectedLink Expect(const std::vector<std::string>& row, int pageCount)
{
    const int page = std::stoi(row[0]);
    const std::string& action = row[5];
    const std::string& argument = row[6];
    ExpectedLink e;
    if (action == "URI") {
        e = {3, true,     argument.find("mailto") != std::string::npos ? 9 : 5,
             0, argument, static_cast<int>(argument.size())};
    } else if (action == "GoTo") {
        e = {1, true, 1, std::stoi(row[7]), "", 0};
    } else if (action == "GoToR") {
        e = {1, true, 3, 0, argument, static_cast<int>(argument.size())};
    } else if (action == "Launch") {
        e = {2, true, 3, 0, argument, 0};
    } else if (action == "Named") {
        for (const NamedCase& c : kNamedCases) {
            if (argument == c.name) {
                const int to = page == 1 ? c.fromFirst : (page == pageCount ? c.fromLast : -1);
                e = {4, c.type > 4 || to != 0, c.kind, to, "", 0};
            }
        }
    }
    return e;
}

TEST_F(PdfNavigationTest, LinksAgreeWithQpdf)
{
    for (const char* kind : {"text", "navigation"}) {
        const std::string path = MakePdf(kind);
        SCOPED_TRACE(path);
        const std::vector<std::vector<std::string>> judged = Judged(path, "link");
        ASSERT_FALSE(judged.empty());
        Open(path);
        const int pageCount = gpPDFDoc->getNumPages();
        size_t row = 0;
        for (int number = 1; number <= pageCount; ++number) {
            std::unique_ptr<P2B_Page> view(gpPDFDoc->getPage(number - 1));
            ASSERT_NE(view, nullptr);
            KDWPage* page = KDWNew<KDWPage>();
            view->makeKDWObjects(gpPDFDoc->getKDWDoc(), page);
            std::vector<PdfLinkReport> reports;
            const int made = view->links(&reports);
            view.reset();
            std::vector<const KDWTextLine*> lines;
            for (int i = 0; i < page->GetDataSize(); ++i) {
                KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
                ASSERT_EQ(object->GetType(), kKDWTextLine);
                lines.push_back(static_cast<const KDWTextLine*>(object));
            }
            EXPECT_EQ(made, static_cast<int>(reports.size()));
            ASSERT_EQ(lines.size(), reports.size());
            size_t next = 0;
            for (; row < judged.size() && std::stoi(judged[row][0]) == number; ++row) {
                const std::vector<std::string>& j = judged[row];
                SCOPED_TRACE(j[5] + " " + j[6] + " on page " + j[0]);
                const ExpectedLink e = Expect(j, pageCount);
                if (e.type == 0) {
                    continue;
                }
                ASSERT_LT(next, reports.size());
                const PdfLinkReport& r = reports[next];
                const KDWTextLine* line = lines[next++];
                EXPECT_EQ(r.linkType, e.type);
                EXPECT_EQ(r.hasHyperlink, e.hyperlink);
                if (e.hyperlink) {
                    EXPECT_EQ(r.hyperlink.kind, e.kind);
                    EXPECT_EQ(r.hyperlink.page, e.page);
                    EXPECT_EQ(Utf8(r.hyperlink.target), e.target);
                    EXPECT_EQ(r.hyperlink.length, e.length);
                }
                const double left = std::stod(j[1]), top = std::stod(j[2]);
                const double right = std::stod(j[3]), bottom = std::stod(j[4]);
                EXPECT_EQ(r.area.left, static_cast<int32_t>(left));
                EXPECT_EQ(r.area.top, static_cast<int32_t>(top));
                EXPECT_EQ(r.area.right, static_cast<int32_t>(right));
                EXPECT_EQ(r.area.bottom, static_cast<int32_t>(bottom));
                // Over the area: a text line's y is its bottom edge, its top y - height.
                EXPECT_EQ(line->x, r.area.left * 15);
                EXPECT_EQ(line->y, r.area.bottom * 15);
                EXPECT_EQ(line->y - line->height, r.area.top * 15);
                EXPECT_EQ(line->width, (r.area.right - r.area.left) * 15);
                EXPECT_EQ(line->height, (r.area.bottom - r.area.top) * 15);
                EXPECT_GT(line->height, 0);
                EXPECT_EQ(line->align, 0);
                EXPECT_EQ(line->GetTextSize(), 0);
            }
            EXPECT_EQ(next, reports.size());
            KDWDelete(page);
        }
        EXPECT_EQ(row, judged.size());
        DezizEvavido_Close_Pdf();
    }
}

// Every heap request of the link pass refused in turn, and every one after it: the engine
// error unwinds through the pass and leaves nothing behind once the page goes.
TEST_F(PdfNavigationTest, AnEngineErrorMidLinkPassUnwindsCleanly)
{
    Open(MakePdf("navigation"));
    int stopped = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        const long before = rt::HeapPoolBlocksInUse();
        KDWPage* page = KDWNew<KDWPage>();
        std::unique_ptr<P2B_Page> view(gpPDFDoc->getPage(0));
        view->makeKDWObjects(gpPDFDoc->getKDWDoc(), page);
        bool refused = false;
        const int made = RunWithHeapRefusedFrom(step, refused, [&] { return view->links(); });
        view.reset();
        KDWDelete(page);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        if (!refused) {
            EXPECT_EQ(made, 15) << "every link but the unknown named action";
            break;
        }
        EXPECT_EQ(made, -1);
        ++stopped;
        ASSERT_LT(step, 1000);
    }
    EXPECT_GE(stopped, 15) << "each area line was refused once";
}

// Every heap request of a bookmark list refused in turn, and every one after it: the list,
// its titles and its URIs made before the refusal are freed with it.
TEST_F(PdfNavigationTest, AnEngineErrorMidBookmarkListUnwindsCleanly)
{
    Open(MakePdf("navigation"));
    int stopped = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        const long before = rt::HeapPoolBlocksInUse();
        int count = 0;
        PDFBookmarkListItem* list = nullptr;
        bool refused = false;
        const int result = RunWithHeapRefusedFrom(step, refused, [&] {
            DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
            return 1;
        });
        if (!refused) {
            EXPECT_GT(count, 1);
            DezizEvavido_ReleasePDFBookmarkList(count, list);
            break;
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        ++stopped;
        ASSERT_LT(step, 1000);
    }
    EXPECT_GE(stopped, 3) << "the list and at least one title and URI were refused";
}

TEST_F(PdfNavigationTest, NamedActionTable)
{
    for (const NamedCase& c : kNamedCases) {
        const PdfNamedAction* row = FindPdfNamedAction(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->actionType, c.type) << c.name;
        EXPECT_EQ(row->hyperlinkKind, c.kind) << c.name;
    }
    for (const char* unknown : {"Print", "firstpage", "", "FirstPageX"}) {
        EXPECT_EQ(FindPdfNamedAction(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(FindPdfNamedAction(nullptr), nullptr);
}

struct DestinationCase {
    const char* text;
    int kind, page;
    double left, bottom, right, top, zoom;
    bool changeLeft, changeTop, changeZoom;
    const char* written;  // the string form of the parsed values
};

TEST_F(PdfNavigationTest, DestinationStringFormBothWays)
{
    const DestinationCase cases[] = {
        {"1;3;72;0;0;700;0;1;1;0", 1, 3, 72, 0, 0, 700, 0, true, true, false, "1;3;72;0;0;700;0;1;1;0"},
        {"5;12;1.5;-2.25;612;792;1.25;0;0;1", 5, 12, 1.5, -2.25, 612, 792, 1.25, false, false, true,
         "5;12;1.5;-2.25;612;792;1.25;0;0;1"},
        // Six significant digits; flags are any non-zero number.
        {"2;1;123456.7;0.1234567;0;0;0;7;0;-1", 2, 1, 123456.7, 0.1234567, 0, 0, 0, true, false, true,
         "2;1;123457;0.123457;0;0;0;1;0;1"},
        // Missing fields read as 0.
        {"3;4", 3, 4, 0, 0, 0, 0, 0, false, false, false, "3;4;0;0;0;0;0;0;0;0"},
        {"", 0, 0, 0, 0, 0, 0, 0, false, false, false, "0;0;0;0;0;0;0;0;0;0"},
    };
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(c.text);
        const LinkDestination d{BString(c.text)};
        EXPECT_EQ(d.kind(), c.kind);
        EXPECT_EQ(d.pageNumber(), c.page);
        EXPECT_DOUBLE_EQ(d.left(), c.left);
        EXPECT_DOUBLE_EQ(d.bottom(), c.bottom);
        EXPECT_DOUBLE_EQ(d.right(), c.right);
        EXPECT_DOUBLE_EQ(d.top(), c.top);
        EXPECT_DOUBLE_EQ(d.zoom(), c.zoom);
        EXPECT_EQ(d.isChangeLeft(), c.changeLeft);
        EXPECT_EQ(d.isChangeTop(), c.changeTop);
        EXPECT_EQ(d.isChangeZoom(), c.changeZoom);
        EXPECT_EQ(Utf8(d.toString()), c.written);
        EXPECT_EQ(Utf8(LinkDestination(d.toString()).toString()), c.written);
    }
}

// The destinations of a page's go-to links, read from the library's link list as the
// link objects take them, in their string form. (The library exports no type information
// for its link annotations: the sanitizer cannot check calls on them.)
__attribute__((no_sanitize("vptr"))) std::vector<std::string> GotoDestinations(int pageNumber)
{
    std::vector<std::string> found;
    std::unique_ptr<Links> links = gpPDFDoc->pdf()->getPage(pageNumber)->getLinks();
    for (AnnotLink* link : links->getLinks()) {
        const LinkAction* action = link->getAction();
        if (action != nullptr && action->getKind() == actionGoTo) {
            const auto* go = reinterpret_cast<const LinkGoTo*>(action);
            found.push_back(Utf8(LinkDestination(go->getDest(), go->getNamedDest(), gpPDFDoc->data()).toString()));
        }
    }
    return found;
}

TEST_F(PdfNavigationTest, DestinationsOfLinksInDevicePoints)
{
    // The first page's last two links lead to the fifth page (200 x 300 points), one by the
    // number 4 (counted from 0) to (72, 700), one by reference to (72, 250) at zoom 2; the
    // corners in device points, y downward from the page's top.
    Open(MakePdf("navigation"));
    EXPECT_EQ(GotoDestinations(1), (std::vector<std::string>{"1;5;72;300;0;-400;0;1;1;0", "1;5;72;300;0;50;2;1;1;1"}));
    // An unknown name gives no destination.
    const LinkDestination unknown(nullptr, nullptr, gpPDFDoc->data());
    EXPECT_EQ(Utf8(unknown.toString()), "0;0;0;0;0;0;0;0;0;0");
    DezizEvavido_Close_Pdf();
    // By name through the catalogue: "there" is (29, 260) on the 500 x 300 second page.
    Open(MakePdf("text"));
    EXPECT_EQ(GotoDestinations(1), (std::vector<std::string>{"1;2;29;300;0;40;0;1;1;0"}));
}

}  // namespace
}  // namespace pdf_testing
