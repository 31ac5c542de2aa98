// The bookmark information file, judged by a Python reader written from its layout
// (tests/bookmark_judge.py): 100 documents kept, one record per document moved to the end
// with its label, damaged records, changed documents, HTML positions, labels and counts,
// removal, and writes that fail at each step leaving the old file whole.
#include <functional>
#include <sstream>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/zoom.h"
#include "painter_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

namespace {

class BookmarkFile : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        SetPage(11906, 16838);
    }
    // Opens a document file of the folder (made with `bytes`) as the current document.
    std::string Open(const std::string& name, const std::string& bytes = "doc")
    {
        const std::string path = folder.Write(name, bytes);
        EXPECT_EQ(checkDocumentFilename(path.c_str()), 1) << path;
        return path;
    }
    static std::string Judge()
    {
        return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                          "/bookmark_judge.py' kdwinfo.dat");
    }
    static std::string JudgeClips(const std::string& file = "kdwbookclip.dat")
    {
        return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                          "/bookmark_judge.py' --clips " + file);
    }
    static std::vector<std::string> Lines(const std::string& all)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(all.substr(start, end - start));
        }
        return lines;
    }
    static std::vector<std::string> JudgeLines() { return Lines(Judge()); }
    static _tagFENNIKBOOKCLIP Clip(const char* name)
    {
        _tagFENNIKBOOKCLIP clip{};
        std::strncpy(clip.name, name, sizeof(clip.name) - 1);
        return clip;
    }

    base_testing::ScratchFolder folder;
};

TEST_F(BookmarkFile, AHundredAndOneDocumentsKeepTheLastHundred)
{
    for (int i = 0; i < 101; ++i) {
        Open("d" + std::to_string(i) + ".pdf");
        painter.curPage = static_cast<uint32_t>(1 + i % 7);
        ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1) << i;
    }
    const std::vector<std::string> lines = JudgeLines();
    ASSERT_EQ(lines.size(), 101U);
    EXPECT_EQ(lines[0], "records 100");
    EXPECT_NE(lines[1].find("/d1.pdf "), std::string::npos) << "the first document was dropped: " << lines[1];
    EXPECT_NE(lines[100].find("/d100.pdf "), std::string::npos) << lines[100];
    EXPECT_NE(lines[100].find(" d100.pdf ok"), std::string::npos) << "its file name as label: " << lines[100];
    EXPECT_NE(lines[100].find(" 100 0 0 3 0 0 255 "), std::string::npos) << "zoom, x, y, page 3: " << lines[100];
}

