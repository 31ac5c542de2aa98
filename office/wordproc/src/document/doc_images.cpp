// The document's image table and its entries.
#include "wordproc/doc_images.h"

#include "wordproc/drawing/image_reader.h"

CImageAttr::~CImageAttr() { delete m_pImage; }

void CImageAttr::Init()
{
    delete m_pImage;
    m_pImage = nullptr;
    m_nType = 0;
    m_nUseCount = 0;
    m_nAttrUseCount = 0;
    m_nID = 0;
    m_nReserved = 0;
    m_rcReserved = BRect{0, 0, 0, 0};
    m_bReserved = 0;
}

void CImageAttr::SetImage(int32_t id, CFennikImage* picture, int16_t type)
{
    if (picture != m_pImage) {
        delete m_pImage;
    }
    m_nID = id;
    m_pImage = picture;
    m_nType = type;
}

// A use count at the top of its 16 bits no longer moves either way: wrapping to 0 would free
// the entry under the frames that still use it, so it is kept until the table is cleared.
constexpr uint16_t kPinnedUseCount = 0xFFFF;

void CImageAttr::SetAttribute(int attribute)
{
    if (m_nUseCount != kPinnedUseCount) {
        ++m_nUseCount;
    }
    if (attribute != 0) {
        ++m_nAttrUseCount;
    }
}

int CImageAttr::Remove(int attribute)
{
    if (attribute != 0 && m_nAttrUseCount > 0) {
        --m_nAttrUseCount;
    }
    if (m_nUseCount > 0 && m_nUseCount != kPinnedUseCount) {
        --m_nUseCount;
    }
    return m_nUseCount == 0 ? 1 : 0;
}

CImageAttr* CImageAttr::Clone() const
{
    CFennikImage* copy = nullptr;
    if (m_pImage != nullptr) {
        copy = CImageReader::CopyImage(m_pImage);
        if (copy == nullptr) {
            return nullptr;
        }
    }
    auto* clone = new CImageAttr;
    if (clone == nullptr) {
        delete copy;
        return nullptr;
    }
    clone->SetImage(m_nID, copy, m_nType);
    clone->m_nAttrUseCount = m_nAttrUseCount;
    clone->m_nUseCount = 1;
    return clone;
}

int CImageArray::GetIndex(int32_t id) const
{
    for (uint32_t i = 0; i < m_entries.count(); ++i) {
        if (m_entries[i]->m_nID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CImageAttr* CImageArray::Get(int32_t id) const
{
    const int index = GetIndex(id);
    return index < 0 ? nullptr : m_entries[index];
}

// Ids are unique, so "the k-th smallest id is not k" is "k is free once 1 to k - 1 are
// taken": the smallest free id, found without sorting a copy (nothing to refuse).
int32_t CImageArray::MakeID() const
{
    const uint32_t n = m_entries.count();
    if (n == 0) {
        return 1;
    }
    int32_t smallest = m_entries[0u]->m_nID;
    for (uint32_t i = 1; i < n; ++i) {
        if (m_entries[i]->m_nID < smallest) {
            smallest = m_entries[i]->m_nID;
        }
    }
    if (smallest > 1) {
        return smallest - 1;
    }
    for (uint32_t k = 2; k <= n; ++k) {
        if (GetIndex(static_cast<int32_t>(k)) < 0) {
            return static_cast<int32_t>(k);
        }
    }
    return static_cast<int32_t>(n + 1);
}

int CImageArray::IsEqualHandle(const CFennikImage* first, const CFennikImage* second, int)
{
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    return first->IsEqual(second) ? 1 : 0;
}

int32_t CImageArray::FindDuplicate(const CFennikImage* picture, int type) const
{
    if (picture == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < m_entries.count(); ++i) {
        const CImageAttr* entry = m_entries[i];
        if (entry->m_nType == type && IsEqualHandle(entry->m_pImage, picture, type) != 0) {
            return entry->m_nID;
        }
    }
    return 0;
}

int32_t CImageArray::FindDuplicate(const CImageAttr* entry) const
{
    return entry == nullptr ? 0 : FindDuplicate(entry->m_pImage, entry->m_nType);
}

int32_t CImageArray::AddImageObject(CFennikImage* picture, int type, int attribute)
{
    if (picture == nullptr || type == 0) {
        delete picture;
        return 0;
    }
    const int32_t duplicate = FindDuplicate(picture, type);
    if (duplicate != 0) {
        CImageAttr* entry = Get(duplicate);
        if (entry->m_pImage != picture) {
            delete picture;
        }
        // Counted as the entry's own uses are: an attribute use counts as one too, or its
        // removal would take one that another frame made.
        entry->SetAttribute(attribute);
        return duplicate;
    }
    auto* entry = new CImageAttr;
    if (entry == nullptr) {
        delete picture;
        return 0;
    }
    entry->SetImage(0, picture, static_cast<int16_t>(type));
    entry->m_nUseCount = 1;
    entry->m_nAttrUseCount = attribute != 0 ? 1 : 0;
    return Add(entry);
}

int32_t CImageArray::Add(CImageAttr* entry)
{
    if (entry == nullptr) {
        return 0;
    }
    // The entry is this table's from here: a refused slot (returned or unwound) deletes it.
    struct Hold {
        CImageAttr* entry;
        ~Hold() { delete entry; }
    } hold{entry};
    entry->m_nID = MakeID();
    if (m_entries.Add(entry) == nullptr) {
        return 0;
    }
    hold.entry = nullptr;
    return entry->m_nID;
}

int CImageArray::Remove(int32_t id, int attribute)
{
    const int index = GetIndex(id);
    if (index < 0 || m_entries[index]->Remove(attribute) == 0) {
        return 0;
    }
    CImageAttr* entry = m_entries[index];
    m_entries.RemoveAt(static_cast<uint32_t>(index));
    delete entry;
    return 1;
}

void CImageArray::RemoveUnused(const uint8_t* inUse, uint32_t count)
{
    if (inUse == nullptr) {
        return;
    }
    // Marks follow the table order as it was; walking back keeps the earlier positions.
    const uint32_t n = m_entries.count() < count ? m_entries.count() : count;
    for (uint32_t i = n; i-- > 0;) {
        if (inUse[i] == 0) {
            CImageAttr* entry = m_entries[i];
            m_entries.RemoveAt(i);
            delete entry;
        }
    }
}

void CImageArray::RemoveAll()
{
    for (uint32_t i = 0; i < m_entries.count(); ++i) {
        delete m_entries[i];
    }
    m_entries.RemoveAll();
}
