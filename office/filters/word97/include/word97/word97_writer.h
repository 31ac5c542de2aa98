// The Word 97 save: the editable document as a Word 97 compound file ("WordDocument",
// "1Table", and "Data" only when there are pictures), made beside the target and put in its
// place by one rename once whole, or copied unchanged from the file it came from.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ebase/bstring.h"
#include "word97/word97_writer_drawing.h"
#include "word97/word97_writer_pictures.h"
#include "word97/word97_writer_records.h"

class CBCell;
class CBullet;
class CDgg;
class LoadOleFile;
class CBTable;
class CFrame;
class CImageObject;
class CLine;
class CCharSet;
class CParaAtt;
class CStyleAtt;
class CTextAtt;
class FennikDoc;

namespace w97 {
// A text's 16-bit units.
std::u16string Text(const BString& text);
}  // namespace w97

// Registers the save in the word processor's Word 97 slot.
void RegisterWord97Writer();

// The save of `doc` to `target`; 1 when the target holds the document, else 0 with the
// target as it was and the document's error word telling why (-1 a failed step, -16 the
// temporary could not be made, -17 the conversion failed, -18 a stream write failed, 16 the
// compound file could not be written).
int convFennikToWord(FennikDoc& doc, const BString& target, const void* saveEvent);

// One character run: its characters and the text attribute and special kind they share; an
// inline picture's run is its own, with its place in "Data".
struct CNode {
    enum Kind : uint8_t { kText = 0, kSpecial = 2, kPicture = 4 };
    uint32_t count = 0;
    int32_t textAtt = 0;
    uint8_t kind = kText;
    uint32_t location = 0;
};

// The runs of every story, in CP order; a run grows while its formatting stays.
class CNodeArray {
public:
    void Append(int32_t textAtt, uint8_t kind, uint32_t location = 0);
    const std::vector<CNode>& nodes() const { return list; }

private:
    std::vector<CNode> list;
};

// One paragraph: the CP after its mark, and its PAPX's istd and sprms.
struct MsPara {
    uint32_t endCp = 0;
    std::string sprms;
};

// One section: the CP after its last mark, and its SEPX's sprms.
struct MsSection {
    uint32_t endCp = 0;
    std::string sprms;
    // The document's header and footer set the section's pages take (-1: none named).
    int32_t furniture = -1;
};

struct MsBookmark {
    std::u16string name;
    uint32_t start = 0;
    uint32_t end = 0;
    bool ended = false;
};

// The bookmarks of a save as the format holds them: names of at most 40 UTF-16 units, each
// once, and at most 65,535 of them (a start names its end in 16 bits). Their CPs are the
// document's, across every story.
class MsBookmarks {
public:
    static constexpr size_t kLongestName = 40;
    static constexpr size_t kMostBookmarks = 0xFFFF;

    // The start of the document's bookmark `id` at `cp`; past the most, none.
    void start(int id, const std::u16string& name, uint32_t cp);
    // The end of the one open of that id, if any.
    void end(int id, uint32_t cp);
    // Those left open end at `cp`, or at their start when that is later.
    void endOpen(uint32_t cp);
    const std::vector<MsBookmark>& all() const { return marks; }
    bool empty() const { return marks.empty(); }

    // The name cut to the longest the format holds, never between a surrogate's halves.
    static std::u16string cutName(const std::u16string& name);

private:
    // The cut name, made unlike every name before it by a number in its tail.
    std::u16string uniqueName(const std::u16string& name);

    std::vector<MsBookmark> marks;
    std::unordered_map<int, size_t> open;
    std::unordered_set<std::u16string> names;
    // The next number to try in the tail of each cut name met twice.
    std::unordered_map<std::u16string, uint32_t> nextNumber;
};