TEST_F(BookmarkFile, SavingTwiceKeepsOneRecordAtTheEndWithItsLabel)
{
    const std::string a = Open("a.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, "kept label"), 1);
    Open("b.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    checkDocumentFilename(a.c_str());
    painter.curPage = 4;
    painter.rotation = 270;
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    const std::vector<std::string> lines = JudgeLines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "records 2");
    EXPECT_NE(lines[1].find("/b.pdf "), std::string::npos);
    EXPECT_NE(lines[2].find("/a.pdf "), std::string::npos);
    EXPECT_NE(lines[2].find(" 4 3 0 255 kept label ok"), std::string::npos) << lines[2];
    EXPECT_EQ(setBookmarkInfo(&painter, 0, nullptr), 0) << "save 0";
}

TEST_F(BookmarkFile, APositionComesBackOnlyWhileTheDocumentIsUnchanged)
{
    const std::string a = Open("a.pdf");
    painter.curPage = 5;
    painter.zoom = 150;
    painter.ptView = BPoint(30, 40);
    painter.rotation = 90;
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    _BookMark_info info;
    EXPECT_EQ(getBookmarkInfo(&painter, &info), 1);
    EXPECT_EQ(info.found, 1);
    EXPECT_EQ(info.page, 5);
    EXPECT_EQ(info.zoom, 150);
    EXPECT_EQ(info.x, 30);
    EXPECT_EQ(info.y, 40);
    EXPECT_EQ(info.rotation, 90);
    EXPECT_EQ(IsUsableBookmark(a.c_str(), 1), 1);

    folder.Write("a.pdf", "a longer document now");
    _BookMark_info again;
    EXPECT_EQ(getBookmarkInfo(&painter, &again), 1) << "read, not found";
    EXPECT_EQ(again.found, 0);
    EXPECT_EQ(IsUsableBookmark(a.c_str(), 1), 0);
    EXPECT_EQ(IsUsableBookmark(a.c_str(), 0), 1);
    EXPECT_EQ(IsUsableBookmark("/no/such.pdf", 0), 0);
}

// Hostile bytes in the file: a damaged end mark empties it; a rotation byte above 3, a zoom
// below 0 and a page of 0 read as 0, 100 and 1; a path that fills its field stays inside.
TEST_F(BookmarkFile, DamagedRecordsAndHostileFields)
{
    Open("a.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    std::string bytes = folder.Read("kdwinfo.dat");
    ASSERT_EQ(bytes.size(), 25U + 1314U);
    std::string hostile = bytes;
    hostile[25 + 1032] = '\xFF';  // zoom -1 (high byte)
    hostile[25 + 1038] = 0;       // page 0
    hostile[25 + 1039] = 0;
    hostile[25 + 1040] = 7;  // rotation byte
    folder.Write("kdwinfo.dat", hostile);
    _BookMark_info info;
    ASSERT_EQ(getBookmarkInfo(&painter, &info), 1);
    EXPECT_EQ(info.found, 1);
    EXPECT_EQ(info.zoom, 100);
    EXPECT_EQ(info.page, 1);
    EXPECT_EQ(info.rotation, 0);

    std::string damaged = bytes;
    damaged[25 + 1306 + 2] = 'X';  // "</XABEL>"
    folder.Write("kdwinfo.dat", damaged);
    EXPECT_EQ(getBookmarkInfo(&painter, &info), 0);
    EXPECT_EQ(Judge(), "empty\n");

    // A label field with no NUL: the label read back ends at its field.
    std::string full = bytes;
    for (int i = 0; i < 256; ++i) {
        full[static_cast<size_t>(25 + 1050 + i)] = 'L';
    }
    folder.Write("kdwinfo.dat", full);
    painter.bookmarkCount = 0;
    _tagFENNIKBOOKMARKLABEL label;
    ASSERT_EQ(getBookmarkLabel(&painter, 0, &label), 1);
    EXPECT_EQ(std::string(label.label).size(), 255U) << "terminated within its field";
}

TEST_F(BookmarkFile, HtmlDocumentsSavePageOneWithoutAPosition)
{
    Open("page.html");
    ASSERT_EQ(Tqcontext.config.documentExtension >= 7 && Tqcontext.config.documentExtension <= 10, true);
    painter.curPage = 3;
    painter.ptView = BPoint(10, 20);
    painter.rotation = 90;
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    const std::vector<std::string> lines = JudgeLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[1].find(" 0 0 100 0 0 1 0 0 255 page.html ok"), std::string::npos) << lines[1];
}

TEST_F(BookmarkFile, CountsLabelsAndRemoval)
{
    EXPECT_EQ(getBookmarkCount(&painter), 0) << "no file";
    folder.Write("kdwinfo.dat", std::string("Quenlith_info_file_V3.52\0", 25));
    EXPECT_EQ(getBookmarkCount(&painter), 1) << "the signature alone";
    _tagFENNIKBOOKMARKLABEL label;
    EXPECT_EQ(getBookmarkLabel(&painter, 0, &label), -4);
    EXPECT_EQ(getBookmarkLabel(&painter, -1, &label), -259);
    EXPECT_EQ(getBookmarkLabel(&painter, 0, nullptr), -259);

    const std::string a = Open("a.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    const std::string b = Open("b.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    painter.bookmarkCount = 0;
    EXPECT_EQ(getBookmarkCount(&painter), 3);
    ASSERT_EQ(getBookmarkLabel(&painter, 1, &label), 1);
    EXPECT_STREQ(label.label, "b.pdf");
    EXPECT_EQ(std::string(label.path), b);

    EXPECT_EQ(removeBookmarkInfo(&painter, 0, a.c_str()), 1);
    std::vector<std::string> lines = JudgeLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[1].find("/b.pdf "), std::string::npos);
    EXPECT_EQ(removeBookmarkInfo(&painter, 0, nullptr), 0);
    EXPECT_EQ(removeBookmarkInfo(&painter, 1, nullptr), 1);
    EXPECT_EQ(Judge(), "records 0\n");

    folder.Write("kdwinfo.dat", "not a bookmark file at all");
    EXPECT_EQ(getBookmarkCount(&painter), 0) << "a wrong signature";
    EXPECT_EQ(Judge(), "empty\n") << "empties the file";
}

// Every file call of a save failed in turn (open, read, write, seek, and the syncs of the
// new file and of its folder), with the old file of two records in place each time: either
// the save answers 1 and the file holds all three records whole, or it answers 0 and the
// file is byte for byte what it was. A new file that is not on the storage never takes the
// old one's place, so a power cut after the rename cannot find it empty.
TEST_F(BookmarkFile, AFailedCallAtAnyStepLeavesTheOldFileWhole)
{
    Open("a.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    Open("b.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    const std::string before = folder.Read("kdwinfo.dat");
    Open("c.pdf");
    int failures = 0;
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write,
                                   porting::FileCall::Seek, porting::FileCall::Sync}) {
        for (long n = 1; n <= 4; ++n) {
            folder.Write("kdwinfo.dat", before);
            porting::FailFileCall(call, n);
            const int result = setBookmarkInfo(&painter, 1, nullptr);
            failures += porting::FileCallFailurePending(call) ? 0 : 1;
            porting::FailFileCall(call, 0);
            const std::string why = "call " + std::to_string(static_cast<int>(call)) + " #" + std::to_string(n);
            if (result == 0) {
                EXPECT_EQ(folder.Read("kdwinfo.dat"), before) << why;
                continue;
            }
            const std::vector<std::string> lines = JudgeLines();
            ASSERT_EQ(lines.size(), 4U) << why;
            EXPECT_EQ(lines[0], "records 3") << why;
            for (size_t i = 1; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].substr(lines[i].size() - 3), " ok") << why;
            }
        }
    }
    EXPECT_GE(failures, 5) << "each kind of call failed at least once";
    EXPECT_EQ(porting::OpenFiles(), 0);
}

