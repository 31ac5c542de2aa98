#include "judge_pdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "scratch_folder.h"

namespace engine_testing {

void CopyJudgePdf(int pages, bool turned, const std::string& path)
{
    const std::string name = std::to_string(pages) + (turned ? "-turned" : "");
    const std::string& made = base_testing::ProcessFolder("print-judge-" + name, [&](const std::string& folder) {
        const std::string plain = folder + "/plain.pdf";
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + ENGINE_TESTS_DIR + "/print_judge.py pdf '" +
                                   plain + "' " + std::to_string(pages));
        base_testing::CheckedShell(turned ? "qpdf --rotate=+90 '" + plain + "' '" + folder + "/made.pdf'"
                                          : "mv '" + plain + "' '" + folder + "/made.pdf'");
    });
    std::error_code error;
    std::filesystem::copy_file(made + "/made.pdf", path, std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << made << "/made.pdf to " << path << ": " << error.message();
}

}  // namespace engine_testing
