// PptImportManager: the reader of a PowerPoint 97 presentation (a compound file) for the
// slide model. It opens the file, refuses encrypted ones, finds the newest version of every
// persistent object through the user-edit chain and the persist directory, reads the
// document atom, the drawing group and the fonts, keeps one entry per master, slide and
// notes page, and imports one page at a time onto a target slide.
//
// Its members come in blocks, one concern each; each block's operations are defined in the
// source files of that concern (qbimporter.cpp the file structure, qbimporter_summary.cpp
// the summary properties, qbimporter_slides.cpp the pages and shapes, and so on).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ppt/dff_propset.h"
#include "ppt/msatomdef.h"
#include "ppt/qcontainer.h"
#include "ppt/qrecord.h"

class LoadOleFile;
class SvOleStream;
class SvStream;
class QbSlide;
class QbShape;
class QbGroup;
class PPTStyleSheet;
class HeaderFooterEntry;
class CImageLoader_ppt;
class QbImageStyle;
struct PptPictureSettings;
struct PictureRecordData;
struct _tBITMAPINFOHEADER;
struct tagDrawTarget_Info;
class PPTExtParaProv;
class HeaderFooterMaster;
class PPTParagraphObj;
class PPTTextObj;
class PPTPortionObj;
class QbTextAttTable;
class QbTextLine;
struct PPTCharLevel;
struct PPTParaLevel;
struct PptTextState;
class KDWDoc;
struct QbTextEnv;

// What one shape container gave while it is read.
struct DffObjData {
    BRect aBoundRect;
    DffRecordHeader rSpHd;
    uint32_t nShapeId = 0;
    uint32_t nSpFlags = 0;
    uint16_t eShapeType = 4095;
    uint8_t bShapeType = 0;
    uint8_t bClientAnchor = 0;
    uint8_t bChildAnchor = 1;
    uint8_t bOpt = 0;
    int32_t nDepth = 0;
};

class PptSlidePersistEntry;

// The page being imported.
struct ProcessData {
    PptSlidePersistEntry* pPersistEntry = nullptr;
    QbSlide* pSlide = nullptr;
    std::unique_ptr<Container> pBackgroundColoredObjects;
};

enum PptPageKind : uint8_t {
    PPT_MASTERPAGE = 0,
    PPT_SLIDEPAGE = 1,
    PPT_NOTEPAGE = 2,
};

// One fragment of the persist directory as one user edit stored it: groups of a header word
// (first persist id in the low 20 bits, count n in the high 12) and n stream offsets.
struct CPPDirEntry {
    CPPDirEntry* pNext = nullptr;
    uint32_t* pOffsets = nullptr;
    uint32_t nCount = 0;
};

class CPPersistDirectory {
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;

    CPPersistDirectory() = default;
    virtual ~CPPersistDirectory();
    CPPersistDirectory(const CPPersistDirectory&) = delete;
    CPPersistDirectory& operator=(const CPPersistDirectory&) = delete;

    // Takes `words` (new[]-allocated) as the next fragment, after those added before.
    void AddFragment(uint32_t* words, uint32_t count);
    // The offset of a persist id from the first fragment whose groups cover it.
    uint32_t GetPersistObjStreamPos(uint32_t persistId) const;
    uint32_t FragmentCount() const;

private:
    CPPDirEntry* first = nullptr;
    CPPDirEntry* last = nullptr;
};

// The connector rules of a page's drawing and the shapes they join once those are read.
struct PptConnectorRuleEntry {
    PptConnectorRule rule;
    QbShape* pShapeA = nullptr;
    QbShape* pShapeB = nullptr;
    QbShape* pConnector = nullptr;
};

struct PptSolverContainer {
    std::vector<PptConnectorRuleEntry> aRules;
};

// The text and header/footer records a page entry owns are freed by their own readers.
struct PptTextRecordDeleter {
    void operator()(PPTStyleSheet* sheet) const;
    void operator()(HeaderFooterEntry* entry) const;
};

