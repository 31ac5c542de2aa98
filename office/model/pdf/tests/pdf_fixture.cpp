#include "pdf_fixture.h"

#include <unistd.h>

#include <cstdlib>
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

std::string Utf8(const BString& text)
{
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(text.at(i).unicode);
    }
    std::string out(units.size() * 3 + 1, '\0');
    const int written =
        FennikWideCharToUTF8(units.data(), static_cast<int>(units.size()), out.data(), static_cast<int>(out.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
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

std::string PdfTest::Scratch(const std::string& name) const { return folder_ + "/" + name; }

std::string PdfTest::MakePdf(const std::string& kind)
{
    const std::string path = Scratch(kind + ".pdf");
    CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/make_pdfs.py " + kind + " '" + path + "'");
    return path;
}

}  // namespace pdf_testing
