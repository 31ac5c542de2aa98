// One top-level container of a PowerPoint 97 document stream built in memory: a flat list of
// records, each an 8-byte header and an owned body, and the stack of containers still open,
// whose lengths grow as children are added. The record builders add the atoms and the
// composite records of documents, masters, slides, notes and their drawings with the values
// the format's readers expect; `writeData` then writes the whole container in one pass.
// Every builder answers 1 on success and 0 on failure; a failed allocation also leaves -1 in
// the document's result word, and the records added before it stay.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ole/ms_draw_records.h"

class BDataStream;
class CFontEntityAtom;
class CPage;
class CPageArray;
class CPPDocumentAtom;
class CPPShape;
class CPPSlideAtom;
class CPPSlidePersistAtom;
class CMSShapeProperty;
class CPPTableShape;
class FennikDoc;

// The picture store entry the presentation writers keep per picture.
using _tagFBSE = CMSFBSE;

// Record types the builders write, by their names in the format.
enum PPTBuildRecordType : uint16_t {
    kPPTDocument = 1000,
    kPPTDocumentAtom = 1001,
    kPPTEndDocumentAtom = 1002,
    kPPTSlide = 1006,
    kPPTSlideAtom = 1007,
    kPPTNotes = 1008,
    kPPTNotesAtom = 1009,
    kPPTEnvironment = 1010,
    kPPTSlidePersistAtom = 1011,
    kPPTSlideViewInfo = 1018,
    kPPTGuideAtom = 1019,
    kPPTViewInfoAtom = 1021,
    kPPTSlideViewInfoAtom = 1022,
    kPPTVbaInfo = 1023,
    kPPTVbaInfoAtom = 1024,
    kPPTMainMaster = 1016,
    kPPTDrawingGroup = 1035,
    kPPTDrawing = 1036,
    kPPTGridSpacing10Atom = 1037,
    kPPTNotesTextViewInfo9 = 1043,
    kPPTNormalViewSetInfo9 = 1044,
    kPPTNormalViewSetInfo9Atom = 1045,
    kPPTList = 2000,
    kPPTFontCollection = 2005,
    kPPTColorSchemeAtom = 2032,
    kPPTPlaceholderAtom = 3011,
    kPPTTextHeaderAtom = 3999,
    kPPTTextCharsAtom = 4000,
    kPPTStyleTextPropAtom = 4001,
    kPPTMasterTextPropAtom = 4002,
    kPPTTextMasterStyleAtom = 4003,
    kPPTTextCharFormatExceptionAtom = 4004,
    kPPTTextParagraphFormatExceptionAtom = 4005,
    kPPTTextRulerAtom = 4006,
    kPPTTextBytesAtom = 4008,
    kPPTTextSpecialInfoDefaultAtom = 4009,
    kPPTTextSpecialInfoAtom = 4010,
    kPPTStyleTextProp9Atom = 4012,
    kPPTFontEntityAtom = 4023,
    kPPTCString = 4026,
    kPPTKinsoku = 4040,
    kPPTKinsokuAtom = 4050,
    kPPTSlideNumberMetaCharAtom = 4056,
    kPPTHeadersFooters = 4057,
    kPPTHeadersFootersAtom = 4058,
    kPPTSlideListWithText = 4080,
    kPPTUserEditAtom = 4085,
    kPPTCurrentUserAtom = 4086,
    kPPTGenericDateMetaCharAtom = 4088,
    kPPTHeaderMetaCharAtom = 4089,
    kPPTFooterMetaCharAtom = 4090,
    kPPTProgTags = 5000,
    kPPTProgBinaryTag = 5002,
    kPPTBinaryTagDataBlob = 5003,
    kPPTPersistDirectoryAtom = 6002,
    kPPTSlideTime10Atom = 12011,
    kPPTSplitMenuColorContainer = 0xF11E,
};

// A shape keeps the special atom its text box ends with in a byte: the atom's record type
// less 4000 (255, CPPShape::kNoSpecialAtom, for none).
constexpr uint8_t PPTSpecialAtomCode(uint16_t type) { return static_cast<uint8_t>(type - 4000); }
constexpr uint16_t PPTSpecialAtomOf(uint8_t code) { return static_cast<uint16_t>(code + 4000); }

// The default property tables the builders write where a shape has none of its own.
enum PPTDefaultProperties : uint8_t {
    kDrawingGroupDefaults,
    kMasterShapeDefaults,
    kBackgroundDefaults,
    kGroupDefaults,
    kLastTertiaryDefaults,
};

