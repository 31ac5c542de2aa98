// Web archives decoded into the import's folder and into memory. Archives written by
// Python's email package are judged by email itself; hostile archives must write nothing
// outside the import's folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive_judge.h"
#include "base_fixture.h"
#include "mime/mime_dec.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct JudgedPart {
    std::string mediaType, location, contentId, extension, bytes;
};

using archive_judge::FromHex;

std::string RunPython(const std::string& arguments) { return archive_judge::Run("mht_judge.py", arguments); }

std::vector<JudgedPart> Judge(const std::string& archive)
{
    std::vector<JudgedPart> parts;
    std::istringstream lines(RunPython("judge " + archive));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        fields.resize(5);
        parts.push_back({fields[0], fields[1], fields[2], fields[3], FromHex(fields[4])});
    }
    return parts;
}

using archive_judge::ReadFile;

std::string MemoryBytes(const CMimePart* part)
{
    const CTqMemFile* file = part->GetMemFile();
    return file == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(file->Data()), file->Size());
}

std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path().string());
    }
    return entries;
}

class MhtArchiveTest : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        temp_ = scratch_.path() + "/tmp/";
        fs::create_directories(temp_);
        porting::SetTempPath(temp_.c_str());
        g_FennikThreadAtom.errorCode = 0;
    }
    void TearDown() override
    {
        porting::SetTempPath(nullptr);
        EngineBase::TearDown();
    }

    // The archives of the judge, made once per test.
    std::string MakeArchives()
    {
        const std::string folder = scratch_.path() + "/archives";
        fs::create_directories(folder);
        RunPython("make " + folder);
        return folder;
    }

    base_testing::ScratchFolder scratch_;
    std::string temp_;
};

TEST_F(MhtArchiveTest, EveryPartDecodesToTheBytesEmailReads)
{
    const std::string folder = MakeArchives();
    for (const char* name : {"page_crlf.mht", "page_lf.mht", "nested.mht"}) {
        SCOPED_TRACE(name);
        const std::string archive = folder + "/" + name;
        const std::vector<JudgedPart> judged = Judge(archive);
        ASSERT_FALSE(judged.empty());

        CMimeDec files;
        ASSERT_EQ(files.SetMhtFile(archive.c_str()), 1);
        ASSERT_TRUE(files.IsDecodable());
        ASSERT_EQ(files.SaveFile(nullptr), 1);
        const std::vector<CMimePart*> leaves = LeavesInOrder(files.GetTopPart());
        ASSERT_EQ(leaves.size(), judged.size());
        const std::string importFolder = static_cast<const char*>(files.GetTempDirectory());
        std::set<std::string> paths;
        for (size_t i = 0; i < leaves.size(); ++i) {
            SCOPED_TRACE(judged[i].mediaType);
            const std::string path = static_cast<const char*>(leaves[i]->GetSaveFilePath());
            EXPECT_EQ(path.rfind(importFolder + "/", 0), 0u) << path;
            EXPECT_TRUE(paths.insert(path).second) << path;
            EXPECT_EQ(ReadFile(path), judged[i].bytes);
            EXPECT_STREQ(leaves[i]->m_strMediaType, judged[i].mediaType.c_str());
            EXPECT_STREQ(leaves[i]->m_strContentLocation, judged[i].location.c_str());
            EXPECT_STREQ(leaves[i]->m_strContentID, judged[i].contentId.c_str());
            // A decoded name only lends its extension to the generated one.
            if (!judged[i].extension.empty()) {
                EXPECT_EQ(path.substr(path.size() - judged[i].extension.size()), judged[i].extension);
                EXPECT_EQ(fs::path(path).filename().string().rfind("tqm_", 0), 0u) << path;
            }
        }

        CMimeDec memory;
        ASSERT_EQ(memory.SetMhtFile(archive.c_str()), 1);
        ASSERT_EQ(memory.SaveMemory(), 1);
        const std::vector<CMimePart*> held = LeavesInOrder(memory.GetTopPart());
        ASSERT_EQ(held.size(), judged.size());
        for (size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(MemoryBytes(held[i]), held[i]->IsAttachment() ? std::string() : judged[i].bytes) << i;
        }
    }
}

