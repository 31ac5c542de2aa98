// The DOCX benchmark's 200-page document saved as Word 97 by LibreOffice, opened through
// the engine's interface object to its first page rendered as PNG, beside LibreOffice
// converting the same .doc to PDF in the same run (its run on a one-page .doc taken off as
// start-up). Goal: the first page within a fifth of LibreOffice's time.
// Usage: office_doc_bench [PAGES]
#include "converted_first_page_bench.h"

int main(int argc, char** argv)
{
    return word_bench::ConvertedFirstPageBench(argc, argv, "office_doc_bench", "doc:MS Word 97", ".doc");
}
