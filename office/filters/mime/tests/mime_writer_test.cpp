// The web archive writer: Base64 rows, boundaries, encoded names, and archives judged by
// Python's email package and PIL; a failed write at any step leaves the target whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive_judge.h"
#include "base_fixture.h"
#include "ebase/tq_text.h"
#include "mime/base64.h"
#include "mime/mime_enc.h"
#include "mime/saved_file.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace mime_writer {
namespace {

std::string RunJudge(const std::string& arguments) { return archive_judge::Run("mht_written_judge.py", arguments); }

std::vector<std::vector<std::string>> JudgedLines(const std::string& archive)
{
    return archive_judge::Written(archive);
}

using archive_judge::ReadFile;

using archive_judge::Hex;

// UTF-16 text of the engine heap, as the HTML writer hands it over.
uint16_t* HeapText(const std::u16string& text)
{
    auto* units = static_cast<uint16_t*>(TqCalloc(static_cast<int>(text.size()) + 1, sizeof(uint16_t)));
    for (size_t i = 0; i < text.size(); ++i) {
        units[i] = text[i];
    }
    return units;
}

class MimeWriterTest : public base_testing::EngineBase {
protected:
    std::string Picture(const std::string& name, int width, int height)
    {
        const std::string path = scratch_.path() + "/" + name;
        RunJudge("picture " + path + " " + std::to_string(width) + " " + std::to_string(height));
        return path;
    }
    base_testing::ScratchFolder scratch_;
};

TEST_F(MimeWriterTest, Base64RowsEncodeAsTheStandardSays)
{
    struct Case {
        const char* bytes;
        const char* expected;
    };
    const Case cases[] = {{"abc", "YWJj"}, {"a", "YQ=="}, {"ab", "YWI="}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(CBase64::String2Base64(c.bytes)), c.expected) << c.bytes;
    }
    // 57 bytes fill one line exactly, with no line end after it; 58 start a second.
    const std::string full(57, '\xFB');
    const CHString one = CBase64::Convert2Base64(reinterpret_cast<const unsigned char*>(full.data()), 57);
    EXPECT_EQ(one.GetLength(), 76);
    EXPECT_EQ(std::string(one).find('\r'), std::string::npos);
    const std::string more(58, '\xFB');
    const std::string two(CBase64::Convert2Base64(reinterpret_cast<const unsigned char*>(more.data()), 58));
    ASSERT_EQ(two.size(), 76u + 2 + 4);
    EXPECT_EQ(two.substr(76, 2), "\r\n");
    EXPECT_EQ(two.substr(78), "+w==");
    // Every length round-trips through the decoder, line ends and all.
    for (int n = 0; n < 400; n += 7) {
        std::string bytes;
        for (int i = 0; i < n; ++i) {
            bytes += static_cast<char>(i * 31 + n);
        }
        const CHString text = CBase64::Convert2Base64(reinterpret_cast<const unsigned char*>(bytes.data()), n);
        std::vector<unsigned char> out(n + 1);
        ASSERT_EQ(CBase64::DecodeBuffer(text, text.GetLength(), out.data(), n + 1), n) << n;
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), bytes) << n;
    }
    // Decoding reads past blanks, and a padded group into too small a buffer is refused.
    unsigned char out[4] = {};
    EXPECT_EQ(CBase64::DecodeBuffer("YW Jj", 5, out, 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
    EXPECT_EQ(CBase64::DecodeBuffer("YQ==", 4, out, 1), 1);
    EXPECT_EQ(CBase64::DecodeBuffer("YQ==", 4, out, 0), -1);
}

TEST_F(MimeWriterTest, BoundariesShareTheirTailAndNameTheirLevel)
{
    CMimeEnc writer;
    writer.CreateBoundary(0);
    const std::string outer(writer.boundary());
    writer.CreateBoundary(1);
    const std::string inner(writer.boundary());
    ASSERT_EQ(outer.size(), 41u);
    ASSERT_EQ(inner.size(), 41u);
    EXPECT_EQ(outer.substr(0, 19), "----=_NextPart_000_");
    EXPECT_EQ(inner.substr(0, 19), "----=_NextPart_001_");
    EXPECT_EQ(outer.substr(24), inner.substr(24));
    EXPECT_EQ(outer[32], '.');
    EXPECT_NE(outer, inner);
}

TEST_F(MimeWriterTest, NamesBeyondAsciiBecomeEncodedWordsOfUnderFortyBytes)
{
    EXPECT_EQ(std::string(CMimeEnc::GetMimeName("image_12.png", "utf-8")), "image_12.png");
    // A long Hangul name in engine text (code page 949).
    const std::string hex =
        "c7d1b1dbbbe7c1f8c6c4c0cfc0ccb8a7c0ccbec6c1d6b1e6beeebcadbfa9b7afb4dcbeeeb7ceb3aab4b9b4cfb4d92e706e67";
    std::string name;
    for (size_t i = 0; i < hex.size(); i += 2) {
        name += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    const std::string value(CMimeEnc::GetMimeName(name.c_str(), "utf-8"));
    std::vector<std::string> words;
    for (size_t at = 0; at < value.size();) {
        const size_t end = value.find("?=", at);
        ASSERT_NE(end, std::string::npos) << value;
        words.push_back(value.substr(at, end + 2 - at));
        at = end + 2;
        if (at < value.size()) {
            ASSERT_EQ(value.substr(at, 3), "\r\n\t");
            at += 3;
        }
    }
    ASSERT_GT(words.size(), 1u);
    std::string decoded;
    for (const std::string& word : words) {
        ASSERT_EQ(word.substr(0, 10), "=?utf-8?B?");
        const std::string body = word.substr(10, word.size() - 12);
        std::vector<unsigned char> out(body.size());
        const int n = CBase64::DecodeBuffer(body.c_str(), static_cast<int>(body.size()), out.data(),
                                            static_cast<int>(out.size()));
        ASSERT_GT(n, 0);
        EXPECT_LT(n, CMimeEnc::kEncodedWordBytes);
        decoded.append(out.begin(), out.begin() + n);
    }
    EXPECT_EQ(decoded,
              "\xED\x95\x9C\xEA\xB8\x80\xEC\x82\xAC\xEC\xA7\x84\xED\x8C\x8C\xEC\x9D\xBC\xEC\x9D\xB4\xEB\xA6"
              "\x84\xEC\x9D\xB4\xEC\x95\x84\xEC\xA3\xBC\xEA\xB8\xB8\xEC\x96\xB4\xEC\x84\x9C\xEC\x97\xAC\xEB"
              "\x9F\xAC\xEB\x8B\xA8\xEC\x96\xB4\xEB\xA1\x9C\xEB\x82\x98\xEB\x89\xA9\xEB\x8B\x88\xEB\x8B\xA4"
              ".png");
}

// A page without pictures is one multipart/alternative message; with two it is
// multipart/related with the alternatives and one part a picture, each picture the bytes
// PIL reads back, every line ended by CR LF, no Base64 line past 76 characters.
TEST_F(MimeWriterTest, ArchivesParseAsEmailReadsThem)
{
    const std::u16string page = u"<html><body><p>Caf\u00e9 \ud55c\uae00</p><img src=\"cid:x\"></body></html>";
    {
        const std::string target = scratch_.path() + "/plain.mht";
        CMimeEnc writer;
        ASSERT_EQ(writer.makeMimeMemory(target.c_str(), HeapText(page), nullptr), 1);
        const auto rows = JudgedLines(target);
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"top", "multipart/alternative", "2"}));
        EXPECT_EQ(rows[1][1], "1") << "a line not ended by CR LF";
        EXPECT_LE(std::stoi(rows[1][2]), 76);
        EXPECT_EQ(rows[2][1], "text/plain");
        EXPECT_EQ(rows[3][1], "text/html");
        EXPECT_EQ(rows[3][3], "utf-8");
        EXPECT_EQ(rows[3][4], Hex("\xEF\xBB\xBF<html><body><p>Caf\xC3\xA9 \xED\x95\x9C\xEA\xB8\x80</p>"
                                  "<img src=\"cid:x\"></body></html>"));
    }
    CSavedFileList files;
    const std::string first = Picture("image_1.png", 40, 30);
    const std::string second = Picture("image_2.png", 7, 90);
    files.AddFile("one", first.c_str(), 0, 0);
    files.AddFile("two", second.c_str(), 0, 0);
    files.AddFile("gone", (scratch_.path() + "/missing.png").c_str(), 0, 0);
    const std::string target = scratch_.path() + "/pictures.mht";
    CMimeEnc writer;
    ASSERT_EQ(writer.makeMimeMemory(target.c_str(), HeapText(page), &files), 1);
    const auto rows = JudgedLines(target);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"top", "multipart/related", "3"})) << "a missing picture is left out";
    EXPECT_EQ(rows[1][1], "1");
    EXPECT_EQ(rows[1][2], "76");
    EXPECT_EQ(rows[2][1], "text/plain");
    EXPECT_EQ(rows[3][1], "text/html");
    for (int i = 0; i < 2; ++i) {
        const auto& row = rows[4 + i];
        EXPECT_EQ(row[1], "image/png");
        EXPECT_EQ(row[2], std::string(files.GetAt(i)->GetCID()));
        EXPECT_EQ(row[4].substr(0, row[4].find(':')), i == 0 ? "40x30" : "7x90");
    }
}