// The shape-id plan of a drawing: the patriarch takes the base, the background base + 1.
constexpr uint32_t kPPTPatriarchFlags = kShapeGroup | kShapePatriarch;
constexpr uint32_t kPPTBackgroundFlags = kShapeBackground | kShapeHaveSpt;

class CPPTContainer {
public:
    // Empty lists; a type other than 0 opens the container of that type.
    CPPTContainer(unsigned long type, int shapeCount);
    ~CPPTContainer();
    CPPTContainer(const CPPTContainer&) = delete;
    CPPTContainer& operator=(const CPPTContainer&) = delete;

    // Core.
    // A header of the type (version 0, instance 0, length 0 but for the types that have
    // their own) appended.
    int createRecordHeader(unsigned long type);
    // A container header appended and opened; every open container grows by 8.
    int AddContainer(unsigned long type);
    // The last header's body: a copy of `data` is kept and `data` (TqMalloc) is freed, null
    // with length 0 for none; every open container grows by length + 8.
    int AddAtomContents(char* data, unsigned length);
    // The innermost open container closed; nothing when none is open.
    void subtractContainer();
    void IncreaseContainerLength(unsigned long index, unsigned long n);
    // The last record takes the version, instance and type of a header read from a file.
    void setOrgHeader(const CMSRecordHeader& header);
    // The atom of that type built from the shape and the value (the table of builders).
    int AddAtom(CPPShape* shape, unsigned long type, unsigned long value);
    // Every record in order, header then body: the bytes written, -1 when refused.
    int writeData(BDataStream* stream);

    // Atoms with their own builders.
    int createDocumentAtom(CPPDocumentAtom* atom);
    int createSlideAtom(CPage* page, char hasNotes, char hasBackground, int unused);
    int createDefaultMasterSlideAtom();
    int createNotesAtom(CPage* page);
    int createSlidePersistAtom(unsigned long persistId, unsigned long slideId);
    int createSlidePersistAtom(CPPSlidePersistAtom* atom);
    int AddFontEntityAtom(unsigned long type, unsigned index, CFontEntityAtom* font);
    int AddBSEAtom(_tagFBSE* entry);
    int createDefaultStyleTextPropAtom();
    int createDefaultTextSpecInfoAtom();
    int createGroupmsofbtOPTAtom();
    int createTablemsofbtTertiaryOPT(CPPTableShape* table);
    int createLastmsofbtTertiaryOPT();
    int createFirstSpAtom();
    int createLastSpAtom();
    int createGroupFirstSpAtom(CPPShape* shape);
    int createLastmsofbtOPTAtom(CPPShape* background);
    int createOEPlaceholderAtom(CPPShape* shape);
    // Inside a program tag the tag's name ("___PPT9" with a shape, "___PPT10" without),
    // elsewhere the main master's name.
    int createCString(CPPShape* shape, char inProgTag);
    int createBinaryTagData(CPPShape* shape);
    // The TextHeaderAtom text type of a shape of this placeholder type.
    static int getTextHeaderType(int placeholderType);

    // Composite records.
    int createVBAInfo();
    int createNotesTextViewInfo();
    int createSlideViewInfo();
    int createNormalViewSetInfo();
    int createList();
    int createProgTags(CPPShape* shape);
    int createHeaderFooter();
    int createSrKinsoku();
    int createFontCollection(BVector<CFontEntityAtom>* fonts);
    int createEnvironment(BVector<CFontEntityAtom>* fonts);
    int createDrawingGroup(int maxShapeId, BVector<_tagFBSE>* pictures);
    int createmsofbtBstoreContainer(BVector<_tagFBSE>* pictures);
    // Slide lists: `nextPersistId` advances past the ids given. With `keepIds` a page's
    // stored id is written (a master's own id always is); otherwise its page number +
    // slideIdBase - 1, which matches the slide id references of the notes written with it.
    int createSlideListWithText_Master(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* masters,
                                       char keepIds);
    int createSlideListWithText(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* slides, char keepIds);
    int createSlideListWithText_Note(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* slides, char& hasNotes);
    int createPPDrawing(CPPShape* background, unsigned drawingId);
    int createDrawObject(CPPShape* background, unsigned drawingId);
    int createObjectArray(BVector<CPPShape>* shapes, char cellLines);
    int createGroupObject(CPPShape* shape, int level);
    int createGroupFirstSpContainer(CPPShape* shape, int level);
    int createmsofbtSpContainer(CPPShape* shape);
    int createmsofbtClientData(CPPShape* shape, char noPlaceholder);
    int createmsofbtClientTextbox(CPPShape* shape);
    int createCellmsofbtSpContainer(CPPShape* shape);
    int createCellmsofbtClientTextBox(CPPShape* shape);
    int createCellLinemsofbtSpContainer(CPPShape* shape);
    int createFirstSpContaienr();
    int createLastSpContainer(CPPShape* background);
    int createmsofbtSpgrContainer();
    int createmsofbtDgContainer(CPPShape* background, unsigned drawingId);

