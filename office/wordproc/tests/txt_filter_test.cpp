// The plain-text filter judged by Python: the judge writes files in every encoding the
// filter reads and decodes them itself; each page the filter makes must hold the judge's
// lines at the judge's places. Read failures, memory refusals and hostile slices beside.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "model/kdw_doc.h"
#include "porting/host_seams.h"
#include "model/kdw_page.h"
#include "rt/engine_context.h"
#include "wordproc/filter_face.h"
#include "wordproc/txt_filter.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

struct JudgedLine {
    int32_t y;
    int32_t width;
    bool rightToLeft;
    std::string text;  // UTF-8
};

struct JudgedPage {
    int32_t width;
    int32_t height;
    std::vector<JudgedLine> lines;
};

std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::string LineText(const KDWTextLine& line)
{
    std::u16string units;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText* run = line.runs[r];
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            units.push_back(static_cast<char16_t>(run->chars[i]));
        }
    }
    return Utf8(units);
}

class TextFilter : public base_testing::EngineBase {
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/wordproc-text-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = new std::string(folder);
        files_ = new std::map<std::string, std::vector<JudgedPage>>();
        std::istringstream judged(RunPython("import runpy, sys\nsys.argv = ['txt_judge.py', '" + *folder_ +
                                            "']\nrunpy.run_path('" WORDPROC_TESTS_DIR
                                            "/txt_judge.py', run_name='__main__')\n"));
        std::string word;
        std::vector<JudgedPage>* pages = nullptr;
        while (judged >> word) {
            if (word == "FILE") {
                std::string name;
                size_t count = 0;
                judged >> name >> count;
                pages = &(*files_)[name];
                pages->reserve(count);
            } else if (word == "PAGE") {
                int n = 0;
                size_t lines = 0;
                JudgedPage page{};
                judged >> n >> lines >> page.width >> page.height;
                pages->push_back(page);
            } else if (word == "LINE") {
                JudgedLine line{};
                int rtl = 0;
                std::string hex;
                judged >> line.y >> line.width >> rtl >> hex;
                line.rightToLeft = rtl != 0;
                line.text = FromHex(hex);
                pages->back().lines.push_back(line);
            }
        }
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(*folder_);
        delete folder_;
        delete files_;
    }
    void TearDown() override
    {
        DezizEvavido_Close_Txt();
        EngineBase::TearDown();
    }

    static std::string Path(const std::string& name) { return *folder_ + "/" + name; }

    // Every page of the file through the entry, against the judge's.
    void ExpectJudgedPages(const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::vector<JudgedPage>& judged = files_->at(name);
        ASSERT_FALSE(judged.empty());
        for (size_t n = 1; n <= judged.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n));
            ViewerPageRequest request;
            g_FennikThreadAtom.errorCode = 1;
            ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(Path(name).c_str(), static_cast<int>(n), &request), 1);
            ASSERT_NE(request.page, nullptr);
            ASSERT_NE(request.document, nullptr);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
            EXPECT_EQ(request.document->property.pageCount, static_cast<int32_t>(judged.size()));
            EXPECT_EQ(s_pConv2TxtFilter->pageCount(), static_cast<int>(judged.size()));
            const JudgedPage& want = judged[n - 1];
            EXPECT_EQ(request.page->property.width, want.width);
            EXPECT_EQ(request.page->property.height, want.height);
            ASSERT_EQ(request.page->dataObjects.count(), want.lines.size());
            for (size_t k = 0; k < want.lines.size(); ++k) {
                auto* line = static_cast<KDWTextLine*>(request.page->dataObjects[static_cast<uint32_t>(k)]);
                ASSERT_EQ(line->GetType(), kKDWTextLine);
                EXPECT_EQ(LineText(*line), want.lines[k].text) << "line " << k;
                EXPECT_EQ(line->x, 200);
                EXPECT_EQ(line->y, want.lines[k].y);
                EXPECT_EQ(line->width, want.lines[k].width) << "line " << k;
                EXPECT_EQ(line->height, 200);
                EXPECT_EQ(line->bidiRuns.count() > 0, want.lines[k].rightToLeft) << "line " << k;
                ASSERT_EQ(line->runs.count(), 1u);
                EXPECT_EQ(line->runs[0]->fontId, 0);
            }
            ASSERT_EQ(request.document->fonts.count(), 1u);
            const KDWFont& font = request.document->fonts[0];
            EXPECT_EQ(font.size, 200);
            EXPECT_EQ(font.faceName[0], 0);
            EXPECT_EQ(font.color, 0);
            EXPECT_EQ(font.backColor, -1);
            EXPECT_EQ(font.shadowColor, -1);
            EXPECT_EQ(font.widthRatio, 100);
            KDWDelete(request.page);
            KDWDelete(request.document);
        }
        DezizEvavido_Close_Txt();
    }

    static std::string* folder_;
    static std::map<std::string, std::vector<JudgedPage>>* files_;
};