// Every file call of the write fails in turn: the save says it failed and the old archive
// stays as it was, or it says it succeeded and the new one is whole; no temporary is left.
TEST_F(MimeWriterTest, AFailedWriteAtAnyStepLeavesTheTargetAsItWas)
{
    const std::u16string page = u"<html><body><p>kept</p></body></html>";
    const std::string target = scratch_.path() + "/steps.mht";
    CSavedFileList files;
    files.AddFile("one", Picture("image_1.png", 9, 9).c_str(), 0, 0);
    using porting::FileCall;
    for (FileCall call :
         {FileCall::Open, FileCall::Read, FileCall::Write, FileCall::Seek, FileCall::Sync, FileCall::Rename}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + " #" + std::to_string(n));
            std::ofstream(target, std::ios::binary) << "old archive";
            porting::FailFileCall(call, n);
            CMimeEnc writer;
            const int written = writer.makeMimeMemory(target.c_str(), HeapText(page), &files);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(archive_judge::TemporariesBeside(target), std::vector<std::string>{}) << "a temporary left";
            if (!failed) {
                ASSERT_EQ(written, 1);
                break;
            }
            if (written == 0) {
                ASSERT_EQ(ReadFile(target), "old archive");
                continue;
            }
            // A picture that cannot be read is left out; the rest of the archive is whole.
            const auto rows = JudgedLines(target);
            ASSERT_GE(rows.size(), 4u);
            EXPECT_EQ(rows[3][1], "text/html");
        }
    }
}

