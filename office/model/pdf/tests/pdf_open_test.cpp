// The PDF adapter as the Painter's ".pdf" filter, opened through the engine's scripted UI.
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine_fixture.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "pdf_fixture.h"

extern "C" int B_GetPageCount();

namespace pdf_testing {
namespace {

class PdfOpenTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterPdfDocumentFilter());
        ASSERT_EQ(Start(), 1);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        DezizEvavido_Close_Pdf();
    }

    std::string MakePdf(const std::string& kind)
    {
        const std::string path = folder + "/" + kind + ".pdf";
        CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/make_pdfs.py " + kind + " '" + path +
                     "'");
        return path;
    }
};

TEST_F(PdfOpenTest, ReportsThePageCount)
{
    ASSERT_EQ(Open(MakePdf("pages3")), 1);
    RunTimer();
    const auto opened = engine_testing::ResultsOfType(kResultOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpenFailed).empty());
    EXPECT_EQ(B_GetPageCount(), 3);
}

TEST_F(PdfOpenTest, LockedAndDamagedFilesFailWithTheirErrors)
{
    const std::string plain = MakePdf("pages2");
    const std::string locked = folder + "/locked.pdf";
    CheckedShell("qpdf --encrypt secret secret 256 -- '" + plain + "' '" + locked + "'");
    const std::string damaged = folder + "/damaged.pdf";
    CheckedShell("head -c 300 '" + plain + "' > '" + damaged + "'");
    const struct {
        std::string path;
        int error;
    } cases[] = {{locked, kPdfErrorPassword}, {damaged, kPdfErrorOpen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine_testing::g_results.clear();
        ASSERT_EQ(Open(c.path), 1);
        RunTimer();
        const auto failed = engine_testing::ResultsOfType(kResultOpenFailed);
        // The engine tells a failure again when it closes the document (not for a refused
        // password): each report carries the filter's error.
        ASSERT_FALSE(failed.empty());
        for (const auto& report : failed) {
            EXPECT_EQ(report.values[0], c.error);
        }
        EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpened).empty());
        Send(kRequestClose);
        RunTimer();
    }
}

}  // namespace
}  // namespace pdf_testing