// The open's two halves restore the saved position, part by part as the saved-position
// parts say, only with saving on and while the document's file is unchanged.
TEST_F(BookmarkFile, TheOpenRestoresTheSavedPositionPartByPart)
{
    Open("a.pdf");
    painter.curPage = 3;
    painter.zoom = 120;
    painter.ptView = BPoint(7, 9);
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    struct Row {
        const char* what;
        uint8_t saving;
        int32_t parts;
        bool changeFile;
        uint32_t page;
        int16_t zoom;
        int32_t x;
    } rows[] = {
        {"every part", 1, 1, false, 3, 120, 7},           {"page only", 1, 0x02, false, 3, 100, 0},
        {"zoom and position", 1, 0x0C, false, 1, 120, 7}, {"saving off", 0, 1, false, 1, 100, 0},
        {"file changed since", 1, 1, true, 1, 100, 0},
    };
    const uint8_t saving = Tqcontext.container.bookmarkInfoSaving;
    const int32_t parts = Tqcontext.container.bookmarkType;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.changeFile) {
            folder.Write("a.pdf", "a changed document");
        }
        Tqcontext.container.bookmarkInfoSaving = row.saving;
        Tqcontext.container.bookmarkType = row.parts;
        painter.curPage = 1;
        painter.zoom = 100;
        painter.ptView = BPoint(0, 0);
        _BookMark_info* info = nullptr;
        EXPECT_EQ(SetBookmarkInfo_Painter(&painter, &info, 1), row.page);
        SetBookmarkInfo_Painter(&painter, &info, 0);
        KDWDelete(info);
        EXPECT_EQ(painter.curPage, row.page);
        EXPECT_EQ(painter.zoom, row.zoom);
        EXPECT_EQ(painter.ptView.x, row.x);
        EXPECT_EQ(applyBookmarkInfo(&painter, 1, nullptr), row.changeFile ? 0 : 1);
    }
    Tqcontext.container.bookmarkInfoSaving = saving;
    Tqcontext.container.bookmarkType = parts;
}

TEST_F(BookmarkFile, LabelsOfTheOpenDocumentAndOfOthers)
{
    const auto label = [](const char* text, const std::string& path = "") {
        _tagFENNIKBOOKMARKLABEL l{};
        std::strncpy(l.label, text, sizeof(l.label) - 1);
        std::strncpy(l.path, path.c_str(), sizeof(l.path) - 1);
        return l;
    };
    // The judge's label and page of each record.
    const auto labels = [] {
        std::string told;
        const std::vector<std::string> lines = JudgeLines();
        for (size_t i = 1; i < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            std::string index, path, size, time, zoom, x, y, page, rotation, continuous, ff, text, ok;
            fields >> index >> path >> size >> time >> zoom >> x >> y >> page >> rotation >> continuous >> ff >> text >>
                ok;
            told += (told.empty() ? "" : " ") + path.substr(path.rfind('/') + 1) + ":" + text + ":" + page + ":" + ok;
        }
        return told;
    };
    const std::string a = Open("a.pdf");
    painter.curPage = 3;
    _tagFENNIKBOOKMARKLABEL chapter = label("Chapter");
    EXPECT_EQ(setBookmarkLabel(&painter, &chapter, 0), -259) << "no file and no position";
    EXPECT_EQ(folder.Read("kdwinfo.dat"), "");
    EXPECT_EQ(setBookmarkLabel(&painter, nullptr, 1), 1);
    EXPECT_EQ(labels(), "a.pdf:a.pdf:3:ok") << "a new record with the file name";
    painter.curPage = 5;
    EXPECT_EQ(setBookmarkLabel(&painter, &chapter, 0), 1);
    EXPECT_EQ(labels(), "a.pdf:Chapter:3:ok") << "the label alone";

    const std::string b = Open("b.pdf");
    _tagFENNIKBOOKMARKLABEL other = label("Other", a);
    EXPECT_EQ(setBookmarkLabel(&painter, &other, 1), 1) << "a's record, without b's position";
    EXPECT_EQ(labels(), "a.pdf:Other:3:ok");
    _tagFENNIKBOOKMARKLABEL missing = label("Missing", folder.path() + "/c.pdf");
    EXPECT_EQ(setBookmarkLabel(&painter, &missing, 1), -259);
    EXPECT_EQ(setBookmarkLabel(&painter, &chapter, 0), -259) << "b has no record";

    // A failed write answers -4 and keeps the file.
    const std::string before = folder.Read("kdwinfo.dat");
    for (porting::FileCall call : {porting::FileCall::Read, porting::FileCall::Write, porting::FileCall::Sync}) {
        porting::FailFileCall(call, 1, true);
        EXPECT_EQ(setBookmarkLabel(&painter, &other, 0), -4) << static_cast<int>(call);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(folder.Read("kdwinfo.dat"), before);
    }
    const int extension = Tqcontext.config.documentExtension;
    Tqcontext.config.documentExtension = 11;
    EXPECT_EQ(setBookmarkLabel(&painter, &other, 0), -3) << "stored messages keep no labels";
    Tqcontext.config.documentExtension = extension;

    folder.Write("kdwinfo.dat", std::string(40, 'x'));
    EXPECT_EQ(setBookmarkLabel(&painter, &other, 0), -259);
    EXPECT_EQ(folder.Read("kdwinfo.dat"), "") << "a bad signature empties the file";
}

class BookClips : public BookmarkFile {
protected:
    void SetUp() override
    {
        BookmarkFile::SetUp();
        Open("novel.pdf");
    }
};

