// The slide document of a PPTX presentation: the package opened, the presentation part
// read once, then one slide a request with its master read the first time it is needed.
#include <algorithm>
#include <cstring>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"

namespace {

// The master-object flags of a page: the master's shapes shown, or left out.
constexpr uint16_t kFollowMaster = 7;
constexpr uint16_t kHideMasterShapes = 6;

bool ConvertsForEditor(const KDWFilterInterfaceType* out)
{
    return out != nullptr && out->filterWord2 == kPptxSlideEditorWord;
}

// The document's notes slide cleared however the conversion ends.
class NotesCleared {
public:
    explicit NotesCleared(QbDocumentX& doc) : doc_(doc) {}
    NotesCleared(const NotesCleared&) = delete;
    NotesCleared& operator=(const NotesCleared&) = delete;
    ~NotesCleared() { doc_.ClearNotesSlide(); }

private:
    QbDocumentX& doc_;
};

void LoadProgress(int32_t percent)
{
    FennikThreadYield(Tqcontext);
    ppt::StepToPercent(percent);
}

}  // namespace

QbDocumentX::QbDocumentX()
{
    auto ppt = std::make_unique<PptImportManager>(BString(PptImportManager::kHelperOnlyPath), 0);
    manager_ = std::make_unique<PptxImportManager>(ppt.get());
    AdoptImporter(std::move(ppt));
    SetPptx();
    SetErrorCode(1);
}

QbDocumentX::~QbDocumentX() { manager_.reset(); }

void* QbDocumentX::GetPackage() { return &manager_->package; }

int QbDocumentX::Initialize(char* path)
{
    const int opened = manager_->Initialize(path);
    if (opened == 1) {
        return 1;
    }
    SetErrorCode(opened == 0 ? kNotAPresentation : opened);
    return 0;
}

int QbDocumentX::ReadPptxMain()
{
    if (!manager_->ReadPptxMain()) {
        SetErrorCode(kStreamMissing);
        return 0;
    }
    MadeViewerDocument();
    SetSlideCount(static_cast<uint32_t>(std::max(manager_->slideCount, 0)));
    SetDocInfo(0);
    manager_->ReadPptxTableStyle();
    // Only the slide editor's document keeps what they say.
    if (theDOvizDoc != nullptr) {
        SummariseLayouts();
    }
    return 1;
}

void QbDocumentX::SummariseLayouts()
{
    FennikPackage& package = manager_->package;
    const int masters = package.ReadMasterCount();
    const PptxSlidePersistList* list = manager_->GetPageList(kPptxMasterList);
    for (int i = 0; i < masters; ++i) {
        // The masters are paired with the list in reverse.
        const int64_t masterId = list != nullptr ? manager_->GetSlideID(kPptxMasterList, masters - 1 - i) : -1;
        const int layouts = package.ReadLayoutCount(i);
        for (int j = 0; j < layouts; ++j) {
            QbSlideX layout(manager_.get(), QbSlideX::Kind::kSlide, 1, manager_->slideWidth, manager_->slideHeight);
            layout.readingLayout = 1;
            char path[kPptxLayoutPathSize] = {};
            const tagCallbackParam param = {layout.Importer(), 0, 0};
            package.ReadLayoutPart_PPTX(&param, i, j, path, kPptxLayoutPathSize);
            if (FennikSlideXShapeImporter* shapes = layout.Importer()->shapes.get()) {
                shapes->SetPlaceHolderInfo(path, static_cast<int>(masterId));
            }
        }
    }
}

std::unique_ptr<QbSlideX> QbDocumentX::NewSlide(QbSlideX::Kind kind, int32_t number) const
{
    return std::make_unique<QbSlideX>(manager_.get(), kind, number, manager_->slideWidth, manager_->slideHeight);
}

QbPagePtr QbDocumentX::MakeMasterPage(int index, int editorPage)
{
    const PptxSlidePersistEntry* entry = manager_->GetSlidePersistEntryAt(kPptxMasterList, index);
    if (entry == nullptr) {
        return nullptr;
    }
    std::unique_ptr<QbSlideX> master = NewSlide(QbSlideX::Kind::kMaster, index + 1);
    master->masterId = static_cast<int32_t>(entry->id);
    if (master->ImportSlideX(entry->relId.c_str(), nullptr) == 0) {
        return nullptr;
    }
    QbPagePtr page(KDWNew<KDWPage>());
    if (page == nullptr || MakeKDWPage(page.get(), master.get()) == 0) {
        return nullptr;
    }
    page->property.masterNumber = static_cast<int32_t>(entry->id);
    if (editorPage >= 0) {
        MakeOnePage(master.get(), static_cast<uint32_t>(editorPage), 1);
    }
    return page;
}

