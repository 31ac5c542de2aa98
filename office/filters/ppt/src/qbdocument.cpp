#include "ppt/qbdocument.h"

#include <algorithm>

#include "cfb/load_ole_file.h"
#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbimporter.h"
#include "ppt/qbslide.h"
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"

QbDocument* theDoc = nullptr;

namespace {

// 575 master units to the inch.
constexpr int32_t kMasterUnitsPerInch = 575;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int8_t kPowerPoint97Type = 11;
constexpr int8_t kPptxType = 20;
constexpr int32_t kViewerResolution = 96;
constexpr char kCodePageName[] = "KSC-5601";
// SetKDWData's kinds of a viewer page: background, shapes and text.
constexpr int kAllKinds = 7;
constexpr uint8_t kFollowFlagsMask = 0xF;

using PagePtr = QbPagePtr;

int32_t MasterUnitsToTwips(int32_t value) { return TqMulDiv(value, kTwipsPerInch, kMasterUnitsPerInch); }

// Undoes a step of work when an engine error unwinds through it.
template <class Undo>
class OnUnwind {
public:
    explicit OnUnwind(Undo undo) : undo_(std::move(undo)) {}
    OnUnwind(const OnUnwind&) = delete;
    OnUnwind& operator=(const OnUnwind&) = delete;
    ~OnUnwind()
    {
        if (armed_) {
            undo_();
        }
    }
    void Disarm() { armed_ = false; }

private:
    Undo undo_;
    bool armed_ = true;
};

}  // namespace

void QbPageDeleter::operator()(KDWPage* page) const { KDWDelete(page); }

QbDocument::QbDocument() { theDoc = this; }

QbDocument::~QbDocument()
{
    m_pImporter.reset();
    for (KDWPage* page : m_aMasterPages) {
        KDWDelete(page);
    }
    KDWDelete(m_pPage);
    DropViewerDocument();
    if (theDoc == this) {
        theDoc = nullptr;
    }
}

void QbDocument::AdoptImporter(std::unique_ptr<PptImportManager> importer) { m_pImporter = std::move(importer); }

int32_t QbDocument::SlideWidth() const
{
    return m_pImporter != nullptr ? MasterUnitsToTwips(m_pImporter->GetDocAtom().nSlidesWidth) : 0;
}

int32_t QbDocument::SlideHeight() const
{
    return m_pImporter != nullptr ? MasterUnitsToTwips(m_pImporter->GetDocAtom().nSlidesHeight) : 0;
}

void QbDocument::NewSlides()
{
    m_pCurSlide = std::make_unique<QbSlide>();
    m_pNoteSlide = std::make_unique<QbSlide>();
}

void QbDocument::SetNotesSlide(std::unique_ptr<QbSlide> notes) { m_pNoteSlide = std::move(notes); }

void QbDocument::DeleteSlides()
{
    m_pCurSlide.reset();
    m_pNoteSlide.reset();
}

void QbDocument::UseViewerDocument(KDWDoc* document)
{
    if (document == nullptr || document == m_pViewerDoc) {
        return;
    }
    DropViewerDocument();
    m_pViewerDoc = document;
    m_bOwnsViewerDoc = false;
}

KDWDoc* QbDocument::MadeViewerDocument()
{
    if (m_pViewerDoc == nullptr) {
        m_pViewerDoc = KDWNew<KDWDoc>(BString());
        m_bOwnsViewerDoc = true;
    }
    return m_pViewerDoc;
}

void QbDocument::DropViewerDocument()
{
    if (m_bOwnsViewerDoc) {
        KDWDelete(m_pViewerDoc);
    }
    m_pViewerDoc = nullptr;
    m_bOwnsViewerDoc = false;
}

// ---------------------------------------------------------------------------------------
// Read stages

