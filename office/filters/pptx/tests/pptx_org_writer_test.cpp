// The re-writer over the source package: slides kept, moved, deleted and made in the editor,
// and what the package around them holds: the source's unchanged parts byte for byte under
// their new names, nothing of deleted slides, new slides of ids unique in their parts, and
// relationships and content types Python's zipfile and xml.etree find whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/xml_package.h"
#include "opc/xml_glue.h"
#include "opc/xml_writer.h"
#include "porting/host_seams.h"
#include "pptx/pptx_main.h"
#include "pptx/pptx_org_writer.h"
#include "pptx/pptx_source_readers.h"
#include "pptx_fixture.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "tools_common/run_command.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "rt/engine_context.h"
#include "wordproc_fixture.h"

namespace org_writer_test {

using Strings = std::vector<std::string>;

constexpr int kPptxDocument = 20;
const std::string kJudge = PPTX_TESTS_DIR "/pptx_package_judge.py";

std::string TextSlide(const std::string& text, int id)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"Box\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
           "</p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>" +
           text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

class OrgWriter : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        MakeSlideDocument(kPptxDocument);
        doc->docFlags |= FennikDoc::kSlideDoc;
        pptx_testing::PresentationParts parts;
        for (const char* text : {"one", "two", "three"}) {
            parts.AddSlide(TextSlide(text, 2));
        }
        parts.notes.assign(3, "");
        parts.notes[1] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:notes ") +
                         pptx_testing::kPresentationNamespaces + "><p:cSld><p:spTree/></p:cSld></p:notes>";
        source = scratch.path() + "/source.pptx";
        pptx_testing::PptxTest::WriteZip(source, parts.Parts());
        doc->path = BString::fromLatin1(source.c_str());
    }

    // The edited document's slides: page n came from source slide sources[n - 1] (0: made
    // in the editor).
    void Slides(const std::vector<int>& sources)
    {
        doc->bodyPages.deleteAll();
        doc->importPageMap.RemoveAll();
        ASSERT_EQ(doc->importPageMap.fill(0, 3), 1);
        for (size_t i = 0; i < sources.size(); ++i) {
            auto* page = new CPage(&doc->bodyPages);
            ASSERT_EQ(doc->bodyPages.Add(page), 1);
            page->m_nPageNum = static_cast<int32_t>(i) + 1;
            if (sources[i] != 0) {
                doc->importPageMap[static_cast<uint32_t>(sources[i] - 1)] = static_cast<uint32_t>(i) + 1;
            }
        }
    }

    CFrame* TextBox(int pageNumber)
    {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kTextBox;
        frame->m_pContent = frame->newElementByType(CFrame::kTextBox);
        frame->m_rcFrame = BRect(1440, 720, 2880, 1440);
        frame->setShape(CShape::createShape(1, frame->m_rcFrame, false, false));
        frame->m_nPageNum = pageNumber;
        frame->m_pPage = doc->getEditingPage(pageNumber);
        doc->frameList.insertAtTail(frame);
        return frame;
    }

    // A notes frame on page n (made in the editor), the page marked changed; null when the
    // page has no list for it.
    CFrame* NotesOfChangedSlide(int pageNumber)
    {
        CPage* page = doc->getEditingPage(pageNumber);
        if (page == nullptr || page->m_pSpecialList == nullptr) {
            return nullptr;
        }
        page->setFrameModified();
        auto* notes = new CFrame();
        notes->m_nType = CFrame::kSlideNotes;
        notes->m_pContent = notes->newElementByType(CFrame::kSlideNotes);
        notes->m_nPageNum = pageNumber;
        notes->m_pPage = page;
        page->m_pSpecialList->insertAtTail(notes);
        return notes;
    }

    // The source slide's box (shape id 2) on page n, its text retyped, the page marked changed.
    CFrame* RetypedBox(int pageNumber, const std::u16string& text)
    {
        CFrame* frame = TextBox(pageNumber);
        frame->m_nShapeId = 2;
        auto* line = new CLine();
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), 0, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, 0, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        frame->lineList()->insertAtTail(line);
        frame->m_flags2 |= CFrame::kModifiedText;
        doc->getEditingPage(pageNumber)->setFrameModified();
        return frame;
    }

    // The save into `target`: 1 or 0.
    int Save()
    {
        target = scratch.path() + "/saved.pptx";
        CPPTXOrgWriter writer(*doc);
        const BString path = BString::fromLatin1(target.c_str());
        const BString temporary = BString::fromLatin1((target + ".qbk").c_str());
        return writer.convertZadData(path) != 0 && writer.serialize(temporary, path, nullptr, 3) != 0 ? 1 : 0;
    }

    // Python run over the saved package (`saved`) and the source (`source`).
    Strings Judged(const std::string& program)
    {
        const std::string text = wordproc_testing::RunPython(
            "import zipfile, runpy\njudge = runpy.run_path('" + kJudge + "')\nsaved = zipfile.ZipFile('" + target +
            "')\nsource = zipfile.ZipFile('" + source + "')\n" + program);
        Strings lines;
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    base_testing::ScratchFolder scratch;
    std::string source;
    std::string target;
};