std::string* TextFilter::folder_ = nullptr;
std::map<std::string, std::vector<JudgedPage>>* TextFilter::files_ = nullptr;

TEST_F(TextFilter, EveryEncodingGivesThePagesOfPythonsDecoding)
{
    struct Row {
        const char* name;
        size_t pages;  // where the count itself is the point
        bool utf16;
        bool utf8;
        int codePage;  // -1: none detected
    };
    const Row rows[] = {
        {"ascii_104.txt", 2, false, true, -1},   {"ascii_105.txt", 3, false, true, -1},
        {"long_line.txt", 2, false, true, -1},   {"tabs_crlf.txt", 0, false, true, -1},
        {"utf8.txt", 0, false, true, -1},        {"utf8_bom.txt", 0, false, true, -1},
        {"utf16le.txt", 0, true, false, -1},     {"utf16be.txt", 0, true, false, -1},
        {"utf16le_odd.txt", 0, true, false, -1}, {"cp949.txt", 0, false, false, 949},
        {"big5.txt", 0, false, false, 950},      {"hebrew.txt", 0, false, false, 1255},
        {"empty.txt", 1, false, false, -1},      {"mark_only.txt", 1, true, false, -1},
    };
    for (const Row& row : rows) {
        if (row.pages != 0) {
            EXPECT_EQ(files_->at(row.name).size(), row.pages) << row.name << ": the judge's own count";
        }
        ExpectJudgedPages(row.name);
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(Path(row.name).c_str(), 1, &request), 1) << row.name;
        EXPECT_EQ(s_pConv2TxtFilter->isUtf16(), row.utf16) << row.name;
        EXPECT_EQ(s_pConv2TxtFilter->isUtf8(), row.utf8) << row.name;
        EXPECT_EQ(s_pConv2TxtFilter->codePage(), row.codePage) << row.name;
        KDWDelete(request.page);
        KDWDelete(request.document);
        DezizEvavido_Close_Txt();
    }
}

// Files of more than one scan block: characters cut by the block's end, and a big-endian
// file whose later blocks are swapped too.
TEST_F(TextFilter, FilesOfSeveralBlocksPaginateAcrossTheBlockEnds)
{
    ExpectJudgedPages("big_utf8.txt");
    ExpectJudgedPages("big_utf16be.txt");
    const std::vector<JudgedPage>& cut = files_->at("cut_at_block.txt");
    ASSERT_EQ(cut.size(), 193u);
    ASSERT_FALSE(cut.back().lines.empty());
    EXPECT_EQ(cut.back().lines[0].text, "tail\u00a0") << "the judge's own page after the cut character";
    ExpectJudgedPages("cut_at_block.txt");
}

TEST_F(TextFilter, PagesBeyondTheLastAndTheLargestIntGiveTheLastPage)
{
    for (int n : {3, 4, INT32_MAX}) {
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(Path("ascii_105.txt").c_str(), n, &request), 1);
        ASSERT_EQ(request.page->dataObjects.count(), 1u) << n;
        EXPECT_EQ(LineText(*static_cast<KDWTextLine*>(request.page->dataObjects[0])), "line 104\u00a0");
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
}

TEST_F(TextFilter, AFileThatCannotBeOpenedOrReadFailsWithItsErrorWord)
{
    ViewerPageRequest request;
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Txt(Path("missing.txt").c_str(), 1, &request), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    EXPECT_EQ(request.page, nullptr);
    DezizEvavido_Close_Txt();

    // A folder opens but gives no bytes.
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Txt(folder_->c_str(), 1, &request), 0);
    EXPECT_NE(g_FennikThreadAtom.errorCode, 1);
    EXPECT_EQ(request.page, nullptr);
    DezizEvavido_Close_Txt();

    // The file shrinks after its scan: the page read again from it fails, never reads
    // what the scan promised.
    const std::string copy = Path("shrinking.txt");
    std::filesystem::copy_file(Path("ascii_105.txt"), copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(copy.c_str(), 1, &request), 1);
    KDWDelete(request.page);
    KDWDelete(request.document);
    ASSERT_EQ(truncate(copy.c_str(), 100), 0);
    request = ViewerPageRequest();
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Txt(copy.c_str(), 2, &request), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
    EXPECT_EQ(request.page, nullptr);
    ASSERT_EQ(std::remove(copy.c_str()), 0);
    EXPECT_EQ(DezizEvavido_GetPagePtr_Txt(copy.c_str(), 1, &request), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

// Every open, seek and read of the scan and of the page failing in turn: the call fails
// with the filter's error word, no page is handed out and no file stays open.
TEST_F(TextFilter, EachFailingFileCallFailsThePageWithItsErrorWord)
{
    const std::string path = Path("big_utf16be.txt");
    const long before = porting::OpenFiles();
    struct Row {
        porting::FileCall call;
        int32_t error;
    };
    for (const Row& row :
         {Row{porting::FileCall::Open, -4}, Row{porting::FileCall::Seek, -1}, Row{porting::FileCall::Read, -1}}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "call kind " << static_cast<int>(row.call) << ", failing call " << n);
            porting::FailFileCall(row.call, n);
            ViewerPageRequest request;
            g_FennikThreadAtom.errorCode = 1;
            const int result = DezizEvavido_GetPagePtr_Txt(path.c_str(), 2, &request);
            const bool failed = porting::FileCallFailurePending(row.call) == false;
            porting::FailFileCall(row.call, 0);
            if (!failed) {
                EXPECT_EQ(result, 1);
                KDWDelete(request.page);
                KDWDelete(request.document);
                DezizEvavido_Close_Txt();
                EXPECT_GE(n, 2) << "the page call opens, seeks and reads";
                break;
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, row.error);
            EXPECT_EQ(request.page, nullptr);
            EXPECT_EQ(porting::OpenFiles(), before);
            DezizEvavido_Close_Txt();
        }
    }
}