int QbDocument::ReadDoc_Step1(const BString& path, uint16_t mode, uint16_t slide)
{
    std::unique_ptr<PptImportManager> old = std::move(m_pImporter);
    m_pImporter = std::make_unique<PptImportManager>(path, mode);
    if (!m_pImporter->HasCompoundFile()) {
        m_nErrorCode = m_pImporter->GetError() == PptImportManager::kEncrypted ? kEncrypted : kNotAPresentation;
        return 0;
    }
    m_nSlideNum = slide;
    if (m_bOneSlide != 0) {
        m_pImporter->SetSingleSlide(slide);
    }
    auto failed = [&] {
        const int32_t code = m_pImporter->GetError();
        m_nErrorCode = code == 1 ? kStreamMissing : code;
        m_pImporter = std::move(old);
    };
    OnUnwind restore(failed);
    const int result = readDocumentBasics();
    restore.Disarm();
    if (result == 0) {
        failed();
        return 0;
    }
    m_nSlideNum = m_pImporter->GetRequestedSlide();
    return 1;
}

int QbDocument::readDocumentBasics()
{
    PptImportManager& m = *m_pImporter;
    if (!m.HasDocumentStream()) {
        return 0;
    }
    auto step = [](int result) {
        ppt::CountOneStep();
        return result;
    };
    step(m.makePptRecList());
    if (step(m.readUserEditAtom()) == 0 || step(m.readPersistPtr()) == 0 || step(m.readDocAtom()) == 0 ||
        step(m.readSlidePersist()) == 0 || step(m.ReadFontCollection()) == 0) {
        return 0;
    }
    if (step(m.ReadStyleSheet()) == 0) {
        ppt::CountOneStep();
        ppt::CountOneStep();
        ppt::CountOneStep();
        return 0;
    }
    if (step(m.SetDefaultProperty()) == 0) {
        ppt::CountOneStep();
        ppt::CountOneStep();
        return 0;
    }
    step(m.GetBlipInfo());
    step(m.ReadDocumentSummaryInformation());
    return step(m.readSlideInfo());
}

int QbDocument::ReadDoc_Step2(KDWFilterInterfaceType* /*out*/)
{
    MadeViewerDocument();
    const int result = ReadMasterSlidesAndMakeMasterKDWPage();
    if (result != 0) {
        m_nSlideCount = std::max<uint32_t>(m_pImporter->GetTotalSlideCount(), 1);
    }
    SetDocProperty();
    return result;
}

int QbDocument::ReadDoc_Step3(uint16_t slide)
{
    BuildupSlide(slide);
    return 1;
}

int QbDocument::ReadDoc_Step4(KDWFilterInterfaceType* out)
{
    PagePtr page(KDWNew<KDWPage>());
    m_pPage = page.get();
    OnUnwind unwind([&] {
        m_pPage = nullptr;
        if (out != nullptr) {
            out->page = nullptr;
        }
    });
    const int made = MakeKDWPage(page.get(), m_pCurSlide.get());
    unwind.Disarm();
    m_pPage = nullptr;
    if (made == 0) {
        DropViewerDocument();
        return 0;
    }
    HandOver(out, page.release());
    return 1;
}

void QbDocument::HandOver(KDWFilterInterfaceType* out, KDWPage* page)
{
    if (out == nullptr) {
        KDWDelete(page);
        return;
    }
    // The caller keeps the viewer document it is handed (the painter makes it its own).
    out->document = m_pViewerDoc;
    m_bOwnsViewerDoc = false;
    out->masterPage = GetMasterKDWPage(page->property.masterNumber);
    out->page = page;
}

// ---------------------------------------------------------------------------------------
// Slides

std::unique_ptr<QbSlide> QbDocument::NewSizedSlide() const
{
    auto slide = std::make_unique<QbSlide>();
    slide->init();
    slide->width = SlideWidth();
    slide->height = SlideHeight();
    return slide;
}

