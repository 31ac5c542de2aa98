// Floating objects, master objects and slide notes in the exported pages: which objects a
// page takes, on which side of its text, from its master page, and the note a slide carries
// (read back from the saved page stream by the model's codec).
#include <sstream>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "scratch_folder.h"
#include "wordproc/app_static.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/viewer_request.h"
#include "viewer_graphs.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

std::vector<std::string> TextsOf(const KDWPage& page)
{
    std::vector<std::string> out;
    for (const ViewerTextLine& line : TextLinesOf(page)) {
        out.push_back(line.text);
    }
    return out;
}

// Where the first text line starting with `prefix` stands; -1 when none does.
int IndexOf(const std::vector<std::string>& texts, const std::string& prefix)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].rfind(prefix, 0) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class FloatingObjects : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        att = Att(u"Arial", 200);
    }

    // A text box holding one paragraph, on the page, in the list.
    CFrame* Box(const std::u16string& text, CPage* page, CFrameList& list, int32_t top = 1000)
    {
        auto* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_pContent = box->newElementByType(CFrame::kTextBox);
        box->m_rcFrame = BRect(2000, top, 8000, top + 1500);
        auto* line = new CLine();
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(c, att, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, att, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        box->lineList()->insertAtTail(line);
        list.insertAtTail(box);
        box->m_pPage = page;
        return box;
    }

    CFrame* Notes(const std::vector<std::u16string>& paragraphs, CPage* page)
    {
        auto* notes = new CFrame();
        notes->m_nType = CFrame::kSlideNotes;
        notes->m_pContent = notes->newElementByType(CFrame::kSlideNotes);
        for (const std::u16string& text : paragraphs) {
            auto* line = new CLine();
            for (char16_t c : text) {
                line->charSets()->Add(CCharSet(c, att, 0, 0));
            }
            line->charSets()->Add(CCharSet(10, att, 0, 0));
            notes->lineList()->insertAtTail(line);
        }
        page->m_pSpecialList->insertAtTail(notes);
        notes->m_pPage = page;
        return notes;
    }

    void TwoPages()
    {
        for (int i = 0; i < 60; ++i) {
            AddParagraph(u"Body text of the page that fills it line after line", att);
        }
        Arrange();
        ASSERT_GE(doc->getEditingTotalPage(), 2);
    }

    std::vector<std::string> Page(int type, int n, std::string* note = nullptr)
    {
        ViewerPageRequest request;
        EXPECT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(type, n, &request, 0), 1);
        if (request.page == nullptr) {
            return {};
        }
        std::vector<std::string> texts = TextsOf(*request.page);
        if (note != nullptr) {
            BString s = request.page->GetSlideNote();
            std::u16string units;
            for (uint32_t i = 0; i < s.length(); ++i) {
                units.push_back(static_cast<char16_t>(s.at(i).unicode));
            }
            *note = Utf8(units);
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return texts;
    }

    uint16_t att = 0;
};

TEST_F(FloatingObjects, APageTakesItsOwnFloatingObjectsOnTheirSideOfTheText)
{
    TwoPages();
    CPage* one = doc->getEditingPage(1);
    CPage* two = doc->getEditingPage(2);
    struct Row {
        const char* name;
        void (*set)(CFrame* box, CPage* two);
        int where;  // -1 absent, 0 behind the text, 1 in front of it
    };
    const Row rows[] = {
        {"Behind", [](CFrame* b, CPage*) { b->m_flags[0] |= 0x02; }, 0},
        {"Front", [](CFrame*, CPage*) {}, 1},
        {"Hidden", [](CFrame* b, CPage*) { b->m_flags[2] |= 0x08; }, -1},
        {"Inline", [](CFrame* b, CPage*) { b->m_flags[1] |= 0x01; }, -1},
        {"LeftOut", [](CFrame* b, CPage*) { b->m_flags[3] |= 0x80; }, -1},
        {"OnPageTwo", [](CFrame* b, CPage* p) { b->m_pPage = p; }, -1},
        {"AnchoredOnPageTwo", [](CFrame* b, CPage* p) { b->m_pAnchorLine = p->getFirstLine(); }, -1},
        {"AnchoredHere", [](CFrame* b, CPage*) { b->m_pAnchorLine = theDOvizDoc->getEditingPage(1)->getFirstLine(); },
         1},
    };
    for (const Row& row : rows) {
        row.set(Box(std::u16string(row.name, row.name + std::char_traits<char>::length(row.name)), one, doc->frameList),
                two);
    }
    const std::vector<std::string> texts = Page(3, 1);
    const int body = IndexOf(texts, "Body text");
    const int lastBody = static_cast<int>(texts.size()) - 1 - IndexOf({texts.rbegin(), texts.rend()}, "Body text");
    ASSERT_GE(body, 0);
    for (const Row& row : rows) {
        const int at = IndexOf(texts, row.name);
        SCOPED_TRACE(row.name);
        if (row.where < 0) {
            EXPECT_EQ(at, -1);
        } else if (row.where == 0) {
            EXPECT_GE(at, 0);
            EXPECT_LT(at, body) << "before the body text";
        } else {
            EXPECT_GT(at, lastBody) << "after the body text";
        }
    }
    const std::vector<std::string> second = Page(3, 2);
    EXPECT_GE(IndexOf(second, "OnPageTwo"), 0) << "the object of page 2 is there";
}