// The filter itself (the entry's success epilogue rewrites the error word by design).
TEST_F(TextFilter, EveryRefusedHeapRequestFailsThePageAndLeavesNothing)
{
    const std::string path = Path("utf8.txt");
    ViewerPageRequest request;
    CConv2TxtFilter* filter = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { request = ViewerPageRequest(); };
    sweep.operation = [&] {
        filter = new CConv2TxtFilter();
        if (filter->init(path.c_str()) == 1 && filter->makePageData(2, &request) == 1) {
            EXPECT_NE(request.page, nullptr);
            EXPECT_EQ(request.page->dataObjects.count(), files_->at("utf8.txt")[1].lines.size());
        } else {
            EXPECT_EQ(request.page, nullptr);
        }
    };
    sweep.check = [&] {};
    sweep.release = [&] {
        KDWDelete(request.page);
        KDWDelete(request.document);
        delete filter;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 3);
}

TEST_F(TextFilter, UnitsOfAnOddSliceDropTheOddByteAndZeroUnitsBecomeSpaces)
{
    const uint8_t bytes[] = {'A', 0, 0, 0, 0x5C, 0xD5, 'Z'};
    BString text = CConv2TxtFilter::makeBString(bytes, sizeof bytes);
    ASSERT_EQ(text.length(), 3u);
    EXPECT_EQ(text.at(0).unicode, 'A');
    EXPECT_EQ(text.at(1).unicode, ' ');
    EXPECT_EQ(text.at(2).unicode, 0xD55C);
    EXPECT_TRUE(CConv2TxtFilter::makeBString(bytes, 1).isEmpty());
}

TEST_F(TextFilter, ShortTextHasNoDetectedCodePage)
{
    const std::string korean = "\xb4\xeb\xc7\xd1\xb9\xce\xb1\xb9";  // EUC-KR, 8 bytes
    EXPECT_EQ(CConv2TxtFilter::GetCodePageOfString(reinterpret_cast<const uint8_t*>(korean.data()),
                                                   static_cast<int>(korean.size())),
              0);
    EXPECT_EQ(CConv2TxtFilter::GetCodePageOfString(nullptr, 100), 0);
}

