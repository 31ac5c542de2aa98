#include "pdf_fixture.h"

#include <unistd.h>

#include <cstdlib>

#include "pdf/pdf_document.h"
#include "rt/testing/engine_floor.h"

namespace pdf_testing {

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