class PptSlidePersistEntry {
public:
    PptSlidePersistEntry() = default;
    virtual ~PptSlidePersistEntry();
    PptSlidePersistEntry(const PptSlidePersistEntry&) = delete;
    PptSlidePersistEntry& operator=(const PptSlidePersistEntry&) = delete;

    PptSlidePersistAtom aPersistAtom;
    PptSlideAtom aSlideAtom;
    PptNotesAtom aNotesAtom;
    std::unique_ptr<HeaderFooterEntry, PptTextRecordDeleter> pHeaderFooterEntry;
    PptColorSchemeAtom aColorScheme;
    std::unique_ptr<PptSolverContainer> pSolverContainer;
    int32_t nDrawingId = -1;
    PptPageKind ePageKind = PPT_MASTERPAGE;
    std::unique_ptr<PPTStyleSheet, PptTextRecordDeleter> pStyleSheet;
};

using PptSlidePersistList = std::vector<std::unique_ptr<PptSlidePersistEntry>>;

// The document-wide defaults of the text special info.
struct PptTextSpecInfoDefaults {
    uint32_t nFlags = 0;
    uint16_t nSpellInfo = 0;
    uint16_t nLanguage = 0;
    uint16_t nAltLanguage = 0;
    uint16_t nBidi = 0;
    uint32_t nExtension = 0;
};

// A cluster of the drawing group: a drawing's id and its next free shape id.
struct PptIdCluster {
    uint32_t nDrawingId = 0;
    uint32_t nNextShapeId = 0;
};

// One hyperlink of the summary's hyperlink table, paired with the document's hyperlink
// records.
struct QbHyperlinkEntry {
    uint32_t nId = 0;
    int32_t nValue[4] = {};
    BString aTarget;
    BString aLocation;
    int32_t nPrivate1 = -1;
    int32_t nPrivate2 = -1;
    BString aExtra;
};

// One entry of the drawing group's picture store: where its picture record lies. A picture
// kept inside the store entry itself lies in the document stream.
struct PptBlipInfo {
    uint16_t nType = 0;
    uint32_t nOffset = 0;
    uint32_t nSize = 0;
    uint8_t bInDocument = 0;
};

// What the external objects say of one media id: the kind of the object naming it and,
// when one of them holds a string, its name.
struct PptMediaEntry {
    BString aName;
    uint8_t nKind = 0;
    bool bNamed = false;
};

// The manager's picture loaders, a chain each loader deletes the rest of.
struct PptLoaderChainDeleter {
    void operator()(CImageLoader_ppt* first) const;
};

// Places a root group's children once the group is read: the group transform run through
// its rotations and flips.
class ShapePositionManage {
public:
    explicit ShapePositionManage(QbGroup& group);
    static void ChangePositionByRotateFlip(QbGroup& group);
};

// Whether the document being opened is the engine's image in memory (the open's source is
// memory) rather than the file of its path.
bool PptDocumentInMemory();
// The presentation opened: the engine's image when the document is in memory, else the
// file of `path`.
void OpenPptDocument(LoadOleFile& file, const BString& path);

class PptImportManager {
public:
    // The path under which the manager opens nothing: it serves only its helpers.
    static constexpr const char* kHelperOnlyPath = "OFFICE2007_PPTX";
    static constexpr int32_t kEncrypted = -5;

    PptImportManager(const BString& path, uint16_t mode);
    virtual ~PptImportManager();
    PptImportManager(const PptImportManager&) = delete;
    PptImportManager& operator=(const PptImportManager&) = delete;

