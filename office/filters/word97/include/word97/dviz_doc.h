// DOvizDoc: the Word 97 reader. It reads the FIB, refuses what it cannot open, loads the
// table stream's structures (document properties, sections, bin tables, fonts, styles and
// the piece table) and serves the builder text, runs and paragraphs position by position.
// The streams and the current section belong to the conversion's Word97Context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "word97/word97_drawing.h"
#include "word97/word97_lists.h"
#include "word97/word97_picture.h"
#include "word97/word97_props.h"
#include "word97/word97_records.h"
#include "word97/word97_styles.h"

class CMSDrawManager;
class CMSShape;
class FennikDoc;
class LoadOleFile;
class SvOleStream;

// What one conversion shares between reader and builder: the source's "WordDocument" and
// "Data" streams and the current section's properties.
struct Word97Context {
    SvOleStream* wordDocumentStream = nullptr;
    SvOleStream* dataStream = nullptr;
    SEP currentSep;
};

// One field character of a story's field table: its kind (`ch`: 19 begin, 20 separator,
// 21 end), the second byte of its FLD (the field type `flt` of a begin) and its CP in the
// story.
struct CDocField {
    uint8_t ch = 0;
    uint8_t flt = 0;
    uint32_t cp = 0;
};

// One bookmark of the main text: its name and the CPs it spans; its BKF's end index and
// table-column range (`itcFirst`, `fPub`, `itcLim`, `fCol`).
struct CDocBookMark {
    std::u16string name;
    uint32_t start = 0, end = 0;
    uint16_t ibkl = 0;
    uint8_t itcFirst = 0, fPub = 0, itcLim = 0, fCol = 0;
    // The 4 bytes of a BKF.
    void setBKFData(const W97Bytes& bytes, size_t offset);
};

// One 512-byte formatted disk page as located: its bytes and the run found in it.
struct W97Page {
    static constexpr uint32_t kSize = 512;
    uint8_t bytes[kSize] = {};
    int run = -1;
    uint32_t start = 0, end = 0;  // the run's fc interval
    W97Bytes view() const { return {bytes, kSize}; }
};

class DOvizDoc {
public:
    // The error word's codes.
    static constexpr int32_t kOutOfMemory = -1;
    static constexpr int32_t kNoTableStream = -2;
    static constexpr int32_t kNotWord97 = -4;
    static constexpr int32_t kRefused = -5;

    DOvizDoc(Word97Context& context, LoadOleFile& storage, FennikDoc& doc);
    ~DOvizDoc();

    // Everything the conversion needs, loaded; 0 with the document's error word set.
    int readData();

    // The text of the main story: ccpText characters through the pieces, with the piece
    // index of each run of characters.
    uint32_t textLength() const { return textChars; }
    // The character at `cp` and its fc; false past the pieces or the stream, and when the
    // stream cannot give bytes it holds (a broken sector chain, a failed read), which sets
    // the error word and textUnreadable (as a paragraph's unreadable properties do).
    bool charAt(uint32_t cp, uint16_t& code, uint32_t& fc, uint32_t& piece);
    bool textUnreadable() const { return unreadable; }

    // The run holding `fc` in the character bin table: its page and run; false when none.
    bool getCharBound(uint32_t fc, W97Page& page);
    bool getParaBound(uint32_t fc, W97Page& page);
    // The run's character properties (style, CHPX, the piece's modifier).
    CHP getCurTextAttID(const W97Page& page, uint32_t piece, uint16_t paraStyle) const;
    // The run's character style (its `istd`) applied over the properties it has so far.
    void applyCharacterStyle(CHP& chp) const;
    // How many bases of a character style are followed at most.
    static constexpr size_t kMostStyleBases = 16;
    // The paragraph's properties; a default PAP for a paragraph no page holds.
    // A paragraph whose properties in the "Data" stream cannot be read whole sets the error
    // word and textUnreadable.
    PAP getCurParaAttID(const W97Page* page, uint32_t piece);

    // Sections: the index of the section that starts at `cp` (0 < index < count), else 0.
    size_t sectionStartingAt(uint32_t cp) const;
    // At the start of a later section (`cp` its first character), its properties become the
    // conversion's current ones; the section's index, else 0.
    size_t setNewSEP(uint32_t cp);
    // Section `index`'s properties: its SEPX over the defaults.
    SEP section(size_t index) const;
    size_t sectionCount() const { return sepxFcs.size(); }