TEST_F(FloatingObjects, AnObjectFollowsItsAnchorLineToItsPage)
{
    TwoPages();
    CPage* one = doc->getEditingPage(1);
    CPage* two = doc->getEditingPage(2);
    CFrame* moved = Box(u"Moved", one, doc->frameList);
    moved->m_pAnchorLine = two->getFirstLine();
    CFrame* stays = Box(u"Stays", one, doc->frameList);
    stays->m_pAnchorLine = one->getFirstLine();
    CFrame* floating = Box(u"Floating", one, doc->frameList);
    CFrame* elsewhere = Box(u"Elsewhere", two, doc->frameList);
    elsewhere->m_pAnchorLine = one->getFirstLine();
    EXPECT_EQ(IndexOf(Page(3, 2), "Moved"), -1) << "before: on no page at all";
    doc->ResetPageOfAnchorObject(one);
    EXPECT_EQ(moved->m_pPage, two);
    EXPECT_EQ(stays->m_pPage, one);
    EXPECT_EQ(floating->m_pPage, one);
    EXPECT_EQ(elsewhere->m_pPage, two) << "only the objects of the page given";
    EXPECT_GE(IndexOf(Page(3, 2), "Moved"), 0) << "exported with its line's page";
}

TEST_F(FloatingObjects, AnImportStepChecksOnlyTheObjectsTextPlaces)
{
    CPage* page = doc->getEditingPage(1);
    CFrame* inLine = Box(u"in line", page, doc->frameList);
    inLine->m_flags[1] |= 0x01;
    CFrame* wrapping = Box(u"wrapping", page, doc->frameList);
    wrapping->m_flags[0] |= 0x10;
    CFrame* floating = Box(u"floating", page, doc->frameList);
    auto* table = new CFrame();  // tables are fitted by their own pass
    table->m_nType = CFrame::kTable;
    table->m_flags[1] |= 0x01;
    doc->frameList.insertAtTail(table);
    table->m_pPage = page;
    doc->ChkArrangeForSpecialFrameList();
    EXPECT_EQ(table->m_flags[1] & 0x40, 0) << "a table is not checked here";
    EXPECT_EQ(doc->specialFrameCheck, 0);
    for (CFrame* f : {inLine, wrapping}) {
        EXPECT_NE(f->m_flags[1] & 0x40, 0) << "checked";
        EXPECT_FALSE(f->getFirstLine()->isDirty()) << "its lines arranged";
    }
    EXPECT_EQ(floating->m_flags[1] & 0x40, 0) << "a floating object waits for its page";
    EXPECT_TRUE(floating->getFirstLine()->isDirty());
}

TEST_F(FloatingObjects, AHeaderWhoseLinesLostTheirOwnerIsExportedAllTheSame)
{
    AddParagraph(u"Body text", att);
    Arrange();
    CPage* page = doc->getEditingPage(1);
    CFrame* header = Box(u"Header text", page, *page->m_pSpecialList, 300);
    header->m_nType = CFrame::kHeader;
    header->getLineList()->m_pFrame = nullptr;
    EXPECT_GE(IndexOf(Page(3, 1), "Header text"), 0);
    EXPECT_EQ(header->getLineList()->m_pFrame, header);
}

