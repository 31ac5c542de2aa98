// The PowerPoint 97 save: the trailer records and "Current User" as the rows of their
// layouts, which of nothing, a byte copy or a new file a save makes, and that the target
// keeps its bytes and nothing is left behind whichever file call fails. Every file written
// is judged by the record walker and python3-olefile (tests/ppt_saved_judge.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bstring.h"
#include "porting/host_seams.h"
#include "ppt/editable_presentation.h"
#include "libreoffice_presentations.h"
#include "ppt/ppt97_export.h"
#include "ppt/ppt97_loader.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "ebase/bgarray.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

// A named namespace: the one-file builds put other tests' helpers beside these.
namespace ppt97_export_test {

const std::string kJudge = PPT_TESTS_DIR "/ppt_saved_judge.py";

using WorkingFolder = base_testing::EngineTemporaryFolder;

uint32_t Le32(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The saved file's streams, faults and persist objects as the judge reads them.
std::vector<std::string> Judged(const std::string& path)
{
    return Lines(wordproc_testing::RunPython("import runpy\njudge = runpy.run_path('" + kJudge +
                                             "')\nprint('\\n'.join(judge['judge_file']('" + path + "')))\n"));
}

// A stream of the saved file, as bytes in hex.
std::string StreamHex(const std::string& path, const std::string& stream)
{
    return wordproc_testing::RunPython("import olefile\nprint(olefile.OleFileIO('" + path + "').openstream('" + stream +
                                       "').read().hex())\n");
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

class Ppt97Export : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        wordproc_testing::WordDoc::SetUp();
        RegisterPptWriter();
        Presentation(20, 2);
    }

    void TearDown() override
    {
        FennikDoc::registerWriter(FennikDoc::kSavePpt, nullptr);
        wordproc_testing::WordDoc::TearDown();
    }

    // A presentation of `type` with `slides` slides, each with one text frame, as a file
    // opens (the page set-up its own, not the default's of a new document).
    void Presentation(int type, int slides)
    {
        MakeSlideDocument(type);
        doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kPageSetupFromConfig);
        ppt::PrepareEditablePages(*doc, slides, 14400, 10800);
        const uint16_t att = Att(u"Liberation Sans", 360);
        for (int n = 1; n <= slides; ++n) {
            doc->getEditingPage(n)->m_nSlideIndex = n;
            CFrame* frame = ListedFrame(CFrame::kTextBox, BRect(720, 720, 7200, 2160), n);
            frame->m_nPageNum = n;
            auto* line = new CLine();
            const std::u16string text = u"Slide " + std::u16string(1, static_cast<char16_t>(u'0' + n));
            line->charSets()->resize(static_cast<uint32_t>(text.size() + 1));
            for (size_t i = 0; i < text.size(); ++i) {
                (*line->charSets())[static_cast<uint32_t>(i)] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
            }
            (*line->charSets())[static_cast<uint32_t>(text.size())] = CCharSet(10, att, 0, 0);
            line->setStatus(CLine::kParaPosition, 3);
            frame->lineList()->insertAtTail(line);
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
        return doc->doSavePpt(BString::fromLatin1(target.c_str()), nullptr);
    }

    base_testing::ScratchFolder folder;
};

// The trailer: the persist directory of n entries (12 + 4n bytes) right before the 36-byte
// user edit that closes the stream, which "Current User" (50 bytes, the name "qvtmar" in
// both forms) points at; the user edit names the directory, the document's persist id 1 and
// the seed n.
TEST_F(Ppt97Export, TheTrailerRecordsAndCurrentUserFollowTheirLayouts)
{
    const struct {
        int slides;
        uint32_t persistObjects;  // document, master, slides
    } kCases[] = {{1, 3}, {2, 4}, {5, 7}};
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.slides);
        Presentation(20, row.slides);
        const std::string target = folder.path() + "/saved.ppt";
        ASSERT_EQ(Save("", target, true), 1);
        EXPECT_EQ(doc->resultCode, 1);
        EXPECT_EQ(Judged(target), (std::vector<std::string>{
                                      "streams Current User|PowerPoint Document",
                                      "persist " + std::to_string(row.persistObjects) + " slides " +
                                          std::to_string(row.slides) + " notes 0",
                                  }));
        const std::string stream = FromHex(StreamHex(target, "PowerPoint Document"));
        const std::string user = FromHex(StreamHex(target, "Current User"));
        const uint32_t n = row.persistObjects;
        ASSERT_GE(stream.size(), 48 + 4 * n);
        const size_t edit = stream.size() - 36;
        const size_t directory = edit - (12 + 4 * n);
        EXPECT_EQ(Le32(stream, directory), 6002u << 16);
        EXPECT_EQ(Le32(stream, directory + 4), (n + 1) * 4);
        EXPECT_EQ(Le32(stream, directory + 8), n << 20 | 1);
        EXPECT_EQ(Le32(stream, edit), 4085u << 16);
        EXPECT_EQ(Le32(stream, edit + 4), 28u);
        EXPECT_EQ(Le32(stream, edit + 12), 0x03002073u);
        EXPECT_EQ(Le32(stream, edit + 16), 0u);
        EXPECT_EQ(Le32(stream, edit + 20), directory);
        EXPECT_EQ(Le32(stream, edit + 24), 1u);
        EXPECT_EQ(Le32(stream, edit + 28), n);
        ASSERT_EQ(user.size(), 50u);
        EXPECT_EQ(Le32(user, 0), 0x0FF60000u);
        EXPECT_EQ(Le32(user, 4), 42u);
        EXPECT_EQ(Le32(user, 8), 20u);
        EXPECT_EQ(Le32(user, 12), 0xE391C05Fu);
        EXPECT_EQ(Le32(user, 16), edit);
        EXPECT_EQ(user.substr(20, 6), std::string("\x06\x00\xf4\x03\x03\x00", 6));
        EXPECT_EQ(user.substr(28, 6), "qvtmar");
        EXPECT_EQ(Le32(user, 34), 8u);
        EXPECT_EQ(user.substr(38), std::string("q\0v\0t\0m\0a\0r\0", 12));
    }
}