    // The face of font `index` (commas dropped); empty for none.
    std::u16string getFontName(int index) const;
    size_t fontCount() const { return fonts.size(); }
    const CDocSTD* style(uint16_t istd) const { return CDocSTD::find(styles, istd); }
    const StyleList& styleList() const { return styles; }
    const CSTSHI& styleHeader() const { return stshi; }

    // A piece's one-sprm modifier: the value stored as it stands into what the isprm sets.
    static void uncompressSingleSPRMOpCode_CHP(CHP& chp, uint8_t isprm, uint8_t value);
    static void uncompressSingleSPRMOpCode(PAP& pap, uint8_t isprm, uint8_t value);

    // Lists: the list that override `ilfo` (1-based) names, with levels; its index among
    // the lists in `index`. Null for an ilfo of 0, past the overrides, or naming no list.
    const LSTF* listOf(int ilfo, size_t* index = nullptr) const;
    // The level of that list a paragraph of level `ilvl` takes: 0 for a simple list and
    // for an ilvl past 8.
    static size_t levelOf(const LSTF& list, int ilvl);
    // The paragraph's list level's paragraph properties onto it; nothing without a list.
    void setBulletInfo(PAP& pap) const;

    // Fields: the field character of the main text at `cp`, null where the field table
    // names none.
    static constexpr uint8_t kFieldBegin = 19, kFieldSeparator = 20, kFieldEnd = 21;
    const CDocField* mainFieldAt(uint32_t cp) const { return fieldAt(cp); }
    // The same for any story the builder converts (the main text, the headers and footers).
    const CDocField* fieldAt(uint32_t cp) const;
    // A story's field table read: its field characters up to its last CP, in order. False
    // when the table lies outside the table stream.
    bool readFieldContents(std::vector<CDocField>& out, CMsFIB::Pair pair, uint32_t lastCp) const;

    // Notes: the index of the footnote (or endnote) whose reference stands at `cp` of the
    // main text; false where none does. The note's text from `start` to before `end` in the
    // document's CPs; false for a note the file does not give or that is empty.
    bool noteAt(bool endnote, uint32_t cp, size_t& index) const;
    bool noteStory(bool endnote, size_t index, uint32_t& start, uint32_t& end) const;

    // An inline picture: the PICF at `fcPic` of the "Data" stream and where its picture's
    // record (a picture store entry's picture, or a picture record of its own) starts.
    // False when the PICF is not whole or not of its size, or no picture record lies inside
    // the picture's length.
    bool readPicture(uint32_t fcPic, PIC& pic, uint32_t& pictureRecord) const;

    // Drawings: the anchor at `cp` of the main text (or of the headers' story, by its CP
    // there) and the shape it names; false when no anchor stands there, its coordinates are
    // impossible or no shape carries its id.
    bool drawingAt(uint32_t cp, bool header, CFSPA& anchor, CMSShape*& shape) const;
    // The drawing data's shapes and pictures; null without drawing data.
    CMSDrawManager* drawingManager() const { return drawings.get(); }
    // The text of shape `spid`'s text box (the main text's or the headers'), from `start` to
    // before `end` in the document's CPs; false when no text box names the shape, or its
    // story is empty or lies past the text boxes' story.
    bool textBoxStory(bool header, int32_t spid, uint32_t& start, uint32_t& end) const;

    // The main text's bookmarks, each with a name, in the file's order.
    const std::vector<CDocBookMark>& bookmarks() const { return bookmarkList; }

    // Headers and footers: the stories of section `section` in their order (even header,
    // odd header, even footer, odd footer, first page's header and footer), each from
    // `start` to before `end` in the document's CPs. False for a story the file does not
    // give or that is empty; a section past those the table names has none.
    enum HeaderStory { kEvenHeader, kOddHeader, kEvenFooter, kOddFooter, kFirstHeader, kFirstFooter, kStories };
    bool headerStory(size_t section, HeaderStory which, uint32_t& start, uint32_t& end) const;
    // Where the header story starts among the document's CPs.
    uint32_t headerBase() const;
    // Where the text boxes' story, or the headers' text boxes' one, starts.
    uint64_t textBoxBase(bool header) const;
    uint64_t endnoteBase() const;

