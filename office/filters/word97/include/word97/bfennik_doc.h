// BFennikDoc: the Word 97 builder. It walks the reader's main text paragraph by paragraph
// into lines of the editable document: characters with the text attributes their runs
// give, paragraph attributes and styles, the first page and each later section's record;
// it stops once the pages asked are passed and goes on from there at the next call.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "word97/dviz_doc.h"
#include "word97/word97_drawing.h"
#include "wordproc/font_line_height.h"

class BRect;
class CBCell;
class CBTable;
class CCellLine;
class CFrame;
class CImageObject;
class CMSShape;
class CLine;
class SvStream;
class CLineList;
class CParaAtt;
struct tagPARABORDER;
class CSectionInfomation;
class CTextAtt;
struct W97Columns;

// A section's page as the document takes it: margins absolute, the columns the page layout
// holds.
struct W97Columns {
    int32_t left, top, right, bottom;
    int32_t count;
    int32_t spacing;
    bool equal;
    int32_t widths[SEP::kColumns];
    int32_t gaps[SEP::kColumns];
};

// One paragraph as read: its characters with their fcs and pieces, its properties (those
// of its mark) and its first character's position.
struct W97Paragraph {
    struct Char {
        uint16_t code;
        uint32_t fc;
        uint32_t piece;
    };
    std::vector<Char> text;
    PAP pap;
    uint32_t start = 0;
};

// A field open in the text: its type, whether its result is reached and shows, and for a
// link its instructions and the text its result shows.
struct W97OpenField {
    enum State : uint8_t { kInstructions, kResult, kHiddenResult };
    uint8_t flt = 0;
    State state = kInstructions;
    bool linked = false;
    std::u16string instructions, display;
};

// A table as collected: each row's cells' converted lines and its row end's properties;
// the table's depth (1 for a table of the text, 2 for one in its cells and so on).
struct W97TableRow {
    std::vector<std::unique_ptr<CLineList>> cells;
    PAP rowEnd;
};
struct W97Table {
    int32_t depth = 1;
    std::vector<W97TableRow> rows;
};

// A shading as the document draws it: its fill, the back colour a pattern shows between
// its lines and the pattern (the engine's hatch index); -1 for each that is not set.
struct W97Shade {
    int32_t fill = -1, back = -1, pattern = -1;
};

class BFennikDoc {
public:
    // Characters of one line of the document, as the other importers make them.
    static constexpr int kLineCharacters = 128;

    BFennikDoc(Word97Context& context, DOvizDoc& reader, FennikDoc& doc);

    // The first call sets the first page up and converts to `pageLimit` pages; later calls
    // go on from where the previous one stopped. 1, or 0 with the error word set.
    int convert(int pageLimit);
    bool complete() const { return cp >= reader.textLength(); }

    // The engine's string of UTF-16 units.
    static BString toBString(const std::u16string& text);

    // Pages and sections.
    static int getPaperSizeID(const SEP& sep);
    static W97Columns createColumn(const SEP& sep);
    void fillSection(CSectionInfomation& info, const SEP& sep) const;
    // Characters: what a character of the text becomes (0: nothing stored).
    static uint16_t convertCode(uint16_t code, bool special, bool& paragraphEnd);

    // Attributes.
    void convertTextAtt(CTextAtt& out, const CHP& chp) const;
    // `sep` and `size` (the paragraph mark's, twips) place a paragraph on its section's
    // document grid; a style has none. `own`: the lines of the paragraph's font, in ems.
    void convertParaAtt(CParaAtt& out, const PAP& pap, bool documentFirst = false, const SEP* sep = nullptr,
                        int32_t size = 200, HostFontLines own = kNaturalLines) const;
    // A font's own lines in ems where the host has no face for it.
    static constexpr HostFontLines kNaturalLines = kNaturalFontLines;
    // Word's single line is the font's own line (`own.line` ems), the layout's the font's
    // size: a multiple becomes that many of the font's lines in per cent of its size. On the
    // grid a line takes as many steps as the font's extent needs, times the multiple.
    static void convertParaLineSpace(CParaAtt& out, const PAP& pap, const SEP* sep, int32_t size,
                                     HostFontLines own = kNaturalLines);
    // The grid's step for a line of `size` twips whose font reaches `factor` sizes beyond its
    // size: the section's pitch, or as many pitches as the text needs (`multiplied` set,
    // `count` the pitches); the natural height (`base` per cent of the size) without a grid
    // that fits the page.
    static double convertOneLineSpace(const SEP& sep, int32_t size, double factor, bool& multiplied, int base,
                                      int& count);
    // The lines in ems of the document's font `ftc` (looked up once a conversion, up to
    // FontLineHeights::kLookedUpFonts fonts; the others and unnamed ones kNaturalLines).
    HostFontLines fontLineHeight(int16_t ftc);
    static void convertParaSpacing(CParaAtt& out, const PAP& pap, bool documentFirst);
    static void convertParaBorder(tagPARABORDER& border, const PAP& pap);
    // A border type's dash (low byte) and compound kind (high byte); a width in twips raised
    // to the least a kind draws with.
    static int convertLineType(uint8_t brcType);
    static int resetLineStyleInfo(int kind, int width);