TEST_F(MhtArchiveTest, TheRootFindsItsResourcesByLocationAndContentId)
{
    const std::string folder = MakeArchives();
    struct Reference {
        const char* archive;
        const char* src;
        const char* mediaType;  // null: nothing is found
    };
    const Reference references[] = {
        {"page_crlf.mht", "cid:photo.1@example.test", "image/png"},
        {"page_crlf.mht", "CID:PHOTO.1@EXAMPLE.TEST", "image/png"},
        {"page_crlf.mht", "style.css", "text/css"},
        {"page_crlf.mht", "http://pages.example.test/docs/style.css", "text/css"},
        {"page_lf.mht", "pics/dot.gif", "image/gif"},
        {"page_lf.mht", "all-bytes.jpg", "image/jpeg"},
        {"page_lf.mht", "cid:missing@example.test", nullptr},
        {"page_lf.mht", "../style.css", nullptr},
        {"nested.mht", "cid:abc", "image/png"},
    };
    for (const Reference& reference : references) {
        SCOPED_TRACE(std::string(reference.archive) + " " + reference.src);
        CMimeDec decoder;
        ASSERT_EQ(decoder.SetMhtFile((folder + "/" + reference.archive).c_str()), 1);
        ASSERT_EQ(decoder.SaveMemory(), 1);
        EXPECT_STREQ(decoder.GetRootPart()->m_strMediaType, "text/html");
        CMimePart* found = decoder.getMemFile_from_Loaction(reference.src);
        if (reference.mediaType == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->m_strMediaType, reference.mediaType);
        }
    }
}

TEST_F(MhtArchiveTest, ContentIdReferencesBecomeThePathsOfTheSavedParts)
{
    const std::string folder = MakeArchives();
    const std::string archive = folder + "/page_crlf.mht";
    CMimeDec decoder;
    ASSERT_EQ(decoder.SetMhtFile(archive.c_str()), 1);
    ASSERT_EQ(decoder.SaveFile(nullptr), 1);
    CHString id("<photo.1@example.test>");
    const std::string photo = static_cast<const char*>(decoder.GetFileNameFromCID(id));
    ASSERT_FALSE(photo.empty());

    CHString text;
    ASSERT_EQ(decoder.ConvertHtmlCID(&text), 1);
    const std::string page = static_cast<const char*>(text);
    EXPECT_EQ(page.find("cid:"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"" + photo + "\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"pics/dot.gif\">"), std::string::npos);

    // Into the root file itself: UTF-16LE, the path relative to the import folder.
    ASSERT_EQ(decoder.ConvertHtmlCID(nullptr), 1);
    const std::string rewritten = ReadFile(static_cast<const char*>(decoder.GetRootPart()->GetSaveFilePath()));
    ASSERT_GE(rewritten.size(), 2u);
    EXPECT_EQ(rewritten.substr(0, 2), "\xFF\xFE");
    std::string ascii;
    for (size_t i = 2; i + 1 < rewritten.size(); i += 2) {
        ascii += rewritten[i + 1] == 0 ? rewritten[i] : '?';
    }
    const std::string relative = "./" + fs::path(photo).filename().string();
    EXPECT_NE(ascii.find("<img src=\"" + relative + "\">"), std::string::npos) << ascii;
    const std::string importFolder = static_cast<const char*>(decoder.GetTempDirectory());
    EXPECT_EQ(ReadFile(importFolder + "/" + relative), Judge(archive)[2].bytes);

    // The root file gone: nothing to rewrite.
    fs::remove(static_cast<const char*>(decoder.GetRootPart()->GetSaveFilePath()));
    EXPECT_EQ(decoder.ConvertHtmlCID(&text), 0);
    CMimeDec plain("Content-Type: text/plain\r\n\r\nwords");
    EXPECT_EQ(plain.ConvertHtmlCID(&text), 1);
}

