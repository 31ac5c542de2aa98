// The PowerPoint 97 export conversion: the editable presentation turned into the records of
// the "PowerPoint Document" stream. The writer entry creates one converter per save, lets it
// write the document container, the masters, the notes master, the slides and the notes
// pages (each top-level container built in a `CPPTContainer` and written once complete),
// and then writes the persist directory, the user edit, "Current User" and "Pictures" from
// what the converter leaves: the persist directory entries, the picture list and the
// picture store entries.
//
// Positions and sizes go from twips to master units (576 to the inch) as × 575 / 1440 with
// the engine's rounding multiply-divide; line widths from twips to EMU as × 635.
//
// Shape ids: a drawing's ids start at a base (1024 for the masters, 2048 for the first slide,
// 256 more per container); the patriarch takes the base, the background base + 1, every
// further shape base + the next-shape offset, which then grows by one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ppt/ppt97_container.h"

class BDataStream;
class CBTable;
class CBullet;
class CBulletItem;
class CCellLine;
class CExOleObjAtom;
class CFontEntityAtom;
class CFrame;
class CFrameList;
class CImageAttr;
class CLine;
class CLineList;
class CPage;
class CParaAtt;
class CPPDocumentAtom;
class CPPLoader;
class CPPShape;
class CPPSlidePersistAtom;
struct CMSRecordHeader;
class CPPTCharFormat;
class CPPTextRulerAtom;
class CPPTParaFormat;
class CPPTPersistDirArray;
class FennikDoc;
struct PPTFixedShape;

class CPPTConv {
public:
    // The first shape-id bases of masters and slides, and the step between drawings.
    static constexpr int32_t kMasterShapeIdBase = 1024;
    static constexpr int32_t kSlideShapeIdBase = 2048;
    static constexpr int32_t kShapeIdStep = 256;
    // The next-shape offsets a drawing starts with: masters and notes reserve the patriarch
    // and the background, slides also two ids the format keeps free.
    static constexpr int32_t kMasterFirstOffset = 2;
    static constexpr int32_t kSlideFirstOffset = 4;
    // The slide ids of the slide lists.
    static constexpr uint32_t kMasterSlideIdBase = 0x80000001;
    static constexpr uint32_t kSlideIdBase = 256;

    // The document being saved; a null loader for one not opened from a PowerPoint 97 file.
    CPPTConv(FennikDoc* doc, CPPLoader* loader = nullptr);
    ~CPPTConv();
    CPPTConv(const CPPTConv&) = delete;
    CPPTConv& operator=(const CPPTConv&) = delete;

    void setPath(const BString& path) { m_strPath = path; }
    const BString& path() const { return m_strPath; }

    // The whole stream for a document not opened from a PowerPoint 97 file: 1, or 0 at the
    // first failure (what was written stays).
    int createDocumentStreamContents(BDataStream* stream);
    // The stream for a document opened from a PowerPoint 97 file, reusing its records.
    int createOrgDiffDocumentStreamContents(BDataStream* stream);

    // kept records (a198): the opened file's records copied into the new stream where the
    // document left them alone (ppt97_conv_keep.cpp). Offsets are the opened stream's; each
    // step seeks the reader to what it needs. 1, or 0 at the first failure.
    int getNewImageData();
    int createOrgDocumentContainer();
    int createOriginalMasterData();
    int createSlideData();
    int createNotesData();
    // One top-level container at `offset` copied whole.
    int copyOrginalData(int offset);
    // A slide or notes container copied, its SlideAtom or NotesAtom rewritten.
    int copyOrginalSlideData(int offset);
    int copyOrginalNoteData(int offset);
    // A slide or notes container copied with its drawing rewritten from the frames of
    // `frames` that belong to the current page.
    int copyAndDiffDataOneSlide(unsigned long offset, CFrameList* frames, CFrame* background, char notes);
    // The slide lists rebuilt for the new stream (`length`: the list's length in the file).
    int createSlideListWithText_Master(int length, unsigned& nextPersistId);
    int createSlideListWithText_Slide(unsigned& nextPersistId);
    int createSlideListWithText_Note(unsigned& nextPersistId);
    // Containers copied with changes; `length`: the container's length in the file.
    int readWriteEnvironment(int length);
    int readWriteFontCollection(int length);
    int readWriteExObjList(int length);
    int readWriteExEmbed(int length);
    // One SlidePersistAtom written, then the records that followed it in the file.
    int createdSlidePersistAtom(CPPSlidePersistAtom* atom, unsigned& nextPersistId, int slideId);
    // A slide list built aside and written with its header, or left out without atoms.
    int rebuildSlideList(uint16_t instance, bool notes, unsigned& nextPersistId);
    // The drawing group copied, its OfficeArt group rewritten when pictures were added.
    int rewriteDrawingGroup(const CMSRecordHeader& group);
    // A SlideAtom or NotesAtom of the current page re-read and written with its new ids.
    int copyKeptSlideAtom(const CMSRecordHeader& atom);
    int copyKeptNotesAtom(const CMSRecordHeader& atom);
    // A slide or notes container copied, its drawing handed to `drawing` when given.
    int copyKeptPage(unsigned long offset, uint16_t type, const std::function<int(const CMSRecordHeader&)>& drawing);
    CPage* m_pCurPage = nullptr;  // not owned: the page whose records are being copied
    int m_nCurPageNum = 0;        // from 1
    // The most pages built from one slide of the opened file (a slide duplicated: 2).
    int m_nMaxDuplicateSlides = 0;
    // kept records (a198) end.

