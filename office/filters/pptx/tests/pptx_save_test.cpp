// The PPTX save: which of nothing, a byte copy or a new package a save makes, that the
// target keeps its bytes and nothing is left behind whichever step fails, and the package
// around the slides (relationships in order, a content type for every part and every media
// extension) as Python's zipfile and xml.etree read it.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "porting/host_seams.h"
#include "pptx/pptx_main.h"
#include "pptx/pptx_writer.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

const std::string kJudge = PPTX_TESTS_DIR "/pptx_package_judge.py";

// What the stand-ins of the slide and master steps do: the step that fails (its position in
// the package writer's order, from 1; 0 none), whether the slides have notes, and the
// pictures the slides use (a file and its kind).
struct StandInScript {
    int failingStep = 0;
    bool notes = false;
    std::vector<std::pair<std::string, uint8_t>> pictures;
};
StandInScript gScript;

}  // namespace

// Stand-ins of the slide, layout, master and notes steps, which come with their own writer:
// each writes the one part its step is named after (no shapes), so that the package around
// them is whole. Weak, so that the writer's own steps take their place once they are built.
namespace pptx_save_stand_ins {

int Part(CTqXmlWriter& writer, const char* root)
{
    CTqXmlElement* element = writer.createElement(root, 1, 0);
    return writer.createNameSpaceAttribute(element, "xmlns:p", -1) != nullptr ? 1 : 0;
}

bool Fails(int step) { return gScript.failingStep == step; }

}  // namespace pptx_save_stand_ins

using pptx_save_stand_ins::Fails;
using pptx_save_stand_ins::Part;

__attribute__((weak)) int CPptxWriter::createPPTslides()
{
    if (Fails(1)) {
        return 0;
    }
    for (int page = 1; page <= doc.getEditingTotalPage(); ++page) {
        const std::string name = "ppt/slides/slide" + std::to_string(page) + ".xml";
        if (openPart(name.c_str()) == 0 || Part(*writer, "p:sld") == 0 || closePart() == 0) {
            return 0;
        }
        if (gScript.notes) {
            notesPresent = 1;
            notesMap.push_back(std::make_unique<_MAP_NOTEITEM_>(_MAP_NOTEITEM_{0, page}));
        }
    }
    masterMap.push_back(std::make_unique<_MAP_MASTERITEM_>());
    masterMap.back()->layoutIdBase = kFirstLayoutId;
    layoutCount = 1;
    int number = 2;
    for (const auto& [file, kind] : gScript.pictures) {
        pictures.push_back(CPptxPicture{BString::fromLatin1(file.c_str()), kind});
        relsItems.push_back(_SlideRelsItem{"rId" + std::to_string(number++), kind,
                                           file.substr(file.find_last_of('/') + 1), 0, 1, 0, 0});
    }
    return 1;
}

__attribute__((weak)) int CPptxWriter::createPPTslideLayouts()
{
    return !Fails(3) && openPart("ppt/slideLayouts/slideLayout1.xml") != 0 && Part(*writer, "p:sldLayout") != 0
               ? closePart()
               : 0;
}

__attribute__((weak)) int CPptxWriter::createPPTslideMasters()
{
    return !Fails(4) && openPart("ppt/slideMasters/slideMaster1.xml") != 0 && Part(*writer, "p:sldMaster") != 0
               ? closePart()
               : 0;
}

__attribute__((weak)) int CPptxWriter::createPPTNotesSlides()
{
    for (size_t i = 1; i <= notesMap.size(); ++i) {
        const std::string name = "ppt/notesSlides/notesSlide" + std::to_string(i) + ".xml";
        if (Fails(5) || openPart(name.c_str()) == 0 || Part(*writer, "p:notes") == 0 || closePart() == 0) {
            return 0;
        }
    }
    return 1;
}

__attribute__((weak)) int CPptxWriter::createPPTNotesMasters()
{
    return !Fails(6) && openPart("ppt/notesMasters/notesMaster1.xml") != 0 && Part(*writer, "p:notesMaster") != 0
               ? closePart()
               : 0;
}

__attribute__((weak)) int CPptxWriter::createPPTNotesSlidesRels() { return Fails(7) ? 0 : 1; }
__attribute__((weak)) int CPptxWriter::createPPTNotesMastersRels() { return Fails(8) ? 0 : 1; }
__attribute__((weak)) int CPptxWriter::createPPTslideLayoutsRels() { return Fails(9) ? 0 : 1; }
__attribute__((weak)) int CPptxWriter::createPPTslideMastersRels() { return Fails(10) ? 0 : 1; }
__attribute__((weak)) int CPptxWriter::createPPTslidesRels() { return Fails(11) ? 0 : 1; }

