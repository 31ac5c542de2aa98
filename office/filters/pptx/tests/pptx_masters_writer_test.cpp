// The slides, notes slides, layouts, masters and notes master the PPTX writer makes from an
// editable presentation, and their relationships: every part as xml.etree reads it from the
// package's working folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "ooxml/xml_package.h"
#include "porting/host_seams.h"
#include "pptx/pptx_writer.h"
#include "python_judge.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace pptx_masters_writer_test {

constexpr int32_t kPptx = 20;
constexpr uint32_t kFirstLayoutId = 2147483648u;

// One element of a part as xml.etree read it.
struct Element {
    std::string part;
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;

    std::string operator[](const std::string& name) const
    {
        const auto found = attributes.find(name);
        return found != attributes.end() ? found->second : "(none)";
    }
};

// Every part of the package, read from the files that hold them.
std::vector<Element> ReadParts(const CTqXmlPackage& package, const std::string& manifest)
{
    {
        std::ofstream listing(manifest);
        for (int i = 0; i < package.partCount(); ++i) {
            listing << package.part(i)->partName << '\t' << package.part(i)->filePath.latin1() << '\n';
        }
    }
    const auto outcome = base_testing::RunPythonJudge(PPTX_TESTS_DIR "/parts_dump.py '" + manifest + "'");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<Element> elements;
    std::istringstream in(outcome.out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        fields.resize(4);
        Element element{fields[0], fields[1], {}, fields[3]};
        std::istringstream attributes(fields[2]);
        for (std::string pair; std::getline(attributes, pair, '\x1f');) {
            const size_t equals = pair.find('=');
            element.attributes[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

class PptxMastersWriter : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        doc->Init(kPptx, -1, 0, 0, 1);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
        EnginesOwn();  // kept before the path is changed, for the tests after this one
        porting::SetTempPath(temporary.c_str());
        writer = std::make_unique<CPptxWriter>(*doc);
        writer->setSaveDir(BString::fromLatin1(folder.path().c_str()));
        writer->setPackage(std::make_unique<CTqXmlPackage>());
    }

    void TearDown() override
    {
        writer.reset();
        porting::SetTempPath(EnginesOwn().c_str());
        FaceDocument::TearDown();
    }

    static const std::string& EnginesOwn()
    {
        // The engine keeps the path it is given, not a copy: the one put back outlives the test.
        static const std::string path = TqGetTempPath();
        return path;
    }

    CPage* AddMasterPage(int32_t sourceId, int32_t masterNumber, int32_t layoutType)
    {
        auto* page = new CPage(&doc->masterPages);
        EXPECT_EQ(doc->masterPages.Add(page), 1);
        page->m_nPageNum = static_cast<int32_t>(doc->masterPages.count());
        page->m_nMasterId = sourceId;
        page->m_nMasterIdx = masterNumber;
        page->m_nLayout = layoutType;
        return page;
    }
    // A master page (following none, as the importers make them) and its number.
    int AddMaster(int32_t sourceId)
    {
        CPage* page = AddMasterPage(sourceId, 0, -1);
        page->m_flags &= ~CPage::kAppliesMaster;
        return page->m_nPageNum;
    }
    int AddLayout(int master, int32_t sourceId, int32_t type)
    {
        return AddMasterPage(sourceId, master, type)->m_nPageNum;
    }
    // A slide following layout page `layout` (0: none).
    CPage* AddSlide(int layout, int32_t type)
    {
        auto* page = new CPage(&doc->bodyPages);
        EXPECT_EQ(doc->bodyPages.Add(page), 1);
        page->m_nPageNum = static_cast<int32_t>(doc->bodyPages.count());
        page->m_nMasterIdx = layout;
        page->m_nLayout = type;
        page->m_flags = layout != 0 ? CPage::kAppliesMaster : 0;
        return page;
    }
    void AddNotes(CPage* slide)
    {
        auto* notes = new CFrame();
        notes->m_nType = CFrame::kSlideNotes;
        notes->m_nPageNum = slide->m_nPageNum;
        slide->m_pSpecialList->insertAtTail(notes);
    }

    // The slides, then the layouts and masters, then the notes and every relationship part,
    // in the package writer's order.
    void WriteAll()
    {
        ASSERT_EQ(writer->createPPTslides(), 1);
        ASSERT_EQ(writer->createPPTslideLayouts(), 1);
        ASSERT_EQ(writer->createPPTslideMasters(), 1);
        ASSERT_EQ(writer->createPPTNotesSlides(), 1);
        ASSERT_EQ(writer->createPPTNotesMasters(), 1);
        ASSERT_EQ(writer->createPPTNotesSlidesRels(), 1);
        ASSERT_EQ(writer->createPPTNotesMastersRels(), 1);
        ASSERT_EQ(writer->createPPTslideLayoutsRels(), 1);
        ASSERT_EQ(writer->createPPTslideMastersRels(), 1);
        ASSERT_EQ(writer->createPPTslidesRels(), 1);
        parts = ReadParts(*writer->outputPackage(), folder.path() + "/manifest");
    }

    std::vector<Element> Of(const std::string& part, const std::string& tag) const
    {
        std::vector<Element> found;
        for (const Element& element : parts) {
            if (element.part == part && element.tag == tag) {
                found.push_back(element);
            }
        }
        return found;
    }
    // The relationship targets of a part by id.
    std::map<std::string, std::string> Targets(const std::string& rels) const
    {
        std::map<std::string, std::string> targets;
        for (const Element& relationship : Of(rels, "Relationship")) {
            targets[relationship["Id"]] = relationship["Target"];
        }
        return targets;
    }
    bool Has(const std::string& part) const
    {
        for (const Element& element : parts) {
            if (element.part == part) {
                return true;
            }
        }
        return false;
    }

    base_testing::ScratchFolder folder;
    base_testing::ScratchFolder temporaryFolder;
    const std::string temporary = temporaryFolder.path() + "/";
    std::unique_ptr<CPptxWriter> writer;
    std::vector<Element> parts;
};

TEST_F(PptxMastersWriter, SourceLayoutTypesMapToTheLayoutNumbers)
{
    struct Row {
        int32_t documentType;
        int sourceType;
        int layout;
    };
    const Row rows[] = {
        {kPptx, 0, 1},   {kPptx, 1, 2},  {kPptx, 7, 6},   {kPptx, 8, 4},  {kPptx, 14, 12},
        {kPptx, 50, 12}, {kPptx, 16, 7}, {kPptx, 17, 11}, {kPptx, 6, 10}, {kPptx, 31, 8},
        {kPptx, 32, 9},  {kPptx, 33, 3}, {kPptx, 34, 5},  {kPptx, 2, 0},  {kPptx, -1, 0},
        {11, 2, 6},      {11, 51, 10},   {11, 6, 0},      {11, 31, 0},
    };
    for (const Row& row : rows) {
        doc->docType = row.documentType;
        EXPECT_EQ(writer->searchForLayoutType(row.sourceType), row.layout)
            << "document " << row.documentType << ", source type " << row.sourceType;
    }
    EXPECT_STREQ(CPptxWriter::searchForLayoutStrType(14 - 2, 14), "fourObj");
    EXPECT_STREQ(CPptxWriter::searchForLayoutStrType(5, -1), "twoTxTwoObj");
    EXPECT_EQ(CPptxWriter::searchForLayoutStrType(12, 16), nullptr) << "a user-drawn layout has no type";
    EXPECT_EQ(CPptxWriter::searchForLayoutStrType(13, 14), nullptr);
}

TEST_F(PptxMastersWriter, OneMasterGetsElevenLayoutsWithConsecutiveIds)
{
    const int master = AddMaster(100);
    const int title = AddLayout(master, 101, 0);
    AddSlide(title, 0);
    AddSlide(0, 1);  // no layout: the blank one
    WriteAll();
    EXPECT_EQ(writer->masterIds(), std::vector<uint32_t>{kFirstLayoutId});
    const auto ids = Of("ppt/slideMasters/slideMaster1.xml", "p:sldLayoutId");
    ASSERT_EQ(ids.size(), 11u);
    for (size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(ids[k]["id"], std::to_string(kFirstLayoutId + k + 1));
        EXPECT_EQ(ids[k]["r:id"], "rId" + std::to_string(k + 1));
    }
    for (int part = 1; part <= 11; ++part) {
        const std::string name = "ppt/slideLayouts/slideLayout" + std::to_string(part) + ".xml";
        EXPECT_TRUE(Has(name)) << name;
        EXPECT_EQ(Targets("ppt/slideLayouts/_rels/slideLayout" + std::to_string(part) + ".xml.rels")["rId1"],
                  "../slideMasters/slideMaster1.xml");
    }
    EXPECT_FALSE(Has("ppt/slideLayouts/slideLayout12.xml"));
    const auto master1 = Targets("ppt/slideMasters/_rels/slideMaster1.xml.rels");
    EXPECT_EQ(master1.at("rId1"), "../slideLayouts/slideLayout1.xml");
    EXPECT_EQ(master1.at("rId11"), "../slideLayouts/slideLayout11.xml");
    EXPECT_EQ(master1.at("rId12"), "../theme/theme1.xml");
    // The title slide's layout page is bound to the title layout; the other slide has none.
    EXPECT_EQ(Targets("ppt/slides/_rels/slide1.xml.rels"),
              (std::map<std::string, std::string>{{"rId1", "../slideLayouts/slideLayout1.xml"}}));
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels"),
              (std::map<std::string, std::string>{{"rId1", "../slideLayouts/slideLayout7.xml"}}));
    EXPECT_FALSE(Has("ppt/notesMasters/notesMaster1.xml")) << "no slide has notes";
}

TEST_F(PptxMastersWriter, ASecondMastersLayoutIdsStartPastTheFirstsAndItsLayoutsFollow)
{
    // Registered by source id, whatever the slides' order.
    const int second = AddMaster(900);
    const int first = AddMaster(100);
    AddSlide(AddLayout(second, 901, 1), 1);
    AddSlide(AddLayout(first, 101, 0), 0);
    WriteAll();
    EXPECT_EQ(writer->masterIds(), (std::vector<uint32_t>{kFirstLayoutId, kFirstLayoutId + 11 + 1}));
    const auto ids = Of("ppt/slideMasters/slideMaster2.xml", "p:sldLayoutId");
    ASSERT_EQ(ids.size(), 11u);
    EXPECT_EQ(ids.front()["id"], std::to_string(kFirstLayoutId + 11 + 2));
    EXPECT_EQ(Targets("ppt/slideMasters/_rels/slideMaster2.xml.rels")["rId1"], "../slideLayouts/slideLayout12.xml");
    EXPECT_EQ(Targets("ppt/slideMasters/_rels/slideMaster2.xml.rels")["rId12"], "../theme/theme2.xml");
    EXPECT_EQ(Targets("ppt/slideLayouts/_rels/slideLayout12.xml.rels")["rId1"], "../slideMasters/slideMaster2.xml");
    EXPECT_EQ(Targets("ppt/slideLayouts/_rels/slideLayout22.xml.rels")["rId1"], "../slideMasters/slideMaster2.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide1.xml.rels")["rId1"], "../slideLayouts/slideLayout13.xml")
        << "the second master's layout 2 (title and content)";
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels")["rId1"], "../slideLayouts/slideLayout1.xml");
}

