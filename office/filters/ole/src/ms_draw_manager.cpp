// The container walks of the drawing import: the drawing group with its picture store,
// and the drawings with their groups and shapes, each record held to its container.
#include "ole/ms_draw_manager.h"

#include <algorithm>
#include <memory>

#include "ebase/sv_stream.h"
#include "ole/ms_record_walk.h"

namespace {

constexpr uint32_t kFDGGSize = 16;
constexpr uint32_t kClusterSize = 8;
constexpr uint32_t kFSPSize = 8;
constexpr uint32_t kAnchorSize = 16;

void DeleteShapes(BArray<CMSShape*>* shapes)
{
    if (shapes == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < shapes->count(); ++i) {
        delete (*shapes)[i];
    }
    delete shapes;
}

CMSShape* FindIn(BArray<CMSShape*>* shapes, int32_t spid)
{
    if (shapes == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < shapes->count(); ++i) {
        if (CMSShape* found = (*shapes)[i]->find(spid)) {
            return found;
        }
    }
    return nullptr;
}

// The list, made when missing; null when memory is short.
BArray<CMSShape*>* MadeList(BArray<CMSShape*>*& list)
{
    if (list == nullptr) {
        list = new BArray<CMSShape*>();
    }
    return list;
}

}  // namespace

CMSShape::~CMSShape()
{
    delete m_pOPT;
    delete m_pTertiaryOPT;
    DeleteShapes(m_pChildren);
    delete m_pWordArt;
}

CMSShape* CMSShape::find(int32_t spid)
{
    if (m_nID == spid) {
        return this;
    }
    return FindIn(m_pChildren, spid);
}

CMSDrawManager::~CMSDrawManager()
{
    DeleteShapes(m_pShapes);
    DeleteShapes(m_pAloneShapes);
}

bool CMSDrawManager::enter()
{
    if (m_nDepth >= kMaxContainerDepth) {
        return false;
    }
    ++m_nDepth;
    return true;
}

int CMSDrawManager::readDrawingData(const uint8_t* data, uint32_t length)
{
    uint32_t position = 0;
    uint32_t labels = 0;
    while (position < length) {
        if (labels > 0) {  // the label before each of the group's drawings
            --labels;
            if (++position == length) {
                break;
            }
        }
        if (length - position < CMSRecordHeader::kSize) {
            return 0;
        }
        CMSRecordHeader header;
        header.readHeader(data + position);
        position += CMSRecordHeader::kSize;
        const uint8_t* body = data + position;
        int read = 1;
        switch (header.type()) {
            case kMsofbtDggContainer:
            case kMsofbtDgContainer:
            case kMsofbtSelection:
                if (header.length() > length - position) {
                    return 0;
                }
                if (header.type() == kMsofbtDggContainer) {
                    read = readmsofbtDggContainer(body, header.length());
                    labels = m_nCdgSaved;
                } else if (header.type() == kMsofbtDgContainer) {
                    read = readmsofbtDgContainer(body, header.length());
                } else {
                    read = readmsofbtSelection(body, header.length());
                }
                position += header.length();
                break;
            default: break;  // its records come next
        }
        if (read == 0) {
            return 0;
        }
    }
    return 1;
}

int CMSDrawManager::readmsofbtDggContainer(const uint8_t* data, uint32_t length)
{
    return msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        switch (header.type()) {
            case kMsofbtBstoreContainer: return readmsofbtBstoreContainer(body, header.length()) != 0;
            case kMsofbtDgg: {
                if (header.length() < kFDGGSize) {
                    return false;
                }
                m_nSpidMax = static_cast<uint32_t>(TqUtil::getInt(body, 0));
                m_nCidcl = static_cast<uint32_t>(TqUtil::getInt(body, 4));
                m_nCspSaved = static_cast<uint32_t>(TqUtil::getInt(body, 8));
                m_nCdgSaved = static_cast<uint32_t>(TqUtil::getInt(body, 12));
                const uint64_t clusters = m_nCidcl > 0 ? m_nCidcl - 1 : 0;
                if (kFDGGSize + clusters * kClusterSize > header.length()) {
                    return false;
                }
                for (uint32_t i = 0; i < clusters; ++i) {
                    const uint32_t at = kFDGGSize + i * kClusterSize;
                    if (m_clusters.Add(static_cast<uint32_t>(TqUtil::getInt(body, at))) == nullptr ||
                        m_clusters.Add(static_cast<uint32_t>(TqUtil::getInt(body, at + 4))) == nullptr) {
                        return false;
                    }
                }
                return true;
            }
            default: return true;
        }
    });
}