TEST_F(OrgWriter, KeptSlidesAreTheSourcesBytesUnderTheirNewNumbers)
{
    // Source slide 3 first, then slide 1; slide 2 (the one with notes) deleted.
    Slides({3, 1});
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "same = lambda a, b: saved.read(a) == source.read(b)\n"
                     "print(same('ppt/slides/slide1.xml', 'ppt/slides/slide3.xml'),"
                     " same('ppt/slides/slide2.xml', 'ppt/slides/slide1.xml'))\n"
                     "for part in ['ppt/slideMasters/slideMaster1.xml', 'ppt/slideLayouts/slideLayout1.xml',"
                     " 'ppt/slides/_rels/slide1.xml.rels', '_rels/.rels']:\n"
                     "    print(part, same(part, part.replace('slide1.xml.rels', 'slide3.xml.rels')))\n"
                     "print(sorted(n for n in saved.namelist() if 'slides/' in n or 'notes' in n))\n"
                     "print(judge['relationships']('" +
                     target + "', 'ppt/_rels/presentation.xml.rels'))\n"),
              (Strings{"True True", "ppt/slideMasters/slideMaster1.xml True", "ppt/slideLayouts/slideLayout1.xml True",
                       "ppt/slides/_rels/slide1.xml.rels True", "_rels/.rels True",
                       "['ppt/slides/_rels/slide1.xml.rels', 'ppt/slides/_rels/slide2.xml.rels', "
                       "'ppt/slides/slide1.xml', 'ppt/slides/slide2.xml']",
                       "['rId1 slideMaster slideMasters/slideMaster1.xml', 'rId2 slide slides/slide1.xml', "
                       "'rId3 slide slides/slide2.xml']"}));
}

TEST_F(OrgWriter, NotesOfAKeptSlideGoWithIt)
{
    Slides({2});
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "print(saved.read('ppt/notesSlides/notesSlide2.xml') == "
                     "source.read('ppt/notesSlides/notesSlide2.xml'))\n"
                     "print(judge['relationships']('" +
                     target + "', 'ppt/slides/_rels/slide1.xml.rels'))\n"),
              (Strings{"True",
                       "['rId1 slideLayout ../slideLayouts/slideLayout1.xml', "
                       "'rId2 notesSlide ../notesSlides/notesSlide2.xml']"}));
}

// A slide made in the editor between two kept ones: generated, its shapes numbered past the
// shape tree's own id, related to the source's layout.
TEST_F(OrgWriter, ASlideMadeInTheEditorIsWrittenBetweenKeptOnes)
{
    Slides({1, 0, 3});
    TextBox(2);
    TextBox(2);
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("import xml.etree.ElementTree as ET\n"
                     "for fault in judge['faults']('" +
                     target +
                     "'):\n    print(fault)\n"
                     "P = '{http://schemas.openxmlformats.org/presentationml/2006/main}'\n"
                     "tree = ET.fromstring(saved.read('ppt/slides/slide2.xml'))\n"
                     "print([e.get('id') for e in tree.iter(P + 'cNvPr')])\n"
                     "print(saved.read('ppt/slides/slide3.xml') == source.read('ppt/slides/slide3.xml'))\n"
                     "print(judge['relationships']('" +
                     target + "', 'ppt/slides/_rels/slide2.xml.rels'))\n"),
              (Strings{"['1', '2', '3']", "True", "['rId1 slideLayout ../slideLayouts/slideLayout1.xml']"}));
}

