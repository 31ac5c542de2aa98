// QbDocument: the open presentation as the presentation filters see it. It owns the import
// manager, the slide being worked on and its notes slide, knows the slide count and size,
// and builds viewer pages of masters and slides, read in four stages and then one slide a
// request.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "model/kdw_composer.h"

class CPage;
class KDWDoc;
class KDWPage;
class PptImportManager;
class QbImageStyle;
class QbSlide;
class QbTextAttTable;
struct KDWFilterInterfaceType;
enum PptPageKind : uint8_t;

// Viewer pages come from the engine's heap, as the painter frees them.
struct QbPageDeleter {
    void operator()(KDWPage* page) const;
};
using QbPagePtr = std::unique_ptr<KDWPage, QbPageDeleter>;

class QbDocument {
public:
    // Error codes left for the engine error word.
    static constexpr int32_t kEncrypted = -5;
    static constexpr int32_t kNotAPresentation = -4;
    static constexpr int32_t kStreamMissing = -2;

    QbDocument();
    QbDocument(const QbDocument&) = delete;
    QbDocument& operator=(const QbDocument&) = delete;
    virtual ~QbDocument();

    // The PPTX document's operations; none here.
    virtual void* GetPackage() { return nullptr; }
    virtual int Initialize(char* /*path*/) { return 0; }
    virtual int ReadPptxMain() { return 0; }
    virtual int ReadPptxMasters() { return 0; }
    virtual int ReadPptxSlide(int /*slide*/, int /*page*/, KDWFilterInterfaceType* /*out*/, char /*modeChange*/)
    {
        return 0;
    }

    // The read stages, in this order.
    int ReadDoc_Step1(const BString& path, uint16_t mode, uint16_t slide);
    int readDocumentBasics();
    int ReadDoc_Step2(KDWFilterInterfaceType* out);
    int ReadDoc_Step3(uint16_t slide);
    int ReadDoc_Step4(KDWFilterInterfaceType* out);

    // One slide.
    void BuildupSlide(uint32_t slide);
    int ReadSlide(uint16_t n, PptPageKind kind);
    int ReadNoteSlide(uint16_t n, PptPageKind kind);
    int ReadMasterSlidesAndMakeMasterKDWPage();
    int GetDoc(uint16_t slide, KDWFilterInterfaceType* out);
    int MakeKDWPages(const BString& path, uint16_t start, uint16_t slide);
    int MakeKDWPage(KDWPage* page, QbSlide* slide);
    KDWPage* GetMasterKDWPage(int masterId) const;
    void AddMasterKDWPage(KDWPage* page);
    // Lets go of a master page whose ownership passed to the caller.
    void ReleaseMasterKDWPage(KDWPage* page);
    int SetDocInfo(char powerPoint97);
    int SetDocProperty() { return SetDocInfo(1); }
    // Picture `id` of the picture store, decoded when `flag` is set; none past the store.
    QbImageStyle* ReadBlip(int id, char unused, char flag);
    int OpenFile(const BString& path, uint16_t mode);
    void CloseFile();
    static int getPaperSizeID(int width, int height);

    // Slides as pages of the editable document theDOvizDoc (bwpconv.cpp): the slide made
    // page `page` of its page array (a master appended to the master pages), its notes as
    // the page's note frames. ConvertPPTtoZAD gives 1 (an engine error unwinds through it);
    // MakeOnePage the page, or null without a document or for a page past the array.
    int ConvertPPTtoZAD(QbSlide* slide, uint32_t page, char pptx);
    CPage* MakeOnePage(QbSlide* slide, uint32_t page, char pptx);
    int createNoteSlide(CPage* page, QbSlide* notes, char pptx);
    // The presentation's fonts into the document's font table (none removed or reordered).
    virtual void createFontArray();
    // The 1-based number of the master page of the id; 0 for none.
    static int GetMasterPageNum(int masterId);
    // The text attributes the slides' characters name.
    virtual const QbTextAttTable* TextAttributeTable() const;

    // The slides of a request: made fresh by the viewer entry and deleted at its end.
    void NewSlides();
    void DeleteSlides();
    QbSlide* CurrentSlide() const { return m_pCurSlide.get(); }
    QbSlide* NotesSlide() const { return m_pNoteSlide.get(); }

    // The viewer document the pages go into: the caller's when it hands one (kept as the
    // caller's), else one of the slide document's own.
    void UseViewerDocument(KDWDoc* document);
    KDWDoc* ViewerDocument() const { return m_pViewerDoc; }

    PptImportManager* Importer() const { return m_pImporter.get(); }
    uint32_t SlideCount() const { return m_nSlideCount; }
    void SetSlideCount(uint32_t count) { m_nSlideCount = count; }
    uint32_t CurrentSlideIndex() const { return m_nCurSlideIndex; }
    uint16_t RequestedSlide() const { return m_nSlideNum; }
    void SetRequestedSlide(uint16_t slide) { m_nSlideNum = slide; }
    void SetOneSlide(bool one) { m_bOneSlide = one ? 1 : 0; }
    int32_t ErrorCode() const { return m_nErrorCode; }
    int32_t SlideWidth() const;
    int32_t SlideHeight() const;
    const std::vector<KDWPage*>& MasterPages() const { return m_aMasterPages; }

    bool IsPptx() const { return m_bPptx != 0; }
    bool IsEmptyPresentation() const { return m_bEmptyPresentation != 0; }
    void SetEmptyPresentation(bool empty) { m_bEmptyPresentation = empty ? 1 : 0; }

protected:
    // What the PPTX kind sets of the document it reads.
    void SetErrorCode(int32_t code) { m_nErrorCode = code; }
    void SetPptx() { m_bPptx = 1; }
    void AdoptImporter(std::unique_ptr<PptImportManager> importer);
    void SetCurrentSlideIndex(uint32_t index) { m_nCurSlideIndex = index; }
    // The notes slide of the slide being converted (none: cleared); the document owns it.
    void SetNotesSlide(std::unique_ptr<QbSlide> notes);
    // The record takes the viewer document, the page and its master page.
    void HandOver(KDWFilterInterfaceType* out, KDWPage* page);
    void DropViewerDocument();
    KDWDoc* MadeViewerDocument();

private:
    std::unique_ptr<QbSlide> NewSizedSlide() const;
    // Master `index` read into a new slide; null when it cannot be read.
    std::unique_ptr<QbSlide> ReadMaster(size_t index);

    std::unique_ptr<QbSlide> m_pCurSlide;
    std::unique_ptr<QbSlide> m_pNoteSlide;
    uint32_t m_nCurSlideIndex = 0;
    uint32_t m_nSlideCount = 0;
    uint32_t m_bEmptyPresentation = 0;
    uint8_t m_bFlag1 = 0;
    uint8_t m_bFlag2 = 0;
    std::unique_ptr<PptImportManager> m_pImporter;
    KDWComposer m_aComposer;
    uint8_t m_bOneSlide = 0;
    KDWDoc* m_pViewerDoc = nullptr;
    bool m_bOwnsViewerDoc = false;
    std::vector<KDWPage*> m_aMasterPages;
    KDWPage* m_pPage = nullptr;
    uint16_t m_nSlideNum = 0;
    int32_t m_nErrorCode = 1;
    uint8_t m_bLastFlag = 1;
    uint8_t m_bPptx = 0;
};

// The most recently constructed slide document.
extern QbDocument* theDoc;