int CMSDrawManager::readmsofbtBstoreContainer(const uint8_t* data, uint32_t length)
{
    return msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() != kMsofbtBSE) {
            return true;
        }
        if (header.length() < CMSFBSE::kSize) {
            return false;
        }
        CMSFBSE entry;
        entry.setData(body, 0);
        return m_blips.Add(entry) != nullptr;
    });
}

int CMSDrawManager::readmsofbtDgContainer(const uint8_t* data, uint32_t length)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    return msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        switch (header.type()) {
            case kMsofbtSolverContainer: return readmsofbtSolverContainer(body, header.length()) != 0;
            case kMsofbtSpgrContainer: return readmsofbtSpgrContainer(body, header.length(), nullptr) != 0;
            case kMsofbtSpContainer:
                return MadeList(m_pShapes) != nullptr &&
                       readmsofbtSpContainer(body, header.length(), nullptr) != nullptr;
            default: return true;
        }
    });
}

int CMSDrawManager::readmsofbtSpgrContainer(const uint8_t* data, uint32_t length, CMSShape* parent)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    CMSShape* current = parent;
    return msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        switch (header.type()) {
            case kMsofbtSpgrContainer: return readmsofbtSpgrContainer(body, header.length(), current) != 0;
            case kMsofbtSpContainer: {
                CMSShape* shape = readmsofbtSpContainer(body, header.length(), current);
                if (shape == nullptr) {
                    return false;
                }
                if (shape->isGroup() && !shape->isPatriarch() && shape != current) {
                    if (shape->m_pChildren == nullptr && MadeList(shape->m_pChildren) == nullptr) {
                        return false;
                    }
                    current = shape;
                }
                return true;
            }
            default: return true;
        }
    });
}

CMSShape* CMSDrawManager::readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* parent)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return nullptr;
    }
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        const uint32_t size = header.length();
        switch (header.type()) {
            case kMsofbtSp: return size >= kFSPSize && newShape(header, body, parent) != nullptr;
            case kMsofbtOPT: return setShapeProperty(body, size, header.instance()) != 0;
            case kMsofbtSecondaryOPT:
            case kMsofbtTertiaryOPT: return setTertiaryOPT(body, size, header.instance()) != 0;
            case kMsofbtClientTextbox:
                if (m_pCurShape != nullptr && size >= 4) {
                    m_pCurShape->m_nClientTextbox = TqUtil::getInt(body, 0);
                }
                return true;
            case kMsofbtClientAnchor:
                if (m_pCurShape != nullptr && size >= 4) {
                    m_pCurShape->m_nClientAnchor = TqUtil::getInt(body, 0);
                }
                return true;
            case kMsofbtChildAnchor:
                if (parent != nullptr && size >= kAnchorSize) {
                    setAnchorRect(body);
                }
                return true;
            default: return true;
        }
    });
    return whole ? m_pCurShape : nullptr;
}

CMSShape* CMSDrawManager::newShape(const CMSRecordHeader& header, const uint8_t* body, CMSShape* parent)
{
    std::unique_ptr<CMSShape> shape(new CMSShape());
    if (shape == nullptr) {
        return nullptr;
    }
    shape->m_nType = static_cast<int16_t>(header.instance());
    setFSP(body, shape.get());
    BArray<CMSShape*>* list = nullptr;
    if (shape->isChild() && parent != nullptr) {
        list = MadeList(parent->m_pChildren);
    } else if (m_pShapes != nullptr) {
        list = m_pShapes;
    } else {
        list = MadeList(m_pAloneShapes);
    }
    if (list == nullptr || list->Add(shape.get()) == nullptr) {
        return nullptr;
    }
    m_bIndexStale = true;
    m_pCurShape = shape.release();
    return m_pCurShape;
}

int CMSDrawManager::readmsofbtSolverContainer(const uint8_t* data, uint32_t length)
{
    return msdraw::WalkRecords(data, length, [](const CMSRecordHeader&, const uint8_t*) { return true; }) ? 1 : 0;
}