TEST_F(BookClips, ClipsAreStoredBigEndianAndRefusedTwice)
{
    painter.curPage = 3;
    painter.zoom = 120;
    painter.ptView = BPoint(7, 9);
    painter.rotation = 180;
    _tagFENNIKBOOKCLIP first = Clip("chapter 1");
    EXPECT_EQ(setBookClip(&painter, &first), kBookClipWritten);
    EXPECT_EQ(setBookClip(&painter, &first), kBookClipSameName);
    _tagFENNIKBOOKCLIP same = Clip("same place");
    EXPECT_EQ(setBookClip(&painter, &same), kBookClipSamePosition);
    painter.curPage = 4;
    EXPECT_EQ(setBookClip(&painter, &same), kBookClipWritten);
    const std::vector<std::string> lines = Lines(JudgeClips());
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "clips 2");
    EXPECT_NE(lines[1].find(" signed "), std::string::npos);
    EXPECT_NE(lines[1].find("/novel.pdf chapter 1 3 3 120 7 9 2 0 255"), std::string::npos) << lines[1];
    EXPECT_EQ(getBookClipCount(&painter, &first), 2);
    _BookMark_info info;
    ASSERT_EQ(getBookClipInfo(&painter, &first, &info), 1);
    EXPECT_EQ(info.found, 1);
    EXPECT_EQ(info.page, 3);
    EXPECT_EQ(info.rotation, 180);
}