TEST_F(PptxMastersWriter, SlidesWithoutLayoutsGetAGeneratedMasterAndItsLayouts)
{
    AddSlide(0, -1);
    AddSlide(0, 1);
    WriteAll();
    EXPECT_EQ(writer->masterIds(), std::vector<uint32_t>{kFirstLayoutId});
    EXPECT_EQ(Of("ppt/slideMasters/slideMaster1.xml", "p:sldLayoutId").size(), 11u);
    EXPECT_EQ(Of("ppt/slideMasters/slideMaster1.xml", "p:ph").size(), 5u) << "the master's own placeholders";
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels")["rId1"], "../slideLayouts/slideLayout7.xml");
    EXPECT_TRUE(Has("ppt/slideLayouts/slideLayout7.xml"));
}

// Layout entries are sorted by source id across masters: each master binds its own pages.
TEST_F(PptxMastersWriter, EachMasterBindsItsOwnLayoutPagesWhereverTheySort)
{
    const int first = AddMaster(100);
    const int second = AddMaster(200);
    AddSlide(AddLayout(first, 101, 0), 0);
    AddSlide(AddLayout(first, 300, 1), 1);
    AddSlide(AddLayout(second, 201, 1), 1);
    WriteAll();
    EXPECT_EQ(Targets("ppt/slides/_rels/slide1.xml.rels")["rId1"], "../slideLayouts/slideLayout1.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels")["rId1"], "../slideLayouts/slideLayout2.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide3.xml.rels")["rId1"], "../slideLayouts/slideLayout13.xml")
        << "the second master's title and content";
}