    // `length` bytes to the stream, added to `total`: 1, or 0 when fewer were written.
    int writeData(const char* data, int length, unsigned long& total);
    // The 68 data bytes of a font entity written straight to the stream.
    int writeFontEntityAtom(CFontEntityAtom* font);

    // Stream layout.
    int createDocumentContainer();
    int getPrevSaveDataInfo();
    // The frames of one page scanned: shapes counted into `shapes`, pictures collected,
    // notes frames noted (the page marked). 1, or 0 when a picture cannot be added.
    int getPrevInfoPage(CPage* page, CFrameList* frames, int32_t& shapes);
    // The picture store entries of the pictures listed past the entries made so far, their
    // offsets in "Pictures" running on from `firstOffset`.
    int createPictureStore(uint32_t firstOffset = 0);
    int convertFontArray();
    void makeDocumentAtom(CPPDocumentAtom& atom);
    // The document atom's slide size type of a page of paper kind `kind` and that size in
    // master units.
    static uint8_t SlideSizeTypeOf(int kind, int32_t width, int32_t height);
    // Twips to master units, × 575 / 1440 rounded.
    static int32_t TwipsToMaster(int32_t twips);
    // The master pages written as masters of their own; 0 when the default master stands
    // in for them.
    int mastersToWrite() const;
    int createMainMasterContainer();
    int createMasterList();
    int createMasterSlideContainer(CPage* page);
    int createNotesMasterContainer();
    int createSlideList();
    int createOneSlide(CPage* page);
    int createSlideContainer(CPage* page, char hasNotes, char hasBackground);
    int createNotesList();
    int convertOnePageNote(CPage* page);
    // The page's frames (the master frames in master mode) appended to the shape list;
    // `hasNotes` and `hasBackground` report what the page's own frames hold.
    int convertOnePage(CPage* page, char& hasNotes, char& hasBackground);
    // The page's shapes released and the shape-id base moved on by 256.
    void deletePPTShapes();

    // Shapes and text.
    CPPShape* convertDrawObject(CFrame* frame);
    CPPShape* convertNormalDrawObj(CFrame* frame);
    void convertFSPInfo(CPPShape* shape, CFrame* frame);
    // The four coordinates of `in` (twips) into `out` (master units).
    static void convertFrameRect(const BRect& in, BRect* out);
    int getPlaceHolderType(CFrame* frame) const;
    int convertDrawAttribute(CFrame* frame, CPPShape* shape);
    CPPShape* convertTable(CFrame* frame);
    int AddCellLine(CBTable* table, BVector<CPPShape>* members);
    int canSaveCellLine(const BRect* rect, BVector<CPPShape>* members) const;
    CPPShape* convertCellLineAttribute(const BRect* rect, const CCellLine* line, char vertical);
    int createBackgroundShape(CFrame* frame);
    int convertLineList(CFrame* frame, CPPShape* shape);
    CPPTextRulerAtom* convertTextRulerInfo(const CParaAtt* para);
    int convertCharAttribute(CPPTCharFormat* run, unsigned short charAttId);
    int convertParaAttribute(CPPShape* shape, CPPTParaFormat* run, CLine* line, unsigned short paraAttId,
                             CBulletItem* bullet);

    // Pictures.
    int getNormalFrameInfo(CFrame* frame);
    int addImageData(CImageAttr* picture, CFrame* frame);
    int isDuplicateImage(const CImageAttr* picture, CFrame* frame);
    // The picture of a frame's pattern brush, stored once; the store index its fill names
    // (0 for none).
    int addPatternPicture(CFrame* frame);
    int32_t patternPictureOf(const CFrame* frame) const;

    // The default master and notes master (ppt97_default_master.cpp): their fixed shapes
    // appended to the shape list, each builder taking its rectangle in master units; 1, or 0
    // when a shape cannot be made. The empty shape is the slide image: of a master (type 5)
    // with `master` set, else of a notes page (type 11).
    int createDefaultMasterSlide();
    int createDefaultNotesMasterSlide();
    int createMasterTitleShape(const BRect& rect);
    int createMasterTextStyleShape(const BRect& rect);
    int createMasterDateTimeShape(const BRect& rect);
    int createMasterFooterShape(const BRect& rect);
    int createMasterNumberShape(const BRect& rect);
    int createMasterHeaderShape(const BRect& rect);
    int createEmptyMasterShape(const BRect& rect, char master);