void QbDocument::BuildupSlide(uint32_t slide)
{
    if (m_pCurSlide == nullptr || m_pNoteSlide == nullptr) {
        NewSlides();
    }
    m_nCurSlideIndex = std::max<uint32_t>(std::min(slide, m_nSlideCount), 1);
    m_pCurSlide->slideIndex = static_cast<int32_t>(m_nCurSlideIndex);
    m_pNoteSlide->slideIndex = static_cast<int32_t>(m_nCurSlideIndex);
    m_pCurSlide->init();
    m_pCurSlide->width = SlideWidth();
    m_pCurSlide->height = SlideHeight();
    const uint16_t n = m_bOneSlide != 0 ? 1 : static_cast<uint16_t>(m_nCurSlideIndex);
    ReadSlide(n, PPT_SLIDEPAGE);
    ReadNoteSlide(n, PPT_NOTEPAGE);
}

int QbDocument::ReadSlide(uint16_t n, PptPageKind kind)
{
    if (m_pImporter == nullptr || n == 0) {
        return 0;
    }
    m_pImporter->SetPageNum(static_cast<uint16_t>(n - 1), kind);
    m_pImporter->SetTargetSlide(m_pCurSlide.get());
    m_pImporter->SetReadingMaster(false);
    return m_pImporter->ReadSlide();
}

int QbDocument::ReadNoteSlide(uint16_t n, PptPageKind kind)
{
    if (m_pImporter == nullptr || n == 0 || m_pNoteSlide == nullptr) {
        return 0;
    }
    m_pImporter->SetPageNum(static_cast<uint16_t>(n - 1), kind);
    m_pImporter->SetTargetSlide(m_pNoteSlide.get());
    m_pImporter->SetReadingMaster(false);
    return m_pImporter->ReadNoteSlide(m_pCurSlide.get());
}

std::unique_ptr<QbSlide> QbDocument::ReadMaster(size_t index)
{
    std::unique_ptr<QbSlide> master = NewSizedSlide();
    master->masterFlag = 1;
    m_pImporter->SetPageNum(static_cast<uint16_t>(index), PPT_MASTERPAGE);
    m_pImporter->SetTargetSlide(master.get());
    m_pImporter->SetReadingMaster(true);
    const int read = m_pImporter->ReadSlide();
    m_pImporter->SetReadingMaster(false);
    m_pImporter->SetTargetSlide(nullptr);
    return read != 0 ? std::move(master) : nullptr;
}

int QbDocument::ReadMasterSlidesAndMakeMasterKDWPage()
{
    const PptSlidePersistList* masters = m_pImporter->GetPageList(PPT_MASTERPAGE);
    const size_t count = masters != nullptr ? masters->size() : 0;
    for (size_t index = 0; index < count; ++index) {
        std::unique_ptr<QbSlide> master = ReadMaster(index);
        // Slides find their master by id: one that cannot be read is left out, the rest stand.
        if (master == nullptr) {
            continue;
        }
        PagePtr page(KDWNew<KDWPage>());
        if (MakeKDWPage(page.get(), master.get()) != 0) {
            AddMasterKDWPage(page.release());
        }
        // The viewer page took the master's geometry and laid its text out: the editable
        // page is made from a reading of its own.
        if (theDOvizDoc != nullptr) {
            if (std::unique_ptr<QbSlide> again = ReadMaster(index); again != nullptr) {
                MakeOnePage(again.get(), m_nSlideCount, 0);
            }
        }
    }
    return 1;
}

int QbDocument::GetDoc(uint16_t slide, KDWFilterInterfaceType* out)
{
    MadeViewerDocument();
    SetDocProperty();
    OnUnwind unwind([&] {
        if (out != nullptr) {
            out->page = nullptr;
        }
    });
    const int made = MakeKDWPages(BString(), 0, slide);
    unwind.Disarm();
    if (made == 0) {
        DropViewerDocument();
        return 0;
    }
    KDWPage* page = m_pPage;
    m_pPage = nullptr;
    HandOver(out, page);
    return 1;
}