// PowerPoint 97 slides follow their masters straight: each refers to its own master's blank
// layout.
TEST_F(PptxMastersWriter, SlidesOnTheirMastersReferToTheirMastersBlankLayouts)
{
    doc->docType = 11;
    const int first = AddMaster(100);
    const int second = AddMaster(200);
    AddSlide(second, 1);
    AddSlide(first, 0);
    WriteAll();
    EXPECT_EQ(writer->masterIds().size(), 2u);
    EXPECT_EQ(Targets("ppt/slides/_rels/slide1.xml.rels")["rId1"], "../slideLayouts/slideLayout18.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels")["rId1"], "../slideLayouts/slideLayout7.xml");
    EXPECT_EQ(Targets("ppt/slideLayouts/_rels/slideLayout18.xml.rels")["rId1"], "../slideMasters/slideMaster2.xml");
}

TEST_F(PptxMastersWriter, AFourObjectsSlideGivesItsMasterACustomLayout)
{
    const int master = AddMaster(100);
    CPage* slide = AddSlide(AddLayout(master, 101, -1), 14);
    // A shape on the slide normalises its layout types before the slide is registered.
    auto* ellipse = new CFrame();
    ellipse->m_nType = CFrame::kEllipse;
    ellipse->m_pContent = ellipse->newElementByType(CFrame::kEllipse);
    ellipse->setDrawObj(new CDrawEllipse());
    ellipse->m_nPageNum = slide->m_nPageNum;
    ellipse->m_pPage = slide;
    ellipse->m_rcFrame = BRect(1440, 1440, 2880, 2880);
    doc->frameList.insertAtTail(ellipse);
    WriteAll();
    EXPECT_EQ(slide->m_nLayout, 50);
    EXPECT_EQ(doc->masterPages.getPage(2)->m_nLayout, 14) << "the layout page keeps the source type";
    EXPECT_EQ(Of("ppt/slides/slide1.xml", "p:sp").size(), 1u);
    EXPECT_EQ(Of("ppt/slideMasters/slideMaster1.xml", "p:sldLayoutId").size(), 12u);
    const auto layout = Of("ppt/slideLayouts/slideLayout12.xml", "p:sldLayout");
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0]["type"], "fourObj");
    EXPECT_EQ(layout[0]["showMasterSp"], "0") << "the layout page does not show the master's shapes";
    EXPECT_EQ(Of("ppt/slideLayouts/slideLayout12.xml", "p:cSld")[0]["name"], "Title and Four Content");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide1.xml.rels")["rId1"], "../slideLayouts/slideLayout12.xml");
}