std::string Archive(const std::string& boundary, const std::vector<std::string>& parts)
{
    std::string text = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + boundary + "\"\r\n\r\n";
    for (const std::string& part : parts) {
        text += "--" + boundary + "\r\n" + part + "\r\n";
    }
    return text + "--" + boundary + "--\r\n";
}

const std::string kRootPage =
    "Content-Type: text/html\r\nContent-Location: http://h.test/a/index.htm\r\n\r\n<p>root</p>";

std::string Leaf(const std::string& headers, const std::string& body)
{
    return "Content-Type: " + headers + "\r\n\r\n" + body;
}

TEST_F(MhtArchiveTest, SmallArchivesResolveAndDecode)
{
    struct Case {
        const char* what;
        std::string message;
        const char* src;       // a reference the root makes
        std::string expected;  // the bytes it finds
    };
    const Case cases[] = {
        {"an escaped ampersand in the reference",
         Archive("b1", {kRootPage, Leaf("image/gif\r\nContent-Location: http://h.test/a/a.gif?x=1&y=2", "GIF")}),
         "a.gif?x=1&amp;y=2", "GIF"},
        {"a boundary on its own line after the type",
         "Content-Type: multipart/related;\r\nboundary=\"b2\"\r\n\r\n--b2\r\n" + kRootPage +
             "\r\n--b2\r\nContent-Type: text/css\r\nContent-Location: s.css\r\n\r\np{}\r\n--b2--\r\n",
         "s.css", "p{}"},
        {"the preamble line marks a multipart message",
         "Content-Type: multipart/related; boundary=b3\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n"
         "--b3\r\n" +
             kRootPage + "\r\n--b3\r\nContent-Type: text/plain\r\nContent-ID: <t>\r\n\r\nplain\r\n--b3--\r\n",
         "cid:t", "plain"},
        {"a root without Content-Location takes the default base",
         Archive("b4", {Leaf("text/html", "<p>x</p>"), Leaf("image/png\r\nContent-Location: p.png", "PNG")}), "p.png",
         "PNG"},
        {"a quoted-printable soft break keeps the empty line after it",
         Archive("b5", {kRootPage, Leaf("text/css\r\nContent-Location: q.css\r\nContent-Transfer-Encoding: "
                                        "quoted-printable",
                                        "a=\r\n\r\nb=3D=c3=A9")}),
         "q.css", "a\r\nb=\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMimeDec decoder(c.message.c_str());
        ASSERT_TRUE(decoder.IsDecodable());
        ASSERT_EQ(decoder.SaveMemory(), 1);
        CMimePart* found = decoder.getMemFile_from_Loaction(c.src);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(MemoryBytes(found), c.expected);
    }
}

// An archive cut short (a download stopped early) keeps every part it holds, the last one
// up to the cut, as a mail reader reads it; the root opens even when it is that last part.
TEST_F(MhtArchiveTest, AnArchiveCutShortKeepsItsLastPart)
{
    const std::string sheet = Leaf("text/css\r\nContent-Location: http://h.test/a/s.css", "p { color: red }");
    const std::string base64Root =
        "Content-Type: text/html\r\nContent-Location: http://h.test/a/index.htm\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nPHA+cm9vdDwvcD4=";
    const std::string rootLast = Archive("cut", {sheet, base64Root});
    const std::string rootFirst = Archive("cut", {kRootPage, sheet});
    const struct {
        const char* what;
        std::string message;
    } kRows[] = {
        {"no close delimiter, the root last", rootLast.substr(0, rootLast.rfind("--cut--"))},
        {"no close delimiter nor line end, the root last", rootLast.substr(0, rootLast.rfind("\r\n--cut--"))},
        {"cut inside the last part", rootFirst.substr(0, rootFirst.rfind("color"))},
        {"cut inside the root's Base64", rootLast.substr(0, rootLast.rfind("PA=") - 1)},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        const std::string archive = scratch_.Write("cut.mht", row.message);
        const std::vector<JudgedPart> judged = Judge(archive);
        CMimeDec decoder;
        ASSERT_EQ(decoder.SetMhtFile(archive.c_str()), 1);
        ASSERT_NE(decoder.GetRootPart(), nullptr);
        decoder.SaveMemory();
        const std::vector<CMimePart*> leaves = LeavesInOrder(decoder.GetTopPart());
        ASSERT_EQ(leaves.size(), judged.size());
        for (size_t i = 0; i < leaves.size(); ++i) {
            EXPECT_EQ(MemoryBytes(leaves[i]), judged[i].bytes) << i;
        }
    }
}

// References find the first part in the message's order that a location, the root's folder
// and a location, or a Content-ID (any case) names; an archive of 10,000 parts answers
// 10,000 references, misses among them, without walking all its parts for each.
TEST_F(MhtArchiveTest, ReferencesFindTheFirstPartTheyName)
{
    const std::string message =
        Archive("ix", {kRootPage, Leaf("text/css\r\nContent-Location: http://h.test/a/s.css", "first"),
                       Leaf("text/css\r\nContent-Location: s.css\r\nContent-ID: <Dup@X>", "second"),
                       Leaf("text/css\r\nContent-Location: http://h.test/a/s.css\r\nContent-ID: <dup@x>", "third"),
                       Leaf("text/css\r\nContent-ID: bare@x", "bare"),
                       Leaf("image/gif\r\nContent-Location: http://h.test/a/a.gif?x=1&y=2", "gif")});
    const struct {
        const char* src;
        const char* found;  // null: none
    } kRows[] = {
        {"s.css", "first"},
        {"http://h.test/a/s.css", "first"},
        {"cid:dup@x", "second"},
        {"CID:DUP@X", "second"},
        {"cid:bare@x", nullptr},
        {"a.gif?x=1&amp;y=2", "gif"},
        {"a.gif?x=1&y=2", "gif"},
        {"S.CSS", nullptr},
        {"", nullptr},
        {"cid:", nullptr},
    };
    CMimeDec decoder(message.c_str());
    ASSERT_EQ(decoder.SaveMemory(), 1);
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.src);
        const CMimePart* part = decoder.getMemFile_from_Loaction(row.src);
        EXPECT_EQ(part != nullptr ? MemoryBytes(part) : std::string("(none)"),
                  row.found != nullptr ? row.found : "(none)");
    }

    constexpr int kParts = 10000;
    std::vector<std::string> parts{kRootPage};
    for (int i = 0; i < kParts; ++i) {
        parts.push_back(Leaf("text/css\r\nContent-ID: <c" + std::to_string(i) + "@x>", std::to_string(i)));
    }
    const std::string many = Archive("many", parts);
    CMimeDec large(many.c_str());
    ASSERT_EQ(large.SaveMemory(), 1);
    for (int i = 0; i < kParts; ++i) {
        const CMimePart* part = large.getMemFile_from_Loaction(("cid:c" + std::to_string(i) + "@x").c_str());
        ASSERT_NE(part, nullptr) << i;
        ASSERT_EQ(MemoryBytes(part), std::to_string(i));
        ASSERT_EQ(large.getMemFile_from_Loaction(("cid:none" + std::to_string(i)).c_str()), nullptr);
    }
}