namespace {

// The engine's temporary folder, where the package's working files go, set to a folder of
// the test's own while it lives.
class WorkingFolder {
public:
    WorkingFolder()
    {
        EnginesOwn();
        porting::SetTempPath(path_.c_str());
    }
    ~WorkingFolder() { porting::SetTempPath(EnginesOwn().c_str()); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    base_testing::ScratchFolder folder;

private:
    static const std::string& EnginesOwn()
    {
        // The engine keeps the path it is given, not a copy: the one put back outlives the test.
        static const std::string path = TqGetTempPath();
        return path;
    }
    const std::string path_ = folder.path() + "/";
};

class PptxSave : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        gScript = StandInScript();
        RegisterPptxWriter();
        Presentation(20, 2);
    }

    void TearDown() override
    {
        FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
        gScript = StandInScript();
        FaceDocument::TearDown();
    }

    // The document a presentation of `type` with `slides` slide pages.
    void Presentation(int type, int slides)
    {
        doc->Init(type, -1, 0, 0, 1);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
        for (int i = 0; i < slides; ++i) {
            ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
        }
    }

    // The document, opened from `source` (none: made in the editor), saved to `target`.
    int Save(const std::string& source, const std::string& target, bool modified)
    {
        doc->SetPathName(BString::fromLatin1(source.c_str()));
        if (modified) {
            doc->drawFlags |= FennikDoc::kModified;
        } else {
            doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kModified);
        }
        return doc->doSavePptX(BString::fromLatin1(target.c_str()), nullptr);
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The package's faults, then its "kinds" line (the Default extensions).
    static std::vector<std::string> Judged(const std::string& path)
    {
        return Lines(wordproc_testing::RunPython("import runpy, sys\nsys.argv = ['judge', '" + path +
                                                 "']\nrunpy.run_path('" + kJudge + "', run_name='__main__')\n"));
    }
    static std::vector<std::string> Relationships(const std::string& path, const std::string& part)
    {
        return Lines(wordproc_testing::RunPython("import runpy\njudge = runpy.run_path('" + kJudge +
                                                 "')\nprint('\\n'.join(judge['relationships']('" + path + "', '" +
                                                 part + "')))\n"));
    }

    base_testing::ScratchFolder folder;
    // The converted pictures' files, which the package takes as they are.
    base_testing::ScratchFolder pictureFolder;
};

TEST_F(PptxSave, AnUnchangedDocumentSavedOntoItsOwnFileWritesNothing)
{
    const std::string own = folder.Write("own.pptx", "the old file");
    EXPECT_EQ(Save(own, own, false), 1);
    EXPECT_EQ(doc->resultCode, 1);
    EXPECT_EQ(folder.Read("own.pptx"), "the old file");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"own.pptx"});
}

TEST_F(PptxSave, AnUnchangedPptxSavedElsewhereIsAByteCopyAndTheDocumentFollowsIt)
{
    const std::string bytes("PK\x03\x04 any bytes at all\0\xff", 24);
    const std::string source = folder.Write("source.pptx", bytes);
    const std::string target = folder.path() + "/copy.pptx";
    EXPECT_EQ(Save(source, target, false), 1);
    EXPECT_EQ(folder.Read("copy.pptx"), bytes);
    EXPECT_EQ(doc->path, BString::fromLatin1(target.c_str()));
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), (std::set<std::string>{"copy.pptx", "source.pptx"}));
}