TEST_F(PptxMastersWriter, NotesOnTheSecondAndFifthSlidesBecomeNotesSlidesOneAndTwo)
{
    const int layout = AddLayout(AddMaster(100), 101, 1);
    for (int i = 1; i <= 5; ++i) {
        CPage* slide = AddSlide(layout, 1);
        if (i == 2 || i == 5) {
            AddNotes(slide);
        }
    }
    WriteAll();
    EXPECT_EQ(writer->notesSlideCount(), 2);
    EXPECT_EQ(Targets("ppt/notesSlides/_rels/notesSlide1.xml.rels"),
              (std::map<std::string, std::string>{{"rId1", "../notesMasters/notesMaster1.xml"},
                                                  {"rId2", "../slides/slide2.xml"}}));
    EXPECT_EQ(Targets("ppt/notesSlides/_rels/notesSlide2.xml.rels")["rId2"], "../slides/slide5.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide5.xml.rels")["rId2"], "../notesSlides/notesSlide2.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide2.xml.rels")["rId2"], "../notesSlides/notesSlide1.xml");
    EXPECT_EQ(Targets("ppt/slides/_rels/slide3.xml.rels").count("rId2"), 0u);
    EXPECT_EQ(Targets("ppt/notesMasters/_rels/notesMaster1.xml.rels")["rId1"], "../theme/theme2.xml")
        << "the theme after the masters'";
    const auto body = Of("ppt/notesSlides/notesSlide2.xml", "p:ph");
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]["type"], "body");
    EXPECT_EQ(body[0]["idx"], "1");
    const auto names = Of("ppt/notesSlides/notesSlide2.xml", "p:cNvPr");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back()["name"], "Rect 3");
    EXPECT_EQ(names.back()["id"], "6") << "a notes frame without an id of its own";
    const auto geometry = Of("ppt/notesSlides/notesSlide2.xml", "a:prstGeom");
    ASSERT_EQ(geometry.size(), 1u);
    EXPECT_EQ(geometry[0]["prst"], "rect");
    EXPECT_EQ(Of("ppt/notesSlides/notesSlide1.xml", "p:ph").at(0)["idx"], "1") << "each notes slide's own";
    const auto offset = Of("ppt/notesSlides/notesSlide2.xml", "a:off");
    ASSERT_FALSE(offset.empty());
    EXPECT_EQ(offset.back()["x"], "914400");
    EXPECT_EQ(offset.back()["y"], "4330700");
    EXPECT_EQ(Of("ppt/notesMasters/notesMaster1.xml", "p:ph").size(), 6u);
    const auto notesLevels = Of("ppt/notesMasters/notesMaster1.xml", "a:lvl9pPr");
    ASSERT_EQ(notesLevels.size(), 1u) << "the notes style's nine levels";
    EXPECT_EQ(notesLevels[0]["rtl"], "0") << "notes read left to right";
    EXPECT_EQ(notesLevels[0]["marL"], "3657600");
}

