#include <new>

#include "pptx/pptx_importer.h"
#include "pptx/pptx_shape_maker.h"
#include "pptx/pptx_slide_importers.h"

QbSlideX::QbSlideX(PptxImportManager* m, Kind k, int32_t number, int32_t w, int32_t h) : kind(k), manager(m)
{
    slideIndex = number;
    width = w;
    height = h;
    masterFlag = kind == Kind::kMaster ? 1 : 0;
}

QbSlideX::~QbSlideX() = default;

int QbSlideX::getNewShape(BVector<QbShape>& list, ShapeType type)
{
    if (type == 0) {
        currentShape = nullptr;
        return 0;
    }
    return AddNewShape(list, type, std::unique_ptr<QbShape>(new (std::nothrow) QbShapeX()));
}

FennikSlideXImporter* QbSlideX::Importer()
{
    if (importer == nullptr) {
        importer = std::make_unique<FennikSlideXImporter>(this);
    }
    return importer.get();
}

PptxSlidePersistEntry* QbSlideX::Entry() const
{
    if (manager == nullptr) {
        return nullptr;
    }
    const int list = kind == Kind::kMaster ? kPptxMasterList : kPptxSlideList;
    return manager->GetSlidePersistEntryAt(list, slideIndex - 1);
}

PptxSlidePersistEntry* QbSlideX::MasterEntry() const
{
    if (kind == Kind::kMaster) {
        return Entry();
    }
    const PptxSlidePersistEntry* entry = Entry();
    return entry != nullptr && manager != nullptr ? manager->GetSlidePersistEntry(kPptxMasterList, entry->masterId)
                                                  : nullptr;
}

namespace {

// What a master's `clrMap` says when the master has none, or no theme to hold it.
const char* const kDefaultColorMap[] = {"bg1",     "lt1",      "tx1",      "dk1",     "bg2",     "lt2",     "tx2",
                                        "dk2",     "accent1",  "accent1",  "accent2", "accent2", "accent3", "accent3",
                                        "accent4", "accent4",  "accent5",  "accent5", "accent6", "accent6", "hlink",
                                        "hlink",   "folHlink", "folHlink", nullptr};

}  // namespace

void PptxSetDefaultColorMap(FennikOfficexColorMap& map)
{
    FennikOfficeXSetColorMap(&map, const_cast<const char**>(kDefaultColorMap));
}

int QbSlideX::ImportSlideX(const char* relId, char* layoutPath)
{
    PptxSlidePersistEntry* entry = Entry();
    if (manager == nullptr || relId == nullptr || entry == nullptr) {
        return 0;
    }
    int read = 0;
    if (kind == Kind::kMaster) {
        manager->ReadPptxTheme(relId, slideIndex - 1);
        PptxSetDefaultColorMap(entry->colorMap);
        read = manager->ReadPptxMaster(Importer(), relId);
        if (FennikSlideXShapeImporter* tree = Importer()->shapes.get()) {
            tree->SavePlaceHolderShapes(*entry);
            tree->SaveMasterUserDrawnShapes(masterUserDrawn);
        } else {
            entry->TakePlaceHolders({});
        }
    } else {
        // A slide maps its colours as its master does unless it overrides the map.
        if (const PptxSlidePersistEntry* master = MasterEntry()) {
            FennikOfficeXCopyColorMap(&entry->colorMap, &master->colorMap);
        } else {
            PptxSetDefaultColorMap(entry->colorMap);
        }
        char ownPath[kPptxLayoutPathSize] = {};
        readingLayout = 1;
        manager->ReadPptxSlideLayout(Importer(), relId, layoutPath != nullptr ? layoutPath : ownPath);
        if (FennikSlideXShapeImporter* tree = Importer()->shapes.get()) {
            tree->SavePlaceHolderShapes(*entry);
        } else {
            entry->TakePlaceHolders({});
        }
        readingLayout = 0;
        read = manager->ReadPptxSlide(Importer(), relId);
    }
    return read != 0 ? MakeSlideData() : 0;
}

int QbSlideX::MakeSlideData()
{
    if (importer == nullptr) {
        return 1;
    }
    if (importer->background != nullptr) {
        importer->background->SetSlideBackground();
    }
    // The slide-model shapes of the shape tree.
    if (importer->shapes != nullptr) {
        MakeShapes(*this, *importer->shapes);
    }
    return 1;
}
