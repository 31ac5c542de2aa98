// What the binary workbook tests share: a scratch folder, the corpus made once for every
// program of a build (one LibreOffice start), files as bytes, and the system Python the
// judges run with.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_cache.h"
#include "python_judge.h"
#include "ebase/bstring.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace biff_testing {

// The folder is the program's own and goes with it: every run of the suites would otherwise
// leave its written books behind in the temporary folder.
class OwnScratchFolder {
public:
    OwnScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/biff-tests-XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        name.push_back(0);
        if (mkdtemp(name.data()) != nullptr) {
            path_ = name.data();
        }
    }
    ~OwnScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    OwnScratchFolder(const OwnScratchFolder&) = delete;
    OwnScratchFolder& operator=(const OwnScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string ScratchFolder()
{
    static const OwnScratchFolder folder;
    return folder.path().empty() ? std::string("/tmp") : folder.path();
}

inline std::string RunJudge(const std::string& arguments)
{
    auto outcome = base_testing::RunPythonJudge(SHEET_BIFF_TESTS_DIR "/" + arguments);
    EXPECT_EQ(outcome.exit_code, 0) << arguments;
    return outcome.out;
}

// A judge's output for several books given at once, one text per book: each book's lines
// follow a line "== BOOK" (a judge converts them all in one LibreOffice start).
inline std::vector<std::string> RunJudgeOfEach(const std::string& arguments, size_t books)
{
    std::vector<std::string> each;
    std::istringstream lines(RunJudge(arguments));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== ", 0) == 0) {
            each.emplace_back();
        } else if (!each.empty()) {
            each.back() += line + "\n";
        }
    }
    EXPECT_EQ(each.size(), books) << arguments;
    each.resize(books);
    return each;
}

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A corpus folder made by one of the generators beside the tests, once for every test
// program of a build.
inline std::string MadeCorpus(const std::string& generator)
{
    return base_testing::MadeFixtureFolder(SHEET_BIFF_TESTS_DIR "/" + generator, SHEET_BIFF_CORPUS_CACHE);
}

inline const std::string& Corpus()
{
    static const std::string folder = MadeCorpus("make_corpus.py");
    return folder;
}

// The chart workbooks with their LibreOffice pictures and the list of what each was written with.
inline const std::string& ChartCorpus()
{
    static const std::string folder = MadeCorpus("make_chart_corpus.py");
    return folder;
}

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Hex(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// A record: type, length, data.
inline void Record(std::vector<uint8_t>& out, int type, const std::vector<uint8_t>& data)
{
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(type >> 8));
    out.push_back(static_cast<uint8_t>(data.size()));
    out.push_back(static_cast<uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}

inline std::vector<uint8_t> Words(std::initializer_list<int> words)
{
    std::vector<uint8_t> bytes;
    for (int w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// A NUMBER record's data: row, column, XF 15 and the value.
inline std::vector<uint8_t> Number(int row, int col, double value)
{
    std::vector<uint8_t> data = Words({row, col, 15});
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    data.insert(data.end(), bytes, bytes + 8);
    return data;
}

// A BIFF8 OBJ record of its common subrecord alone (kind, id, flags) and its end.
inline std::vector<uint8_t> ObjRecord(int type, int id)
{
    std::vector<uint8_t> d = Words({0x15, 0x12, type, id, 0x6011});
    d.resize(22, 0);
    d.insert(d.end(), {0, 0, 0, 0});  // ftEnd
    return d;
}

inline std::vector<uint8_t> Bof(int version, int substream)
{
    std::vector<uint8_t> data = Words({version, substream, 0, 0});
    if (version == 0x0600) {
        data.resize(16, 0);
    }
    return data;
}

// A font and the sixteen XFs every reader expects of Excel 97 globals: fifteen styles, then
// the cells' (XF 15).
inline void StyleRecords(std::vector<uint8_t>& stream)
{
    Record(stream, 0x0031, {200, 0, 0, 0, 0xFF, 0x7F, 0x90, 1, 0, 0, 0, 0, 0, 0, 5, 0, 'A', 'r', 'i', 'a', 'l'});
    for (int xf = 0; xf < 16; ++xf) {
        std::vector<uint8_t> data(20, 0);
        data[4] = xf < 15 ? 0xF5 : 0x01;
        data[5] = xf < 15 ? 0xFF : 0x00;
        data[6] = 0x20;
        data[18] = 0xC0;
        data[19] = 0x20;
        Record(stream, 0x00E0, data);
    }
}

// The workbook stream of one sheet with the given globals and sheet records, as a file that
// is nothing but the stream holds it.
// The sheet's substream is a worksheet's, or with kind 0x20 a chart sheet's.
inline std::vector<uint8_t> BareWorkbook(const std::function<void(std::vector<uint8_t>&)>& globals,
                                         const std::function<void(std::vector<uint8_t>&)>& sheet, bool biff8 = true,
                                         int bofVersion = 0, int sheetKind = 0x10)
{
    int version = bofVersion != 0 ? bofVersion : biff8 ? 0x0600 : 0x0500;
    std::vector<uint8_t> stream;
    Record(stream, 0x0809, Bof(version, 5));
    globals(stream);
    size_t boundSheet = stream.size();
    constexpr int kChartSheet = 0x20;
    std::vector<uint8_t> bound = {0, 0, 0, 0, 0, static_cast<uint8_t>(sheetKind == kChartSheet ? 2 : 0), 6};
    if (biff8) {
        bound.push_back(0);
    }
    for (char c : std::string("Sheet1")) {
        bound.push_back(static_cast<uint8_t>(c));
    }
    Record(stream, 0x0085, bound);
    Record(stream, 0x000A, {});
    uint32_t sheetAt = static_cast<uint32_t>(stream.size());
    xlsOLEStg::putInt(stream.data() + boundSheet + 4, sheetAt);
    Record(stream, 0x0809, Bof(version, sheetKind));
    sheet(stream);
    Record(stream, 0x000A, {});
    return stream;
}

// The same workbook (BIFF8 unless said) in a storage.
inline std::vector<uint8_t> Workbook(const std::function<void(std::vector<uint8_t>&)>& globals,
                                     const std::function<void(std::vector<uint8_t>&)>& sheet, bool biff8 = true,
                                     int bofVersion = 0, int sheetKind = 0x10)
{
    const std::vector<uint8_t> stream = BareWorkbook(globals, sheet, biff8, bofVersion, sheetKind);
    xlsOLEStg stg(nullptr, 0);
    xlsOLEStream* out = stg.createStream(BString(biff8 ? "Workbook" : "Book"));
    out->write(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()));
    stg.close();
    return stg.image();
}

// A book read from bytes with its first sheet loaded, and the codes of both steps.
struct LoadedBook {
    xlsBook book;
    xlsBookFile file{&book};
    int error = 1;
    int fileType = 0;
    int result = 1;
    int loaded = 0;
    explicit LoadedBook(const std::vector<uint8_t>& bytes)
    {
        fileType = file.read(bytes, &error);
        loaded = fileType > 0 ? file.readPage(0, &result) : 0;
    }
    xlsSheet* sheet() { return book.getSheet(0); }
};

}  // namespace biff_testing