// A list of the document, as the list tables write it: its bullet record and its id.
struct MsList {
    int32_t bulletId = 0;
    uint32_t lsid = 0;
    // Each level's first number, and the number its last item showed (0 none yet).
    int32_t start[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t last[9] = {};
};

// The export data of one save: the text of every story and what stands on it.
struct CSFC {
    std::u16string text;
    CNodeArray runs;
    std::vector<MsPara> paras;
    std::vector<MsSection> sections;
    MsBookmarks bookmarks;
    std::vector<MsList> lists;
    CFldArray fieldsMain, fieldsFtn, fieldsHdr, fieldsEdn;
    // Note references in the main text and the starts of the notes' texts.
    std::vector<uint32_t> footnoteRefs, footnoteTexts, endnoteRefs, endnoteTexts;
    // The start of each header and footer story, in their fixed order, and their end.
    std::vector<uint32_t> headerStories;
    // Even pages of their own header and footer (facing pages).
    bool facingPages = false;
    uint32_t ccpText = 0, ccpFtn = 0, ccpHdd = 0, ccpEdn = 0;
    // The "Data" stream: paragraph properties too long for a page (each a 16-bit length and
    // the sprms) and the inline pictures' entries, in the order met.
    std::string data;
    CPicArray pictures;
    // The inline pictures with a store entry so far.
    uint32_t blips = 0;
    // The floating shapes, pictures, groups and text boxes of the main text and of the
    // headers and footers; the pictures of the drawing group's store, in the order of their
    // ids (from 1), and their records as "WordDocument" holds them past the section properties.
    CDrawnStory mainDrawings{CDOArray::kFirstShapeId};
    CDrawnStory headerDrawings{CDOArray::kFirstHeaderShapeId};
    std::vector<std::unique_ptr<CImageAttr>> storePictures;
    std::string blipRecords;
    // The store entry of each pattern-filled frame's pattern picture.
    std::map<const CFrame*, int32_t> fillPictures;
};

// The writer's half of the Word 97 document: the editable document into Word structures,
// then each stream into its temporary file in `folder`.
class DOvizWriter {
public:
    DOvizWriter(FennikDoc& doc, std::string folder);
    ~DOvizWriter();
    DOvizWriter(const DOvizWriter&) = delete;
    DOvizWriter& operator=(const DOvizWriter&) = delete;

    // The document into structures and the streams into their files; 1 when written.
    int WriteData();
    // The compound file from the stream files into `path`; 1 when written.
    int Serialize(const std::string& path);
    void deleteExportData();

    const CSFC& exportData() const { return *sfc; }
    // The temporary files' names, for a sweep to see none is left.
    std::string streamFile(const char* suffix) const { return folder + suffix; }

    // The writer's steps, each 1 or 0.
    int convertFennikToDoc();
    // The formatted disk pages, bin tables and section positions the two streams share.
    int layOutStreams();
    int createf1Table();
    int createDocument();
    // "Data", when the document has bytes for it; 1 also when it has none.
    int createData();
    // The source file's summary streams, when the document came from one.
    int copySummaryStreams();
    // One summary stream into its file; 1 also when the source has none.
    int copyStreamOf(LoadOleFile& source, const char* name, const char* suffix);
    int copySummaryStream(LoadOleFile& source);
    int copyDocumentSummaryStream(LoadOleFile& source);

    const std::vector<FkpPage>& characterPages() const { return chpPages; }
    const std::vector<FkpPage>& paragraphPages() const { return papPages; }
    const CMsFIBWriter& fileInformation() const { return fib; }

private:
    // The stories.
    int ConvertLineList(CLine* first, bool inFrame, int depth);
    int ConvertLine(CLine* line, int depth);
    int convertAnchor(const CCharSet& c, CLine* line, int depth);
    // The seam of the drawing export: a picture or drawn object anchored here.
    int ConvertDrawnObject(CFrame* frame, int32_t textAtt);
    // An inline picture: its "Data" entry and the run of its anchor character.
    int ConvertObjectAnchorInfo(CImageObject& frame, int32_t textAtt);
    // The drawings (word97_writer_drawing.cpp). A floating object: its anchor character and
    // its place among the drawn objects, its pictures in the store.
    int convertFloatingObject(CFrame* frame, int32_t textAtt);
    int convertObjectInfo(CFrame* frame);
    // A text box story: the text of each drawn object (and group member) that has text.
    int convertTextBox(CDrawnStory& drawings);
    int convertGrfText(CDrawnStory& drawings, CFrame* frame, int32_t spid);
    int convertGrfTextOfGroup(CDrawnStory& drawings, CFrame* group, int32_t& spid);
    // The drawing data of the table stream: the drawing group, then the main text's drawing
    // and the headers' (when they have drawings).
    std::string WriteDggInfo();
    int WriteOneObjectInfo(CDgg& dgg, const CDOArray& objects, bool header);
    // A group's records, its members' after its own; `spid` the next shape id.
    int ConvertGroup(CDgg& dgg, CFrame* group, int32_t& spid, bool nested);
    // The frame's property table; `hasText` whether it carries text.
    int convertDrawAttribute(CDgg& dgg, CFrame* frame, char& hasText);
    // The picture store of the drawing group and the pictures' records.
    int convertImageArray(CDgg& dgg);
    static std::string WriteTextBoxStory(const CDrawnStory& drawings);
    static std::string WriteTextBoxBkd(const CDrawnStory& drawings);
    // The pictures' records into "WordDocument", where the store entries say they lie.
    void WriteImage(std::string& stream) const;
    // Where the pictures' records start in "WordDocument": past the section properties.
    uint32_t BlipsStart() const;
    // `jc` the rows' alignment (0 left, 1 centre, 2 right).
    int ConvertTable(CBTable* first, int depth, int jc);
    // The cell's four border pens as its descriptor's borders: none for a pen of no line.
    static void convertCellBorder(const CBCell& cell, CTapInfo::Cell& edges);
    // The alignment of a table's rows from the paragraph it is anchored in.
    int TableAlignment(const CLine* anchor) const;
    // One cell's text, ended by its cell mark; no cell (a position a cell above covers) is
    // an empty one.
    int convertCell(CBCell* cell, int depth);
    int convertNotes(const std::vector<uint32_t>& numbers, int kind, std::vector<uint32_t>& starts);
    std::array<CFrame*, 6> headerStoryFrames(int32_t furniture, bool& titlePage);
    int convertHeaderFooter();
    void appendChar(char16_t code, int32_t textAtt, uint8_t kind, uint32_t location = 0);
    void endParagraph(const CLine* line, char16_t mark, int32_t textAtt, int depth, const std::string& extra);
    void endSection(const CLine* line);
    // The paragraph's mark at `c`: a section's mark where a section ends.
    void markParagraphEnd(const CLine* line, const CCharSet& c, int depth);
    // A field's begin, its instruction and its separator; its result and end follow.
    void appendField(const std::u16string& instruction, int32_t textAtt, uint8_t kind);
    CFldArray& storyFields();
    // The CP in the story being converted.
    uint32_t storyCp() const { return static_cast<uint32_t>(sfc->text.size()) - storyStart; }

