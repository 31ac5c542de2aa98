// The document's image table: every distinct picture once, under a small id with its type
// and use counts. Byte-equal pictures of one type share an entry; ids of removed entries
// come back.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_image.h"
#include "wordproc/undo_engine.h"

class CImageAttr : public BObject {
public:
    CImageAttr() = default;
    ~CImageAttr() override;

    // Back to the state after construction, deleting the picture.
    void Init();
    // Takes the picture (deleting one held before).
    void SetImage(int32_t id, CFennikImage* picture, int16_t type);
    // One more use; with `attribute` also one more use as a frame's stored picture.
    void SetAttribute(int attribute);
    // One use less (and one attribute use with the flag): 1 when no use remains.
    int Remove(int attribute);
    // A new entry with a copy of the picture, the same type, attribute use count and id, used
    // once; null when memory is short.
    CImageAttr* Clone() const;

    CFennikImage* m_pImage = nullptr;  // owned
    int16_t m_nType = 0;
    uint16_t m_nUseCount = 0;
    int32_t m_nAttrUseCount = 0;
    int32_t m_nID = 0;
    int32_t m_nReserved = 0;
    BRect m_rcReserved{0, 0, 0, 0};
    uint8_t m_bReserved = 0;
};

class CImageArray {
public:
    CImageArray() = default;
    CImageArray(const CImageArray&) = delete;
    CImageArray& operator=(const CImageArray&) = delete;
    virtual ~CImageArray() { RemoveAll(); }

    // Position of the entry with the id, -1 when none.
    int GetIndex(int32_t id) const;
    CImageAttr* Get(int32_t id) const;
    uint32_t count() const { return m_entries.count(); }
    CImageAttr* at(uint32_t index) const { return m_entries[index]; }

    // A free id: the gap below the smallest id, else the first gap among the sorted ids,
    // else one past the count.
    int32_t MakeID() const;
    static int IsEqualHandle(const CFennikImage* first, const CFennikImage* second, int type);
    // The id of the first entry of the type whose picture is equal; 0 when none.
    int32_t FindDuplicate(const CFennikImage* picture, int type) const;
    int32_t FindDuplicate(const CImageAttr* entry) const;

    // Takes the picture: a stored equal picture gains a use (and the given one is deleted),
    // else a new entry holds it. The entry's id; 0 (the picture deleted, the table as it was)
    // for a missing picture, type 0 or short memory.
    int32_t AddImageObject(CFennikImage* picture, int type, int attribute);
    // Takes the entry under a new id; 0 (the entry deleted) for null or short memory.
    int32_t Add(CImageAttr* entry);
    // Drops one use; the entry leaves and is deleted with its last. 1 when it left, 0 when
    // the id is unknown or uses remain.
    int Remove(int32_t id, int attribute);
    // Deletes every entry whose mark (one per entry, table order) is 0; `count` marks.
    void RemoveUnused(const uint8_t* inUse, uint32_t count);
    void RemoveAll();

private:
    BArray<CImageAttr*> m_entries;
};