TEST_F(FloatingObjects, MasterObjectsComeOnlyToPagesThatShowThem)
{
    AddParagraph(u"Body text of the page", att);
    Arrange();
    CPage* page = doc->getEditingPage(1);
    CPage* master = doc->masterPages.getPage(1);
    ASSERT_NE(master, nullptr);
    Box(u"Master object", master, doc->masterFrameList);
    Box(u"Floating behind", page, doc->frameList)->m_flags[0] |= 0x02;
    struct Row {
        uint32_t flags;
        int32_t masterIndex;
        bool shown;
        const char* why;
    };
    for (const Row& row : {Row{CPage::kAppliesMaster | CPage::kShowsMasterObjects, 1, true, "shown"},
                           Row{CPage::kAppliesMaster, 1, false, "master applied, objects not shown"},
                           Row{CPage::kShowsMasterObjects, 1, false, "master not applied"},
                           Row{CPage::kAppliesMaster | CPage::kShowsMasterObjects, 0, false, "master index 0"},
                           Row{CPage::kAppliesMaster | CPage::kShowsMasterObjects, 5, false, "no such master"}}) {
        SCOPED_TRACE(row.why);
        page->m_flags = row.flags;
        page->m_nMasterIdx = row.masterIndex;
        const std::vector<std::string> texts = Page(3, 1);
        const int at = IndexOf(texts, "Master object");
        EXPECT_EQ(at >= 0, row.shown);
        if (row.shown) {
            EXPECT_LT(at, IndexOf(texts, "Floating behind")) << "master objects lie under the page's own";
        }
        EXPECT_EQ(AppStatic().drawingMaster, 0) << "the master marker is cleared again";
    }
}

// A master page that applies a layout page of its own lends that page's frames, and, when the
// master shows master objects, its objects; a slide takes its background from the first that
// has one, and then nothing more of the layout.
TEST_F(FloatingObjects, AMastersOwnLayoutPageLendsItsFramesUntilABackgroundIsFound)
{
    AddParagraph(u"Body text of the page", att);
    Arrange();
    CPage* page = doc->getEditingPage(1);
    CPage* master = doc->masterPages.getPage(1);
    auto* layout = new CPage(&doc->masterPages);
    ASSERT_EQ(doc->masterPages.Add(layout), 1);
    master->m_nMasterIdx = static_cast<int32_t>(doc->masterPages.count());
    Box(u"Master background", master, *master->m_pSpecialList);
    Box(u"Master object", master, doc->masterFrameList);
    Box(u"Layout furniture", layout, *layout->m_pSpecialList);
    Box(u"Layout object", layout, doc->masterFrameList);
    page->m_flags = CPage::kAppliesMaster | CPage::kShowsMasterObjects;
    struct Row {
        int type;
        uint32_t masterFlags;
        bool masterBackground, layoutFurniture, layoutObject;
        const char* why;
    };
    const uint32_t both = CPage::kAppliesMaster | CPage::kShowsMasterObjects;
    for (const Row& row : {Row{3, both, false, true, true, "a document: no background, the layout's frames"},
                           Row{3, CPage::kAppliesMaster, false, true, false, "the master hides the layout's objects"},
                           Row{3, CPage::kShowsMasterObjects, false, false, false, "the master applies no layout"},
                           Row{11, both, true, false, false, "a slide: the master's background, no layout"}}) {
        SCOPED_TRACE(row.why);
        master->m_flags = row.masterFlags;
        const std::vector<std::string> texts = Page(row.type, 1);
        EXPECT_EQ(IndexOf(texts, "Master background") >= 0, row.masterBackground);
        EXPECT_EQ(IndexOf(texts, "Layout furniture") >= 0, row.layoutFurniture);
        EXPECT_EQ(IndexOf(texts, "Layout object") >= 0, row.layoutObject);
        EXPECT_GE(IndexOf(texts, "Master object"), 0) << "the page shows its master's objects";
    }
}

class SlideNotes : public FloatingObjects {
protected:
    void SetUp() override
    {
        FloatingObjects::SetUp();
        doc->docType = 11;
        doc->docFlags |= FennikDoc::kSlideDoc;
    }
};