    // file structure
    // Whether a compound file was opened and is not encrypted.
    bool HasCompoundFile() const;
    bool HasDocumentStream() const { return m_pDocStream != nullptr; }
    int32_t GetError() const { return m_nError; }
    LoadOleFile* GetOleFile() const { return m_pOleFile.get(); }
    SvStream* GetStream() const { return m_pStream; }
    // Slides read one at a time: only the slide of that 1-based number is listed.
    void SetSingleSlide(uint16_t slide)
    {
        m_bSingleSlide = 1;
        m_nRequestedSlide = slide;
    }
    uint16_t GetRequestedSlide() const { return m_nRequestedSlide; }
    uint32_t GetTotalSlideCount() const { return m_nNumSlides; }

    int makePptRecList();
    int readCurrentUserAtom();
    int readUserEditAtom();
    int readPersistPtr() { return 1; }
    int readDocAtom();
    int readSlidePersist();
    int readNoteSlidePersist();
    int ReadFontCollection();
    int ReadStyleSheet() { return 1; }
    int SetDefaultProperty();
    int GetFidclData(const DffRecordHeader& dggContainer);
    int readSlideInfo();
    void SetDgContainer(SvStream& stream);

    uint32_t GetPersistObjStreamPos(uint32_t persistId) const;
    PptSlidePersistList* GetPageList(PptPageKind kind) const;
    void SetPageNum(uint16_t index, PptPageKind kind);
    uint32_t GetMasterPageId(uint16_t index, PptPageKind kind) const;
    bool HasMasterPage(uint16_t index, PptPageKind kind) const;
    static uint16_t FindPage(const PptSlidePersistList* list, uint32_t slideId);
    uint16_t GetMasterPageIndex(uint16_t index, PptPageKind kind) const;
    void SetMasterInfo(uint16_t index, PptPageKind kind);
    uint32_t GetAktPageId() const;
    PptSlidePersistEntry* GetAktPage() const;
    int SeekToAktPage(DffRecordHeader* header);

    int SeekToRec(SvStream& stream, uint16_t type, uint32_t end, DffRecordHeader* header, uint32_t skip = 0);
    int SeekToRec2(uint16_t type1, uint16_t type2, uint32_t end, DffRecordHeader* header, uint32_t skip = 0);
    uint32_t CountRecords2(uint16_t type1, uint16_t type2, uint32_t end);
    int SeekToDocument(DffRecordHeader* header);
    int SeekToContentOfProgTag(int32_t version, SvStream& stream, const DffRecordHeader& container,
                               DffRecordHeader& out);
    static int ReadCommonRecordHeader(SvStream& stream, uint8_t& version, uint16_t& instance, uint16_t& type,
                                      uint32_t& length);
    static int ReadINT32(SvStream& stream, int32_t& value);
    static int ReadINT16(SvStream& stream, int16_t& value);
    static int SkipBytes(SvStream& stream, int32_t count);
    static void MSDFFReadZString(SvStream& stream, BString& text, uint32_t length, bool unicode);

    const PptDocumentAtom& GetDocAtom() const { return m_aDocAtom; }
    int32_t GetFirstSlideNumber() const { return m_nFirstSlideNum; }
    const std::vector<std::unique_ptr<PptFontEntityAtom>>& GetFonts() const { return m_aFonts; }
    const PptTextSpecInfoDefaults& GetTextSpecInfoDefaults() const { return m_aTxSIDefault; }
    bool IsDocumentRightToLeft() const;
    // What a PPTX presentation part says of the numbering and the direction of its text.
    void SetFirstSlideNumber(int32_t number) { m_nFirstSlideNum = number; }
    void SetDocumentRightToLeft();
    const PptUserEditAtom& GetCurrentEdit() const { return m_aCurrentEditAtom; }
    uint32_t GetDrawingPos(int32_t drawingId) const;
    const std::vector<PptIdCluster>& GetIdClusters() const { return m_aIdClusters; }
    uint32_t GetIdClusterCount() const { return m_nIdClusters; }
    const DffRecordHeader& GetDocHeader() const { return m_aDocHd; }
    // The drawing group's container (the picture store and default properties are in it);
    // a header of zeros when the document has none.
    const DffRecordHeader& GetDggContainer() const { return m_aDggContainer; }
    PPTStyleSheet* GetCurrentStyleSheet() const { return m_pCurrentStyleSheet; }
    bool IsDocumentFound() const { return m_bDocumentFound != 0; }
    uint32_t GetStreamSize() const { return m_nStreamSize; }
    // The document stream as the current stream again, at its old position.
    void RestoreDocumentStream();

