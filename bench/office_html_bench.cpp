// The DOCX benchmark's 200-page document saved as HTML by LibreOffice, opened through the
// engine's interface object to its first screenful laid out, beside LibreOffice converting
// the same page to PDF in the same run (its run on a one-page file taken off as start-up).
// Goal: the first page within a fifth of LibreOffice's time.
// Usage: office_html_bench [PAGES]
#include "converted_first_page_bench.h"

int main(int argc, char** argv)
{
    return word_bench::ConvertedFirstPageBench(argc, argv, "office_html_bench", "html:HTML (StarWriter)", ".html",
                                               false);
}