TEST_F(BookClips, AFullFileDropsItsOldestRecord)
{
    for (int i = 0; i < 101; ++i) {
        painter.curPage = static_cast<uint32_t>(1 + i);
        _tagFENNIKBOOKCLIP clip = Clip(("c" + std::to_string(i)).c_str());
        ASSERT_EQ(setBookClip(&painter, &clip), kBookClipWritten) << i;
    }
    const std::vector<std::string> lines = Lines(JudgeClips());
    ASSERT_EQ(lines.size(), 101U);
    EXPECT_EQ(lines[0], "clips 100");
    EXPECT_NE(lines[1].find(" c1 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[100].find(" c100 "), std::string::npos) << lines[100];
    EXPECT_EQ(folder.Read("kdwbookclip.dat").size(), 131900U);
}

TEST_F(BookClips, ClipsPastTheEndOrUnknownMoveNowhere)
{
    painter.curPage = 12;
    _tagFENNIKBOOKCLIP late = Clip("late");
    ASSERT_EQ(setBookClip(&painter, &late), kBookClipWritten);
    painter.curPage = 3;
    _tagFENNIKBOOKCLIP inside = Clip("inside");
    ASSERT_EQ(setBookClip(&painter, &inside), kBookClipWritten);
    painter.curPage = 1;
    setTotalPages(10);
    EXPECT_EQ(getBookClipCount(&painter, &inside), 2);
    EXPECT_EQ(applyBookClip(&painter, "late", nullptr, nullptr), kBookClipPageGone);
    EXPECT_EQ(getBookClipCount(&painter, &late), 1) << "deleted, the other kept";
    EXPECT_EQ(applyBookClip(&painter, "nowhere", nullptr, nullptr), 0) << "a name not in the file";
    EXPECT_EQ(painter.curPage, 1U);

    const std::string kept = folder.Read("kdwbookclip.dat");
    _tagFENNIKBOOKCLIP none = Clip("nowhere");
    EXPECT_EQ(deleteBookClipData(&painter, &none), 0);
    EXPECT_EQ(folder.Read("kdwbookclip.dat"), kept) << "deleting an unknown name changes nothing";

    folder.Write("kdwbookclip.dat", std::string(1319, 'x'));
    EXPECT_EQ(deleteBookClipData(&painter, &none), kBookClipBadFile);
    EXPECT_EQ(folder.Read("kdwbookclip.dat"), "") << "a bad signature empties the file";

    // The listings check every record's signature, the other readers the first one's.
    ASSERT_EQ(kept.size(), 1319U);
    std::string damaged = kept + kept;
    damaged[1319 + 3] = 'X';
    for (const bool listing : {false, true}) {
        SCOPED_TRACE(listing ? "listing" : "name");
        folder.Write("kdwbookclip.dat", damaged);
        if (listing) {
            EXPECT_EQ(getBookClipCount(&painter, &none), 0);
        } else {
            _tagFENNIKBOOKCLIP listed = Clip("");
            EXPECT_EQ(getBookClipName(&painter, 0, &listed, 1), kBookClipBadFile);
        }
        EXPECT_EQ(folder.Read("kdwbookclip.dat"), "");
    }
    folder.Write("kdwbookclip.dat", damaged);
    _BookMark_info found;
    EXPECT_EQ(getBookClipInfo(&painter, &inside, &found), 1);
    EXPECT_EQ(found.found, 1) << "the first record signed: read on";
}

// A write that fails, or a new file that cannot be put on the storage, answers -4 and
// leaves the old clips whole.
TEST_F(BookClips, AFailedWriteAnswersMinusFourAndKeepsTheOldFile)
{
    painter.curPage = 2;
    _tagFENNIKBOOKCLIP first = Clip("first");
    ASSERT_EQ(setBookClip(&painter, &first), kBookClipWritten);
    const std::string before = folder.Read("kdwbookclip.dat");
    painter.curPage = 5;
    _tagFENNIKBOOKCLIP second = Clip("second");
    for (porting::FileCall call :
         {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write, porting::FileCall::Sync}) {
        folder.Write("kdwbookclip.dat", before);
        porting::FailFileCall(call, 1, true);
        const int result = setBookClip(&painter, &second);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(result, kBookClipWriteFailed) << static_cast<int>(call);
        EXPECT_EQ(folder.Read("kdwbookclip.dat"), before) << static_cast<int>(call);
    }
    EXPECT_EQ(porting::OpenFiles(), 0);
}

// The clips of a document follow its file: deleted, renamed, moved or copied; the clips of a
// document without a file of its own wait in the temporary file until it is saved.
class BookClipTransfers : public BookClips {
protected:
    void SetUp() override
    {
        BookClips::SetUp();
        novel = (folder.path() + "/" + "novel.pdf");
        AddClip("a", 2);
        AddClip("b", 3);
        other = Open("other.pdf", "other document");
        AddClip("c", 4);
        Open("novel.pdf");
    }

    void AddClip(const char* name, uint32_t page)
    {
        painter.curPage = page;
        _tagFENNIKBOOKCLIP clip = Clip(name);
        ASSERT_EQ(setBookClip(&painter, &clip), kBookClipWritten) << name;
    }

    // The judge's records of a clip file as "file:name:size" words.
    std::string Clips(const std::string& file = "kdwbookclip.dat")
    {
        std::string told;
        const std::vector<std::string> lines = Lines(JudgeClips(file));
        for (size_t i = 1; i < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            std::string index, signature, path, name, size;
            fields >> index >> signature >> path >> name >> size;
            EXPECT_EQ(signature, "signed") << lines[i];
            told += (told.empty() ? "" : " ") + path.substr(path.rfind('/') + 1) + ":" + name + ":" + size;
        }
        return told;
    }

    std::string novel;
    std::string other;
};

TEST_F(BookClipTransfers, MovedCopiedAndDeletedWithTheirDocument)
{
    const std::string moved = (folder.path() + "/" + "moved.pdf");
    const std::string copy = (folder.path() + "/" + "copy.pdf");
    EXPECT_EQ(Clips(), "novel.pdf:a:3 novel.pdf:b:3 other.pdf:c:14");
    EXPECT_EQ(moveBookclipforFile(&painter, nullptr, novel.c_str(), moved.c_str()), kBookClipWritten);
    EXPECT_EQ(Clips(), "moved.pdf:a:3 moved.pdf:b:3 other.pdf:c:14");
    EXPECT_EQ(copyBookclipforFile(&painter, nullptr, moved.c_str(), copy.c_str()), kBookClipWritten);
    EXPECT_EQ(Clips(), "moved.pdf:a:3 moved.pdf:b:3 other.pdf:c:14 copy.pdf:a:3 copy.pdf:b:3");
    EXPECT_EQ(deleteBookClipforfile(&painter, nullptr, moved.c_str()), kBookClipWritten);
    EXPECT_EQ(Clips(), "other.pdf:c:14 copy.pdf:a:3 copy.pdf:b:3");

    // Nothing of the document: nothing written.
    const std::string kept = folder.Read("kdwbookclip.dat");
    EXPECT_EQ(deleteBookClipforfile(&painter, nullptr, novel.c_str()), kBookClipWritten);
    EXPECT_EQ(copyBookclipforFile(&painter, nullptr, novel.c_str(), copy.c_str()), kBookClipWritten);
    EXPECT_EQ(moveBookclipforFile(&painter, nullptr, novel.c_str(), copy.c_str()), kBookClipWritten);
    EXPECT_EQ(folder.Read("kdwbookclip.dat"), kept);

    // A clip argument names the file to work on.
    _tagFENNIKBOOKCLIP elsewhere = Clip("");
    std::strcpy(elsewhere.path, "kdwbookcliptemp.dat");
    EXPECT_EQ(deleteBookClipforfile(&painter, &elsewhere, other.c_str()), kBookClipWritten);
    EXPECT_EQ(folder.Read("kdwbookclip.dat"), kept) << "the default file is not touched";
}

TEST_F(BookClipTransfers, ACopyIntoAFullFileDropsTheOldest)
{
    Open("many.pdf");
    for (int i = 0; i < 97; ++i) {
        AddClip(("m" + std::to_string(i)).c_str(), static_cast<uint32_t>(1 + i));
    }
    ASSERT_EQ(folder.Read("kdwbookclip.dat").size(), 131900U);
    EXPECT_EQ(copyBookclipforFile(&painter, nullptr, novel.c_str(), (folder.path() + "/" + "copy.pdf").c_str()),
              kBookClipWritten);
    const std::string told = Clips();
    EXPECT_EQ(told.substr(0, told.find(' ')), "other.pdf:c:14") << "novel's two clips were the oldest";
    EXPECT_EQ(told.substr(told.size() - 25), "copy.pdf:a:3 copy.pdf:b:3") << told.substr(told.size() - 40);
    EXPECT_EQ(folder.Read("kdwbookclip.dat").size(), 131900U);
}

TEST_F(BookClipTransfers, ABadSignatureEmptiesTheFileAndAnswersFive)
{
    struct Operation {
        const char* what;
        std::function<int()> run;
    } operations[] = {
        {"delete", [&] { return deleteBookClipforfile(&painter, nullptr, novel.c_str()); }},
        {"move", [&] { return moveBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"copy", [&] { return copyBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"size",
         [&] {
             _tagFENNIKBOOKCLIP a = Clip("a");
             return updateBookclipInfo(&painter, &a, 7);
         }},
    };
    for (const Operation& operation : operations) {
        folder.Write("kdwbookclip.dat", std::string(1319, 'x'));
        EXPECT_EQ(operation.run(), kBookClipBadFile) << operation.what;
        EXPECT_EQ(folder.Read("kdwbookclip.dat"), "") << operation.what;
    }
    folder.Write("kdwbookcliptemp.dat", std::string(1319, 'x'));
    EXPECT_EQ(changeBookclipFileNameforFile(&painter, novel.c_str(), other.c_str()), kBookClipBadFile);
    EXPECT_EQ(changeBookclipFileNameforFile(&painter, nullptr, other.c_str()), 1);
}

// Each operation with an open, read, write or sync failed at its first call answers -4 and
// leaves the file byte for byte as it was.
TEST_F(BookClipTransfers, AFailedCallAtAnyStepKeepsTheOldFile)
{
    const std::string before = folder.Read("kdwbookclip.dat");
    struct Operation {
        const char* what;
        std::function<int()> run;
    } operations[] = {
        {"delete", [&] { return deleteBookClipforfile(&painter, nullptr, novel.c_str()); }},
        {"move", [&] { return moveBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"copy", [&] { return copyBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"size",
         [&] {
             // Named, so that the first open is the clip file's, not the document's probe.
             _tagFENNIKBOOKCLIP a = Clip("a");
             std::strcpy(a.path, "kdwbookclip.dat");
             return updateBookclipInfo(&painter, &a, 7);
         }},
    };
    for (const Operation& operation : operations) {
        for (porting::FileCall call :
             {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write, porting::FileCall::Sync}) {
            folder.Write("kdwbookclip.dat", before);
            porting::FailFileCall(call, 1, true);
            const int result = operation.run();
            porting::FailFileCall(call, 0);
            EXPECT_EQ(result, kBookClipWriteFailed) << operation.what << " " << static_cast<int>(call);
            EXPECT_EQ(folder.Read("kdwbookclip.dat"), before) << operation.what << " " << static_cast<int>(call);
        }
    }
    EXPECT_EQ(porting::OpenFiles(), 0);
}

TEST_F(BookClipTransfers, ADocumentWithoutItsFileKeepsItsClipsInTheTemporaryFileUntilSaved)
{
    const std::string unsaved = Open("unsaved.doc");
    std::remove(unsaved.c_str());
    ASSERT_STREQ(getBookclipPath(), BGetBookclipTempPath());
    AddClip("draft", 5);
    const std::string saved = (folder.path() + "/" + "saved.doc");
    EXPECT_EQ(changeBookclipFileNameforFile(&painter, unsaved.c_str(), saved.c_str()), kBookClipWritten);
    EXPECT_EQ(Clips("kdwbookcliptemp.dat"), "saved.doc:draft:0");

    // The clip file cannot take them: they stay in the temporary file.
    const std::string clips = folder.Read("kdwbookclip.dat");
    const std::string temporary = folder.Read("kdwbookcliptemp.dat");
    for (porting::FileCall call : {porting::FileCall::Write, porting::FileCall::Sync}) {
        porting::FailFileCall(call, 1, true);
        EXPECT_EQ(appendBookclipInfo(&painter), 0);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(folder.Read("kdwbookclip.dat"), clips);
        EXPECT_EQ(folder.Read("kdwbookcliptemp.dat"), temporary);
    }
    EXPECT_EQ(appendBookclipInfo(&painter), 1);
    EXPECT_EQ(Clips(), "novel.pdf:a:3 novel.pdf:b:3 other.pdf:c:14 saved.doc:draft:0");
    EXPECT_EQ(folder.Read("kdwbookcliptemp.dat"), "");
    EXPECT_EQ(appendBookclipInfo(&painter), 1) << "nothing left to move";
    EXPECT_EQ(Clips(), "novel.pdf:a:3 novel.pdf:b:3 other.pdf:c:14 saved.doc:draft:0");

    AddClip("again", 6);
    ASSERT_EQ(deleteTempBookclipData(), 1);
    EXPECT_EQ(folder.Read("kdwbookcliptemp.dat"), "");
}

TEST_F(BookClipTransfers, AChangedDocumentSizeFollowsItsClips)
{
    recordDocumentSize_Painter(&painter);
    ASSERT_EQ(painter.docSizeAtOpen, 3U);
    updateBookclip(&painter);
    const std::string kept = folder.Read("kdwbookclip.dat");
    EXPECT_EQ(Clips(), "novel.pdf:a:3 novel.pdf:b:3 other.pdf:c:14") << "unchanged: nothing written";
    folder.Write("novel.pdf", "a longer document");
    updateBookclip(&painter);
    EXPECT_EQ(Clips(), "novel.pdf:a:17 novel.pdf:b:17 other.pdf:c:14");
    _tagFENNIKBOOKCLIP b = Clip("b");
    EXPECT_EQ(updateBookclipInfo(&painter, &b, 99), kBookClipWritten);
    EXPECT_EQ(Clips(), "novel.pdf:a:17 novel.pdf:b:99 other.pdf:c:14");
    EXPECT_EQ(getBookmarkType(), Tqcontext.container.bookmarkType);
}

}  // namespace

// Hostile numbers in a saved position, at each field of a bookmark record and of a clip:
// whatever the file holds, the view it restores is one the view can show (zoom within the
// document's limits, a page of the document, a quarter-turn rotation, an offset on the page).
TEST_F(BookClips, HostileNumbersAtEachFieldRestoreAViewThatCanBeShown)
{
    setTotalPages(4);
    struct Field {
        const char* what;
        int bookmarkAt;  // within a bookmark record
        int clipAt;      // within a clip record
        int bytes;
    } fields[] = {{"zoom", 1032, 1310, 2}, {"x", 1034, 1312, 2},        {"y", 1036, 1314, 2},
                  {"page", 1038, 1308, 2}, {"rotation", 1040, 1316, 1}, {"continuous", 1041, 1317, 1}};
    const int values[] = {0, 1, 3, 4, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF};
    const auto check = [&](const std::string& why) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        getMinMaxZoom_Painter(&painter, &minimum, &maximum);
        EXPECT_GE(painter.zoom, minimum) << why;
        EXPECT_LE(painter.zoom, maximum) << why;
        EXPECT_GE(painter.curPage, 1U) << why;
        EXPECT_LE(painter.curPage, getTotalPages()) << why;
        EXPECT_EQ(painter.rotation % 90, 0) << why;
        EXPECT_GE(painter.rotation, 0) << why;
        EXPECT_LE(painter.rotation, 270) << why;
        const int32_t wide = getDocZoomWidth(&painter, painter.zoom, 0);
        const int32_t high = getDocZoomHeight(&painter, painter.zoom, 0);
        EXPECT_GE(painter.ptView.x, 0) << why;
        EXPECT_GE(painter.ptView.y, 0) << why;
        EXPECT_LE(painter.ptView.x, std::max(0, wide - painter.getScreenWidth())) << why;
        EXPECT_LE(painter.ptView.y, std::max(0, high - painter.getScreenHeight())) << why;
    };
    painter.curPage = 2;
    painter.zoom = 120;
    painter.ptView = BPoint(7, 9);
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    _tagFENNIKBOOKCLIP clip = Clip("mark");
    ASSERT_EQ(setBookClip(&painter, &clip), kBookClipWritten);
    const std::string bookmarks = folder.Read("kdwinfo.dat");
    const std::string clips = folder.Read("kdwbookclip.dat");
    Tqcontext.container.bookmarkInfoSaving = 1;
    Tqcontext.container.bookmarkType = 1;
    for (const Field& field : fields) {
        for (const int value : values) {
            const std::string why = std::string(field.what) + " " + std::to_string(value);
            const auto put = [&](std::string bytes, size_t at) {
                if (field.bytes == 2) {
                    bytes[at] = static_cast<char>(value >> 8);
                    bytes[at + 1] = static_cast<char>(value);
                } else {
                    bytes[at] = static_cast<char>(value);
                }
                return bytes;
            };
            folder.Write("kdwinfo.dat", put(bookmarks, 25 + field.bookmarkAt));
            painter.curPage = 1;
            painter.zoom = 100;
            painter.ptView = BPoint(0, 0);
            painter.rotation = 0;
            _BookMark_info* info = nullptr;
            SetBookmarkInfo_Painter(&painter, &info, 1);
            SetBookmarkInfo_Painter(&painter, &info, 0);
            KDWDelete(info);
            check("open, " + why);
            painter.curPage = 1;
            applyBookmarkInfo(&painter, 1, nullptr);
            check("bookmark applied, " + why);

            folder.Write("kdwbookclip.dat", put(clips, field.clipAt));
            painter.curPage = 1;
            applyBookClip(&painter, "mark", nullptr, nullptr);
            check("clip, " + why);
        }
    }
}

// Every writer of the two files, with each kind of file call failing from its first to its
// eighth use (once, or from then on) and each heap-pool request refused in turn, after a cut
// that left a half-written new file behind: the files are as they were or as the writer
// makes them without a fault (the clip file may take the temporary file's clips before the
// temporary file lets them go, never after), no file stays open and no block stays taken.
// CI fails each kind of call once at its first use and refuses the first three heap
// requests, without the cut; VORN_RECORD_FILE_FAULTS_FULL=1 runs every point.
TEST_F(BookClipTransfers, EveryWriterFailedAtEachCallKeepsTheFilesWhole)
{
    const bool full = std::getenv("VORN_RECORD_FILE_FAULTS_FULL") != nullptr;
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    Open("b.pdf");
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    Open("novel.pdf");
    setTotalPages(2);  // clip "b" at page 3 is past the end
    const std::string clips = folder.Read("kdwbookclip.dat");
    // A clip of a document not saved yet, waiting in the temporary file.
    std::string waiting = clips.substr(0, 1319);
    waiting.replace(24, 1024, std::string(1024, '\0'));
    waiting.replace(24, 9, "draft.pdf");
    const char* const names[] = {"kdwinfo.dat", "kdwbookclip.dat", "kdwbookcliptemp.dat"};
    using Files = std::vector<std::string>;
    const Files before = {folder.Read(names[0]), clips, waiting};
    const auto restore = [&](const Files& files, bool cut) {
        for (int i = 0; i < 3; ++i) {
            folder.Write(names[i], files[i]);
            // A cut while a new file was written leaves it half-written beside the old one.
            if (cut) {
                folder.Write(std::string(names[i]) + ".new", files[i].substr(0, files[i].size() / 2) + "junk");
            } else {
                std::remove((std::string(names[i]) + ".new").c_str());
            }
        }
    };
    const auto files = [&] { return Files{folder.Read(names[0]), folder.Read(names[1]), folder.Read(names[2])}; };
    _tagFENNIKBOOKCLIP fresh = Clip("fresh");
    _tagFENNIKBOOKCLIP a = Clip("a");
    _tagFENNIKBOOKMARKLABEL label{};
    std::strcpy(label.label, "chapter");
    struct Writer {
        const char* what;
        std::function<void()> run;
    } writers[] = {
        {"save position", [&] { setBookmarkInfo(&painter, 1, nullptr); }},
        {"label", [&] { setBookmarkLabel(&painter, &label, 1); }},
        {"remove one", [&] { removeBookmarkInfo(&painter, 0, novel.c_str()); }},
        {"remove all", [&] { removeBookmarkInfo(&painter, 1, nullptr); }},
        {"add clip", [&] { setBookClip(&painter, &fresh); }},
        {"delete clip", [&] { deleteBookClipData(&painter, &a); }},
        {"apply a clip past the end", [&] { applyBookClip(&painter, "b", nullptr, nullptr); }},
        {"list a stale clip",
         [&] {
             _tagFENNIKBOOKCLIP listed = Clip("");
             getBookClipName(&painter, 1, &listed, 0);
         }},
        {"delete for file", [&] { deleteBookClipforfile(&painter, nullptr, novel.c_str()); }},
        {"move for file", [&] { moveBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"copy for file", [&] { copyBookclipforFile(&painter, nullptr, novel.c_str(), other.c_str()); }},
        {"size of a clip", [&] { updateBookclipInfo(&painter, &a, 7); }},
        {"rename in the temporary file", [&] { changeBookclipFileNameforFile(&painter, "draft.pdf", novel.c_str()); }},
        {"temporary clips appended", [&] { appendBookclipInfo(&painter); }},
        {"temporary file emptied", [] { deleteTempBookclipData(); }},
    };
    const auto runGuarded = [&](const Writer& writer) {
        painter.bookClipSkip = 0;
        FennikEscapePoint(0, [&] {
            writer.run();
            return 1;
        });
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        restore(before, false);
        runGuarded(writer);
        const Files after = files();
        const Files clipsFirst = {before[0], after[1], before[2]};
        EXPECT_NE(after, before) << "the writer writes";
        const auto judge = [&](const std::string& fault) {
            const Files now = files();
            EXPECT_TRUE(now == before || now == after || now == clipsFirst) << fault;
            EXPECT_EQ(porting::OpenFiles(), 0) << fault;
        };
        // After a cut the writer does what it does without one.
        restore(before, true);
        runGuarded(writer);
        EXPECT_EQ(files(), after) << "after a cut";
        for (const bool cut : {false, true}) {
            if (cut && !full) {
                break;
            }
            for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write,
                                           porting::FileCall::Seek, porting::FileCall::Sync}) {
                for (const bool sticky : {false, true}) {
                    if (sticky && !full) {
                        break;
                    }
                    for (long n = 1; n <= (full ? 8 : 1); ++n) {
                        restore(before, cut);
                        porting::FailFileCall(call, n, sticky);
                        runGuarded(writer);
                        const bool failed = !porting::FileCallFailurePending(call);
                        porting::FailFileCall(call, 0);
                        judge("call " + std::to_string(static_cast<int>(call)) + " #" + std::to_string(n) +
                              (sticky ? " on" : "") + (cut ? " after a cut" : ""));
                        if (!failed) {
                            break;
                        }
                    }
                }
            }
            for (long n = 1; n <= (full ? LONG_MAX : 3); ++n) {
                restore(before, cut);
                const long blocks = rt::HeapPoolBlocksInUse();
                rt::RefuseHeapPoolRequest(n);
                runGuarded(writer);
                const bool refused = !rt::HeapPoolRefusalPending();
                rt::RefuseHeapPoolRequest(0);
                judge("heap request #" + std::to_string(n) + (cut ? " after a cut" : ""));
                EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << n;
                if (!refused || ::testing::Test::HasFailure()) {
                    break;
                }
            }
        }
    }
}

// Text fields with no NUL, in the files and in the caller's records: each is read within its
// field and handed out terminated.
TEST_F(BookClips, TextFieldsWithoutTheirEndStayWithinTheirFields)
{
    ASSERT_EQ(setBookmarkInfo(&painter, 1, nullptr), 1);
    std::string bookmarks = folder.Read("kdwinfo.dat");
    bookmarks.replace(25, 1024, std::string(1024, 'P'));
    folder.Write("kdwinfo.dat", bookmarks);
    painter.bookmarkCount = 0;
    _tagFENNIKBOOKMARKLABEL label;
    ASSERT_EQ(getBookmarkLabel(&painter, 0, &label), 1);
    EXPECT_EQ(std::string(label.path), std::string(1023, 'P'));
    EXPECT_STREQ(label.label, "novel.pdf");

    // The caller's clip name fills its field: stored cut, listed terminated.
    _tagFENNIKBOOKCLIP unended;
    std::memset(unended.name, 'N', sizeof(unended.name));
    std::memset(unended.path, 0, sizeof(unended.path));
    ASSERT_EQ(setBookClip(&painter, &unended), kBookClipWritten);
    std::string clips = folder.Read("kdwbookclip.dat");
    ASSERT_EQ(clips.size(), 1319U);
    EXPECT_EQ(clips.substr(1048, 256), std::string(255, 'N') + '\0');
    // In the file, the name field filled to its end.
    clips.replace(1048, 256, std::string(256, 'M'));
    folder.Write("kdwbookclip.dat", clips);
    _tagFENNIKBOOKCLIP listed;
    std::memset(&listed, 'x', sizeof(listed));
    listed.path[0] = 0;
    ASSERT_EQ(getBookClipName(&painter, 0, &listed, 1), 0);
    EXPECT_EQ(std::string(listed.name), std::string(255, 'M'));
    // A path field filled to its end belongs to no document.
    clips.replace(24, 1024, std::string(1024, 'P'));
    folder.Write("kdwbookclip.dat", clips);
    EXPECT_EQ(getBookClipCount(&painter, &listed), 0);
}