    // summary properties
    int ReadDocumentSummaryInformation();
    bool IsMarkedFinal() const { return m_bFinal != 0; }
    const std::vector<QbHyperlinkEntry>& GetHyperlinks() const { return m_aHyperlinks; }
    const QbHyperlinkEntry* FindHyperlink(uint32_t id) const;

    // slides and shapes import
    void SetTargetSlide(QbSlide* slide) { m_pTargetSlide = slide; }
    QbSlide* GetTargetSlide() const { return m_pTargetSlide; }
    void SetReadingMaster(bool reading) { m_bReadingMaster = reading ? 1 : 0; }
    bool IsReadingMaster() const { return m_bReadingMaster != 0; }
    // The current page onto the target slide: 1, or 0 when the page does not exist or its
    // container cannot be reached.
    int ReadSlide();
    // The notes page of `slide` (by its notes id) onto the target slide.
    int ReadNoteSlide(QbSlide* slide);
    void ReadShapeGroupContainer(const DffRecordHeader& group, ProcessData& data);
    // The shape made for a group or shape container at the stream's position; none for a
    // group's own shape.
    QbShape* ReadObject(SvStream& stream, ProcessData& data, const BRect& bounds, int32_t depth, QbGroup* parent);
    QbShape* ReadShapeId(SvStream& stream, DffObjData& obj);
    // The group's own shape, at `ownIndex` of the slide's shapes, learns how many of the
    // shapes after it were read as its members.
    void CountGroupMembers(uint32_t ownIndex);
    static void SetShapeInfo(QbShape* shape, const DffObjData& obj);
    void ReadAnchors(SvStream& stream, DffObjData& obj, QbShape* shape, QbGroup* group);
    static void ReadClientAnchor(SvStream& stream, const DffRecordHeader& anchor, QbShape* shape);
    static void ReadChildAnchor(SvStream& stream, const DffRecordHeader& anchor, QbShape* shape);
    void ReadExtendOpt(SvStream& stream, QbShape* shape);
    void setShapeTableInfo(SvStream& stream, QbShape* shape);
    void ProcessObj(SvStream& stream, const DffRecordHeader& shapeContainer, ProcessData& data, QbShape* shape);
    static int ReadString(SvStream& stream, BString& text);
    int ReadMedia(SvStream& stream, BString& name, uint8_t& kind, uint32_t id);
    // The external objects' media by id, walked at the first look-up.
    const std::unordered_map<uint32_t, PptMediaEntry>& MediaById(SvStream& stream);
    int SeekToShape(SvStream& stream, ProcessData& data, uint32_t shapeId);
    // The shape containers of the drawing container at `drawing` by shape id (the first of
    // an id in drawing order), walked at the first look-up into that drawing.
    const std::unordered_map<uint32_t, uint32_t>& ShapesOfDrawing(SvStream& stream, uint32_t drawing);
    // The page background from the background shape's properties: 1 when read.
    int ReadBackgroundInfo(SvStream& stream, ProcessData& data);
    // The texts and flags of a headers-and-footers container into the entry.
    void ImportHeaderFooterContainer(SvStream& stream, const DffRecordHeader& container, HeaderFooterEntry& entry);
    // How deep groups may nest below a page's root group; deeper ones are not read.
    static constexpr int32_t kMaxGroupDepth = 64;