    // Whether a master page is written as a master of its own: the document's master frame
    // list is not empty, and one of its frames belongs to the page or one of the page's own
    // frames is a background frame.
    static bool masterHasObjects(FennikDoc* doc, CPage* page);

    // What the builders hold: the records, for the writer and for tests.
    uint32_t recordCount() const { return m_headers.count(); }
    const CMSRecordHeader& header(uint32_t i) const { return m_headers[i]; }
    const uint8_t* body(uint32_t i) const { return m_blocks[i]; }
    unsigned long type() const { return m_nType; }

    // The drawing context, set by the conversion before the drawing is built.
    FennikDoc* m_pDoc = nullptr;  // the result word, the document kind, pages read on demand
    uint16_t m_nUnused = 0;       // 791 in main master and notes containers
    int32_t m_nShapeCount = 0;
    int32_t m_nCurShapeId = 0;
    int32_t m_nShapeIdBase = 0;
    BVector<CPPShape>* m_pShapeList = nullptr;  // not owned
    CPage* m_pPage = nullptr;
    BVector<_tagFBSE>* m_pPictureList = nullptr;  // not owned
    uint8_t m_bInGroup = 0;
    int32_t m_nWrittenShapes = 0;

private:
    int Fail();
    // A container opened, filled by `fill` (1 or 0) and closed again either way.
    template <class Fill>
    int InContainer(unsigned long type, uint16_t instance, Fill fill)
    {
        if (AddContainer(type) == 0) {
            return 0;
        }
        if (instance != 0) {
            m_headers[m_headers.count() - 1].m_nFirst |= static_cast<uint32_t>(instance & 0xFFF) << 4;
        }
        const int filled = fill();
        subtractContainer();
        return filled;
    }
    int AddBody(const uint8_t* data, uint32_t length);
    // Whether the open containers can take n more bytes and still be written (their length
    // within a signed 32-bit count).
    bool CanGrow(uint64_t n) const;
    int AddFixedAtom(unsigned long type, const uint8_t* data, uint32_t length);
    int AddFixedAtomAs(unsigned long type, uint8_t version, uint16_t instance, const uint8_t* data, uint32_t length);
    // The atom of that type whose body the shape's builder makes (a TqMalloc block the
    // atom takes): runs, ruler, special information or extended runs.
    int AddShapeRecord(CPPShape* shape, unsigned long type);
    int AddShapeFSP(CPPShape* shape);
    // Whether the shape holds what a record of that type is made of: its builders give no
    // body both for nothing to write and for short memory.
    static bool hasShapeRecord(const CPPShape& shape, unsigned long type);
    // The shape's extended runs embedded in program tag data.
    int AddShapeTagData(CPPShape* shape);
    int AddPropertyTable(unsigned long type, CMSShapeProperty& properties);
    int AddDefaultProperties(PPTDefaultProperties kind, unsigned long type = kMsofbtOPT);
    int AddShapeProperties(CPPShape* shape);
    int AddAnchor(CPPShape* shape, unsigned long type);
    int AddGroupRectAtom(CPPShape* shape);
    int AddTextAtom(CPPShape* shape, unsigned long type);
    int AddTextRuns(CPPShape* shape);
    int AddColorSchemeAtom(unsigned long value);
    int AddTextMasterStyleAtom(unsigned long value);
    int AddViewInfoAtom(unsigned long value);
    int AddDrawingGroupAtom(long maxShapeId);
    int AddShapeAtom(uint16_t shapeType, uint32_t id, uint32_t flags);
    // The placeholder types of the shapes, those of `skippedType` left out, at most eight;
    // each shape listed keeps its place. The count listed.
    int FillPlaceholderTypes(CPPSlideAtom& atom, int skippedType);
    // Page `number` of the array, a slide of the document read first when it is not in
    // memory yet; 0 when there is none or it cannot be read.
    int PageAt(CPageArray* pages, uint32_t number, CPage*& page) const;
    bool inMaster() const;
    bool isPptxOrigin() const;

    unsigned long m_nType = 0;
    BArray<CMSRecordHeader> m_headers;
    BArray<uint8_t*> m_blocks;  // owned, one per header; null for none
    BArray<uint32_t> m_open;    // indexes of the open containers' headers
};