// The slides', layouts' and masters' loops yield on the long loops' schedule, each yield
// raising the progress limit by one; the slides add 10 points when done.
TEST_F(PptxMastersWriter, TheSlideLayoutAndMasterLoopsYieldOnTheSchedule)
{
    for (int m = 1; m <= 3; ++m) {
        const int layout = AddLayout(AddMaster(100 * m), 100 * m + 1, 1);
        for (int i = 0; i < (m == 1 ? 4 : 3); ++i) {
            AddSlide(layout, 1);
        }
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressTotal = 1000;
    atom.progressDone = 0;
    struct Step {
        const char* loop;
        int (CPptxWriter::*write)();
        int32_t yields;  // of 10 slides, 3 × 11 layouts, 3 masters
        int32_t points;
    } const steps[] = {
        {"slides", &CPptxWriter::createPPTslides, 2, 10},
        {"layouts", &CPptxWriter::createPPTslideLayouts, 3, 0},
        {"masters", &CPptxWriter::createPPTslideMasters, 1, 0},
    };
    for (const Step& step : steps) {
        const int32_t total = atom.progressTotal;
        const int32_t done = atom.progressDone;
        ASSERT_EQ(((*writer).*step.write)(), 1) << step.loop;
        EXPECT_EQ(atom.progressTotal - total, step.yields) << step.loop;
        EXPECT_EQ(atom.progressDone - done, step.yields + step.points) << step.loop;
    }
    atom.progressTotal = 0;
    atom.progressDone = 0;
}

TEST_F(PptxMastersWriter, GeneratedPlaceholdersAndTextStyles)
{
    AddSlide(AddLayout(AddMaster(100), 101, 0), 0);
    WriteAll();
    const std::string master = "ppt/slideMasters/slideMaster1.xml";
    // Every body placeholder of the master holds five levels, 0 to 4.
    int bodies = 0;
    std::vector<std::string> levels;
    bool inBody = false;
    for (const Element& element : parts) {
        if (element.part != master) {
            continue;
        }
        if (element.tag == "p:ph") {
            inBody = element["type"] == "body";
            bodies += inBody ? 1 : 0;
        } else if (inBody && element.tag == "a:pPr") {
            levels.push_back(element["lvl"]);
        }
    }
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(levels, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // The slide-number fields of the master and of every layout read ‹#›.
    int numbers = 0;
    for (const Element& field : parts) {
        if (field.tag == "a:fld" && field["type"] == "slidenum") {
            ++numbers;
        }
    }
    EXPECT_EQ(numbers, 12);
    for (const Element& text : parts) {
        if (text.part == master && text.tag == "a:t" && text.text.find('#') != std::string::npos) {
            EXPECT_EQ(text.text, "\u2039#\u203A");
        }
    }
    // The blank layout: three placeholders, no list styles.
    EXPECT_EQ(Of("ppt/slideLayouts/slideLayout7.xml", "p:sp").size(), 3u);
    EXPECT_TRUE(Of("ppt/slideLayouts/slideLayout7.xml", "a:lstStyle").empty());
    EXPECT_EQ(Of("ppt/slideLayouts/slideLayout5.xml", "p:sp").size(), 8u) << "comparison";
    EXPECT_EQ(Of("ppt/slideLayouts/slideLayout1.xml", "p:ph")[0]["type"], "ctrTitle");
    // The master's text styles: bullets and sizes of the body's five levels.
    const auto bullets = Of(master, "a:buChar");
    ASSERT_EQ(bullets.size(), 5u);
    EXPECT_EQ(bullets[0]["char"], "\u25CF");
    EXPECT_EQ(bullets[1]["char"], "-");
    EXPECT_EQ(bullets[4]["char"], "\u00BB");
    EXPECT_EQ(Of(master, "p:titleStyle").size(), 1u);
    EXPECT_EQ(Of(master, "p:otherStyle").size(), 1u);
    EXPECT_EQ(Of(master, "p:clrMap")[0]["tx1"], "dk1");
    EXPECT_EQ(Of(master, "a:srgbClr")[0]["val"], "ffffff") << "a master without background frames is white";
    // Every shape tree starts with the group properties.
    EXPECT_EQ(Of("ppt/slides/slide1.xml", "p:cNvPr")[0]["id"], "1");
    EXPECT_EQ(Of("ppt/slides/slide1.xml", "a:chExt")[0]["cx"], "0");
}

// A master's background stands in its page's own frame list: its fill becomes the master's;
// one without a fill paints nothing, and the master stays white.
TEST_F(PptxMastersWriter, AMastersBackgroundFrameBecomesItsBackground)
{
    const struct {
        int32_t fill;
        const char* colour;
    } rows[] = {{CBrushObj::kFillSolid, "FF0000"}, {CBrushObj::kFillNone, "ffffff"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colour);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
        writer = std::make_unique<CPptxWriter>(*doc);
        writer->setSaveDir(BString::fromLatin1(folder.path().c_str()));
        writer->setPackage(std::make_unique<CTqXmlPackage>());
        const int master = AddMaster(100);
        AddSlide(AddLayout(master, 101, 0), 0);
        auto* background = new CFrame();
        background->m_nType = CFrame::kTextBox;
        background->m_rcFrame = BRect(0, 0, 14400, 10800);
        background->setShape(CShape::createShape(1, background->m_rcFrame, false, false));
        background->getShape()->m_Brush.m_nFillType = row.fill;
        background->getShape()->m_Brush.m_nForeColor = 0x0000FF;
        background->m_flags[0] |= 0x01;  // locked: the page's background
        doc->masterPages.getPage(master)->m_pSpecialList->insertAtTail(background);
        WriteAll();
        std::vector<std::string> colours;
        bool inBackground = false;
        for (const Element& element : parts) {
            if (element.part == "ppt/slideMasters/slideMaster1.xml") {
                inBackground = element.tag == "p:bgPr" || (inBackground && element.tag.rfind("a:", 0) == 0);
                if (inBackground && element.tag == "a:srgbClr") {
                    colours.push_back(element["val"]);
                }
            }
        }
        EXPECT_EQ(colours, std::vector<std::string>{row.colour});
        EXPECT_EQ(Of("ppt/slideMasters/slideMaster1.xml", "a:effectLst").size(), 1u);
    }
}

// A part the package cannot make (its name taken) fails the step that writes it, with the
// result word -1; the steps before it stand.
TEST_F(PptxMastersWriter, APartThatCannotBeMadeFailsItsStep)
{
    AddNotes(AddSlide(AddLayout(AddMaster(100), 101, 0), 0));
    using Step = int (CPptxWriter::*)();
    const Step steps[] = {&CPptxWriter::createPPTslides,           &CPptxWriter::createPPTslideLayouts,
                          &CPptxWriter::createPPTslideMasters,     &CPptxWriter::createPPTNotesSlides,
                          &CPptxWriter::createPPTNotesMasters,     &CPptxWriter::createPPTNotesSlidesRels,
                          &CPptxWriter::createPPTNotesMastersRels, &CPptxWriter::createPPTslideLayoutsRels,
                          &CPptxWriter::createPPTslideMastersRels, &CPptxWriter::createPPTslidesRels};
    const char* const taken[] = {"ppt/slides/slide1.xml",
                                 "ppt/slideLayouts/slideLayout3.xml",
                                 "ppt/slideMasters/slideMaster1.xml",
                                 "ppt/notesSlides/notesSlide1.xml",
                                 "ppt/notesMasters/notesMaster1.xml",
                                 "ppt/notesSlides/_rels/notesSlide1.xml.rels",
                                 "ppt/notesMasters/_rels/notesMaster1.xml.rels",
                                 "ppt/slideLayouts/_rels/slideLayout11.xml.rels",
                                 "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                                 "ppt/slides/_rels/slide1.xml.rels"};
    for (size_t failing = 0; failing < std::size(steps); ++failing) {
        SCOPED_TRACE(taken[failing]);
        doc->resultCode = 1;
        writer = std::make_unique<CPptxWriter>(*doc);
        writer->setSaveDir(BString::fromLatin1(folder.path().c_str()));
        writer->setPackage(std::make_unique<CTqXmlPackage>());
        ASSERT_EQ(writer->openPart(taken[failing]), 1);
        ASSERT_EQ(writer->closePart(), 1);
        for (size_t step = 0; step < failing; ++step) {
            ASSERT_EQ((writer.get()->*steps[step])(), 1) << "step " << step;
        }
        EXPECT_EQ((writer.get()->*steps[failing])(), 0);
        EXPECT_EQ(doc->resultCode, -1);
    }
}

// Either document-property part that cannot be made fails the step: the package names both.
TEST_F(PptxMastersWriter, ADocumentPropertyPartThatCannotBeMadeFailsItsStep)
{
    for (const char* taken : {"docProps/app.xml", "docProps/core.xml"}) {
        SCOPED_TRACE(taken);
        writer = std::make_unique<CPptxWriter>(*doc);
        writer->setSaveDir(BString::fromLatin1(folder.path().c_str()));
        writer->setPackage(std::make_unique<CTqXmlPackage>());
        ASSERT_EQ(writer->openPart(taken), 1);
        ASSERT_EQ(writer->closePart(), 1);
        EXPECT_EQ(writer->createDocProps(BString::fromLatin1((folder.path() + "/saved.pptx").c_str())), 0);
    }
}

TEST_F(PptxMastersWriter, WithoutAPackageNoSlideIsWritten)
{
    AddSlide(0, 1);
    writer->setPackage(nullptr);
    EXPECT_EQ(writer->createPPTslides(), 0);
    EXPECT_EQ(doc->resultCode, -1);
}

}  // namespace pptx_masters_writer_test