// An unchanged PowerPoint 97 document, a changed PPTX one and one made in the editor are
// each written as a new package; the PowerPoint 97 document stays its own file's (its type
// and path), a PPTX one follows the package it was saved to.
TEST_F(PptxSave, EveryOtherDocumentIsWrittenAnew)
{
    const struct {
        const char* name;
        int type;
        const char* source;
        bool modified;
        bool follows;
    } kCases[] = {
        {"an unchanged PowerPoint 97 file", 11, "source.ppt", false, false},
        {"a changed PowerPoint 97 file", 11, "source.ppt", true, false},
        {"a changed PPTX", 20, "source.pptx", true, true},
        {"a presentation made in the editor", 20, "", false, true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        Presentation(row.type, 2);
        const std::string source = row.source[0] != '\0' ? folder.Write(row.source, "not a package") : "";
        const std::string target = folder.Write("target.pptx", "the old file");
        ASSERT_EQ(Save(source, target, row.modified), 1);
        EXPECT_EQ(doc->resultCode, 1);
        EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
        EXPECT_EQ(doc->docType, row.type);
        EXPECT_EQ(doc->path, BString::fromLatin1((row.follows ? target : source).c_str()));
    }
}

// A failing step of the package (each slide, master and notes step, in turn) fails the save
// with -17: the target keeps its bytes, and neither a temporary beside it nor a working file
// is left.
TEST_F(PptxSave, AFailingStepKeepsTheTargetAndLeavesNothing)
{
    const WorkingFolder working;
    gScript.notes = true;
    // Step 2, the themes, is the package's own: the file calls' sweep below fails it.
    for (const int step : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        gScript.failingStep = step;
        const std::string target = folder.Write("target.pptx", "the old file");
        EXPECT_EQ(Save("", target, true), 0);
        EXPECT_EQ(doc->resultCode, -17);
        EXPECT_TRUE(folder.Read("target.pptx") == "the old file");
        EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.pptx"});
        EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
    }
}

// The copy of an unchanged PPTX into a folder that takes no new file fails with -16 and
// leaves no temporary.
TEST_F(PptxSave, ACopyWhoseTemporaryCannotBeMadeFailsWithItsOwnCode)
{
    const std::string source = folder.Write("source.pptx", "the opened file");
    const std::string target = folder.path() + "/no such folder/copy.pptx";
    EXPECT_EQ(Save(source, target, false), 0);
    EXPECT_EQ(doc->resultCode, -16);
    EXPECT_EQ(doc->path, BString::fromLatin1(source.c_str()));
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"source.pptx"});
}

// Every file call of a save failing in turn (each open, read, write, sync and rename, alone
// and from there on), for a new package and for a copy: the target keeps its bytes and no
// temporary or working file is left; a save that outlives the failure put a whole package
// (or a whole copy) in place.
TEST_F(PptxSave, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    const WorkingFolder working;
    const std::string picture = pictureFolder.Write("picture.png", "\x89PNG not quite");
    gScript.pictures = {{picture, _SlideRelsItem::kPng}};
    const std::string copied = folder.Write("source.pptx", "the opened file");
    for (const bool modified : {true, false}) {
        for (const auto& [call, sticky] : {std::pair{porting::FileCall::Open, false},
                                           {porting::FileCall::Read, false},
                                           {porting::FileCall::Write, false},
                                           {porting::FileCall::Sync, false},
                                           {porting::FileCall::Rename, false},
                                           {porting::FileCall::Open, true},
                                           {porting::FileCall::Write, true},
                                           {porting::FileCall::Rename, true}}) {
            int failures = 0;
            const std::string sweep = std::string("PptxSaveFileCalls/") + (modified ? "written/" : "copied/") +
                                      std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
            for (case_sample::Walk walk(sweep, 3);;) {
                const long n = walk.step();
                SCOPED_TRACE(testing::Message() << sweep << " number " << n);
                const std::string target = folder.Write("target.pptx", "the old file");
                porting::FailFileCall(call, n, sticky);
                const int result = Save(copied, target, modified);
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                EXPECT_EQ(base_testing::EntriesOf(folder.path()),
                          (std::set<std::string>{"source.pptx", "target.pptx"}));
                EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
                if (!failed || result == 1) {
                    EXPECT_EQ(result, 1);
                    if (modified) {
                        EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds png rels xml"});
                    } else {
                        EXPECT_EQ(folder.Read("target.pptx"), "the opened file");
                    }
                } else {
                    ++failures;
                    EXPECT_EQ(folder.Read("target.pptx"), "the old file");
                    EXPECT_NE(doc->resultCode, 1);
                }
                if (!walk.next(failed)) {
                    break;
                }
            }
            EXPECT_GT(failures, 0) << sweep;
        }
    }
}