    // shapes and properties
    // The property set of the shape being read (reused for every shape of a page).
    DffPropSet& GetPropSet() { return m_aPropSet; }
    int32_t GetCurrentRotation() const { return m_nCurrentRotation; }
    // The shape's property record (none: the defaults, rotation 0); the master shape's
    // container, when the caller found the shape property 769 names, lends what the shape
    // does not give itself.
    int ReadOpt(SvStream& stream, const DffRecordHeader* opt, const DffRecordHeader* masterShape);
    int ReadPropSet(SvStream& stream, const DffRecordHeader* masterShape);
    // The set's custom geometry, WordArt, fill, line, shadow, rotation and picture into the
    // shape; colours of the page's scheme through `page` (none: unresolved).
    void ApplyAttributes(SvStream& stream, QbShape& shape, const PptSlidePersistEntry* page);
    int ReadCustomShapeGeometryAttributes(SvStream& stream, QbShape* shape);
    void setFillAttribute(const PptSlidePersistEntry* page, QbShape& shape, int16_t type);
    void setLineAttribute(const PptSlidePersistEntry* page, QbShape& shape, int16_t type);
    void setShadowAttribute(const PptSlidePersistEntry* page, QbShape& shape);
    void ReadAdjust(QbShape& shape);
    static bool IsCustomShapeStrokedByDefault(int type);
    static bool IsCustomShapeFilledByDefault(int type);
    static int32_t Fix16ToAngle(int32_t value);
    // A colour value of the page's scheme (0x08000000 to 0x08000007) as its colour.
    static uint32_t ResolveSchemeColor(uint32_t value, const PptSlidePersistEntry* page);

    // pictures
    // The picture store into descriptors; 1, or 0 when a record header cannot be read.
    int GetBlipInfo();
    uint32_t GetBlipCount() const { return static_cast<uint32_t>(m_aBlips.size()); }
    // The payload of picture `index` (1-based), metafiles inflated, as a new TqMalloc block;
    // null for index 0, an index past the store, no stream or an unreadable record.
    uint8_t* ReadRawImage(int32_t index, uint32_t& size);
    // The picture for a shape or fill: its kind only, or decoded pixels with `decode`.
    QbImageStyle* ReadBlip(int32_t index, const PptPictureSettings& settings, bool decode);
    // The picture decoded for drawing with its crops and adjustments; null for none.
    _tBITMAPINFOHEADER* ReadImage(tagDrawTarget_Info* target, int32_t index, int32_t& transparent,
                                  const PptPictureSettings& settings);
    // The loader of a picture with these settings, shared with earlier callers.
    CImageLoader_ppt* GetImageLoader(int32_t index, const PptPictureSettings& settings);

