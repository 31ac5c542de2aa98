// Decoded pictures of the UI resource pack (singleton 3), shared by the offset of their image
// record and counted.
#pragma once

#include <cstdint>

#include "common/tqcCString.h"
#include "ui/dvRecordList.h"
#include "ui/dvSingleton.h"

class dvDrawableData;
class efIImage;
struct dvDrawable;

class dvImgManager : public dvSingleton {
public:
    explicit dvImgManager(const char* pack = "office.dat");
    ~dvImgManager() override;

    // The picture at `offset`, decoded on its first load; each load counts once more. Null
    // when it does not decode (not kept), or when its count would pass 16 bits.
    efIImage* LoadImage(uint32_t offset);
    // One load fewer; the last one deletes the picture.
    void UnloadImage(uint32_t offset);
    // The record's kind, render type and pictures into `drawable`; a null record empties it.
    void LoadDrawable(const dvDrawableData* record, dvDrawable* drawable);
    void Destroy();

    // How many loads hold the picture at `offset` (0 when it is not kept).
    int ReferenceCount(uint32_t offset) const;
    int CachedImages() const { return cache_.Count(); }

    static dvImgManager* instance();

private:
    struct Entry;
    Entry* Find(uint32_t offset) const;

    tqcCString pack_;
    dvRecordList<Entry> cache_;
};