    // A page's background frame: a locked frame that is no notes, header or footer frame.
    static bool isBackgroundFrame(const CFrame* frame);

    // The next shape id: base + offset, the offset then one more.
    int32_t nextShapeId() { return m_nShapeIdBase + m_nNextShapeOffset++; }
    // The last slide id the slide list gave.
    uint32_t getLastSlideId() const { return m_nLastSlideId; }

    // What the writer entry takes after the conversion (owned here).
    CPPTPersistDirArray* persistDirectory() { return m_pPersistDirArray; }
    BVector<CImageAttr>& pictures() { return m_imageList; }
    BVector<_tagFBSE>& pictureStore() { return m_fbseList; }
    BVector<CExOleObjAtom>& embeddedObjects() { return m_exOleObjList; }

    FennikDoc* m_pDoc = nullptr;                        // not owned
    BDataStream* m_pStream = nullptr;                   // not owned
    unsigned long m_nWritten = 0;                       // bytes written to the stream
    BVector<CFontEntityAtom> m_fontList;                // owned items
    BVector<_tagFBSE> m_fbseList;                       // owned items, one per picture
    BVector<CPPShape>* m_pShapeList = nullptr;          // owned, the page being converted
    CPPShape* m_pBackgroundShape = nullptr;             // owned
    CPPTPersistDirArray* m_pPersistDirArray = nullptr;  // owned
    BVector<CImageAttr> m_imageList;                    // owned copies, in store order
    BVector<CExOleObjAtom> m_exOleObjList;              // owned items
    uint8_t m_bMasterMode = 0;
    uint8_t m_bInGroup = 0;
    uint8_t m_bObjectPlaceholder = 0;
    uint8_t m_bHasNotes = 0;
    int32_t m_nShapeIdBase = kMasterShapeIdBase;
    int32_t m_nNextShapeOffset = 0;
    int32_t m_nShapeCount = 0;
    int32_t m_nCurShapeId = 0;
    int32_t m_nDrawingCounter = 0;
    int32_t m_nMasterCount = 0;
    // From the scan: the drawing group's maximum shape id and saved-shape count.
    int32_t m_nMaxShapeId = 0;
    int32_t m_nSavedShapeCount = 0;
    // The persist id kept for the notes master (0 without notes).
    uint32_t m_nNotesMasterPersistId = 0;
    uint32_t m_nLastSlideId = 0;
    CPPLoader* m_pLoader = nullptr;  // not owned
    BString m_strPath;

private:
    // A new container of the type with the drawing context of the page being converted.
    CPPTContainer* newContainer(unsigned long type, CPage* page);
    // The container written to the stream and deleted: 1, or 0 when the write fails.
    int writeContainer(CPPTContainer* container);
    // A persist directory entry for a container about to be written at the current size.
    int addPersistEntry(unsigned long type);
    // A page container written; the next drawing takes the next id.
    int finishContainer(CPPTContainer* container);
    // A notes container: of the page, or of the notes master without one.
    int createNotesContainer(CPage* page);
    // The loose frames (placeholder -1 or 255) of the master a master page follows, and its
    // background frame when the page has none.
    int convertMasterObjects(CPage* master, CFrame*& background);
    // The shape appended to the shape list, the list made on first use (taken; null:
    // nothing to append): 0 when memory is short or an earlier allocation failed.
    int appendShape(CPPShape* shape);
    // A frame's shape counted and given its placeholder type, id, flags (with `flags`
    // added) and rectangle.
    void placeShape(CPPShape& shape, CFrame* frame, uint32_t flags);
    // Text runs (ppt97_conv_text.cpp).
    struct TextRuns;
    int closeCharRun(TextRuns& runs, bool attributeChanged);
    int closeParaRun(TextRuns& runs, CLine* line);
    int convertBullet(TextRuns& runs, CLine* line);
    int addTextSpecInfo(TextRuns& runs, uint32_t length);
    // A paragraph's line spacing as written: a percentage, or master units negated.
    int32_t lineSpacingOf(const CParaAtt& para, CLine* line) const;
    // The font size of the paragraph's reference run while its run is filled.
    int32_t m_nReferenceSize = 0;
    // Set by the first allocation that failed: the export stops there.
    uint8_t m_bFailed = 0;
    // The shape list, its shapes and the background shape deleted.
    void releaseShapes();
    // A fresh, empty shape list for the page about to be converted.
    int newShapeList();
    int fail();
    // The store index a frame's picture takes: a picture frame's own, else its pattern's.
    void setStoreIndex(CFrame* frame, int32_t index);
    std::map<const CFrame*, int32_t> m_patternPictures;
    // d198: the steps of the fixed shapes (ppt97_default_master.cpp).
    int createFixedMasterShape(const PPTFixedShape& fixed, const BRect& rect);
    CPPShape* NewMasterShape(int placeholderType, const BRect& rect);
    // d198 end.
};