TEST_F(MhtArchiveTest, PartsOfEqualNamesAreSavedUnderDistinctNames)
{
    // Message parts without a name share one fixed name; names after separators share theirs.
    const std::string message =
        Archive("eq", {kRootPage, Leaf("message/rfc822", "Subject: one"), Leaf("message/rfc822", "Subject: two"),
                       Leaf("message/rfc822\r\nContent-Description: ../../x", "Subject: three"),
                       Leaf("message/rfc822\r\nContent-Description: ..\\x", "Subject: four")});
    const std::string archive = scratch_.Write("equal.mht", message);
    CMimeDec decoder;
    ASSERT_EQ(decoder.SetMhtFile(archive.c_str()), 1);
    ASSERT_EQ(decoder.SaveFile(nullptr), 1);
    std::set<std::string> paths;
    std::set<std::string> bodies;
    for (CMimePart* leaf : LeavesInOrder(decoder.GetTopPart())) {
        const std::string path = static_cast<const char*>(leaf->GetSaveFilePath());
        EXPECT_TRUE(paths.insert(path).second) << path;
        bodies.insert(ReadFile(path));
    }
    EXPECT_EQ(paths.size(), 5u);
    EXPECT_EQ(bodies, (std::set<std::string>{"<p>root</p>", "Subject: one", "Subject: two", "Subject: three",
                                             "Subject: four"}));
    EXPECT_EQ(decoder.m_savedFiles.GetSize(), 4);
}