    // Shading: a shading's fill, back colour and pattern (a text's has no pattern and no
    // fill for a pattern of a colour of its own); the grey or tint of `colour` that a
    // per-cent pattern `ipat` makes; the hatch of a pattern; a run's background (-1 none);
    // a paragraph's shading into its border block (none inside tables).
    static W97Shade createShadeColor(const SHD& shd, bool forText);
    static int32_t getShadeColor(uint32_t colour, int ipat);
    static int getPatternType(int ipat);
    static int32_t getTextShadeColor(const SHD& shd);
    static void setParaShadeData(const SHD& shd, bool inTable, tagPARABORDER& border);
    int getStyleID(uint16_t istd) const;

    // Lists: the engine's number type of a level's nfc, and the text a list paragraph of
    // `level` shows before its own with these counters (each level's current number; the
    // levels a placeholder names formatted in their own number types), its follow
    // character included. Empty for a level with no number text. A bullet is its character
    // in `bulletFace`, the face the level's number draws in; `*textFace` (when given) is set
    // when that character is to be drawn in the text's own face instead.
    static int convertNumType(uint8_t nfc);

    // Tables nested deeper than this are read into the cells of the deepest one.
    static constexpr int32_t kDeepestTable = 16;
    // A cell border as the document draws it; `line` untouched without a border.
    static void convertCellLineInfo(const BRC* brc, CCellLine& line);
    // Of a cell's own border and the table's default for an inner edge, the one drawn: the
    // default when its type and width are at least the cell's (of two alike, the cell's
    // coloured one unless the default has a colour too).
    static const BRC* getRealCellAttr(const BRC* own, const BRC* fallback);
    // Whether a cell of this shading shows its black text white: a fill dark enough, as Word
    // draws it.
    static bool isChangeCellTextColor(const SHD& shd);
    static std::u16string numberText(const LSTF& list, size_t level, const int32_t (&counters)[9],
                                     const char16_t* bulletFace = nullptr, bool* textFace = nullptr);

private:
    bool setFirstPage();
    // The document's typography from the document properties: the kinsoku level and, when
    // the properties have their later part, the widths balanced unless they say not.
    void setDocumentInfo();
    void createFontArray();
    void createStyleAttArray();
    // One paragraph from `cp` to its mark (or the story's end), a table when it starts one;
    // false when memory ran out or the text could not be read.
    bool convertParagraph();
    // The paragraph at `cp` read (cp moved past it); false when its text or properties could
    // not be read. An empty one: the story's end.
    bool readParagraph(W97Paragraph& out);
    // The paragraph's characters into lines of the target list with their attributes.
    bool emitParagraph(const W97Paragraph& para);
    // Tables: the rows from `cp` on that belong to a table of `table.depth`, cells' text
    // converted into their line lists and tables nested in them built there; cp stops at
    // the first paragraph that is not the table's. False when memory ran out.
    bool createTable(W97Table& table);
    // The collected table as a table frame anchored in a line of the target list.
    bool makeTables(W97Table& table);
    // The cell's four lines: its own borders over the table's defaults by where it stands.
    static void setCellAttr(const TAP& tap, int cell, int lastCell, int row, int lastRow, CBCell& out);
    // The table's cells' vertical merges joined, the rows they leave empty removed.
    static void mergeCellsVertically(CBTable& table, const std::vector<const TAP*>& rows);
    CLine* createLine();
    bool appendChar(uint16_t code, uint16_t attId, uint8_t subType = 0, uint8_t linkType = 0);
    uint16_t textAttId(const CHP& chp);
    // Fields: whether the character at `at` shows (a field's marks and its instructions do
    // not, its result does); the field marks the field table names move the fields' state
    // on: a link's marks go around its result (`attId` theirs), a header's page number
    // stands for its stored result. memoryShort set when memory ran out.
    static constexpr size_t kDeepestField = 64;
    enum FieldShow { kShown, kHidden };
    FieldShow fieldShows(uint32_t at, uint16_t code, uint16_t attId);
    // A field's result reached: a link's start mark; a header's page number in its place.
    void startFieldResult(uint16_t attId);
    // A field's end: a link made of its instructions and result, its end mark after it.
    void endField(uint16_t attId);
    // The builder's place in a story, kept while another story (a header, a note) is
    // converted into lines of its own and given back after it.
    struct StoryState {
        uint32_t cp, storyEnd;
        CLineList* targetLines;
        bool inHeader;
        int64_t runningHeight;
        CLine *paraFirst, *last;
        int32_t paraLargest;
        int64_t paraWidth;
        ParagraphLines paraLines;
        std::vector<W97OpenField> fieldStates;
        int64_t fieldsTooDeep;
        int noteKind;
        uint32_t noteStart;
        uint16_t noteNumber;
    };
    StoryState leaveStory();
    void returnToStory(StoryState& state);
    // The story from `start` to before `end` converted into `into`; false when memory ran
    // out or its text could not be read.
    bool convertStory(uint32_t start, uint32_t end, CLineList* into);
    // Notes: the note mark (Word's character 2) at `at`: a footnote's reference, its text
    // then converted into the note frame; an endnote's, its text after the body's end; a
    // note's own number at the start of its text. False when it is none of them (or memory
    // ran out: memoryShort set).
    bool createNotenode(uint32_t at, uint16_t attId);
    bool createFootnote(size_t index, uint16_t number);
    // The endnotes referred to, after the body's last line in reference order.
    bool createEndnote();