    // text
    // The style sheet of a page's container (the master text styles in it).
    PPTStyleSheet* NewStyleSheet(const DffRecordHeader& pageContainer);
    // The extension provider made most recently, which the text objects consult; owned.
    void SetExtParaProv(PPTExtParaProv* provider);
    PPTExtParaProv* GetExtParaProv() const;
    // The text records the manager keeps for every page (made on first need).
    PptTextState& TextState();
    // The 1-based number of the current slide among the document's slides.
    uint32_t CurrentSlideNumber() const;
    // The header/footer master the page's entry joins: one per master page, which its
    // slides share.
    HeaderFooterMaster& HeaderFooterMasterOf(const PptSlidePersistEntry& entry);
    // A paragraph as a new text line of the shape (its text box made first); none for a
    // paragraph of more than 65535 characters.
    QbTextLine* MakeTextLine(PptSlidePersistEntry& entry, PPTParagraphObj& paragraph, QbShape* shape, int textType,
                             PPTParagraphObj* previous);
    // Appends a run's characters to the line; 1, or 0 when no attribute could be had.
    // `textBoxMode` is 2 for a run of style bit 7, else 0.
    int MakeText(PptSlidePersistEntry& entry, QbTextLine* line, PPTPortionObj& run, int textType, int& textBoxMode);
    // The attributes of a run's three fonts, found in the document's pool or added to it.
    int GetFontAttID(int32_t& runFont, int32_t& eastAsianFont, int32_t& ansiFont, PPTCharLevel& level,
                     const BString& runName, const BString& eastAsianName, const BString& ansiName);
    // The bullet's face name and size.
    void setBulletInfo(QbTextLine* line, const PPTParaLevel& level);
    // The document's pool of text attributes.
    QbTextAttTable& TextAttributes();
    // What the shapes' text on a viewer page is written with: the document's attribute pool.
    QbTextEnv TextEnvironment(KDWDoc* document) const;
    // The shape's text box and its text lines from the container's text records.
    void ReadClientTextBox(SvStream& stream, const DffRecordHeader& shapeContainer, ProcessData& data, QbShape* shape);

private:
    // file structure
    bool ReadUserEditChain();
    bool AddPersistFragment(const PptUserEditAtom& edit, uint64_t& wordsHeld);
    void FillPageList(PptSlidePersistList& list, PptPageKind kind, const DffRecordHeader& slideList, bool singleSlide);
    bool ReadPageInfo(PptSlidePersistEntry& entry);
    // Whether readSlideInfo reads the page: a slide read alone needs of the notes pages only
    // its own.
    bool PageInfoWanted(const PptSlidePersistEntry& entry) const;
    void ReadPageStyleSheet(PptSlidePersistEntry& entry, const DffRecordHeader& container);
    // The master of the id, or null.
    const PptSlidePersistEntry* MasterOf(uint32_t masterId) const;
    // The text styles a page's text is read with: its own, else a slide's master's (a title
    // master's main master's when the title master has none); null when none was read.
    PPTStyleSheet* StyleSheetOf(const PptSlidePersistEntry& entry) const;
    void ForgetStyleSheetOf(const PptSlidePersistList* list);
    void ReadPageDrawing(PptSlidePersistEntry& entry, const DffRecordHeader& container);
    void ReadSolverContainer(PptSlidePersistEntry& entry, const DffRecordHeader& solver);
    bool FindChild(SvStream& stream, const DffRecordHeader& parent, uint16_t type, DffRecordHeader& out);
    void ReadTextSpecInfoDefaults(const DffRecordHeader& environment);

    // summary properties
    void PairHyperlinks();

    // slides and shapes import
    void ReadMasterFieldObjects(SvStream& stream, ProcessData& data);
    int ReadPageDrawing(SvStream& stream, const DffRecordHeader& drawing, ProcessData& data);
    static void FinishRootGroup(QbGroup& root);
    void ProcessClientData(SvStream& stream, const DffRecordHeader& clientData, QbShape* shape, bool fromMaster);
    void ReadShapeProperties(SvStream& stream, ProcessData& data, DffObjData& obj);
    bool CopyMasterHeaderFooter(PptSlidePersistEntry& entry);
    bool IsHeaderFooterPlaceholder(const PptSlidePersistEntry& entry, uint32_t position) const;
    QbShape* ReadObjectAt(SvStream& stream, ProcessData& data, uint32_t position);
    void ReadMasterHeaderFooterObjects(SvStream& stream, ProcessData& data);
    void ReadSlideHeadersFooters(SvStream& stream, const DffRecordHeader& container, ProcessData& data);
    void SetTextObj(SvStream& stream, const DffRecordHeader& shapeContainer, QbShape* shape, PPTTextObj& text, int fit);
    static void SetTextMappedInstance(const DffRecordHeader& shapeContainer, PPTTextObj& text);