// A box drawn on a kept slide: the slide is re-read from its source and the box appended,
// numbered past the source's shapes.
TEST_F(OrgWriter, ABoxDrawnOnAKeptSlideIsAppendedPastItsShapes)
{
    Slides({1, 2});
    doc->getEditingPage(1)->setFrameModified();
    TextBox(1)->m_nShapeId = 2;  // the source slide's box, kept
    TextBox(1);
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("import xml.etree.ElementTree as ET\n"
                     "for fault in judge['faults']('" +
                     target +
                     "'):\n    print(fault)\n"
                     "P = '{http://schemas.openxmlformats.org/presentationml/2006/main}'\n"
                     "tree = ET.fromstring(saved.read('ppt/slides/slide1.xml'))\n"
                     "print([e.get('id') for e in tree.iter(P + 'cNvPr')])\n"
                     "print(saved.read('ppt/slides/slide2.xml') == source.read('ppt/slides/slide2.xml'))\n"),
              (Strings{"['1', '2', '3']", "True"}));
}

// Notes typed for a slide without notes: a new notes slide, numbered past every notes slide
// name the package holds (source slide 2's notes are notesSlide2, though they are the only
// ones), related both ways.
TEST_F(OrgWriter, NewNotesTakeANumberNoSourceNotesSlideHas)
{
    Slides({1, 2});
    ASSERT_NE(NotesOfChangedSlide(1), nullptr);
    ASSERT_EQ(Save(), 1) << doc->resultCode << " " << g_FennikThreadAtom.errorCode;
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "print(judge['relationships']('" +
                     target +
                     "', 'ppt/slides/_rels/slide1.xml.rels'))\n"
                     "print(judge['relationships']('" +
                     target +
                     "', 'ppt/notesSlides/_rels/notesSlide3.xml.rels'))\n"
                     "print(saved.read('ppt/notesSlides/notesSlide2.xml') == "
                     "source.read('ppt/notesSlides/notesSlide2.xml'))\n"),
              (Strings{"['rId1 slideLayout ../slideLayouts/slideLayout1.xml', "
                       "'rId2 notesSlide ../notesSlides/notesSlide3.xml']",
                       "['rId1 slide ../slides/slide1.xml']", "True"}));
}

// Notes typed for a slide while another slide's box is retyped: the slide of the notes is
// still the source's own bytes, its notes new; only the retyped slide is written anew.
TEST_F(OrgWriter, NotesOfOneSlideLeaveItKeptWhileAnotherIsRetyped)
{
    Slides({1, 3});
    ASSERT_NE(NotesOfChangedSlide(1), nullptr);
    RetypedBox(2, u"edited");
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "same = lambda a, b: saved.read(a) == source.read(b)\n"
                     "print(same('ppt/slides/slide1.xml', 'ppt/slides/slide1.xml'),"
                     " same('ppt/slides/slide2.xml', 'ppt/slides/slide3.xml'))\n"),
              (Strings{"True False"}));
}

// Every step that writes fails the save when its part cannot be made, and the target is left
// as it was: none of them is taken for done.
TEST_F(OrgWriter, ASourceThatIsNoPackageFailsTheSave)
{
    Slides({1});
    doc->path = BString::fromLatin1((scratch.path() + "/missing.pptx").c_str());
    EXPECT_EQ(Save(), 0);
    EXPECT_EQ(doc->resultCode, -1);
}