int QbDocument::MakeKDWPages(const BString& /*path*/, uint16_t /*start*/, uint16_t slide)
{
    BuildupSlide(slide);
    KDWDelete(m_pPage);
    m_pPage = KDWNew<KDWPage>();
    if (MakeKDWPage(m_pPage, m_pCurSlide.get()) == 0) {
        KDWDelete(m_pPage);
        m_pPage = nullptr;
        return 0;
    }
    return 1;
}

int QbDocument::MakeKDWPage(KDWPage* page, QbSlide* slide)
{
    if (page == nullptr || slide == nullptr) {
        return 0;
    }
    page->property.width = slide->width;
    page->property.height = slide->height;
    page->property.masterNumber = slide->masterId;
    page->property.masterFlags = static_cast<int8_t>(slide->slideFlags & kFollowFlagsMask);
    if (m_pNoteSlide != nullptr && slide == m_pCurSlide.get()) {
        m_pNoteSlide->SetSlideNote(page);
    }
    const QbTextEnv env = m_pImporter->TextEnvironment(MadeViewerDocument());
    return slide->SetKDWData(m_aComposer, page, kAllKinds, env);
}

KDWPage* QbDocument::GetMasterKDWPage(int masterId) const
{
    for (KDWPage* page : m_aMasterPages) {
        if (page->property.masterNumber == masterId) {
            return page;
        }
    }
    return nullptr;
}

void QbDocument::AddMasterKDWPage(KDWPage* page) { m_aMasterPages.push_back(page); }

void QbDocument::ReleaseMasterKDWPage(KDWPage* page)
{
    m_aMasterPages.erase(std::remove(m_aMasterPages.begin(), m_aMasterPages.end(), page), m_aMasterPages.end());
}

int QbDocument::SetDocInfo(char powerPoint97)
{
    if (m_nSlideCount == 0 || m_pViewerDoc == nullptr) {
        return 0;
    }
    KDWDocProperty& property = m_pViewerDoc->property;
    property.type = powerPoint97 != 0 ? kPowerPoint97Type : kPptxType;
    property.pageCount = static_cast<int32_t>(m_nSlideCount);
    property.resolution = kViewerResolution;
    property.charsetName = BString(kCodePageName);
    if (m_pImporter != nullptr) {
        m_pViewerDoc->firstSlideNumber = m_pImporter->GetFirstSlideNumber();
    }
    return 1;
}

QbImageStyle* QbDocument::ReadBlip(int id, char /*unused*/, char flag)
{
    return m_pImporter != nullptr ? m_pImporter->ReadBlip(id, PptPictureSettings(), flag != 0) : nullptr;
}

int QbDocument::OpenFile(const BString& /*path*/, uint16_t /*mode*/)
{
    LoadOleFile* file = m_pImporter != nullptr ? m_pImporter->GetOleFile() : nullptr;
    if (file != nullptr && (file->isFileOpen() || file->reopen())) {
        return 1;
    }
    const FennikThreadAtom& status = g_FennikThreadAtom;
    return status.openBuffer != nullptr && status.openLength > 0 ? 1 : 0;
}

void QbDocument::CloseFile()
{
    if (m_pImporter != nullptr && m_pImporter->GetOleFile() != nullptr) {
        m_pImporter->GetOleFile()->close();
    }
}

int QbDocument::getPaperSizeID(int width, int height)
{
    struct Paper {
        int id;
        int width;
        int height;
    };
    static constexpr Paper kPapers[] = {{1, 12246, 15817}, {2, 10318, 14570}, {3, 14570, 20636}, {4, 11906, 16838},
                                        {5, 16838, 23811}, {6, 12246, 20126}, {7, 5953, 8391},   {8, 8391, 11906}};
    for (const Paper& paper : kPapers) {
        if (paper.width == width && paper.height == height) {
            return paper.id;
        }
    }
    return 11;
}
