// One PDF page as the viewer sees it: its geometry in the displayed orientation, and the
// text pass that turns its words into invisible text lines with their font records, the
// line breaks marked with tags, so that search, selection and reflow have the text while
// the page itself is drawn as a rendered background.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class Document;
class GfxFont;
class KDWDoc;
class KDWPage;
class KDWTag;
class KDWTextLine;
class Page;
class PageTransition;
class TextWord;
struct PdfLinkReport;
struct PdfPainterView;

// A rectangle in PDF user space (points, y upward).
struct P2B_Rectangle {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    bool isNull() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
};

// Orientation codes of a page's rotation.
enum P2B_Orientation : int {
    kPdfLandscape = 0,
    kPdfPortrait = 1,
    kPdfSeascape = 2,
    kPdfUpsideDown = 3,
};

// What the text pass knows of a word's font beyond the word itself.
struct P2B_FontFacts {
    const char* name = nullptr;  // the descriptor's family, else the font's name; null: none
    int flags = 0;               // the descriptor's flags
};

// A word as the text pass hands it on: its box in device points at 72 dpi, y downward.
struct P2B_Word {
    const uint32_t* chars = nullptr;  // code points
    int length = 0;
    const double* edges = nullptr;  // length + 1 left edges
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double base = 0;
    double fontSize = 0;
    // Fill colour components in 16.16 fixed point.
    int32_t red = 0, green = 0, blue = 0;
    double scale = 100;  // horizontal scale, percent
    // The way the word runs on the displayed page, in quarter turns clockwise: 0 left to
    // right; 1 and 3 (top down, bottom up) run along y, their edges y positions.
    int rotation = 0;
};

class P2B_Page {
public:
    // Null when the index names no page of the document.
    static P2B_Page* create(Document* document, int index);
    ~P2B_Page();
    P2B_Page(const P2B_Page&) = delete;
    P2B_Page& operator=(const P2B_Page&) = delete;

    int orientation() const;
    double pageWidth() const;
    double pageHeight() const;
    BSize pageSize() const;
    int extractKDWObjects(KDWDoc* doc, KDWPage* page);
    int makeKDWObjects(KDWDoc* doc, KDWPage* page);
    int textList();
    int storeStreamContents();
    BString getText(const P2B_Rectangle& rect);
    PageTransition* getTransition();
    // The page's link objects, with an empty text line over each area in the page of the
    // text pass (`s_pPdf3Page`, when there is one); how many were made. What each gave goes
    // to `reports` when asked.
    int links(std::vector<PdfLinkReport>* reports = nullptr);
    int extractBGImage(PdfPainterView* painter, BRect& rect);
    void renderToImage(double hDpi, double vDpi, PdfPainterView* painter, const BRect* rect, int x, int y);
    void restoreStreamContents(KDWPage* page);

    static void makeKDWFontObj(const P2B_FontFacts* font, const P2B_Word& word);
    static int makeScrivelFontObj(const P2B_FontFacts* font, const P2B_Word& word);
    static void makeKDWTextObj(const P2B_Word& word, int16_t mode);
    static void reviseScrivelTextObj(int16_t fontIndex);
    static void hideTextObj(double x0, double y0, double x1, double y1);
    static void makeKDWTagObj(uint32_t value);
    static void makeKDWTextObj(double x, double y, int count);
    static void startMakingKDWText(int trigger) { s_Pdf3newTextTrigger = trigger; }
    static void clearKDWTextMaker() { s_pPdf3textLine = nullptr; }
    static void sortKDWText() {}
    // Ends a pass: the statics name no document, page or line any more.
    static void endPass();

    Document* document() const { return document_; }
    int index() const { return index_; }
    Page* libraryPage() const;

    static KDWDoc* s_pPdf3Doc;
    static KDWPage* s_pPdf3Page;
    static KDWTextLine* s_pPdf3textLine;
    static uint16_t s_Pdf3fontIndex;
    static int s_Pdf3newTextTrigger;
    static BRect* s_pLastRect;
    static KDWTag* s_pLastTag;

private:
    P2B_Page(Document* document, int index);

    Document* document_;
    int index_;
    std::unique_ptr<PageTransition> transition_;
};

// The viewer's font record of a word: face, bold and italic from its font's name and flags.
struct P2B_FaceName {
    BString face;
    bool bold = false;
    bool italic = false;
};
P2B_FaceName P2B_ReadFaceName(const char* name, int flags, bool forceBold);