std::string Base64Of(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        group |= left > 1 ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0;
        group |= left > 2 ? static_cast<uint8_t>(bytes[i + 2]) : 0;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
        if (out.size() % 77 == 76) {
            out += "\r\n";
        }
    }
    return out;
}

TEST_F(MhtArchiveTest, MemoBlocksAreFoundInTheirHtmlPart)
{
    const std::string block = "abcdQUENLITH_MEMO_START::12,[\"the memo\"]";
    struct Case {
        const char* what;
        std::string page;
        bool nested;
        const char* memo;  // null: none
    };
    const Case cases[] = {
        {"a memo", "<html>" + block + "</html>", false, "the memo"},
        {"a memo in the second part", "<p>" + block, true, "the memo"},
        {"six digits", "<p>abcdQUENLITH_MEMO_START::123456,[\"x\"]", false, nullptr},
        {"a length of 0", "<p>abcdQUENLITH_MEMO_START::0,[\"x\"]", false, nullptr},
        {"no comma", "<p>abcdQUENLITH_MEMO_START::12", false, nullptr},
        {"no brackets", "<p>abcdQUENLITH_MEMO_START::3,abc", false, nullptr},
        {"no marker", "<p>nothing", false, nullptr},
        {"the marker at the very start", "QUENLITH_MEMO_START::1,[\"x\"]", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string html = Leaf("text/html\r\nContent-Transfer-Encoding: base64", Base64Of(c.page));
        const std::string message =
            c.nested ? Archive("mm", {Leaf("text/plain", "first"), html}) : "MIME-Version: 1.0\r\n" + html;
        const std::string archive = scratch_.Write("memo.mht", message);
        fs::remove(temp_ + "tq_memo.dat");
        char memo[1024] = {};
        EXPECT_EQ(ExtractMemoInfo(archive.c_str(), memo), c.memo != nullptr ? 1 : 0);
        if (c.memo != nullptr) {
            EXPECT_STREQ(memo, c.memo);
            EXPECT_EQ(ReadFile(temp_ + "tq_memo.dat"), block.substr(0, 25 + 2 + 12));
        }
    }
    char memo[1024] = {};
    EXPECT_EQ(ExtractMemoInfo((scratch_.path() + "/absent.mht").c_str(), memo), 0);
}

std::string ManyParts(int count)
{
    std::vector<std::string> parts{kRootPage};
    for (int i = 0; i < count; ++i) {
        parts.push_back(Leaf("image/png; name=\"p.png\"\r\nContent-Transfer-Encoding: base64", "iVBORw0KGgo="));
    }
    return Archive("many", parts);
}

std::string Nested(int depth)
{
    std::string inner = kRootPage;
    for (int level = depth; level > 0; --level) {
        const std::string b = "n" + std::to_string(level) + "z";
        inner = "Content-Type: multipart/related; boundary=\"" + b + "\"\r\n\r\n--" + b + "\r\n" + inner + "\r\n--" +
                b + "--";
    }
    return "Content-Type: multipart/related; boundary=\"top\"\r\n\r\n--top\r\n" + inner + "\r\n--top--\r\n";
}

TEST_F(MhtArchiveTest, HostileArchivesWriteNothingOutsideTheImportFolder)
{
    struct Case {
        const char* what;
        std::string message;
        int files;  // written into the import folder; -1 any number
    };
    const Case cases[] = {
        {"ten thousand parts", ManyParts(10000), 10001},
        {"a name climbing out", Archive("h", {kRootPage, Leaf("image/png; name=\"../../x\"", "X")}), 2},
        {"an absolute file name",
         Archive("h", {kRootPage, Leaf("image/png\r\nContent-Disposition: attachment; filename=\"/abs/x\"", "X")}), 2},
        {"a back-slashed name", Archive("h", {kRootPage, Leaf("image/png; name=\"..\\\\x\"", "X")}), 2},
        {"names that are only dots",
         Archive("h", {kRootPage, Leaf("image/png; name=\"..\"", "X"),
                       Leaf("message/rfc822\r\nContent-Description: .", "X")}),
         3},
        {"encoded words naming a path",
         Archive("h", {kRootPage, Leaf("image/png; name=\"=?utf-8?Q?=2E=2E/=2E=2E/etc/x?=\"", "X")}), 2},
        {"broken base64",
         Archive("h", {kRootPage, Leaf("image/png\r\nContent-Transfer-Encoding: base64", "iVB*&^%$\r\n=Rw0==KG")}), 2},
        {"broken quoted-printable",
         Archive("h", {kRootPage, Leaf("text/css\r\nContent-Transfer-Encoding: quoted-printable", "a=4")}), 2},
        {"an unknown transfer encoding",
         Archive("h", {kRootPage, Leaf("image/png\r\nContent-Transfer-Encoding: binary", "X")}), 1},
        {"a boundary that never occurs",
         "Content-Type: multipart/related; boundary=\"nowhere\"\r\n\r\n--elsewhere\r\n" + kRootPage + "\r\n", 0},
        {"a multipart type without a boundary", "Content-Type: multipart/related\r\n\r\n" + kRootPage + "\r\n", 1},
        {"a body cut before its close", Archive("h", {kRootPage}).substr(0, 60), 0},
        {"nesting two hundred deep", Nested(200), 0},
        {"nesting within the bound", Nested(20), 1},
        {"no header end", "Content-Type: text/html", 0},
        {"nothing at all", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = scratch_.Write("hostile.mht", c.message);
        const std::set<std::string> before = Listing(scratch_.path());
        {
            CMimeDec decoder;
            if (decoder.SetMhtFile(archive.c_str()) == 1) {
                decoder.SaveFile(nullptr);
                decoder.SaveMemory();
                const std::string folder = static_cast<const char*>(decoder.GetTempDirectory());
                int files = 0;
                for (const std::string& entry : Listing(scratch_.path())) {
                    if (before.count(entry) != 0 || entry == folder) {
                        continue;
                    }
                    EXPECT_EQ(entry.rfind(folder + "/", 0), 0u) << entry;
                    EXPECT_EQ(fs::path(entry).parent_path().string(), folder) << entry;
                    ++files;
                }
                if (c.files >= 0) {
                    EXPECT_EQ(files, c.files);
                }
                fs::remove_all(folder);
            }
        }
        EXPECT_EQ(Listing(scratch_.path()), before);
    }
}

TEST_F(MhtArchiveTest, FailuresOfEachStepAreReported)
{
    CMimeDec missing;
    EXPECT_EQ(missing.SetMhtFile((scratch_.path() + "/absent.mht").c_str()), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);

    // The import folder gone before the parts are written: every part fails, nothing lands
    // anywhere else, and the failure is the engine's status.
    const std::string archive =
        scratch_.Write("two.mht", Archive("f", {kRootPage, Leaf("text/css\r\nContent-Location: s.css", "p{}")}));
    CMimeDec decoder;
    ASSERT_EQ(decoder.SetMhtFile(archive.c_str()), 1);
    fs::remove_all(static_cast<const char*>(decoder.GetTempDirectory()));
    const std::set<std::string> before = Listing(scratch_.path());
    g_FennikThreadAtom.errorCode = 7;
    EXPECT_EQ(decoder.SaveFile(nullptr), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_EQ(Listing(scratch_.path()), before);

    // No temporary folder to make one in.
    const std::string nowhere = scratch_.path() + "/no/such/folder/";
    porting::SetTempPath(nowhere.c_str());
    CMimeDec homeless;
    EXPECT_EQ(homeless.SetMhtFile(archive.c_str()), 0);

    // One broken part fails the save, and the parts beside it are still written.
    porting::SetTempPath(temp_.c_str());
    const std::string mixed = scratch_.Write(
        "mixed.mht", Archive("m", {kRootPage, Leaf("text/css\r\nContent-Transfer-Encoding: x-unknown", "p{}"),
                                   Leaf("text/css\r\nContent-Location: t.css", "q{}")}));
    CMimeDec partly;
    ASSERT_EQ(partly.SetMhtFile(mixed.c_str()), 1);
    EXPECT_EQ(partly.SaveFile(nullptr), 0);
    const std::vector<CMimePart*> leaves = LeavesInOrder(partly.GetTopPart());
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(ReadFile(static_cast<const char*>(leaves[0]->GetSaveFilePath())), "<p>root</p>");
    EXPECT_FALSE(fs::exists(static_cast<const char*>(leaves[1]->GetSaveFilePath())));
    EXPECT_EQ(ReadFile(static_cast<const char*>(leaves[2]->GetSaveFilePath())), "q{}");
}

// Each part decodes to the bytes Python's email package reads from it: a quoted-printable
// "=" that starts no escape stays as it stands. A part in an encoding neither knows is left
// out (email would hand its text over raw) and costs no other part.
TEST_F(MhtArchiveTest, PartsDecodeAsAMailReaderDecodesThem)
{
    const char* const kQuotedPrintable[] = {
        "100%=ZZ", "a=4",      "ab=",        "x==41", "=4g and =g4",    "=e9=C3=A9",
        "a=\r\nb", "a= \r\nb", "a=\rb\r\nc", "a=\nb", "= at the start", "tail ==",
    };
    std::vector<std::string> parts{kRootPage};
    for (const char* body : kQuotedPrintable) {
        parts.push_back(Leaf("application/x-data\r\nContent-Transfer-Encoding: quoted-printable", body));
    }
    parts.push_back(Leaf("image/png\r\nContent-Transfer-Encoding: x-uuencode", "begin 644 i.png"));
    parts.push_back(Leaf("text/css\r\nContent-Transfer-Encoding: binary", "p{}"));
    parts.push_back(Leaf("text/css\r\nContent-Location: after.css", "q{}"));
    const std::string archive = scratch_.Write("lenient.mht", Archive("qp", parts));
    const std::vector<JudgedPart> judged = Judge(archive);

    CMimeDec decoder;
    ASSERT_EQ(decoder.SetMhtFile(archive.c_str()), 1);
    EXPECT_EQ(decoder.SaveMemory(), 0) << "a part left out is still a failed save";
    const std::vector<CMimePart*> leaves = LeavesInOrder(decoder.GetTopPart());
    ASSERT_EQ(leaves.size(), judged.size());
    ASSERT_EQ(leaves.size(), parts.size());
    for (size_t i = 0; i < leaves.size(); ++i) {
        SCOPED_TRACE(i <= std::size(kQuotedPrintable) && i > 0 ? kQuotedPrintable[i - 1] : "another part");
        const bool unknown = i == std::size(kQuotedPrintable) + 1 || i == std::size(kQuotedPrintable) + 2;
        if (unknown) {
            EXPECT_EQ(leaves[i]->GetMemFile(), nullptr);
        } else {
            ASSERT_NE(leaves[i]->GetMemFile(), nullptr);
            EXPECT_EQ(MemoryBytes(leaves[i]), judged[i].bytes);
        }
    }
}

// Header values folded over many lines unfold whole, in the message's header and in a part's.
TEST_F(MhtArchiveTest, LongFoldedHeadersUnfoldWhole)
{
    constexpr int kLines = 100000;
    std::string folded;
    for (int i = 0; i < kLines; ++i) {
        folded += "\r\n\tx" + std::to_string(i) + "=y;";
    }
    const std::string message = "Received: one" + folded + "\r\nReceived: two" + folded +
                                "\r\nContent-Type: multipart/related;" + folded +
                                " boundary=\"fold\"\r\n\r\n--fold\r\n" + "Content-Type: text/html;" + folded +
                                " charset=\"utf-8\"\r\n\r\n<p>root</p>\r\n--fold--\r\n";
    CMimeDec decoder(message.c_str());
    ASSERT_TRUE(decoder.IsDecodable());
    const _Mail_Header& header = decoder.GetMailHeader();
    EXPECT_EQ(std::string(header.received), "one" + folded + "\r\ntwo" + folded);
    EXPECT_EQ(std::string(header.contentType), "multipart/related;" + folded + " boundary=\"fold\"");
    EXPECT_STREQ(decoder.GetRootPart()->m_strCharset, "utf-8");
    ASSERT_EQ(decoder.SaveMemory(), 1);
    EXPECT_EQ(MemoryBytes(decoder.GetRootPart()), "<p>root</p>");
}

// Each open and each read of the archive failing in turn: the open fails with the reason,
// a file that cannot be opened as missing, a read that fails as a failed read, and no file
// stays open.
TEST_F(MhtArchiveTest, AFailedOpenOrReadOfTheArchiveSaysWhich)
{
    const std::string archive = scratch_.Write("read.mht", Archive("r", {kRootPage, Leaf("text/css", "p{}")}));
    const long before = porting::OpenFiles();
    struct Row {
        porting::FileCall call;
        int32_t error;
    };
    for (const Row& row : {Row{porting::FileCall::Open, CMimeDec::kFileNotFound},
                           Row{porting::FileCall::Read, CMimeDec::kReadFailure}}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "call kind " << static_cast<int>(row.call) << ", failing call " << n);
            porting::FailFileCall(row.call, n);
            g_FennikThreadAtom.errorCode = 1;
            CMimeDec decoder;
            const int opened = decoder.SetMhtFile(archive.c_str());
            const bool failed = !porting::FileCallFailurePending(row.call);
            porting::FailFileCall(row.call, 0);
            EXPECT_EQ(porting::OpenFiles(), before);
            if (!failed) {
                EXPECT_EQ(opened, 1);
                EXPECT_GE(n, 2);
                break;
            }
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, row.error);
        }
    }
}

TEST_F(MhtArchiveTest, TheRootIsTheFirstPageOfTheFirstChildren)
{
    struct Case {
        const char* what;
        std::string message;
        const char* root;  // the root's body; null for none
    };
    const Case cases[] = {
        {"a single html part", "Content-Type: text/html\r\n\r\n<p>only</p>", "<p>only</p>"},
        {"plain before html", Archive("r", {Leaf("text/plain", "words"), Leaf("text/html", "<p>rich</p>")}),
         "<p>rich</p>"},
        {"plain alone", Archive("r", {Leaf("text/plain", "words"), Leaf("image/png", "P")}), "words"},
        {"no page", Archive("r", {Leaf("image/png", "P"), Leaf("image/gif", "G")}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMimeDec decoder(c.message.c_str());
        if (c.root == nullptr) {
            EXPECT_FALSE(decoder.IsDecodable());
            EXPECT_EQ(decoder.SaveMemory(), 0);
            continue;
        }
        ASSERT_TRUE(decoder.IsDecodable());
        ASSERT_EQ(decoder.SaveMemory(), 1);
        EXPECT_EQ(MemoryBytes(decoder.GetRootPart()), c.root);
    }
}

}  // namespace