// Notes edited on a slide that moved: the slide is copied, its notes re-emitted under their
// own name, and their relationships name the slide's new part.
TEST_F(OrgWriter, EditedNotesOfAMovedSlideNameItsNewPart)
{
    pptx_testing::PresentationParts parts;
    for (const char* text : {"one", "two"}) {
        parts.AddSlide(TextSlide(text, 2));
    }
    parts.notes = {"", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:notes ") +
                           pptx_testing::kPresentationNamespaces + "><p:cSld><p:spTree/></p:cSld></p:notes>"};
    std::map<std::string, std::string> files = parts.Parts();
    files["ppt/notesSlides/_rels/notesSlide2.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
        "Target=\"../slides/slide2.xml\"/></Relationships>";
    pptx_testing::PptxTest::WriteZip(source, files);
    Slides({2, 1});
    CFrame* notes = NotesOfChangedSlide(1);
    ASSERT_NE(notes, nullptr);
    notes->m_nShapeId = 3;
    notes->m_flags2 |= CFrame::kModifiedText;
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "print(judge['relationships']('" +
                     target +
                     "', 'ppt/slides/_rels/slide1.xml.rels'))\n"
                     "print(judge['relationships']('" +
                     target + "', 'ppt/notesSlides/_rels/notesSlide2.xml.rels'))\n"),
              (Strings{"['rId1 slideLayout ../slideLayouts/slideLayout1.xml', "
                       "'rId2 notesSlide ../notesSlides/notesSlide2.xml']",
                       "['rId1 slide ../slides/slide1.xml']"}));
}

// LibreOffice reads the re-written package as the edited document has it: the kept slides'
// text in their new order, the deleted slide gone, the new slide between them.
TEST_F(OrgWriter, LibreOfficeShowsTheSlidesInTheirNewOrder)
{
    Slides({3, 0, 1});
    TextBox(2);
    RetypedBox(3, u"edited");
    ASSERT_EQ(Save(), 1);
    const base_testing::ScratchFolder office;
    const std::string convert = "soffice -env:UserInstallation=file://" + office.path() +
                                "/profile --headless --convert-to pdf --outdir " +
                                vorn::tools::shell_quoted(scratch.path()) + " " + vorn::tools::shell_quoted(target);
    ASSERT_EQ(vorn::tools::run_command(convert).exit_code, 0);
    EXPECT_EQ(Judged("import subprocess\n"
                     "text = subprocess.run(['pdftotext', '-layout', '" +
                     scratch.path() +
                     "/saved.pdf', '-'], capture_output=True, text=True).stdout\n"
                     "print([page.strip() for page in text.split('\\f')[:-1]])\n"),
              (Strings{"['three', '', 'edited']"}));
}

// Once saved, the saved file is the source: a second save after more edits copies each page
// from its slide in that file, not from the slide it was first read from.
TEST_F(OrgWriter, ASecondSaveReadsTheFirstSavesSlides)
{
    Slides({3, 1});
    ASSERT_EQ(Save(), 1);
    const std::string first = scratch.path() + "/first.pptx";
    ASSERT_EQ(std::rename(target.c_str(), first.c_str()), 0);
    doc->path = BString::fromLatin1(first.c_str());
    doc->getEditingPage(2)->setFrameModified();
    TextBox(2)->m_nShapeId = 2;  // the box slide 2 of the first save holds, kept
    TextBox(2);
    ASSERT_EQ(Save(), 1);
    source = first;
    EXPECT_EQ(
        Judged(
            "for fault in judge['faults']('" + target +
            "'):\n    print(fault)\n"
            "print(saved.read('ppt/slides/slide1.xml') == source.read('ppt/slides/slide1.xml'))\n"
            "print(b'three' in saved.read('ppt/slides/slide1.xml'), b'one' in saved.read('ppt/slides/slide2.xml'))\n"),
        (Strings{"True", "True True"}));
}

