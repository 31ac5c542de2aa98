#include <new>

#include "pptx/pptx_importer.h"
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
    std::unique_ptr<QbShapeX> shape(new (std::nothrow) QbShapeX());
    if (shape == nullptr) {
        return 0;
    }
    shape->shapeType = type;
    if (list.Add(shape.get()) == 0) {
        return 0;
    }
    currentShape = shape.release();
    return 1;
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

int QbSlideX::ImportSlideX(const char* /*relId*/, char* /*layoutPath*/) { return 0; }

int QbSlideX::MakeSlideData() { return 1; }
