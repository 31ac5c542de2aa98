// The slide editor's reader of PowerPoint 97 presentations: a compound file with the
// streams "Current User" and "PowerPoint Document" read straight into the editable
// document, every master as a master page and one slide per call as a slide page whose
// shapes are frames. It builds no slide model and no viewer page. The PowerPoint 97
// writer opens the file a document was read from through the same reader, to copy the
// unchanged streams and records.
//
// Every offset and count the file gives is bounded: the user-edit chain stops at an
// offset it has seen and at a record that is not a user edit, a persist offset outside
// the stream gives no page, a record longer than its container ends the container's walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bgvector.h"
#include "ebase/bstring.h"
#include "ppt/ppt97_draw_manager.h"
#include "ppt/qrecord.h"

class CBCell;
class CCellLine;
class CFrame;
class CLine;
class CLineList;
class CCharSetArray;
class CPage;
class CPPDocumentAtom;
class CPPSlide;
class CPPSlideAtom;
class CPPSlidePersistAtom;
class CPPShape;
class CPPTextRulerAtom;
class CPPTCharFormat;
class CPPTParaFormat;
class CPPTStyleTextPropAtom;
class CPPTTxMasterStyleAtom;
class CPPUserEditAtom;
class CFontEntityAtom;
class FennikDoc;
class LoadOleFile;
class SvStream;

// One fragment of the persist directory: an owned copy of one persist directory atom's
// words (groups of a header word, first persist id in the low 20 bits and count n in the
// high 12, then n stream offsets).
struct CPPTDirEntry {
    CPPTDirEntry() = default;
    ~CPPTDirEntry() { delete[] m_pWords; }
    CPPTDirEntry(const CPPTDirEntry&) = delete;
    CPPTDirEntry& operator=(const CPPTDirEntry&) = delete;

    CPPTDirEntry* m_pNext = nullptr;
    uint32_t* m_pWords = nullptr;  // owned
    uint32_t m_nCount = 0;
};

// Persist id to stream offset over every user edit's fragment, the newest (added first)
// searched first.
class CPersistDirectory {
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;

    CPersistDirectory() = default;
    virtual ~CPersistDirectory();
    CPersistDirectory(const CPersistDirectory&) = delete;
    CPersistDirectory& operator=(const CPersistDirectory&) = delete;

    // Copies `count` words into a new fragment after those added before; false when memory
    // is short (the directory unchanged).
    bool AddEntry(uint32_t count, const uint32_t* words);
    // The offset of the first group, in list order, that covers the id; kNotFound.
    uint32_t GetPersistObjStreamPos(uint32_t persistId) const;

private:
    CPPTDirEntry* m_pFirst = nullptr;
    CPPTDirEntry* m_pLast = nullptr;
};

class CPPLoader : public CPPDrawManager {
public:
    // The streams of a presentation; the summary streams' names begin with the character 5.
    static constexpr char kCurrentUserStreamName[] = "Current User";
    static constexpr char kDocumentStreamName[] = "PowerPoint Document";
    static constexpr char kPicturesStreamName[] = "Pictures";
    static constexpr char kSummaryStreamName[] = "\005SummaryInformation";
    static constexpr char kDocSummaryStreamName[] = "\005DocumentSummaryInformation";
    // Results of getDocumentOffset and the other offset look-ups when there is none.
    static constexpr uint32_t kNoOffset = 0xFFFFFFFF;
    // The engine error words a refused file leaves.
    static constexpr int32_t kCannotOpen = -3;
    static constexpr int32_t kEncrypted = -5;
    static constexpr int32_t kNotValidFile = -4;
    // The four slide lists of the document, in order of appearance.
    enum SlideList { kMasterList, kSlideList, kNotesList, kFourthList, kSlideLists };
    // Record types the walks act on (the drawing format's containers, the document's).
    static constexpr uint16_t kDrawingGroupRecord = 1035;
    static constexpr uint16_t kTxMasterStyleAtom = 4003;
    static constexpr uint16_t kTextHeaderAtom = 3999;
    static constexpr uint16_t kPersistDirectoryAtom = 6002;
    static constexpr uint16_t kEscherDggContainer = 0xF000;
    static constexpr uint16_t kEscherDgContainer = 0xF002;
    // A paragraph's spacings given as lengths, not percentages: bits of one further value
    // of its attribute.
    static constexpr int kAbsoluteSpacingSlot = 2;
    static constexpr uint32_t kAbsoluteLineSpace = 1u << 0;
    static constexpr uint32_t kAbsoluteSpaceBefore = 1u << 1;
    static constexpr uint32_t kAbsoluteSpaceAfter = 1u << 2;
    static constexpr uint32_t kAbsoluteSpacingBits = kAbsoluteLineSpace | kAbsoluteSpaceBefore | kAbsoluteSpaceAfter;