// A picture placed on a slide made in the editor: its media part takes a name no part of
// the source has (the source's own picture of that name is kept for the slide showing it),
// related from the new slide under the id its shape names.
TEST_F(OrgWriter, APictureOfANewSlideTakesAMediaNameTheSourceDoesNotHave)
{
    const base_testing::EngineTemporaryFolder working;
    pptx_testing::PresentationParts parts;
    parts.AddSlide(TextSlide("one", 2));
    std::map<std::string, std::string> files = parts.Parts();
    files["ppt/media/fImage1.png"] = "the source's picture";
    std::string& rels = files["ppt/slides/_rels/slide1.xml.rels"];
    rels.insert(rels.rfind("</Relationships>"),
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/image\" Target=\"../media/fImage1.png\"/>");
    pptx_testing::PptxTest::WriteZip(source, files);
    Slides({1, 0});
    auto* picture = new CImageObject();
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit;
    picture->m_rcFrame = BRect(0, 0, 360, 270);
    picture->m_nPageNum = 2;
    picture->m_pPage = doc->getEditingPage(2);
    const std::string hex = wordproc_testing::RunPython(
        "import io\nfrom PIL import Image\nout = io.BytesIO()\nImage.new('RGB', (4, 3), (10, 20, 30)).save(out, "
        "'PNG')\nprint(out.getvalue().hex())\n");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    BArray<uint8_t> stored;
    ASSERT_NE(stored.store(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    ASSERT_EQ(picture->replaceImageBytes(stored, 3, doc->imageArray), 1);
    doc->frameList.insertAtTail(picture);
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(
        Judged("import posixpath\n"
               "for fault in judge['faults']('" +
               target +
               "'):\n    print(fault)\n"
               "print(saved.read('ppt/media/fImage1.png') == source.read('ppt/media/fImage1.png'))\n"
               "rows = judge['relationships']('" +
               target +
               "', 'ppt/slides/_rels/slide2.xml.rels')\n"
               "print(rows[0], len(rows))\n"
               "image = rows[1].split()\n"
               "print(image[0], image[1], image[2] != '../media/fImage1.png')\n"
               "print(saved.read(posixpath.normpath('ppt/slides/' + image[2]))[:4] == b'\\x89PNG')\n"
               "print(image[0].encode() in saved.read('ppt/slides/slide2.xml'))\n"),
        (Strings{"True", "rId1 slideLayout ../slideLayouts/slideLayout1.xml 2", "rId2 image True", "True", "True"}));
}

// The PPTX save of a changed presentation opened from a package re-writes that package (a
// file that is no package is written from scratch, as the save's own tests show).
TEST_F(OrgWriter, TheSaveOfAChangedPresentationReWritesItsPackage)
{
    const base_testing::EngineTemporaryFolder working;
    Slides({3, 1});
    doc->drawFlags |= FennikDoc::kModified;
    target = scratch.path() + "/saved.pptx";
    CPptxMain save;
    ASSERT_EQ(save.convertBwptoPptx(*doc, BString::fromLatin1(target.c_str()), nullptr), 1);
    EXPECT_EQ(doc->resultCode, 1);
    EXPECT_EQ(Judged("for fault in judge['faults']('" + target +
                     "'):\n    print(fault)\n"
                     "print(saved.read('ppt/slides/slide1.xml') == source.read('ppt/slides/slide3.xml'))\n"),
              (Strings{"True"}));
    EXPECT_EQ(std::string(doc->path.latin1()), target) << "the document is the saved file's";
}

// One row of the layout a slide made in the editor follows.
struct LayoutRow {
    const char* name;
    int32_t layoutType;
    std::vector<int32_t> subtypes;  // of the slide's placeholders
    int32_t master;
    int expected;
};

// The source's layouts as the import described them: a title-and-body layout 2, the blank
// layout 7 and a second blank layout 11, all of master 5.
TEST_F(OrgWriter, ASlideMadeInTheEditorFollowsTheFirstLayoutItsPlaceholdersFit)
{
    const LayoutRow rows[] = {
        {"title and body fit layout 2", 1, {1, 2}, 5, 2},
        {"a title alone fits it too", 1, {1}, 5, 2},
        {"a placeholder no layout has: the master's other blank layout", 1, {9}, 5, 11},
        {"title only, which no layout is: the master's last blank layout", 15, {}, 5, 11},
        {"blank: the first blank layout, whatever the slide holds", 16, {9}, 5, 7},
        {"a master of no layout: layout 7", 1, {1, 2}, 6, 7},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        Renew();
        doc->layoutPlaceholders = {
            {1, 2, {1, 2, 0, 0, 0, 0}, 5}, {16, 7, {0, 0, 0, 0, 0, 0}, 5}, {16, 11, {0, 0, 0, 0, 0, 0}, 5}};
        Slides({0});
        CPage* page = doc->getEditingPage(1);
        page->m_nLayout = row.layoutType;
        page->m_nMasterId = row.master;
        for (const int32_t subtype : row.subtypes) {
            TextBox(1)->m_nPresA = subtype;
        }
        CPPTXOrgWriter writer(*doc);
        EXPECT_EQ(writer.checkLayoutType(page), row.expected);
    }
}

// Every file call of the save failing in turn (opens, writes, the rename; alone and from
// there on): the target keeps its bytes, and no temporary or working file is left; a save
// that outlives the failure leaves a whole package.
TEST_F(OrgWriter, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    const base_testing::EngineTemporaryFolder working;
    Slides({3, 0, 1});
    TextBox(2);
    // The source is read through the zip reader's own calls, which these seams do not reach.
    for (const auto& [call, sticky] : {std::pair{porting::FileCall::Open, false},
                                       {porting::FileCall::Write, false},
                                       {porting::FileCall::Rename, false},
                                       {porting::FileCall::Open, true},
                                       {porting::FileCall::Write, true}}) {
        int failures = 0;
        const std::string sweep =
            "PptxRewriteFileCalls/" + std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
        // Writes outnumber the other calls many times over: a share of them in CI
        // (VORN_EVERY_CASE names PptxRewriteFileCalls for every step).
        for (case_sample::Walk walk(sweep, call == porting::FileCall::Write ? 40 : 2);;) {
            const long n = walk.step();
            SCOPED_TRACE(testing::Message() << sweep << " number " << n);
            target = scratch.path() + "/saved.pptx";
            WriteFile(target, "the old file");
            doc->resultCode = 1;
            porting::FailFileCall(call, n, sticky);
            const int result = Save();
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(base_testing::EntriesOf(scratch.path()), (std::set<std::string>{"saved.pptx", "source.pptx"}));
            EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
            if (failed && result == 0) {
                ++failures;
                EXPECT_EQ(ReadFile(target), "the old file");
            } else {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(Judged("for fault in judge['faults']('" + target + "'):\n    print(fault)\n"), Strings{});
            }
            if (!walk.next(failed)) {
                break;
            }
        }
        EXPECT_GT(failures, 0) << sweep;
    }
}

// Slides re-read from their source with one edit each: the retyped box keeps its run's
// properties, the moved box its text, each only its own change; an untouched slide stays
// byte for byte.
TEST_F(OrgWriter, EditedSlidesChangeOnlyWhatTheEditChanged)
{
    Slides({1, 2, 3});
    RetypedBox(1, u"one edited");
    CFrame* moved = TextBox(2);
    moved->m_nShapeId = 2;
    moved->m_rcFrame = BRect(2880, 1440, 4320, 2160);
    moved->m_flags2 |= CFrame::kModifiedSize;
    doc->getEditingPage(2)->setFrameModified();
    TextBox(3)->m_nShapeId = 2;
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(Judged("import xml.etree.ElementTree as ET\n"
                     "for fault in judge['faults']('" +
                     target +
                     "'):\n    print(fault)\n"
                     "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
                     "for n in (1, 2):\n"
                     "    tree = ET.fromstring(saved.read('ppt/slides/slide%d.xml' % n))\n"
                     "    print([t.text for t in tree.iter(A + 't')], [dict(e.attrib) for e in tree.iter(A + 'off')],"
                     " [dict(e.attrib) for e in tree.iter(A + 'ext')])\n"
                     "print(saved.read('ppt/slides/slide3.xml') == source.read('ppt/slides/slide3.xml'))\n"),
              (Strings{"['one edited'] [{'x': '0', 'y': '0'}] [{'cx': '914400', 'cy': '457200'}]",
                       "['two'] [{'x': '1828800', 'y': '914400'}] [{'cx': '914400', 'cy': '457200'}]", "True"}));
}

}  // namespace org_writer_test