// The package's own parts: the package's and the presentation's relationships in their
// order, with and without notes.
TEST_F(PptxSave, ThePresentationsRelationshipsFollowTheirOrder)
{
    const struct {
        bool notes;
        std::vector<std::string> rows;
    } kCases[] = {
        {false,
         {"rId1 slideMaster slideMasters/slideMaster1.xml", "rId2 slide slides/slide1.xml",
          "rId3 slide slides/slide2.xml", "rId4 theme theme/theme1.xml", "rId5 presProps presProps.xml",
          "rId6 viewProps viewProps.xml", "rId7 tableStyles tableStyles.xml"}},
        {true,
         {"rId1 slideMaster slideMasters/slideMaster1.xml", "rId2 slide slides/slide1.xml",
          "rId3 slide slides/slide2.xml", "rId4 notesMaster notesMasters/notesMaster1.xml",
          "rId5 theme theme/theme1.xml", "rId6 presProps presProps.xml", "rId7 viewProps viewProps.xml",
          "rId8 tableStyles tableStyles.xml"}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.notes ? "with notes" : "without notes");
        gScript.notes = row.notes;
        const std::string target = folder.path() + "/rels.pptx";
        ASSERT_EQ(Save("", target, true), 1);
        EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
        EXPECT_EQ(Relationships(target, "ppt/_rels/presentation.xml.rels"), row.rows);
        EXPECT_EQ(Relationships(target, "_rels/.rels"),
                  (std::vector<std::string>{"rId1 core-properties docProps/core.xml",
                                            "rId2 extended-properties docProps/app.xml",
                                            "rId3 officeDocument ppt/presentation.xml"}));
    }
}

// Every media file's extension has a content type: a picture named ".jpg" or ".TIF" (which
// the kinds' "jpeg" and "tiff" Defaults do not name) gets a Default of its own, two pictures
// of one extension one Default, and a name without an extension an Override.
TEST_F(PptxSave, EveryMediaExtensionWrittenHasAContentType)
{
    const WorkingFolder working;
    gScript.pictures = {{pictureFolder.Write("a.jpg", "jpeg bytes"), _SlideRelsItem::kJpeg},
                        {pictureFolder.Write("b.png", "png bytes"), _SlideRelsItem::kPng},
                        {pictureFolder.Write("c.png", "png bytes"), _SlideRelsItem::kPng},
                        {pictureFolder.Write("d.TIF", "tiff bytes"), _SlideRelsItem::kTiff},
                        {pictureFolder.Write("plain", "emf bytes"), _SlideRelsItem::kEmf}};
    const std::string target = folder.path() + "/media.pptx";
    ASSERT_EQ(Save("", target, true), 1);
    EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds jpg png rels tif xml"});
    EXPECT_EQ(wordproc_testing::RunPython("import zipfile\nprint(sorted(n for n in zipfile.ZipFile('" + target +
                                          "').namelist() if n.startswith('ppt/media/')))\n"),
              "['ppt/media/a.jpg', 'ppt/media/b.png', 'ppt/media/c.png', 'ppt/media/d.TIF', 'ppt/media/plain']\n");
}

// The document properties: the title from the target's name, the fixed values elsewhere.
TEST_F(PptxSave, TheDocumentPropertiesHoldTheTitleAndTheFixedValues)
{
    const std::string target = folder.path() + "/Quarterly.report.pptx";
    ASSERT_EQ(Save("", target, true), 1);
    EXPECT_EQ(wordproc_testing::RunPython("import zipfile, xml.etree.ElementTree as ET\n"
                                          "z = zipfile.ZipFile('" +
                                          target +
                                          "')\n"
                                          "core = ET.fromstring(z.read('docProps/core.xml'))\n"
                                          "print([(e.tag.split('}')[1], e.text) for e in core])\n"
                                          "app = ET.fromstring(z.read('docProps/app.xml'))\n"
                                          "print([e.tag.split('}')[1] for e in app][:6], app[5].text)\n"
                                          "print([t.get('Extension') or t.get('PartName') for t in "
                                          "ET.fromstring(z.read('[Content_Types].xml'))][2:8])\n"),
              "[('title', 'Quarterly'), ('creator', 'User'), ('lastModifiedBy', 'User'), ('revision', '1'), "
              "('modified', '2010-06-24T10:54:49Z')]\n"
              "['TotalTime', 'Words', 'Application', 'PresentationFormat', 'Paragraphs', 'Slides'] 1\n"
              "['/docProps/app.xml', '/docProps/core.xml', '/ppt/viewProps.xml', '/ppt/presentation.xml', "
              "'/ppt/tableStyles.xml', '/ppt/presProps.xml']\n");
}

}  // namespace