    // An inline picture where Word's picture character stands in a run with a picture
    // location: a picture frame in the line; false when no picture shows there (or memory
    // ran out: memoryShort set).
    bool createAnchorDrawing(const CHP& chp);

    // The drawing anchored where Word's drawing character (8) stands: its frame from the
    // shape its anchor names, placed and anchored in the line. False when no drawing shows
    // there (no anchor, no shape of its id: an anchor naming no shape shows none; a drawing in
    // a text box's text).
    bool createDrawing(uint32_t at);
    // The page background of the document's background shapes: one whose first property is
    // its fill colour gives the document's background colour. Full-page frames of the other
    // background shapes and the sections' page borders are not made.
    void createPageBackground();
    // Groups nest no deeper than this in frames.
    static constexpr int kDeepestGroup = 32;
    // The frame of a shape at its anchor's rectangle, with its properties: a group's with its
    // members (`depth` groups around it), a line, a picture frame, or the engine's preset
    // shape with its text box's text. Null when the shape shows nothing (a type past the
    // records' own, a group without members or with one that cannot be built) or memory ran
    // out (memoryShort set).
    std::unique_ptr<CFrame> createGeoDrawing(const CFSPA& fspa, CMSShape& shape, bool inGroup, int depth);
    std::unique_ptr<CFrame> createDrawGroup(const CFSPA& fspa, CMSShape& shape, const BRect& rect, int depth);
    std::unique_ptr<CFrame> createDrawLine(const CMSShape& shape, const BRect& rect);
    std::unique_ptr<CFrame> createImageFrame(const BRect& rect, bool inGroup);
    std::unique_ptr<CFrame> createDrawObj(const CMSShape& shape, const BRect& rect);

public:
    // A group's members' anchors fitted into the group's: their box scaled in each direction
    // to the group's size and moved to its corner, in the members' order. Empty for a group
    // without members.
    static std::vector<CFSPA> calcDrawGroupSize(const CFSPA& group, const CMSShape& shape);

private:
    // The anchor's rectangle on the page: from the margins unless it is the page's.
    BRect setDrawingRect(const CFSPA& fspa) const;
    // The shape's placing properties applied to its anchor: without a frame what it is
    // relative to; with the frame's box its alignment.
    void setDrawPosition(const BRect* frame, CFSPA& fspa, const CMSShape& shape) const;
    // The frame's references, offsets, wrap and layer of the anchor.
    void setDrawingFrame(CFrame& frame, const CFSPA& anchor);
    // The shape's properties onto the frame (its picture into the document's picture table);
    // false when the frame has no object to take them or memory ran out.
    bool setDrawAttribute(CFrame& frame, CMSShape& shape);
    // The shape's text box's text into the frame's lines (a shape without one keeps its empty
    // line, in the middle); false when memory ran out or the text could not be read.
    bool createTextInDrawObj(CFrame& frame, const CMSShape& shape);
    bool createTextboxTextFromComplex(CFrame& frame, uint32_t start, uint32_t end);
    // A shape's picture read into the document's picture table, the frame naming it.
    bool registerPicture(CImageObject& image);
    // The picture record at `record` of the stream into the document's picture table: its id
    // and kind; 0 when there is none to read or memory is short.
    int32_t storePicture(SvStream* stream, int32_t record, int& type);
    // The frame anchored at the current line's end (a new line when it is full).
    bool anchorFrame(std::unique_ptr<CFrame> frame);