// Each save writes a temporary of its own: what stands beside the target under the old
// shared name or under the name this save's number would give (another save's, or one a
// power cut left) is neither emptied nor renamed over the target.
TEST_F(MimeWriterTest, ASaveNeverWritesIntoAnotherSavesTemporary)
{
    const std::u16string page = u"<html><body><p>mine</p></body></html>";
    const std::string target = scratch_.path() + "/shared.mht";
    const std::string shared = target + ".qbk";
    std::ofstream(shared, std::ios::binary) << "another save";
    CMimeEnc first;
    ASSERT_EQ(first.makeMimeMemory(target.c_str(), HeapText(page), nullptr), 1);
    EXPECT_EQ(ReadFile(shared), "another save");
    // The next numbers of this process taken by files already there.
    std::vector<std::string> taken;
    for (int n = 1; n <= 40; ++n) {
        taken.push_back(target + "-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".qbk");
        std::ofstream(taken.back(), std::ios::binary) << "taken";
    }
    CMimeEnc second;
    ASSERT_EQ(second.makeMimeMemory(target.c_str(), HeapText(page), nullptr), 1);
    for (const std::string& name : taken) {
        EXPECT_EQ(ReadFile(name), "taken") << name;
        fs::remove(name);
    }
    EXPECT_EQ(ReadFile(shared), "another save");
    fs::remove(shared);
    EXPECT_EQ(archive_judge::TemporariesBeside(target), std::vector<std::string>{});
    const auto rows = JudgedLines(target);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[3][1], "text/html");
}

// Targets whose names are as long as a folder holds, of single bytes and of characters of
// several: each saves (its temporary's name cut, at a character's start, to fit) and leaves
// the target alone in its folder.
TEST_F(MimeWriterTest, ATargetWithTheLongestNameSaves)
{
    const std::u16string page = u"<html><body><p>mine</p></body></html>";
    const std::string threeBytes = "\xE2\x82\xAC";  // one character
    for (const std::string& name : {std::string(251, 'n') + ".mht", std::string(240, 'n') + ".mht", "n" + [&] {
                                        std::string many;
                                        for (int i = 0; i < 83; ++i) {
                                            many += threeBytes;
                                        }
                                        return many;
                                    }() + ".mht"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const base_testing::ScratchFolder folder;
        const std::string target = folder.path() + "/" + name;
        CMimeEnc enc;
        ASSERT_EQ(enc.makeMimeMemory(target.c_str(), HeapText(page), nullptr), 1);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{name});
        const auto rows = JudgedLines(target);
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[3][1], "text/html");
    }
}

TEST_F(MimeWriterTest, NoTextOrNoTargetWritesNothing)
{
    const std::string target = scratch_.path() + "/none.mht";
    CMimeEnc empty;
    EXPECT_EQ(empty.makeMimeMemory(target.c_str(), nullptr, nullptr), 0);
    EXPECT_FALSE(fs::exists(target));
    CMimeEnc noPath;
    EXPECT_EQ(noPath.makeMimeMemory(nullptr, HeapText(u"<p>x</p>"), nullptr), 0);
    CMimeEnc missingFolder;
    EXPECT_EQ(
        missingFolder.makeMimeMemory((scratch_.path() + "/no/such/folder.mht").c_str(), HeapText(u"<p>x</p>"), nullptr),
        0);
    // The text read from a UTF-16 file after its mark.
    const std::string source = scratch_.path() + "/page.html";
    std::ofstream(source, std::ios::binary) << std::string("\xFF\xFE<\0p\0>\0x\0", 10);
    CMimeEnc fromFile;
    ASSERT_EQ(fromFile.makeMimeFile(target.c_str(), source.c_str(), nullptr), 1);
    const auto rows = JudgedLines(target);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][4], Hex("\xEF\xBB\xBF<p>x"));
}

}  // namespace
}  // namespace mime_writer