// Invalid bytes after the first block, where the file is already taken as UTF-8: each longest
// start of a character that cannot be completed reads as one U+FFFD, as Python's decoding
// replaces it, and the line feeds and carriage returns beside it still end their lines. The
// last damage sits where a page ends after a full line: the page end must not fall inside the
// valid character after a stray byte.
TEST_F(TextFilter, InvalidBytesLateInAUtf8FileBecomeOneReplacementEachAndKeepTheirLines)
{
    const std::string path = Path("late_invalid.txt");
    std::istringstream judged(
        RunPython("head = ''.join('line %d\\n' % i for i in range(120000)).encode()\n"
                  "tail = (b'before\\n\\xe3\\n\\nafter \\xff\\n\\xf0\\x9f\\nmid\\xe2\\x82A\\xed\\xa0\\x80\\n\\xc3\\n'\n"
                  "        b'\\xe2\\x82\\xac end "
                  "\\xc0\\xaf\\n\\xe3\\r\\n\\xff\\r\\n\\xe2\\x82\\r\\n\\r\\xf4\\x90\\x80\\x80 \\xef\\xbf\\xbf\\n')\n"
                  "ends = lambda b: b.replace(b'\\r\\n', b'\\n').replace(b'\\r', b'\\n').count(b'\\n')\n"
                  "pad = (51 - ends(head + tail)) % 52\n"
                  "tail += b'x\\n' * pad + b'a' * 158 + b'\\x80\\xe3\\x81\\x82 \\xbf\\xe2\\x82\\xac done\\n'\n"
                  "open('" +
                  path +
                  "', 'wb').write(head + tail)\n"
                  "body = tail.decode('utf-8', 'replace').replace('\\r\\n', '\\n').replace('\\r', "
                  "'\\n').replace('\\n', '\\u00a0')\n"
                  "print(len(head), body.encode().hex())\n"));
    size_t headBytes = 0;
    std::string hex;
    judged >> headBytes >> hex;
    ASSERT_GT(headBytes, 1000000u) << "the damage lies past the first block";
    const std::string want = FromHex(hex);
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(path.c_str(), INT32_MAX, &request), 1);
    EXPECT_TRUE(s_pConv2TxtFilter->isUtf8());
    const int pages = s_pConv2TxtFilter->pageCount();
    KDWDelete(request.page);
    KDWDelete(request.document);
    std::string text;
    for (int n = pages - 1; n <= pages; ++n) {
        ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(path.c_str(), n, &request), 1);
        for (uint32_t k = 0; k < request.page->dataObjects.count(); ++k) {
            text += LineText(*static_cast<KDWTextLine*>(request.page->dataObjects[k]));
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
    ASSERT_GE(text.size(), want.size());
    EXPECT_EQ(text.substr(text.size() - want.size()), want);
}

// A short text is read as UTF-8 when it is UTF-8 in shape: a surrogate, an over-long form or
// a code point past U+10FFFF reads as one U+FFFD a damaged sequence (as Python's "replace"
// reads it), the Korean around it kept; bytes out of shape leave the guess to the code-page
// detection. No line is lost; a line's end shows as a no-break space.
TEST_F(TextFilter, AShortTextIsUtf8WhileUtf8InShape)
{
    const std::string word = "\xED\x95\x9C\xEA\xB8\x80";
    const std::string lineEnd = "\xC2\xA0";
    const std::string bad = "\xEF\xBF\xBD";
    struct Row {
        const char* what;
        std::string bytes;  // the first line's; a line "next" follows
        bool utf8;
        std::string text;  // the first line's text when UTF-8
    } rows[] = {
        {"UTF-8", word + " caf\xC3\xA9", true, word + " caf\xC3\xA9"},
        {"a surrogate", word + " text \xED\xA0\x80 end", true, word + " text " + bad + bad + bad + " end"},
        {"an over-long three-byte form", word + " a\xE0\x80\xAFz", true, word + " a" + bad + bad + bad + "z"},
        {"past U+10FFFF", word + " a\xF4\x90\x80\x80z", true, word + " a" + bad + bad + bad + bad + "z"},
        {"a lead past F4", word + " a\xF5\x80\x80\x80z", true, word + " a" + bad + bad + bad + bad + "z"},
        {"a mark, then a code-page word", "\xEF\xBB\xBF" + word + " \xC7\xD1z", true, word + " " + bad + bad + "z"},
        {"an over-long slash", word + " a\xC0\xAFz", false, ""},
        {"a stray continuation byte", word + " a\x80z", false, ""},
        {"a character cut by the end", word + " a\xE3\x81", false, ""},
        {"a code-page word", "\xC7\xD1\xB1\xDB text", false, ""},
        {"UTF-8 and a code-page word", word + " \xC7\xD1\xB1\xDB", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = Path("shape.txt");
        const bool cutAtEnd = row.bytes.back() == '\x81';
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << row.bytes << (cutAtEnd ? "" : "\nnext\n");
        }
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Txt(path.c_str(), 1, &request), 1);
        EXPECT_EQ(s_pConv2TxtFilter->isUtf8(), row.utf8);
        ASSERT_EQ(request.page->dataObjects.count(), cutAtEnd ? 1u : 2u);
        const std::string ended = cutAtEnd ? "" : lineEnd;
        const std::string first = LineText(*static_cast<KDWTextLine*>(request.page->dataObjects[0]));
        if (row.utf8) {
            EXPECT_EQ(first, row.text + ended);
        } else {
            const int codePage = s_pConv2TxtFilter->codePage();
            std::vector<uint16_t> units(row.bytes.size() + 1);
            const int n = TqMultiByteToWideChar(codePage, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                                units.data(), static_cast<int>(units.size()));
            EXPECT_EQ(first, Utf8(std::u16string(units.begin(), units.begin() + std::max(n, 0))) + ended)
                << "code page " << codePage;
        }
        if (!cutAtEnd) {
            EXPECT_EQ(LineText(*static_cast<KDWTextLine*>(request.page->dataObjects[1])), "next" + lineEnd);
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        DezizEvavido_Close_Txt();
    }
}

}  // namespace
}  // namespace wordproc_testing
