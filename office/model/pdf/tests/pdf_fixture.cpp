#include "pdf_fixture.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "pdf/pdf_document.h"
#include "rt/testing/engine_floor.h"

namespace pdf_testing {

std::string Shell(const std::string& command, int* code)
{
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        output.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != nullptr) {
        *code = exitCode;
    } else {
        EXPECT_EQ(exitCode, 0) << command << "\n" << output;
    }
    return output;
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
    Shell("rm -rf '" + folder_ + "'");
}

std::string PdfTest::Scratch(const std::string& name) const { return folder_ + "/" + name; }

std::string PdfTest::MakePdf(const std::string& kind)
{
    const std::string path = Scratch(kind + ".pdf");
    Shell(std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/make_pdfs.py " + kind + " '" + path + "'");
    return path;
}

}  // namespace pdf_testing
