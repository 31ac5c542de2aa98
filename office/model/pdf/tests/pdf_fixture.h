// The engine floor for the PDF adapter, scratch files, the test PDFs written by cairo's PDF
// surface (make_pdfs.py), and the outside judges run as child programs.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pdf_testing {

// The output of a shell command; a failing exit code fails the test unless `code` is given.
std::string Shell(const std::string& command, int* code = nullptr);

class PdfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Scratch(const std::string& name) const;
    // A PDF of make_pdfs.py's kind ("text", "pagesN") in the scratch folder.
    std::string MakePdf(const std::string& kind);

private:
    std::string folder_;
};

}  // namespace pdf_testing