// A presentation showing a picture gets a "Pictures" stream: the picture's record, padded
// with zeros to 4096 bytes.
TEST_F(Ppt97Export, APictureStreamIsPaddedTo4096Bytes)
{
    const std::string png = FromHex(wordproc_testing::RunPython(
        "import io\nfrom PIL import Image\nout = io.BytesIO()\nImage.new('RGB', (4, 3), (10, 20, 30)).save(out, "
        "'PNG')\nprint(out.getvalue().hex())\n"));
    ASSERT_FALSE(png.empty());
    auto* picture = new CImageObject();
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit;
    picture->m_rcFrame = BRect(0, 0, 1440, 1440);
    picture->m_nPageNum = 1;
    picture->m_pPage = doc->getEditingPage(1);
    BArray<uint8_t> stored;
    ASSERT_NE(stored.store(reinterpret_cast<const uint8_t*>(png.data()), static_cast<uint32_t>(png.size())), 0);
    ASSERT_EQ(picture->replaceImageBytes(stored, 3, doc->imageArray), 1);
    doc->frameList.insertAtTail(picture);
    const std::string target = folder.path() + "/saved.ppt";
    ASSERT_EQ(Save("", target, true), 1);
    EXPECT_EQ(Judged(target), (std::vector<std::string>{"streams Current User|Pictures|PowerPoint Document",
                                                        "persist 4 slides 2 notes 0"}));
    const std::string pictures = FromHex(StreamHex(target, "Pictures"));
    ASSERT_EQ(pictures.size(), 4096u);
    // The record: its header, the picture's identifier and marker, then the PNG's bytes.
    const size_t record = 8 + Le32(pictures, 4);
    ASSERT_LT(record, pictures.size());
    EXPECT_NE(pictures.find(png), std::string::npos);
    EXPECT_EQ(pictures.substr(record), std::string(4096 - record, '\0'));
}

TEST_F(Ppt97Export, AnUnchangedDocumentSavedOntoItsOwnFileWritesNothing)
{
    Presentation(11, 2);
    const std::string own = folder.Write("own.ppt", "the old file");
    EXPECT_EQ(Save(own, own, false), 1);
    EXPECT_EQ(doc->resultCode, 1);
    EXPECT_EQ(folder.Read("own.ppt"), "the old file");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"own.ppt"});
}

