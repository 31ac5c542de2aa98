#include "pdf_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <vector>

#include "ebase/tq_text.h"
#include "pdf/pdf_document.h"
#include "rt/testing/engine_floor.h"

namespace pdf_testing {

std::vector<JudgedWord> JudgedWords(const std::string& path, int pageNumber, bool raw)
{
    const std::string page = std::to_string(pageNumber);
    const std::string html =
        CheckedShell("pdftotext -f " + page + " -l " + page + (raw ? " -raw" : "") + " -bbox '" + path + "' -");
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<JudgedWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        words.push_back({(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[3].str()),
                         std::stod((*it)[2].str()), std::stod((*it)[4].str())});
    }
    return words;
}

void PdfTest::SetUp()
{
    rt_testing::StartEngineFloor();
    std::string pattern = ::testing::TempDir() + "pdf-" + std::to_string(getpid()) + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void PdfTest::TearDown()
{
    DezizEvavido_Close_Pdf();
    rt_testing::StopEngineFloor();
    CheckedShell("rm -rf '" + folder_ + "'");
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string PdfTest::Scratch(const std::string& name) const { return folder_ + "/" + name; }

namespace {

// The test PDFs written so far in this process, by kind, in a folder of the process's own
// that goes with it.
class WrittenPdfs {
public:
    ~WrittenPdfs()
    {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // The file of `kind`, written by make_pdfs.py on the first ask; empty when it failed.
    std::string Of(const std::string& kind)
    {
        if (const auto at = paths_.find(kind); at != paths_.end()) {
            return at->second;
        }
        if (folder_.empty()) {
            std::string pattern = ::testing::TempDir() + "pdf-kinds-" + std::to_string(getpid()) + "-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) {
                ADD_FAILURE() << "no folder for the test PDFs";
                return {};
            }
            folder_ = pattern;
        }
        const std::string path = folder_ + "/" + kind + ".pdf";
        int code = 0;
        const std::string out = CheckedShell(
            std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/make_pdfs.py " + kind + " '" + path + "'", &code);
        EXPECT_EQ(code, 0) << "make_pdfs.py " << kind << "\n" << out;
        return code == 0 ? paths_[kind] = path : std::string();
    }

private:
    std::string folder_;
    std::map<std::string, std::string> paths_;
};

}  // namespace

void WriteTestPdf(const std::string& kind, const std::string& path)
{
    static WrittenPdfs written;
    const std::string made = written.Of(kind);
    std::error_code error;
    if (!made.empty()) {
        std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << "copying the " << kind << " PDF: " << error.message();
    }
}

std::string PdfTest::MakePdf(const std::string& kind)
{
    const std::string path = Scratch(kind + ".pdf");
    WriteTestPdf(kind, path);
    return path;
}

}  // namespace pdf_testing
