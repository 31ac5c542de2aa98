// The engine floor for the PDF adapter, scratch files, the test PDFs written by cairo's PDF
// surface (make_pdfs.py); the outside judges run through CheckedShell.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ebase/bstring.h"
#include "scratch_folder.h"

namespace pdf_testing {

using base_testing::CheckedShell;

// An engine string as UTF-8, surrogate pairs as one character.
std::string Utf8(const BString& text);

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