    explicit CPPLoader(FennikDoc* doc);
    ~CPPLoader() override;

    // The drawing manager's shape, with the text of its client text box.
    CMSShape* readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* group) override;
    CPPLoader(const CPPLoader&) = delete;
    CPPLoader& operator=(const CPPLoader&) = delete;

    // The import entry: on the first call the file is recognised, its document and masters
    // read, then slide `slide` (1-based) converted; later calls convert one slide each.
    // 1 on success (a slide past the count converts nothing and succeeds), 0 on failure.
    int convertPpttoZad(const BString& path, int slide);
    // Opens the compound file (by path, or from the engine's open buffer) and recognises
    // it; 0 on failure with the document's result code set: -3 no compound file, -5
    // encrypted, -4 no presentation this reader can read.
    int readPowerPointFile(const BString& path);
    // Opens "Current User" and accepts its atom.
    int isPowerPoint();

    // Streams, opened on first use and kept; the last four only once the file was
    // recognised.
    SvStream* getUserStream();
    SvStream* getDocStream();
    SvStream* getPicStream();
    SvStream* getSummaryStream();
    SvStream* getDocSummaryStream();

    int readDocumentContainer();
    int readMasterContainer();
    // Reads and converts slide n (1-based); 0 when it has no slide container.
    int readSlide(int n);
    bool isLastSlide() const { return m_nSlideCount < m_nRequestedSlide; }
    // Frees the current page's shapes, background shape and ruler; clears the current
    // colours.
    void releaseOneSlide();
    // Closes the compound file and frees every list and record.
    void clear();

    // For the writer: the stream seeked to `offset` (false when the offset lies outside it).
    bool seekToCurOffset(uint32_t offset, SvStream* stream);
    int readDocAtom(uint32_t length);
    int readSlideAtom(CPPSlideAtom* atom, uint32_t length);
    // Offsets in "PowerPoint Document"; kNoOffset when unknown or past the last.
    uint32_t getDocumentOffset() const;
    uint32_t getMasterOffset(int n) const;  // n 1-based
    uint32_t getDirectPersistOffset(unsigned long persistId) const;
    uint32_t getSlideOffset(int n) const;  // n 1-based
    uint32_t getNoteSlideOffset(uint32_t notesId) const;
    // The slide atom of slide n (1-based) read into `atom`; 0 when there is none.
    int getSlideAtom(int n, CPPSlideAtom* atom);

    // What the walks read, for the writer.
    int32_t getSlideCount() const { return m_nSlideCount; }
    int32_t getMasterCount() const { return static_cast<int32_t>(m_slideLists[kMasterList].size()); }
    bool hasNotesList() const { return m_bHasNotesList; }
    const CPPDocumentAtom* getDocumentAtom() const { return m_pDocumentAtom.get(); }
    const std::vector<std::unique_ptr<CFontEntityAtom>>& getFonts() const { return m_fonts; }
    const std::vector<std::unique_ptr<CPPSlidePersistAtom>>& getSlideList(SlideList list) const
    {
        return m_slideLists[list];
    }
    const CPersistDirectory* getPersistDirectory() const { return m_pPersistDirectory.get(); }
    // Master n (1-based) as read: its slide atom and colour scheme; null past the last.
    const CPPSlide* getMaster(int n) const
    {
        return n >= 1 && static_cast<size_t>(n) <= m_masters.size() ? m_masters[static_cast<size_t>(n - 1)].get()
                                                                    : nullptr;
    }
    uint32_t getCurrentEditOffset() const { return m_nCurrentEditOffset; }

    // The master text style of a text type, the newest read; null when none was.
    const CPPTTxMasterStyleAtom* getMasterStyle(uint16_t textType) const;