    CMsFIB fib;
    CMsDOP dop;

private:
    bool readFib();
    int processTableStream();
    bool structure(CMsFIB::Pair pair, W97Bytes& out, bool required) const;
    bool readDop();
    bool readSEPX();
    bool readBinTable(CMsFIB::Pair pair, std::vector<uint32_t>& fcs, std::vector<uint32_t>& pages);
    bool readPlcfbteChpx() { return readBinTable(CMsFIB::kPlcfbteChpx, chpFcs, chpPages); }
    bool readPlcfbtePapx() { return readBinTable(CMsFIB::kPlcfbtePapx, papFcs, papPages); }
    bool readTableStream();
    bool readFFN();
    bool readStyleSheet();
    bool readPlcfPcd();
    bool readLIST();
    bool readFieldInfo();
    bool readHeaderFooter();
    bool readNoteInfo();

    bool readBookMark();
    bool readTextBoxInfo();
    // textBoxesById[kind] from the descriptors just read.
    void sortTextBoxesById(int kind);
    // The drawing data's shapes and picture store. A record passing its container ends the
    // walk with the error word -4, the shapes read before it kept; false only when memory is
    // short.
    bool readDggInfo();
    // The CPs of a PLC (`count` of them at most: all when 0), in order.
    bool readCps(CMsFIB::Pair pair, std::vector<uint32_t>& out, size_t count) const;
    bool readPage(uint32_t pageNumber, uint8_t* out) const;
    bool locate(const std::vector<uint32_t>& fcs, const std::vector<uint32_t>& pages, uint32_t fc, W97Page& page,
                int bytesPerRun);
    // The piece's property modifier: a Prc's grpprl, or one sprm by its isprm whose value is
    // stored as it stands.
    void setPropertyFromPRM_CHP(CHP& chp, uint32_t piece) const;
    void setPropertyFromPRM(PAP& pap, uint32_t piece);
    // One paragraph sprm of a PAPX or a property group; the huge one's bytes read from the
    // "Data" stream.
    void uncompressSPRMOpCode(PAP& pap, uint16_t opcode, const W97Bytes& operand);
    // False when the Data stream does not hold the length and bytes at `offset`, or they
    // hold a sprm that is not whole or not a paragraph's.
    bool applyHugePapx(PAP& pap, uint32_t offset) const;
    void fail(int32_t code) const;

    Word97Context& context;
    LoadOleFile& storage;
    FennikDoc& doc;
    std::vector<uint8_t> table;
    W97Bytes tableView() const { return {table.data(), table.size()}; }
    std::vector<uint32_t> sectionCps;  // n + 1
    std::vector<uint32_t> sepxFcs;     // n: each section's SEPX in "WordDocument"
    std::vector<uint32_t> chpFcs, chpPages, papFcs, papPages;
    std::vector<std::vector<uint8_t>> fonts;
    CSTSHI stshi;
    StyleList styles;
    std::vector<std::vector<uint8_t>> grpprls;
    std::vector<uint32_t> pieceCps;
    std::vector<PCD> pieces;
    // The field characters of each story that has its own field table: the main text, the
    // footnotes, the headers, the endnotes, the text boxes and the headers' ones; each story's CPs
    // are its own, from its first character.
    struct FieldStory {
        std::vector<CDocField> fields;
        uint64_t base = 0;
        uint32_t length = 0;
    };
    static constexpr int kFieldStories = 6;
    FieldStory fieldStories[kFieldStories];
    std::vector<CDocBookMark> bookmarkList;
    // The text boxes' stories of the main text and of the headers: their CPs in the text box
    // stories and their descriptors, and the descriptors' indices by shape id (ties in the
    // file's order) for finding a shape's story by bisection.
    std::vector<uint32_t> textBoxCps[2];
    std::vector<FTXBXS> textBoxes[2];
    std::vector<uint32_t> textBoxesById[2];
    // The drawing data's shapes and picture store; null when the file has no drawing data.
    std::unique_ptr<CMSDrawManager> drawings;
    // The footnotes' and the endnotes' reference CPs and their texts' CPs in their story.
    std::vector<uint32_t> noteRefs[2], noteTexts[2];
    // The header story's PlcfHdd: its CPs, in the story.
    std::vector<uint32_t> headerCps;
    std::vector<LSTF> lists;
    std::vector<LFO> overrides;
    // Each override's list, by the override's index: its index in `lists` + 1, 0 for none.
    std::vector<uint32_t> overrideLists;
    // ccpText, held to what the stream can store.
    uint32_t textChars = 0;
    // The piece of the last character asked for: text is read in order.
    uint32_t lastPiece = 0;
    bool unreadable = false;
};