int QbDocumentX::ReadPptxMasters()
{
    const PptxSlidePersistList* masters = manager_->GetPageList(kPptxMasterList);
    for (size_t i = 0; masters != nullptr && i < masters->size(); ++i) {
        if (QbPagePtr page = MakeMasterPage(static_cast<int>(i), -1)) {
            AddMasterKDWPage(page.release());
        }
    }
    return 1;
}

int QbDocumentX::ReadPptxOneMaster(const char* masterRelId, int page)
{
    const int index = manager_->GetSlideIndex(kPptxMasterList, masterRelId);
    if (index < 0) {
        return 0;
    }
    const auto id = static_cast<int32_t>(manager_->GetSlideID(kPptxMasterList, index));
    if (GetMasterKDWPage(id) != nullptr) {
        return 1;
    }
    QbPagePtr viewerPage = MakeMasterPage(index, forEditor_ ? page : -1);
    if (viewerPage == nullptr) {
        return 0;
    }
    AddMasterKDWPage(viewerPage.release());
    return 1;
}

int QbDocumentX::ReadPptxSlide(int slide, int page, KDWFilterInterfaceType* out, char /*modeChange*/)
{
    // Past the last slide, and before the first, slide 1 is shown.
    const int n = slide < 1 || slide > manager_->slideCount ? 1 : slide;
    const char* relId = manager_->GetSlideRelationshipID(kPptxSlideList, n - 1);
    if (relId == nullptr) {
        return EmptyPresentationPage(n, out);
    }
    forEditor_ = ConvertsForEditor(out);
    const BString masterRelId = manager_->FindSlideMasterRelID(relId);
    if (!masterRelId.isEmpty()) {
        ReadPptxOneMaster(masterRelId.latin1(), page);
    }
    const int64_t masterId = manager_->FindSlideMasterID(relId);
    const uint32_t storedMaster = masterId >= 0 ? static_cast<uint32_t>(masterId) : 0;
    manager_->SetSlideMasterID(n - 1, storedMaster);

    std::unique_ptr<QbSlideX> read = NewSlide(QbSlideX::Kind::kSlide, n);
    forEditor_ = ConvertsForEditor(out);
    QbPagePtr viewerPage(forEditor_ ? nullptr : KDWNew<KDWPage>());
    char layoutPath[kPptxLayoutPathSize] = {};
    if (read->ImportSlideX(relId, layoutPath) == 0) {
        return 0;
    }
    LoadProgress(80);
    read->masterId = static_cast<int32_t>(storedMaster);
    read->slideFlags = read->layoutShowMasterSp != 0 && read->showMasterSp != 0 ? kFollowMaster : kHideMasterShapes;
    if (viewerPage != nullptr && MakeKDWPage(viewerPage.get(), read.get()) == 0) {
        DropViewerDocument();
        return 0;
    }
    LoadProgress(90);
    std::unique_ptr<QbSlideX> notes = ReadNotes(relId, n);
    if (notes != nullptr && viewerPage != nullptr) {
        notes->SetSlideNote(viewerPage.get());
    }
    SetCurrentSlideIndex(static_cast<uint32_t>(n));
    if (viewerPage == nullptr) {
        // The conversion takes the slide's notes from the document while it runs.
        SetNotesSlide(std::move(notes));
        NotesCleared cleared(*this);
        ConvertPPTXtoZAD(read.get(), layoutPath, page);
        return 1;
    }
    read->SetGeometryFreeFlag(0);
    HandOver(out, viewerPage.release());
    return 1;
}

std::unique_ptr<QbSlideX> QbDocumentX::ReadNotes(const char* relId, int n)
{
    std::unique_ptr<QbSlideX> notes = NewSlide(QbSlideX::Kind::kNotes, n);
    if (manager_->ReadPptxNoteSlide(notes->Importer(), relId) == 0 || notes->MakeSlideData() == 0) {
        return nullptr;
    }
    return notes;
}

int QbDocumentX::EmptyPresentationPage(int n, KDWFilterInterfaceType* out)
{
    if (!IsEmptyPresentation()) {
        return 0;
    }
    std::unique_ptr<QbSlideX> blank = NewSlide(QbSlideX::Kind::kSlide, n);
    QbPagePtr page(KDWNew<KDWPage>());
    if (page == nullptr || MakeKDWPage(page.get(), blank.get()) == 0) {
        return 0;
    }
    MadeViewerDocument()->property.pageCount = 1;
    HandOver(out, page.release());
    return 1;
}