// An unchanged PowerPoint 97 document is copied byte for byte (and follows the copy); one
// that is new (its page set-up the default's), changed, or of another source is written.
TEST_F(Ppt97Export, OnlyAnUnchangedPowerPoint97FileIsCopied)
{
    const std::string bytes("\xd0\xcf\x11\xe0 any bytes at all\0\xff", 24);
    const struct {
        const char* name;
        int type;
        bool modified;
        bool newDocument;
        bool copied;
    } kCases[] = {
        {"an unchanged PowerPoint 97 file", 11, false, false, true},
        {"a new PowerPoint 97 document", 11, false, true, false},
        {"a changed PowerPoint 97 file", 11, true, false, false},
        {"an unchanged PPTX", 20, false, false, false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        Presentation(row.type, 2);
        if (row.newDocument) {
            doc->drawFlags |= FennikDoc::kPageSetupFromConfig;
        }
        const std::string source = folder.Write("source", bytes);
        const std::string target = folder.Write("target.ppt", "the old file");
        ASSERT_EQ(Save(source, target, row.modified), 1);
        EXPECT_EQ(doc->resultCode, 1);
        if (row.copied) {
            EXPECT_EQ(folder.Read("target.ppt"), bytes);
        } else {
            EXPECT_EQ(Judged(target), (std::vector<std::string>{"streams Current User|PowerPoint Document",
                                                                "persist 4 slides 2 notes 0"}));
        }
        EXPECT_EQ(doc->path, BString::fromLatin1(target.c_str()));
        EXPECT_EQ(base_testing::EntriesOf(folder.path()), (std::set<std::string>{"source", "target.ppt"}));
    }
}

// A rename over the target that fails keeps the target (it was once removed first) and
// leaves no temporary: the error word -17.
TEST_F(Ppt97Export, AFailedRenameKeepsTheTarget)
{
    const WorkingFolder working;
    const std::string target = folder.Write("target.ppt", "the old file");
    porting::FailFileCall(porting::FileCall::Rename, 1, true);
    EXPECT_EQ(Save("", target, true), 0);
    porting::FailFileCall(porting::FileCall::Rename, 0);
    EXPECT_EQ(doc->resultCode, -17);
    EXPECT_EQ(folder.Read("target.ppt"), "the old file");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.ppt"});
    EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
}

// Every file call of a save failing in turn (each open, read, write, sync and rename, alone
// and from there on), for a new file and for a copy: the target keeps its bytes and no
// temporary or working file is left; a save that outlives the failure put a whole file in
// place.
TEST_F(Ppt97Export, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    const WorkingFolder working;
    Presentation(11, 2);
    const std::string copied = folder.Write("source.ppt", "the opened file");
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
            const std::string sweep = std::string("PptSaveFileCalls/") + (modified ? "written/" : "copied/") +
                                      std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
            // VORN_EVERY_CASE naming PptSaveFileCalls fails every call.
            const long stride = call == porting::FileCall::Write ? 7 : 2;
            for (case_sample::Walk walk(sweep, stride);;) {
                const long n = walk.step();
                SCOPED_TRACE(testing::Message() << sweep << " number " << n);
                const std::string target = folder.Write("target.ppt", "the old file");
                porting::FailFileCall(call, n, sticky);
                const int result = Save(copied, target, modified);
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                EXPECT_EQ(base_testing::EntriesOf(folder.path()), (std::set<std::string>{"source.ppt", "target.ppt"}));
                EXPECT_EQ(base_testing::EntriesOf(working.folder.path()), std::set<std::string>{});
                if (!failed || result == 1) {
                    EXPECT_EQ(result, 1);
                    if (modified) {
                        EXPECT_EQ(Judged(target), (std::vector<std::string>{"streams Current User|PowerPoint Document",
                                                                            "persist 4 slides 2 notes 0"}));
                    } else {
                        EXPECT_EQ(folder.Read("target.ppt"), "the opened file");
                    }
                } else {
                    ++failures;
                    EXPECT_EQ(folder.Read("target.ppt"), "the old file");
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

// A presentation opened from a PowerPoint 97 file and changed keeps that file's streams:
// its summary streams copied, its "Current User" with only the current edit's offset new,
// its pictures; the records the walker reads whole.
TEST_F(Ppt97Export, AnOpenedPowerPoint97FileKeepsItsStreams)
{
    RegisterPpt97Reader();
    for (const char* name : {"bullets", "notes", "pictures"}) {
        SCOPED_TRACE(name);
        MakeSlideDocument(11);
        const std::string source = ppt_test::LibreOfficePresentations() + "/" + name + ".ppt";
        int16_t status = 0;
        ASSERT_EQ(doc->doOpenDoc(nullptr, BString(source.c_str()), status, 1), 1);
        while (!doc->isFullyLoaded()) {
            ASSERT_EQ(doc->doImportOnePage(static_cast<int>(doc->bodyPages.count()) + 1), 1);
        }
        // The marks the slide conversion leaves: each page holds its slide of the file.
        const int pages = static_cast<int>(doc->bodyPages.count());
        doc->initImportPageNumInfo(pages);
        for (int n = 1; n <= pages; ++n) {
            doc->getEditingPage(n)->m_nSlideIndex = n;
        }
        doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kPageSetupFromConfig);
        const std::string target = folder.path() + "/" + name + ".ppt";
        ASSERT_EQ(Save(source, target, true), 1);
        EXPECT_EQ(doc->resultCode, 1);
        const std::vector<std::string> sourceLines = Judged(source);
        const std::vector<std::string> lines = Judged(target);
        ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0].find("streams \\x05DocumentSummaryInformation|\\x05SummaryInformation|Current User|"), 0u)
            << lines[0];
        // As many slides as the file (its notes pages are not read into the document).
        const std::string& theirs = sourceLines.back();
        EXPECT_EQ(lines[1].substr(lines[1].find(" slides"), 9), theirs.substr(theirs.find(" slides"), 9)) << lines[1];
        const std::string sourceUser = FromHex(StreamHex(source, "Current User"));
        std::string user = FromHex(StreamHex(target, "Current User"));
        ASSERT_EQ(user.size(), sourceUser.size());
        user.replace(16, 4, sourceUser.substr(16, 4));
        EXPECT_EQ(user, sourceUser) << "only the current edit's offset changes";
        for (const char* stream : {"\\x05SummaryInformation", "\\x05DocumentSummaryInformation"}) {
            EXPECT_EQ(StreamHex(target, stream), StreamHex(source, stream)) << stream;
        }
    }
    FennikDoc::registerReader(FennikDoc::kReadPpt, nullptr);
}

}  // namespace ppt97_export_test