int CMSDrawManager::readmsofbtSelection(const uint8_t*, uint32_t) { return 1; }

void CMSDrawManager::setFSP(const uint8_t* data, CMSShape* shape)
{
    shape->m_nID = TqUtil::getInt(data, 0);
    shape->m_nFlags = static_cast<uint32_t>(TqUtil::getInt(data, 4));
}

void CMSDrawManager::setFSP(SvStream* stream, CMSShape* shape)
{
    uint8_t bytes[kFSPSize] = {};
    if (stream != nullptr && stream->Read(bytes, kFSPSize) == kFSPSize) {
        setFSP(bytes, shape);
    }
}

void CMSDrawManager::setAnchorRect(const uint8_t* data)
{
    if (m_pCurShape == nullptr) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        m_pCurShape->m_anchor[i] = TqUtil::getInt(data, static_cast<uint32_t>(4 * i));
    }
}

namespace {

// The shape's table of that slot made anew from the body; 0 when memory is short.
int SetTable(CMSShapeProperty*& table, const uint8_t* data, uint32_t length, uint32_t count)
{
    delete table;
    table = new CMSShapeProperty();
    if (table == nullptr) {
        return 0;
    }
    // Entries that pass the body are left out: the table keeps what it holds.
    table->setTable(data, length, count);
    return 1;
}

}  // namespace

int CMSDrawManager::setShapeProperty(const uint8_t* data, uint32_t length, uint32_t count)
{
    if (m_pCurShape == nullptr) {
        return 1;
    }
    const int made = SetTable(m_pCurShape->m_pOPT, data, length, count);
    if (made != 0 && m_pCurShape->m_pOPT->hasPicture()) {
        m_bHasPicture = 1;
    }
    return made;
}

int CMSDrawManager::setTertiaryOPT(const uint8_t* data, uint32_t length, uint32_t count)
{
    return m_pCurShape == nullptr ? 1 : SetTable(m_pCurShape->m_pTertiaryOPT, data, length, count);
}

namespace {

template <class Visit>
void VisitShapes(BArray<CMSShape*>* shapes, Visit&& visit)
{
    for (uint32_t i = 0; shapes != nullptr && i < shapes->count(); ++i) {
        visit((*shapes)[i]);
        VisitShapes((*shapes)[i]->m_pChildren, visit);
    }
}

}  // namespace

bool CMSDrawManager::makeIndex()
{
    m_index.resize(0);
    bool made = true;
    auto add = [&](CMSShape* shape) { made = made && m_index.Add(IndexEntry{shape->m_nID, shape}) != nullptr; };
    VisitShapes(m_pShapes, add);
    VisitShapes(m_pAloneShapes, add);
    if (!made) {
        m_index.resize(0);
        return false;
    }
    IndexEntry* first = m_index.count() > 0 ? m_index.at(0) : nullptr;
    std::stable_sort(first, first + m_index.count(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.spid < b.spid; });
    m_bIndexStale = false;
    return true;
}

CMSShape* CMSDrawManager::findShape(int32_t spid)
{
    if (m_bIndexStale && !makeIndex()) {
        // Without memory for the index, the lists themselves are searched.
        CMSShape* found = FindIn(m_pShapes, spid);
        return found != nullptr ? found : FindIn(m_pAloneShapes, spid);
    }
    IndexEntry* first = m_index.count() > 0 ? m_index.at(0) : nullptr;
    IndexEntry* last = first + m_index.count();
    IndexEntry* at =
        std::lower_bound(first, last, spid, [](const IndexEntry& entry, int32_t id) { return entry.spid < id; });
    return at != last && at->spid == spid ? at->shape : nullptr;
}

int32_t CMSDrawManager::pictureIdOf(int32_t pictureId) const
{
    const auto count = static_cast<int32_t>(m_blips.count());
    if (count == 0) {
        return 0;
    }
    return pictureId < 1 ? 1 : pictureId > count ? count : pictureId;
}

const CMSFBSE* CMSDrawManager::pictureEntry(int32_t pictureId) const
{
    const int32_t id = pictureIdOf(pictureId);
    return id > 0 ? m_blips.at(static_cast<uint32_t>(id - 1)) : nullptr;
}