    // Bookmarks: the document's bookmarks made from the reader's, and their marks' places in
    // the main text (a start before its end where both stand at one place).
    bool createBookmarks();
    // The marks that stand before the main text's character at `at`; false when memory ran
    // out.
    bool appendBookmarkMarks(uint32_t at, uint16_t attId);

    // Headers and footers: each section's stories converted once into frames of the
    // document's page furniture, a section's empty story taking the one before's, and each
    // section's set of them; false when memory ran out.
    bool createPageFurniture();
    // The story from `start` to before `end` as a header (or footer) frame of `info`'s page;
    // its index among the furniture's frames (-1 for none).
    int32_t createHeaderFooterFrame(uint32_t start, uint32_t end, bool header, const SEP& sep);
    // At the end of a list paragraph: its number or bullet before its text; false when
    // memory ran out.
    bool createBullet(const PAP& pap, const CHP& mark);
    // The number's characters: the mark's run with the level's character properties, no
    // underline, shadow or highlight; in the mark's own faces when `textFace`.
    uint16_t getBulletAttribute(const LVLF& level, const CHP& mark, bool textFace);
    // A level's character properties over the mark's, and the face its number draws in.
    static CHP levelCharacters(const LVLF& level, CHP chp);
    std::u16string levelFace(const LVLF& level, const CHP& mark) const;
    // The editor's record of the list (the document's bullet array; made on the list's first
    // paragraph, level 0's indents from `para`): its id + 1, 0 when memory ran out.
    int bulletRecordOf(const LSTF& list, size_t listIndex, const CParaAtt& para, uint16_t attId, const CHP& mark);

    Word97Context& context;
    DOvizDoc& reader;
    FennikDoc& doc;
    uint32_t cp = 0;
    bool firstCall = true;
    bool memoryShort = false;
    CLine* paraFirst = nullptr;
    CLine* last = nullptr;
    // The open fields, outermost first: in their instructions (a header's page number's
    // apart), in their result, or in a result that does not show.
    std::vector<W97OpenField> fieldStates;
    // The note being converted (its kind, the engine's number mark kind; 0 none), where its
    // text starts and its number; the notes numbered so far; the endnotes referred to (their
    // index and number).
    int noteKind = 0;
    uint32_t noteStart = 0;
    uint16_t noteNumber = 0;
    uint16_t footnoteCount = 0, endnoteCount = 0;
    std::vector<std::pair<size_t, uint16_t>> endnoteReferences;
    int64_t fieldsTooDeep = 0;
    // The end of the story being converted, and whether it is a header's or footer's.
    uint32_t storyEnd = 0;
    bool inHeader = false;
    // A text box's text is being converted; the stories shown so far, by their first CP.
    bool inTextBox = false;
    std::set<uint32_t> textBoxesShown;
    // Each section's set of headers and footers in the page furniture (-1 none).
    std::vector<int32_t> sectionFurniture;
    // The bookmarks' marks in the order they stand: place, the document's bookmark id, start
    // or end; the next to put in.
    struct BookmarkMark {
        uint32_t at;
        uint16_t id;
        uint8_t subType;
    };
    std::vector<BookmarkMark> bookmarkMarks;
    size_t nextBookmarkMark = 0;
    // Where lines go: a table cell's list while its text is converted, else the body.
    CLineList* targetLines = nullptr;
    // A later section starts at the next line made.
    size_t pendingSection = 0;
    int64_t runningHeight = 0;
    int32_t pageTextHeight = 1;
    int32_t frameWidth = 1;
    int32_t estimatedPages = 1;
    int32_t paraLargest = 0;
    int64_t paraWidth = 0;
    // The paragraph's shown characters' own line (sizes in half points).
    ParagraphLines paraLines;
    // Each font's own lines in ems by its index.
    FontLineHeights lineHeights;
    // Each list's levels' numbers as far as the text has gone, by the list's index.
    struct ListCounters {
        int32_t value[9] = {};
        bool started[9] = {};
    };
    std::vector<ListCounters> listCounters;
    // Each list's record in the bullet array, + 1 (0 none yet), by the list's index.
    std::vector<int> listBullets;
    // The characters the list numbers have put before their items so far.
    uint64_t numberChars = 0;
};