private:
    static constexpr uint32_t kSchemeColors = 8;

    // The user edits newest first into one persist directory.
    int readPersistDirectory();
    int readCurrentUser();
    int readDocumentInfo(const DffRecordHeader& document);
    int readTxMasterStyleAtom(const DffRecordHeader& record);
    int readSlideListWithText(const DffRecordHeader& list);
    int readEnvironment(const DffRecordHeader& environment);
    int readFontCollection(const DffRecordHeader& collection);
    int readOneMaster(const DffRecordHeader& master);
    // A child of a slide container: its atoms read, its containers walked down to the
    // drawing.
    int readOneContainer(const DffRecordHeader& record, int depth);
    // Eight colours of a colour scheme atom into `colors`.
    void readColorScheme(const DffRecordHeader& record, uint32_t* colors);
    void useMasterScheme();
    // The drawing group or drawing container's body, read whole and parsed.
    int readDrawingBody(const DffRecordHeader& record);

    // Page building.
    int createSlideData();
    CPage* createPage();
    void createBackGround();
    CFrame* createFrame(int kind, CPPShape* shape);
    CFrame* createTextBoxFrame(CPPShape* shape);
    CFrame* createTable(CPPShape* group);
    // A cell of a table: unset borders, the cell shape's frame with one empty paragraph.
    void createCell(CBCell& cell, CPPShape& shape, const BRect& box);
    void setCellBorder(CBCell& cell, const BRect& box, const CPPShape& line) const;
    void setCellLineAttribute(CCellLine& border, const CPPShape& line) const;
    void setDrawingAttribute(CFrame* frame, CPPShape* shape);
    // Lines and connectors: the frame's points from the shape's box, turn and flips, a
    // connector's bends from its adjust values (10800 of 21600 when 0), the frame then
    // fitted to its points.
    void setLineGeometry(CFrame* frame, CPPShape* shape);
    void readLineGeometry(CPPShape* shape) const;
    void setLineAttribute(CFrame* frame, CPPShape* shape);
    void setConnector2Attr(CFrame* frame, CPPShape* shape);
    void setConnector3Attr(CFrame* frame, CPPShape* shape);
    void setConnector4Attr(CFrame* frame, CPPShape* shape);
    void setConnector5Attr(CFrame* frame, CPPShape* shape);
    void setConnectorPoints(CFrame* frame, CPPShape* shape, std::vector<BPoint> points);
    void placePoints(CFrame* frame, const CPPShape* shape, std::vector<BPoint>& points) const;
    // The frame made the points' bounding box, the points relative to it.
    static void reCreateFrameRect(CFrame* frame, std::vector<BPoint>& points);
    static int32_t adjustOf(const CPPShape* shape, int i);
    // Text: the lines of a shape's text, attributes from its runs over the master style.
    // The shape's text as its frame's lines, with its style runs or without.
    void createShapeText(CFrame* frame, CPPShape* shape);
    void createLineComplex(CFrame* frame, CPPShape* shape);
    void createDefaultLineComplex(CFrame* frame, CPPShape* shape);
    void writeTextLines(CFrame* frame, const CPPShape* shape, const std::u16string& text,
                        const CPPTStyleTextPropAtom* styleRuns);
    // Every space set 50 closer; each line's height its largest character's size.
    void reAttributeSpaceChar(CLineList* lines);
    // The frame's height shared among the lines the text will show: each percentage-spaced
    // paragraph's spacing fitted to it, when that lies above 30 and at most 150 per cent.
    void reParaLineSpace(CFrame* frame, CLineList* lines);
    // A character of a field shape, marked as the page's number.
    void createPageItem(CCharSetArray* cells, char16_t code, uint16_t textAtt);
    // The text's last line ended with a line break `textAtt`.
    void endText(CLineList* lines, uint16_t textAtt);
    uint16_t convertBulletTextAtt(const CPPTParaFormat& run, const CPPTParaFormat* master, uint16_t textAtt,
                                  char16_t& code);
    int convertParaAtt(const CPPTParaFormat& run, const CPPTParaFormat* master, const CPPTextRulerAtom* ruler);
    uint16_t convertTextAtt(const CPPTCharFormat& run, const CPPTCharFormat* master);
    uint32_t resolveColor(uint32_t value) const;
    void createBullet(CLine* line, const CPPTParaFormat& run, const CPPTParaFormat* master, uint16_t textAtt);
    // The attribute with the face "Wingdings".
    uint16_t inSymbolFont(uint16_t attId);
    // Colour i & 0xF of the slide or master colour table.
    uint32_t getMasterColor(uint32_t i) const;

    FennikDoc* m_pDoc;  // not owned

    // File and streams.
    uint32_t m_nCurrentUserSize = 0;
    uint32_t m_nCurrentUserToken = 0;
    uint16_t m_nUserNameLength = 0;
    std::unique_ptr<LoadOleFile> m_pOleFile;
    SvStream* m_pUserStream = nullptr;  // the compound file's
    SvStream* m_pDocStream = nullptr;
    SvStream* m_pPicStream = nullptr;
    SvStream* m_pSummaryStream = nullptr;
    SvStream* m_pDocSummaryStream = nullptr;
    uint8_t m_bIsPowerPoint = 0;
    uint32_t m_nCurrentEditOffset = 0;

    // The file's structure.
    std::unique_ptr<CPPUserEditAtom> m_pFirstUserEdit;
    std::unique_ptr<CPersistDirectory> m_pPersistDirectory;
    std::vector<std::unique_ptr<CPPSlidePersistAtom>> m_slideLists[kSlideLists];
    int m_nListsRead = 0;
    bool m_bHasNotesList = false;
    int32_t m_nSlideCount = 0;
    CPPSlidePersistAtom* m_pCurPersistAtom = nullptr;  // of the page being read
    std::unique_ptr<CPPDocumentAtom> m_pDocumentAtom;
    std::vector<std::unique_ptr<CFontEntityAtom>> m_fonts;
    std::vector<std::unique_ptr<CPPTTxMasterStyleAtom>> m_masterStyles;
    std::vector<std::unique_ptr<CPPSlide>> m_masters;

    // Colours: the current slide's master's scheme, and the slide's own when it has one.
    uint32_t m_masterColors[kSchemeColors] = {};
    const uint32_t* m_pSlideColors = nullptr;
    uint32_t m_curColors[kSchemeColors] = {};

    // The page being converted (its shapes are the drawing manager's list).
    uint16_t m_nContainerType = 0;
    std::unique_ptr<CPPSlideAtom> m_pCurSlideAtom;
    std::unique_ptr<CPPShape> m_pBackgroundShape;
    std::unique_ptr<CPPTextRulerAtom> m_pRuler;
    uint8_t m_bDrawingGroupRead = 0;
    CPage* m_pCurPage = nullptr;
    uint8_t m_bFirstCall = 1;
    uint8_t m_bAllRead = 0;
    uint8_t m_bTextBox = 0;
    uint8_t m_bTable = 0;
    int32_t m_nSlideCounter = 1;
    int32_t m_nRequestedSlide = 0;
};

// The maker the import dispatch calls for a file of source format 11.
void RegisterPpt97Reader();