TEST_F(SlideNotes, ASlideCarriesItsNotesItsBackgroundAndItsObjectsButNoBodyText)
{
    AddParagraph(u"Body text a slide does not show", att);
    Arrange();
    CPage* page = doc->getEditingPage(1);
    CPage* master = doc->masterPages.getPage(1);
    Box(u"Slide background", page, *page->m_pSpecialList);
    Notes({u"Speaker notes", u"in two paragraphs"}, page);
    Box(u"Master background", master, *master->m_pSpecialList);
    Box(u"Slide title", page, doc->frameList);
    std::string note;
    const std::vector<std::string> texts = Page(11, 1, &note);
    EXPECT_EQ(note, "Speaker notes\r\nin two paragraphs\r\n");
    EXPECT_EQ(IndexOf(texts, "Body text"), -1);
    EXPECT_EQ(IndexOf(texts, "Master background"), -1) << "the slide has a background of its own";
    EXPECT_EQ(IndexOf(texts, "Slide background"), 0);
    EXPECT_GT(IndexOf(texts, "Slide title"), 0);

    // Without a visible frame of its own, the slide takes its master's.
    page->m_pSpecialList->getFirst()->m_flags[2] |= 0x08;
    page->getPPTNoteFrame()->m_flags[2] |= 0x08;
    EXPECT_EQ(IndexOf(Page(11, 1, &note), "Master background"), 0);
    EXPECT_EQ(note, "Speaker notes\r\nin two paragraphs\r\n") << "hidden notes are still the slide's notes";
}

TEST_F(SlideNotes, TheSavedStreamKeepsEachSlidesNote)
{
    AddParagraph(u"Body", att);
    Arrange();
    Notes({u"Note of the slide"}, doc->getEditingPage(1));
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/slides.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 11, 0, 0), 1);
    const std::string judged =
        RunOnDecodedStream(path, "for b in doc['blocks']:\n    if b['type'] == 2: print(repr(b['page']['note']))\n");
    EXPECT_EQ(judged, "'Note of the slide\\r\\n'\n");
}

// A refused heap request at any step of exporting a page with floating, master and
// decorated objects (or a slide with notes) leaves no block behind and the document as it
// was: the export after the sweep holds every record again.
TEST_F(FloatingObjects, EveryRefusedHeapRequestOfAnObjectPageLeavesTheDocumentWhole)
{
    CParaAtt boxed;
    boxed.border.flagWord = tagPARABORDER::kBox | tagPARABORDER::kShadow;
    boxed.border.shadeForeColor = 0x00E0F0FF;
    AddParagraph(u"Boxed and shaded", att, doc->paraAttArray.getAttrID(boxed));
    Arrange();
    CPage* page = doc->getEditingPage(1);
    Box(u"Floating", page, doc->frameList)->m_flags[0] |= 0x02;
    Box(u"Master object", doc->masterPages.getPage(1), doc->masterFrameList);
    page->m_flags |= CPage::kShowsMasterObjects;
    Notes({u"Notes"}, page);
    for (int type : {3, 11}) {
        SCOPED_TRACE(type);
        if (type == 11) {
            doc->docType = 11;
            doc->docFlags |= FennikDoc::kSlideDoc;
        }
        std::string note;
        const std::vector<std::string> whole = Page(type, 1, &note);
        ASSERT_GE(whole.size(), type == 3 ? 3u : 2u);
        EXPECT_GT(SweepRefusedPageExports(type, 1), 10);
        std::string after;
        EXPECT_EQ(Page(type, 1, &after), whole);
        EXPECT_EQ(after, note);
    }
}

// The text of a frame as the slide notes and titles take it.
TEST_F(FloatingObjects, AFramesTextHasItsMarksAsLineEndsAndItsObjectsAsSpaces)
{
    CFrame* box = Box(u"a\ab", doc->getEditingPage(1), doc->frameList);
    CTextAtt anchor = *doc->textAttArray.getAttr(att);
    anchor.linkType = CCharSet::kAnchor;
    box->getFirstLine()->charSets()->setCharSetAttID(1, doc->textAttArray.getAttrID(anchor));
    box->getFirstLine()->charSets()->setCharSetCode(1, 77);
    CCharSet tail(u'z', att, 0, 0);
    auto* second = new CLine();
    second->charSets()->Add(tail);
    box->lineList()->insertAtTail(second);
    BString text = BString::fromLatin1("> ");
    EXPECT_EQ(box->extractText(text), 8);
    std::u16string units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(static_cast<char16_t>(text.at(i).unicode));
    }
    EXPECT_EQ(units, u"> a b\r\nz") << "appended; the anchor a space, the mark CR LF, over lines";
    CFrame rect;
    rect.m_nType = CFrame::kRect;
    BString none;
    EXPECT_EQ(rect.extractText(none), 0) << "a drawing has no text";
}

}  // namespace
}  // namespace wordproc_testing