    // The properties.
    std::string chpxOf(const CNode& run);
    std::string papxOf(const CLine* line, const CLine* listed, int depth);
    // The sprms of a text or paragraph attribute alone, which runs and styles share.
    std::string textSprms(const CTextAtt* att);
    std::string paraSprms(const CParaAtt* att);
    // The style sheet's slot of the document's style `styleNo`, given out on first use;
    // Normal's (0) for a style the document does not hold.
    uint16_t istdOf(int styleNo);
    // The document's style in a slot; null for an empty one.
    const CStyleAtt* styleOfSlot(size_t istd) const;
    // The STSHI and the STD of every slot given out, and of the fixed ones.
    std::string WriteStyleSheet();
    std::string sepxOf(const CLine* line) const;
    int listIndexOf(const CLine& line);
    // The table stream's structures, each as its bytes.
    // PlcfLst (returned), PlfLfo and SttbListNames.
    std::string WriteBulletStruct(std::string& lfo, std::string& names);
    // A list level's character properties: the bullet record's face, which a symbol
    // bullet's code needs.
    std::string ConvertBullet(const CBullet* bullet);
    // The font table's index of the document's font, the font taking the next on first use.
    uint32_t fontIndex(int fontId);
    // A note table's references (auto-numbered) and its texts' starts in their story.
    std::string WriteFndRef(const std::vector<uint32_t>& refs) const;
    std::string WriteFndTxt(const std::vector<uint32_t>& texts, uint32_t storyStart, uint32_t storyLength) const;
    std::string WritePlcfsed() const;
    std::string WriteHeaderFooter() const;
    // The bookmarks' names, starts and ends (in CP order).
    std::string WritePlcfbkmk() const;
    std::string WritePlcfbkf() const;
    std::string WritePlcfbkl() const;
    std::vector<size_t> bookmarkEndOrder() const;
    // The CP closing the two bookmark tables.
    uint32_t bookmarksLastCp() const;
    std::string WriteFFN() const;
    // The formatted disk pages into "WordDocument": the character pages, then the paragraph
    // pages.
    void WriteFKP(std::string& stream) const;

    int writeFile(const char* suffix, const std::string& bytes);

    FennikDoc& doc;
    std::string folder;
    std::unique_ptr<CSFC> sfc;
    CMsFIBWriter fib;
    // The fonts written, in the order of first use, by the document's font index.
    std::vector<int> fonts;
    // The document's style of each style-sheet slot, 0 for an empty one, and the slot of
    // each style given one.
    std::vector<int> styleSlots;
    std::unordered_map<int, uint16_t> styleIstds;
    std::vector<uint32_t> pendingFootnotes, pendingEndnotes;
    std::vector<CFrame*> writtenTables;
    enum Story { kMain, kFootnotes, kHeaders, kEndnotes, kTextBoxes, kHeaderTextBoxes } story = kMain;
    uint32_t storyStart = 0;
    // The first line of the paragraph being converted.
    const CLine* paragraphStart = nullptr;
    bool fieldOpen = false;
    std::vector<uint32_t> sepxFcs;
    std::vector<FkpPage> chpPages, papPages;
    std::string chpBins, papBins;
    std::string tableStream;
    // The summary streams copied: their names and their files' suffixes.
    std::vector<std::pair<const char*, const char*>> summaries;
    bool dataWritten = false;
};
