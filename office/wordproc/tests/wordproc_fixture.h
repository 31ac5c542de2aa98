// A new word-processor document over the engine floor and the font manager (Debian's
// Liberation faces behind "Times New Roman", "Arial" and "Courier New"), with helpers that
// fill its body and read every laid-out line back.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "wordproc/app_config.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

struct _TqFontManager;
class BRect;
class CFrame;
class CPage;

namespace wordproc_testing {

struct LaidLine {
    int page;
    std::u16string text;  // codes of the line's characters
    std::vector<int32_t> positions;
    int32_t base;
    bool dirty;
    bool paraStart;
    bool paraEnd;
};

class WordDoc : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;

    uint16_t Att(const char16_t* face, int size, bool bold = false, bool italic = false);
    int Para(int align = 0, uint8_t flags = 0x40);
    // A paragraph as one unbroken line at the end of body page 1's frame, ending in a mark.
    CLine* AddParagraph(const std::u16string& text, uint16_t att, int para = 0, bool mark = true);
    CLine* Arrange();
    // The next passes after a step the engine stopped: a pass from the top, then one from
    // each line still marked (as drawing the page runs it), since a stopped pass can leave
    // marked lines below a line it finished.
    void LayOutWhatIsLeft();
    // A pass from each line still marked, until none is (a failure after 100).
    void ArrangeMarkedLines();
    std::vector<LaidLine> Lines();
    // Every character of the body in reading order.
    std::u16string BodyText();
    CFrame* BodyFrame(int page = 1);
    // A new frame of the type in the anchored-object list, on the page, at the rectangle
    // (text types with an empty line list).
    CFrame* ListedFrame(int type, const BRect& rect, int page = 1);
    // Entries of a line: an anchor of the frame, a text character; and a line of such
    // entries at the end of the body, flagged as holding anchors.
    static CCharSet AnchorEntry(const CFrame* frame);
    static CCharSet TextEntry(char16_t code);
    CLine* EntriesLine(std::initializer_list<CCharSet> entries);
    // How many lines each paragraph from these first lines takes.
    static std::vector<int> LinesPerParagraph(const std::vector<CLine*>& firsts);
    // A special frame of the kind (a header, footer or note frame) on the page at the
    // rectangle, one paragraph a text, its lines not laid out yet.
    CFrame* SpecialFrame(CPage* page, int kind, const BRect& rect, const std::vector<std::u16string>& texts,
                         uint16_t att);
    // Footnote n's reference put in before the paragraph's mark; footnote n's text as one
    // paragraph (its number mark first when asked), waiting in page 1's footnote frame as an
    // import leaves it until the layout places it by its reference.
    void AddReference(CLine* paragraph, int n, uint16_t att);
    void AddFootnote(int n, const std::u16string& text, uint16_t att, bool numberMark = true);
    // The document and singletons go: the filter face makes and publishes its own.
    void LeaveSingletonsToTheFace();
    // A new empty document made through the face (DezizEvavido_NewPagePtr_Zad), as `doc`.
    void NewDocumentThroughTheFace();
    // The document goes (a test that makes its own, as a heap sweep does for each run);
    // a new empty one takes its place.
    void DropDocument();
    void MakeDocument();
    // The file opened through the import dispatch into a new `doc` (its first pages, or
    // whole); doOpenDoc's result. Then every page the document has, converted.
    int OpenThroughDispatch(const std::string& path, int firstPage = INT32_MAX - 8);
    void ConvertEveryPage();
    // The body's characters but its paragraph marks, one's text attribute, a face's name.
    std::vector<const CCharSet*> BodyChars() const;
    const CTextAtt& AttOf(const CCharSet* c) const;
    std::u16string FaceOf(uint16_t id) const;
    // The document made a slide document of the type (11 PowerPoint 97, 20 PPTX) without
    // pages of its own, as the presentation entries make it for the slides to come.
    void MakeSlideDocument(int type);
    // A fresh document and engine, for one row of a table of cases.
    void Renew()
    {
        TearDown();
        SetUp();
    }

    FennikDoc* doc = nullptr;
    _TqFontManager* manager = nullptr;
};

// A document of one laid-out paragraph in Liberation Serif 12 point, for the page furniture.
class OneParagraphDoc : public WordDoc {
protected:
    void SetUp() override;

    uint16_t att = 0;
    CPage* page = nullptr;
};

// A document made through the filter face, closed with it.
class FaceDocument : public WordDoc {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Records in the text (numbering, fields, links, bookmarks, fonts of runs): one suite, one
// process.
class TextRecords : public WordDoc {};

// The document's structure services (frame walks, lookups, header comparison, marks).
class DocumentServices : public WordDoc {
protected:
    // A text box in the anchored-object list, on page 1.
    CFrame* TextBoxInAnchoredList();
    // A header or footer on the page holding one line per text.
    CFrame* Furniture(int page, int kind, const std::vector<std::u16string>& texts, uint16_t att);
};

// Page n exported through the face's exporter with each heap request refused in turn; the
// number of requests swept. A refused export returns no page; nothing is left behind.
int SweepRefusedPageExports(int type, int n);

// Debian's interpreter runs the program; its standard output. Fails the test on an error.
std::string RunPython(const std::string& program);
// The program run with `doc` holding the page stream at `path` as the model's codec decodes it.
std::string RunOnDecodedStream(const std::string& path, const std::string& program);
std::string Utf8(const std::u16string& text);
// The words of a text, split at white space; how many of `a` stand in `b` in the same
// order (their longest common subsequence), for judging what OCR read.
std::vector<std::string> SplitWords(const std::string& text);
size_t WordsInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b);
// The words of a frame's lines in order, a paragraph mark counting as a space.
std::vector<std::string> FrameWords(const CFrame* frame);

}  // namespace wordproc_testing