    DffRecordHeader m_aDocHd;
    DffRecordHeader m_aDggContainer;
    PptUserEditAtom m_aCurrentEditAtom;
    uint32_t m_nCurrentUserEdit = 0;
    uint8_t m_bDocumentFound = 0;
    uint32_t m_nDocumentPos = CPPersistDirectory::kNotFound;
    std::unique_ptr<CPPersistDirectory> m_pPersistPtr;
    PptPageKind m_eAktPageKind = PPT_MASTERPAGE;
    uint16_t m_nAktPageNum = 0;
    std::unique_ptr<PptSlidePersistList> m_pMasterPages;
    std::unique_ptr<PptSlidePersistList> m_pSlidePages;
    std::unique_ptr<PptSlidePersistList> m_pNotePages;
    PptDocumentAtom m_aDocAtom;
    BString m_aPath;
    std::unique_ptr<LoadOleFile> m_pOleFile;
    uint8_t m_bOleOpened = 0;
    SvOleStream* m_pDocStream = nullptr;
    SvStream* m_pStream = nullptr;
    DffRecordManager m_aRecordManager;
    DffRecordManager m_aDocRecManager;
    DffRecordManager m_aShapeRecManager;
    uint32_t m_nStreamSize = 0;
    Table m_aDrawingTable{16, 16};
    std::vector<std::unique_ptr<PptFontEntityAtom>> m_aFonts;
    int32_t m_nCurrentRotation = 0;
    QbSlide* m_pTargetSlide = nullptr;
    int32_t m_nError = 1;
    uint32_t m_nIdClusters = 0;
    std::vector<PptIdCluster> m_aIdClusters;
    // ShapesOfDrawing's walks by drawing position: every shape that names a master shape
    // looks it up twice, and a walk for each look-up made a page's reading quadratic.
    std::unordered_map<uint32_t, std::unordered_map<uint32_t, uint32_t>> m_aShapesOfDrawings;
    // A slide list's persist atoms (the first 65,535 read, the last and how many), by the
    // list's position: a slide read alone lists its pages anew at every request, and a walk
    // of the file's records each time made reading slide by slide quadratic.
    struct ListedAtoms {
        std::vector<PptSlidePersistAtom> atoms;
        PptSlidePersistAtom last;
        uint32_t count = 0;
    };
    const ListedAtoms& AtomsOfList(const DffRecordHeader& slideList);
    std::unordered_map<uint32_t, ListedAtoms> m_aAtomsOfLists;
    // MediaById's walk, for the same reason: a shape's media reference walked the list.
    std::unique_ptr<std::unordered_map<uint32_t, PptMediaEntry>> m_pMediaById;
    uint32_t m_nNumSlides = 0;
    uint8_t m_bFinal = 0;
    uint8_t m_bMastersCreated = 0;
    int32_t m_nFirstSlideNum = 1;
    PptTextSpecInfoDefaults m_aTxSIDefault;
    uint8_t m_bSingleSlide = 0;
    uint16_t m_nRequestedSlide = 0;
    uint8_t m_bReadingMaster = 0;
    PPTStyleSheet* m_pCurrentStyleSheet = nullptr;

    // summary properties
    std::vector<QbHyperlinkEntry> m_aHyperlinks;

    // slides and shapes import
    std::vector<int32_t> m_aMasterFieldPos;
    std::vector<int32_t> m_aMasterFieldIds;

    // shapes and properties
    void ApplyWordArt(SvStream& stream, QbShape& shape);
    void ApplyPicture(QbShape& shape);
    DffPropSet m_aPropSet;

    // pictures
    // The stream a descriptor's picture lies in and where the record's data lies, or null
    // unless a picture record stands at its offset, whole within the stream and of the size
    // the descriptor gives.
    SvStream* PictureStream(const PptBlipInfo& blip, PictureRecordData& found);
    // The "Pictures" stream, made the current stream; null without one.
    SvStream* OpenPicturesStream();
    const PptBlipInfo* Blip(int32_t index) const;
    std::vector<PptBlipInfo> m_aBlips;
    std::unique_ptr<CImageLoader_ppt, PptLoaderChainDeleter> m_pLoaders;

    // text
    struct TextStateDeleter {
        void operator()(PptTextState* state) const;
    };
    std::unique_ptr<PptTextState, TextStateDeleter> m_pTextState;
};
