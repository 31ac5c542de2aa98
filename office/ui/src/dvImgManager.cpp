#include "ui/dvImgManager.h"

#include <new>

#include "common/component_heap.h"
#include "pal/efIImage.h"
#include "ui/dvDrawable.h"
#include "ui/dvObjectData.h"
#include "ui/dvResReader.h"
#include "ui/dvSingletonMgr.h"

struct dvImgManager::Entry : common_IHeapOpInline {
    ~Entry()
    {
        if (image != nullptr) {
            image->Release();
        }
    }
    uint32_t offset = 0;
    uint16_t references = 0;
    efIImage* image = nullptr;
};

dvImgManager::dvImgManager(const char* pack) : pack_(pack) {}

dvImgManager::~dvImgManager() { Destroy(); }

dvImgManager* dvImgManager::instance() { return static_cast<dvImgManager*>(dvSingletonMgr::get(kUIImgManager)); }

dvImgManager::Entry* dvImgManager::Find(uint32_t offset) const
{
    return cache_.Find([&](const Entry& entry) { return entry.offset == offset; });
}

int dvImgManager::ReferenceCount(uint32_t offset) const
{
    const Entry* entry = Find(offset);
    return entry != nullptr ? entry->references : 0;
}

efIImage* dvImgManager::LoadImage(uint32_t offset)
{
    if (Entry* entry = Find(offset)) {
        // A count that wrapped would free the picture under its other users.
        if (entry->references == UINT16_MAX) {
            return nullptr;
        }
        ++entry->references;
        return entry->image;
    }
    efIImage* image = dvResReader::LoadImageData(pack_, offset);
    if (image == nullptr) {
        return nullptr;
    }
    auto* entry = new (std::nothrow) Entry;
    if (entry == nullptr) {
        image->Release();
        return nullptr;
    }
    entry->offset = offset;
    entry->references = 1;
    entry->image = image;
    if (!cache_.Add(entry)) {
        delete entry;
        return nullptr;
    }
    return image;
}

void dvImgManager::UnloadImage(uint32_t offset)
{
    Entry* entry = Find(offset);
    if (entry == nullptr) {
        return;
    }
    if (entry->references > 0) {
        --entry->references;
    }
    if (entry->references == 0) {
        cache_.Remove(entry);
        delete entry;
    }
}

void dvImgManager::LoadDrawable(const dvDrawableData* record, dvDrawable* drawable)
{
    if (drawable == nullptr) {
        return;
    }
    if (record == nullptr) {
        drawable->kind = kDvDrawableNone;
        return;
    }
    drawable->kind = record->kind;
    drawable->renderType = record->renderType;
    const int images = dvDrawableData::ImageCountOf(record->kind);
    for (int i = 0; i < images; ++i) {
        drawable->images[i] = LoadImage(record->imageOffsets[i]);
    }
}

void dvImgManager::Destroy() { cache_.Clear(); }
