// The engine floor for the PDF adapter, scratch files, the test PDFs written by cairo's PDF
// surface (make_pdfs.py); the outside judges run through CheckedShell.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "engine_text.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

namespace pdf_testing {

using base_testing::CheckedShell;

// make_pdfs.py's PDF of `kind` at `path` (a file of the caller's own): the script writes the
// same document for a kind each time (a creation date aside), so each kind is written once a
// process and copied.
void WriteTestPdf(const std::string& kind, const std::string& path);

// A file's bytes (none when it cannot be read), and a file written with `bytes` alone.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

using base_testing::Utf8;

// A word as pdftotext -bbox finds it: its text and its box in points, y downward.
struct JudgedWord {
    std::string text;
    double xMin, xMax, yMin, yMax;
};

// The words of a page as pdftotext -bbox reads them, in its reading order or, with `raw`,
// in the order of the page's content stream.
std::vector<JudgedWord> JudgedWords(const std::string& path, int pageNumber, bool raw);

// Runs `run` (returning an int) inside an escape point with the `step`th heap request from
// now refused, and every one after it: its result, or -1 when the refusal ended it.
// `refused` tells whether the refusal came at all (when not, `run` needed fewer requests).
template <class Run>
int RunWithHeapRefusedFrom(long step, bool& refused, Run run)
{
    rt::RefuseHeapPoolRequest(step, true);
    const int result = FennikEscapePoint(-1, run);
    refused = !rt::HeapPoolRefusalPending();
    rt::RefuseHeapPoolRequest(0);
    return result;
}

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
