// Documents of the find tests: small PDF pages with a word on some of them, and the pages
// poppler's pdftotext finds a word on.
#pragma once

namespace find_documents {

// Small pages (a whole page shows in the page area) numbered on their first line; the word
// "lantern" only on the pages given, "candle" on the others. Arguments: the file, the page
// count, the pages of the word.
constexpr const char* kWritePdf =
    "import sys, cairo\n"
    "s = cairo.PDFSurface(sys.argv[1], 120, 90)\n"
    "c = cairo.Context(s)\n"
    "c.select_font_face('DejaVu Sans', cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)\n"
    "c.set_font_size(12)\n"
    "hits = [int(page) for page in sys.argv[3:]]\n"
    "for page in range(1, int(sys.argv[2]) + 1):\n"
    "    c.move_to(10, 16)\n"
    "    c.show_text('Page %d' % page)\n"
    "    c.move_to(10, 36 + 4 * (page % 10))\n"
    "    c.show_text('a lantern' if page in hits else 'a candle')\n"
    "    c.show_page()\n"
    "s.finish()\n";

// The pages pdftotext finds a word on, one a line. Arguments: the file, the word, the page
// count.
constexpr const char* kWordPages =
    "import sys, subprocess\n"
    "for page in range(1, int(sys.argv[3]) + 1):\n"
    "    text = subprocess.run(['pdftotext', '-f', str(page), '-l', str(page), sys.argv[1], '-'],\n"
    "                          capture_output=True, text=True, check=True).stdout\n"
    "    if sys.argv[2] in text.split():\n"
    "        print(page)\n";

}  // namespace find_documents
