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
#include "base_fixture.h"
#include "engine/long_process.h"
#include "engine/print_and_save.h"
#include "engine/results.h"
#include "pptx/pptx_writer.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

const std::string kJudge = PPTX_TESTS_DIR "/pptx_package_judge.py";

using WorkingFolder = base_testing::EngineTemporaryFolder;

class PptxSave : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        RegisterPptxWriter();
        Presentation(20, 2);
    }

    void TearDown() override
    {
        FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
        FaceDocument::TearDown();
    }

    // The document a presentation of `type`: one master with one layout, and `slides` slides
    // following it, those numbered in `notes` with notes.
    void Presentation(int type, int slides, const std::set<int>& notes = {})
    {
        doc->Init(type, -1, 0, 0, 1);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
        const auto master = [&](int32_t sourceId, int32_t masterNumber, int32_t layoutType) {
            auto* page = new CPage(&doc->masterPages);
            EXPECT_EQ(doc->masterPages.Add(page), 1);
            page->m_nPageNum = static_cast<int32_t>(doc->masterPages.count());
            page->m_nMasterId = sourceId;
            page->m_nMasterIdx = masterNumber != 0 ? masterNumber : page->m_nPageNum;
            page->m_nLayout = layoutType;
            return page->m_nPageNum;
        };
        const int layout = master(101, master(100, 0, -1), 1);
        for (int i = 1; i <= slides; ++i) {
            auto* page = new CPage(&doc->bodyPages);
            ASSERT_EQ(doc->bodyPages.Add(page), 1);
            page->m_nPageNum = i;
            page->m_nMasterIdx = layout;
            page->m_nLayout = 1;
            page->m_flags = CPage::kAppliesMaster;
            if (notes.count(i) != 0) {
                auto* frame = new CFrame();
                frame->m_nType = CFrame::kSlideNotes;
                frame->m_nPageNum = i;
                page->m_pSpecialList->insertAtTail(frame);
            }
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
            // A new package makes some 5,000 writes, fifty times its other calls: a sixtieth
            // of them holds the sweep near the other kinds' share of the test's time in CI
            // (VORN_EVERY_CASE names PptxSaveFileCalls for every step).
            const long stride = call == porting::FileCall::Write ? 60 : 3;
            for (case_sample::Walk walk(sweep, stride);;) {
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
                        EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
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

// Every heap request of a new package's save refused in turn (slides with notes, so that
// every part is written), answered with null and unwound by the engine's escape: the save
// ends with a failure word, the target keeps its bytes and nothing is left beside it or in
// the working folder. A part whose writer took a null for nothing to write once went into
// a package the save said was done.
TEST_F(PptxSave, ARefusedHeapRequestFailsTheSaveAndKeepsTheTarget)
{
    const WorkingFolder working;
    Presentation(20, 2, {2});
    const std::string target = folder.path() + "/target.pptx";
    const BString targetName = BString::fromLatin1(target.c_str());
    doc->drawFlags |= FennikDoc::kModified;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        folder.Write("target.pptx", "the old file");
        doc->resultCode = 0;
        result = -1;
    };
    sweep.operation = [&] { result = doc->doSavePptX(targetName, nullptr); };
    sweep.check = [&] {
        EXPECT_NE(result, 1);
        EXPECT_NE(doc->resultCode, 1);
        EXPECT_TRUE(folder.Read("target.pptx") == "the old file") << "the target was replaced";
        EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.pptx"});
        EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
    };
    // A first save makes what the engine keeps once made (its code page tables), which a
    // refused run would otherwise seem to leak; the second counts the save's requests.
    for (int run = 0; run < 2; ++run) {
        sweep.prepare();
        const long before = rt::HeapPoolRequests();
        sweep.operation();
        ASSERT_EQ(result, 1);
        sweep.requests = rt::HeapPoolRequests() - before;
    }
    // Some 50,000 requests each way: a two-thousandth of them and the last in CI
    // (VORN_EVERY_CASE naming PptxSaveHeapRequests refuses every one).
    sweep.stride = 2000;
    sweep.sample = "PptxSaveHeapRequests";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
}

// The save reports a user's abort through a termination callback of its own (its event's
// words, the presentation's save kind), which it removes on each of its returns: an abort
// that unwinds the save at its first write leaves the callback to end the save, the target
// with its bytes and nothing beside it; a save that returns leaves none.
TEST_F(PptxSave, AnAbortThroughItsTerminateCallbackEndsTheSaveAndKeepsTheTarget)
{
    const WorkingFolder working;
    static std::vector<uint32_t> s_reported;
    static bool s_abort = false;
    static const CSaveTerminateCallBack* s_registered = nullptr;
    s_reported.clear();
    FennikSaveEvent event{};
    event.header.requestCode = 262;
    event.header.callback = [](void* record) {
        s_reported.push_back(static_cast<const _tagFENNIKEVENTPROCESS*>(record)->detail);
    };
    static const porting::FileBackEnd* s_before = nullptr;
    porting::FileBackEndOverride files;
    s_before = &files.Before();
    files.Calls().write = [](const void* data, long bytes, BFileObject* file) {
        s_registered = dynamic_cast<const CSaveTerminateCallBack*>(FennikCurrentThread()->completionCallback);
        if (s_abort) {
            s_abort = false;
            ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
        }
        return s_before->write(data, bytes, file);
    };
    const std::string target = folder.Write("target.pptx", "the old file");
    doc->drawFlags |= FennikDoc::kModified;
    const BString targetName = BString::fromLatin1(target.c_str());
    s_abort = true;
    int result = -1;
    FennikPMTTry(
        Tqcontext, [&] { result = doc->doSavePptX(targetName, &event); }, [](FennikPMTTryHelper&) {});
    EXPECT_EQ(result, -1) << "the abort returned";
    ASSERT_NE(s_registered, nullptr);
    EXPECT_EQ(s_registered->kind, 3);
    EXPECT_EQ(s_registered->header.callback, event.header.callback);
    ASSERT_EQ(FennikCurrentThread()->completionCallback, s_registered) << "the abort removed the callback";
    // The thread's end runs the callback it holds.
    FennikCurrentThread()->completionCallback->TerminateCallBack();
    DeleteRegisteredCallBack();
    EXPECT_EQ(s_reported, std::vector<uint32_t>{48});
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
    EXPECT_EQ(folder.Read("target.pptx"), "the old file");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.pptx"});
    EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
    ASSERT_EQ(doc->doSavePptX(targetName, &event), 1);
    EXPECT_NE(s_registered, nullptr);
    EXPECT_EQ(FennikCurrentThread()->completionCallback, nullptr);
    EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
}

// The package's own parts: the package's and the presentation's relationships in their
// order, with and without notes.
TEST_F(PptxSave, ThePresentationsRelationshipsFollowTheirOrder)
{
    const struct {
        bool notes;
        std::vector<std::string> rows;
        std::string named;
    } kCases[] = {
        {false,
         {"rId1 slideMaster slideMasters/slideMaster1.xml", "rId2 slide slides/slide1.xml",
          "rId3 slide slides/slide2.xml", "rId4 theme theme/theme1.xml", "rId5 presProps presProps.xml",
          "rId6 viewProps viewProps.xml", "rId7 tableStyles tableStyles.xml"},
         "slideMasters/slideMaster1.xml slides/slide1.xml slides/slide2.xml\n"},
        {true,
         {"rId1 slideMaster slideMasters/slideMaster1.xml", "rId2 slide slides/slide1.xml",
          "rId3 slide slides/slide2.xml", "rId4 notesMaster notesMasters/notesMaster1.xml",
          "rId5 theme theme/theme1.xml", "rId6 presProps presProps.xml", "rId7 viewProps viewProps.xml",
          "rId8 tableStyles tableStyles.xml"},
         "slideMasters/slideMaster1.xml notesMasters/notesMaster1.xml slides/slide1.xml slides/slide2.xml\n"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.notes ? "with notes" : "without notes");
        Presentation(20, 2, row.notes ? std::set<int>{2} : std::set<int>{});
        const std::string target = folder.path() + "/rels.pptx";
        ASSERT_EQ(Save("", target, true), 1);
        EXPECT_EQ(Judged(target), std::vector<std::string>{"kinds rels xml"});
        EXPECT_EQ(Relationships(target, "ppt/_rels/presentation.xml.rels"), row.rows);
        // The presentation part names its masters, notes master and slides by those ids.
        EXPECT_EQ(wordproc_testing::RunPython(
                      "import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + target +
                      "')\nR = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
                      "rels = {r.get('Id'): r.get('Target') for r in "
                      "ET.fromstring(z.read('ppt/_rels/presentation.xml.rels'))}\n"
                      "print(' '.join(rels.get(e.get(R), e.get(R)) for e in "
                      "ET.fromstring(z.read('ppt/presentation.xml')).iter() if e.get(R)))\n"),
                  row.named);
        EXPECT_EQ(Relationships(target, "_rels/.rels"),
                  (std::vector<std::string>{"rId1 core-properties docProps/core.xml",
                                            "rId2 extended-properties docProps/app.xml",
                                            "rId3 officeDocument ppt/presentation.xml"}));
    }
}

// Every media file's extension has a content type: a picture named ".jpg" or ".TIF" (which
// the kinds' "jpeg" and "tiff" Defaults do not name) gets a Default of its own, two pictures
// of one extension (or one picture used twice) one Default, and a name without an extension,
// or whose extension a picture of another kind took first, an Override.
TEST(PptxMediaTypes, EveryMediaExtensionWrittenHasAContentType)
{
    const auto item = [](const char* target, uint8_t kind) {
        _SlideRelsItem relationship;
        relationship.target = target;
        relationship.imageKind = kind;
        return relationship;
    };
    const CPptxWriter::MediaTypes types = CPptxWriter::mediaContentTypes({
        item("a.jpg", _SlideRelsItem::kJpeg),
        item("b.png", _SlideRelsItem::kPng),
        item("c.png", _SlideRelsItem::kPng),
        item("b.png", _SlideRelsItem::kPng),
        item("d.TIF", _SlideRelsItem::kTiff),
        item("plain", _SlideRelsItem::kEmf),
        item("e.png", _SlideRelsItem::kGif),
        item("f.jpeg", _SlideRelsItem::kJpeg),
        item("g.xml", _SlideRelsItem::kWmf),
        item("no kind.bin", 0),
    });
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(types.defaults,
              (Rows{{"jpg", "image/jpeg"}, {"png", "image/png"}, {"tif", "image/tiff"}, {"jpeg", "image/jpeg"}}));
    EXPECT_EQ(types.overrides, (Rows{{"ppt/media/plain", "image/x-emf"},
                                     {"ppt/media/e.png", "image/gif"},
                                     {"ppt/media/g.xml", "image/x-wmf"}}));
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

// A document saved twice is the same package part for part: the same parts in the same order,
// each of the same bytes (the zip's dates aside).
TEST_F(PptxSave, TheSameDocumentSavedTwiceIsTheSamePackage)
{
    Presentation(11, 3, {2});
    const base_testing::ScratchFolder second;
    std::string listed[2];
    for (int n = 0; n < 2; ++n) {
        // Of one name: the title is taken from it.
        const std::string target = (n == 0 ? folder : second).path() + "/deck.pptx";
        ASSERT_EQ(Save("", target, true), 1);
        listed[n] = wordproc_testing::RunPython(
            "import hashlib, zipfile\n"
            "z = zipfile.ZipFile('" +
            target +
            "')\n"
            "for i in z.infolist():\n"
            "    print(i.filename, i.compress_type, "
            "hashlib.sha256(z.read(i)).hexdigest())\n");
    }
    EXPECT_NE(listed[0].find("ppt/notesSlides/notesSlide1.xml"), std::string::npos) << listed[0];
    EXPECT_EQ(listed[0], listed[1]);
}

}  // namespace
