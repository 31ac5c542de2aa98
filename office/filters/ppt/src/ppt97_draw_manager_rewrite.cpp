// The drawing rewrite of a presentation opened from a PowerPoint 97 file: the file's drawing
// group and drawings copied record by record, the shapes whose frames changed rewritten
// where they changed, the shapes whose frames are gone dropped, new frames appended as new
// shapes. Each drawing is assembled in memory, so that a container whose body changed length
// has its header patched in place, and reaches the output in one write.

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ole/ms_record_walk.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_draw_manager.h"
#include "ppt/ppt97_units.h"
#include "ppt/ppt_progress.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "ebase/sv_stream.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"

namespace {

constexpr uint32_t kRewriteHeaderSize = CMSRecordHeader::kSize;
constexpr uint32_t kRewriteFDGSize = 8;
constexpr uint32_t kRewriteSmallAnchor = CPPShape::kSmallAnchor;
constexpr uint32_t kRewriteLargeAnchor = CPPShape::kLargeAnchor;
constexpr uint32_t kRewriteFBSESize = 44;  // the entry's header and its 36 bytes
// Ids of one drawing's shapes share their high bits (1024 ids a cluster).
constexpr uint32_t kRewriteClusterMask = ~0x3FFu;

bool IsRewrittenShapeContainer(uint16_t type) { return type == kMsofbtSpContainer || type == kMsofbtSpgrContainer; }

// The id of the FSP record of a shape container; 0 when it has none.
int32_t ShapeIdOf(const uint8_t* data, uint32_t length)
{
    int32_t id = 0;
    msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() == kMsofbtSp && header.length() >= CPPDrawManager::kFSPSize) {
            id = TqUtil::getInt(body, 0);
            return false;
        }
        return true;
    });
    return id;
}

// The id of the shape a shape or group container stands for: a group's is its first shape's.
int32_t ContainerShapeId(const CMSRecordHeader& header, const uint8_t* body)
{
    if (header.type() == kMsofbtSpContainer) {
        return ShapeIdOf(body, header.length());
    }
    int32_t id = 0;
    msdraw::WalkRecords(body, header.length(), [&](const CMSRecordHeader& child, const uint8_t* inner) {
        if (child.type() == kMsofbtSpContainer) {
            id = ShapeIdOf(inner, child.length());
        }
        return false;
    });
    return id;
}

// The shapes (FSP records) inside a container, nested groups included.
int32_t CountShapes(const CMSRecordHeader& header, const uint8_t* body, int depth = 0)
{
    if (header.type() == kMsofbtSp) {
        return 1;
    }
    if (!IsRewrittenShapeContainer(header.type()) || depth >= CMSDrawManager::kMaxContainerDepth) {
        return 0;
    }
    int32_t n = 0;
    msdraw::WalkRecords(body, header.length(), [&](const CMSRecordHeader& child, const uint8_t* inner) {
        n += CountShapes(child, inner, depth + 1);
        return true;
    });
    return n;
}

// A record of a type the rewrite replaces as an atom (group and anchor rectangles, property
// tables, the placeholder, the extended runs) that claims to be a container.
bool IsContainerWhereAtomIs(const CMSRecordHeader& header)
{
    switch (header.type()) {
        case kMsofbtSpgr:
        case kMsofbtOPT:
        case kMsofbtChildAnchor:
        case kMsofbtClientAnchor:
        case kMsofbtSecondaryOPT:
        case kMsofbtTertiaryOPT:
        case kPPTShapePlaceholderAtom:
        case CPPTStyleTextProp9AtomArray::kRecordType: return header.version() == 0xF;
        default: return false;
    }
}

bool IsChangedText(const CFrame* frame) { return frame != nullptr && frame->isChangedText(); }

bool IsMoved(const CFrame* frame) { return frame != nullptr && frame->isModifiedSize(); }

CBTable* TableOfFrame(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

// The first cell of the table's cells, row by row, for which `test` holds; null.
template <class Test>
CBCell* FindCell(const CBTable* table, Test&& test)
{
    for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (test(*cell)) {
                return cell;
            }
        }
    }
    return nullptr;
}

// The frame rectangle in master units.
BRect FrameMasterRect(const CFrame* frame)
{
    const BRect& r = frame->m_rcFrame;
    return {PptTwipsToMaster(r.left), PptTwipsToMaster(r.top), PptTwipsToMaster(r.right), PptTwipsToMaster(r.bottom)};
}

// An anchor body of the record's own width: four values as i16 (8 bytes) or i32 (16).
void PutAnchorValues(uint8_t* out, uint32_t width, const int32_t (&values)[4])
{
    for (uint32_t i = 0; i < 4; ++i) {
        if (width == kRewriteSmallAnchor) {
            // The small form holds 16 bits: a value past them is held to its edge, not wrapped.
            TqUtil::setShort(out, i * 2, static_cast<int16_t>(std::clamp<int32_t>(values[i], INT16_MIN, INT16_MAX)));
        } else {
            TqUtil::setInt(out, i * 4, values[i]);
        }
    }
}

}  // namespace

// Output.

int CPPDrawManager::writeData(const uint8_t* data, uint32_t length)
{
    if (length == 0) {
        return 0;
    }
    if (m_out.size() + length > static_cast<size_t>(INT_MAX)) {
        return 0;
    }
    m_out.insert(m_out.end(), data, data + length);
    m_nWrittenBytes += length;
    return static_cast<int>(length);
}

bool CPPDrawManager::writeHeader(const CMSRecordHeader& header, size_t& at)
{
    uint8_t bytes[kRewriteHeaderSize];
    CMSRecordHeader::write(bytes, header.version(), header.instance(), header.type(), header.length());
    at = m_out.size();
    return writeData(bytes, kRewriteHeaderSize) != 0;
}

bool CPPDrawManager::writeRecord(uint8_t version, uint16_t instance, uint16_t type, const uint8_t* body,
                                 uint32_t length)
{
    uint8_t bytes[kRewriteHeaderSize];
    CMSRecordHeader::write(bytes, version, instance, type, length);
    return writeData(bytes, kRewriteHeaderSize) != 0 && (length == 0 || writeData(body, length) != 0);
}

int CPPDrawManager::copyBody(const uint8_t* data, uint32_t length)
{
    return length == 0 || writeData(data, length) != 0 ? 1 : 0;
}

bool CPPDrawManager::copyRecord(const CMSRecordHeader& header, const uint8_t* body)
{
    size_t at = 0;
    return writeHeader(header, at) && (header.length() == 0 || writeData(body, header.length()) != 0);
}

void CPPDrawManager::patchHeader(size_t at, uint32_t length)
{
    TqUtil::setInt(m_out.data(), static_cast<uint32_t>(at + 4), static_cast<int32_t>(length));
}

void CPPDrawManager::patchInstance(size_t at, uint16_t instance)
{
    const uint16_t first = static_cast<uint16_t>(TqUtil::getShort(m_out.data(), static_cast<uint32_t>(at)));
    TqUtil::setShort(m_out.data(), static_cast<uint32_t>(at),
                     static_cast<int16_t>((first & 0xF) | static_cast<uint16_t>(instance << 4)));
}

bool CPPDrawManager::rewriteBody(const CMSRecordHeader& header, const std::function<int()>& body)
{
    size_t at = 0;
    if (!writeHeader(header, at)) {
        return false;
    }
    const size_t start = m_out.size();
    if (body() == 0) {
        return false;
    }
    patchHeader(at, static_cast<uint32_t>(m_out.size() - start));
    return true;
}

bool CPPDrawManager::readSource(uint32_t length, std::vector<uint8_t>& bytes)
{
    if (m_pSrcStream == nullptr || m_pOutStream == nullptr) {
        return false;
    }
    const uint32_t at = m_pSrcStream->Tell();
    const uint32_t size = m_pSrcStream->Size();
    if (at > size || length > size - at) {
        return false;
    }
    bytes.resize(length);
    return m_pSrcStream->Read(bytes.data(), length) == length;
}

int CPPDrawManager::flush()
{
    const size_t size = m_out.size();
    const bool written =
        size > 0 && m_pOutStream->writeRawBytes(m_out.data(), static_cast<int>(size)) == static_cast<int>(size);
    m_out.clear();
    return written ? static_cast<int>(size) : 0;
}

void CPPDrawManager::begin()
{
    m_out.clear();
    m_nWrittenBytes = 0;
    m_nShapesWritten = 0;
    m_nShapesDropped = 0;
}

// Frames.

bool CPPDrawManager::isUserModified(CFrame* frame, CFrame* group)
{
    if (frame == nullptr) {
        return false;
    }
    if (frame->isModifiedFrame() || (group != nullptr && group->isModifiedFrame())) {
        return true;
    }
    if (CBTable* table = TableOfFrame(frame)) {
        if (FindCell(table, [](const CBCell& cell) {
                return (cell.m_flags & CBCell::kModified) != 0 ||
                       (cell.m_pFrame != nullptr && cell.m_pFrame->isModifiedFrame());
            }) != nullptr) {
            return true;
        }
    }
    if (CFrameList* children = frame->getChildList()) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (isUserModified(child, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

void CPPDrawManager::setDrawingFrames(const std::vector<CFrame*>& frames) { m_framesToWrite = frames; }

CFrame* CPPDrawManager::getCurFrame(int32_t shapeId, CFrameList* frames)
{
    if (shapeId == 0) {
        return nullptr;
    }
    if (frames != nullptr) {
        for (CFrame* frame = frames->getFirst(); frame != nullptr; frame = frames->getNext(frame)) {
            if (static_cast<int32_t>(frame->m_nShapeId) == shapeId) {
                return frame;
            }
        }
    }
    for (auto it = m_framesToWrite.begin(); it != m_framesToWrite.end(); ++it) {
        if (*it != nullptr && static_cast<int32_t>((*it)->m_nShapeId) == shapeId) {
            CFrame* found = *it;
            m_framesToWrite.erase(it);
            return found;
        }
    }
    // A cell's text shape: among the cells of the tables at hand.
    const auto inCells = [shapeId](CFrame* frame) -> CFrame* {
        const CBCell* cell = FindCell(TableOfFrame(frame), [shapeId](const CBCell& c) {
            return c.m_pFrame != nullptr && static_cast<int32_t>(c.m_pFrame->m_nShapeId) == shapeId;
        });
        return cell != nullptr ? cell->m_pFrame : nullptr;
    };
    for (CFrame* frame = frames != nullptr ? frames->getFirst() : nullptr; frame != nullptr;
         frame = frames->getNext(frame)) {
        if (CFrame* cell = inCells(frame)) {
            return cell;
        }
    }
    for (CFrame* frame : m_framesToWrite) {
        if (CFrame* cell = inCells(frame)) {
            return cell;
        }
    }
    return nullptr;
}

bool CPPDrawManager::isSaveShape(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames)
{
    return getCurFrame(ContainerShapeId(header, body), frames) != nullptr;
}

bool CPPDrawManager::isSaveGroup(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames)
{
    return header.type() == kMsofbtSpgrContainer && isSaveShape(header, body, frames);
}

// The drawing group.

int CPPDrawManager::readWritemsofbtDggContainer(uint32_t length, BVector<_tagFBSE>* newPictures, int count)
{
    std::vector<uint8_t> source;
    if (!readSource(length, source)) {
        return 0;
    }
    begin();
    m_nRefCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    m_pNewPictures = newPictures;
    const bool adding = newPictures != nullptr && newPictures->size() > 0;
    bool hadStore = false;
    int result = 1;
    const bool whole =
        msdraw::WalkRecords(source.data(), length, [&](const CMSRecordHeader& header, const uint8_t* body) {
            FennikThreadYield(Tqcontext);
            if (header.type() == kMsofbtBstoreContainer) {
                hadStore = true;
                size_t at = 0;
                if (!writeHeader(header, at)) {
                    return false;
                }
                const size_t start = m_out.size();
                const int n = readWritemsofbtBstoreContainer(body, header.length(), newPictures);
                if (n == kPictureWriteFailed) {
                    result = kPictureWriteFailed;
                    return false;
                }
                patchHeader(at, static_cast<uint32_t>(m_out.size() - start));
                if (newPictures != nullptr) {
                    patchInstance(
                        at, static_cast<uint16_t>(countStoreEntries(body, header.length()) + newPictures->size()));
                }
                return true;
            }
            if (header.type() == kMsofbtOPT && !hadStore && adding) {
                // No store in the source: one is made before the first property table.
                hadStore = true;
                uint8_t store[kRewriteHeaderSize];
                CMSRecordHeader::write(store, 0xF, static_cast<uint16_t>(newPictures->size()), kMsofbtBstoreContainer,
                                       kRewriteFBSESize * newPictures->size());
                if (writeData(store, kRewriteHeaderSize) == 0) {
                    return false;
                }
                if (writeNewFBSE(newPictures) == kPictureWriteFailed) {
                    result = kPictureWriteFailed;
                    return false;
                }
            }
            return copyRecord(header, body);
        });
    if (result == kPictureWriteFailed) {
        m_out.clear();
        return kPictureWriteFailed;
    }
    if (whole && adding && !hadStore) {
        // A drawing group without a property table: the new store goes last.
        if (!writeRecord(0xF, static_cast<uint16_t>(newPictures->size()), kMsofbtBstoreContainer, nullptr, 0)) {
            return 0;
        }
        const size_t header = m_out.size() - kRewriteHeaderSize;
        const size_t start = m_out.size();
        if (writeNewFBSE(newPictures) == kPictureWriteFailed) {
            m_out.clear();
            return kPictureWriteFailed;
        }
        patchHeader(header, static_cast<uint32_t>(m_out.size() - start));
    }
    return whole ? flush() : 0;
}

uint32_t CPPDrawManager::countStoreEntries(const uint8_t* data, uint32_t length)
{
    uint32_t n = 0;
    msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t*) {
        n += header.type() == kMsofbtBSE ? 1 : 0;
        return true;
    });
    return n;
}

int CPPDrawManager::readWritemsofbtBstoreContainer(const uint8_t* data, uint32_t length, BVector<_tagFBSE>* newPictures)
{
    const size_t start = m_out.size();
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        size_t at = 0;
        if (!copyRecord(header, body)) {
            return false;
        }
        at = m_out.size() - header.length();
        // cRef: the entry's use count, raised for pictures the document uses more often.
        if (header.type() == kMsofbtBSE && header.length() >= CMSFBSE::kSize && m_nRefCount > 0) {
            const uint32_t uses = static_cast<uint32_t>(TqUtil::getInt(m_out.data(), static_cast<uint32_t>(at + 24)));
            if (uses < m_nRefCount) {
                TqUtil::setInt(m_out.data(), static_cast<uint32_t>(at + 24), static_cast<int32_t>(m_nRefCount));
            }
        }
        return true;
    });
    if (!whole) {
        return 0;
    }
    if (newPictures != nullptr && newPictures->size() > 0 && writeNewFBSE(newPictures) == kPictureWriteFailed) {
        return kPictureWriteFailed;
    }
    return static_cast<int>(m_out.size() - start);
}

int CPPDrawManager::writeNewFBSE(BVector<_tagFBSE>* newPictures)
{
    CPPTContainer entries(0, 0);
    for (uint32_t i = 0; i < newPictures->size(); ++i) {
        if (entries.AddBSEAtom(newPictures->at(i)) == 0) {
            return kPictureWriteFailed;
        }
    }
    const int n = writeContainerRecords(entries);
    return n > 0 ? n : kPictureWriteFailed;
}

int CPPDrawManager::writeContainerRecords(CPPTContainer& records)
{
    BDataStream memory;
    const int n = records.writeData(&memory);
    if (n <= 0 || memory.memory() == nullptr) {
        return 0;
    }
    const BCharArray& bytes = memory.memory()->buffer();
    return writeData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.count()) != 0 ? n : 0;
}

// One drawing.

int CPPDrawManager::readWritemsofbtDgContainer(uint32_t length, CFrame* background)
{
    std::vector<uint8_t> source;
    if (!readSource(length, source)) {
        return 0;
    }
    begin();
    m_framesToWrite.erase(std::remove(m_framesToWrite.begin(), m_framesToWrite.end(), background),
                          m_framesToWrite.end());
    // The drawing's own shape, the background, comes after its group, whose new shapes are
    // the frames left: its frame is taken out before.
    CFrame* own = nullptr;
    msdraw::WalkRecords(source.data(), length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() == kMsofbtSpContainer && own == nullptr) {
            own = getCurFrame(ShapeIdOf(body, header.length()), nullptr);
        }
        return true;
    });
    size_t drawingAtom = SIZE_MAX;
    const bool whole =
        msdraw::WalkRecords(source.data(), length, [&](const CMSRecordHeader& header, const uint8_t* body) {
            FennikThreadYield(Tqcontext);
            switch (header.type()) {
                case kMsofbtDg:
                    if (!copyRecord(header, body)) {
                        return false;
                    }
                    if (header.length() >= kRewriteFDGSize) {
                        drawingAtom = m_out.size() - header.length();
                        m_nDgShapeCount = static_cast<uint32_t>(TqUtil::getInt(body, 0));
                        m_nLastShapeId = static_cast<uint32_t>(TqUtil::getInt(body, 4));
                        handIdsToConverter();
                    }
                    return true;
                case kMsofbtSpgrContainer:
                    return rewriteBody(header, [&] {
                        return readWritemsofbtSpgrContainer(body, header.length(), nullptr, nullptr, true) != 0 &&
                                       createNewShapeData() != 0
                                   ? 1
                                   : 0;
                    });
                case kMsofbtSpContainer: {
                    CFrame* page = background != nullptr ? background : own;
                    if (page == nullptr || !isUserModified(page, nullptr)) {
                        return copyRecord(header, body);
                    }
                    return rewriteBody(
                        header, [&] { return readWritemsofbtSpContainer(body, header.length(), page, nullptr); });
                }
                default: return copyRecord(header, body);
            }
        });
    if (!whole) {
        m_out.clear();
        return 0;
    }
    if (drawingAtom != SIZE_MAX) {
        patchDrawingAtom(drawingAtom);
    }
    return flush();
}

void CPPDrawManager::handIdsToConverter()
{
    if (m_pConv == nullptr) {
        return;
    }
    // New shapes take ids after the drawing's last one, in the drawing's own cluster.
    const uint32_t base = m_nLastShapeId & kRewriteClusterMask;
    m_pConv->m_nShapeIdBase = static_cast<int32_t>(base);
    m_pConv->m_nNextShapeOffset = static_cast<int32_t>(m_nLastShapeId - base + 1);
}

void CPPDrawManager::patchDrawingAtom(size_t at)
{
    if (m_nShapesWritten != 0 || m_nShapesDropped != 0) {
        const int64_t count = static_cast<int64_t>(m_nDgShapeCount) - m_nShapesDropped + m_nShapesWritten;
        TqUtil::setInt(m_out.data(), static_cast<uint32_t>(at), static_cast<int32_t>(std::max<int64_t>(count, 0)));
    }
    if (m_pConv != nullptr && m_nShapesWritten > 0) {
        const int64_t last = static_cast<int64_t>(m_pConv->m_nShapeIdBase) + m_pConv->m_nNextShapeOffset - 1;
        if (last > static_cast<int64_t>(m_nLastShapeId) && last <= INT32_MAX) {
            TqUtil::setInt(m_out.data(), static_cast<uint32_t>(at + 4), static_cast<int32_t>(last));
        }
    }
}

int CPPDrawManager::readWritemsofbtSpgrContainer(const uint8_t* data, uint32_t length, CFrameList* frames,
                                                 CFrame* group, bool topGroup)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    const size_t start = m_out.size();
    bool first = true;
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        if (first && header.type() == kMsofbtSpContainer) {
            first = false;
            // The group's own shape: the drawing's stays as it is.
            if (topGroup || group == nullptr || !IsMoved(group)) {
                return copyRecord(header, body);
            }
            return rewriteBody(header,
                               [&] { return readWriteGroupFirstmsofbtSpContainer(body, header.length(), group); });
        }
        first = false;
        if (!IsRewrittenShapeContainer(header.type())) {
            return copyRecord(header, body);
        }
        return writeChildShape(header, body, frames, topGroup ? nullptr : group);
    });
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

bool CPPDrawManager::writeChildShape(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames,
                                     CFrame* group)
{
    CFrame* frame = getCurFrame(ContainerShapeId(header, body), frames);
    if (frame == nullptr) {
        if (m_bCopyAll != 0) {
            return copyRecord(header, body);
        }
        // Deleted in the editor.
        m_nShapesDropped += CountShapes(header, body);
        return true;
    }
    if (frame->m_nType == CFrame::kTable && isUserModified(frame, nullptr)) {
        // A changed table is written anew, whole.
        if (m_pConv == nullptr) {
            return false;
        }
        std::unique_ptr<CPPShape> table(m_pConv->convertDrawObject(frame));
        if (table == nullptr) {
            return false;
        }
        m_nShapesDropped += CountShapes(header, body);
        BVector<CPPShape> shapes;
        shapes.Add(table.get());
        const int n = writeShapeArray(&shapes);
        shapes.clear();
        return n != 0;
    }
    if (!isUserModified(frame, group)) {
        return copyRecord(header, body);
    }
    if (header.type() == kMsofbtSpgrContainer) {
        return rewriteBody(header, [&] { return readWriteGroupContainer(body, header.length(), frame); });
    }
    return rewriteBody(header, [&] { return readWritemsofbtSpContainer(body, header.length(), frame, group); });
}

int CPPDrawManager::readWriteGroupContainer(const uint8_t* data, uint32_t length, CFrame* group)
{
    return readWritemsofbtSpgrContainer(data, length, group->getChildList(), group, false);
}

int CPPDrawManager::readWriteGroupFirstmsofbtSpContainer(const uint8_t* data, uint32_t length, CFrame* group)
{
    const bool moved = IsMoved(group);
    CBTable* table = TableOfFrame(group);
    const size_t start = m_out.size();
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        const uint32_t size = header.length();
        if (IsContainerWhereAtomIs(header)) {
            return copyRecord(header, body);  // what is no atom is not rewritten as one
        }
        switch (header.type()) {
            case kMsofbtSpgr:
                if (moved && size >= kRewriteLargeAnchor) {
                    const BRect r = FrameMasterRect(group);
                    std::vector<uint8_t> bytes(body, body + size);
                    PutAnchorValues(bytes.data(), kRewriteLargeAnchor, {r.left, r.top, r.right, r.bottom});
                    return copyRecord(header, bytes.data());
                }
                return copyRecord(header, body);
            case kMsofbtClientAnchor:
                return moved ? rewriteBody(header, [&] { return readWriteClientAnchor(body, size, group); })
                             : copyRecord(header, body);
            case kMsofbtChildAnchor:
                return moved ? rewriteBody(header, [&] { return readWriteChildAnchor(body, size, group); })
                             : copyRecord(header, body);
            case kMsofbtSecondaryOPT:
            case kMsofbtTertiaryOPT: {
                if (table == nullptr) {
                    return copyRecord(header, body);
                }
                CPPTableShape rows;
                unsigned bytes = 0;
                unsigned count = 0;
                std::unique_ptr<uint8_t, void (*)(void*)> property(
                    rows.createTableInfo(table) != 0 ? rows.createTableProperty(bytes, count) : nullptr, TqFree);
                if (property == nullptr) {
                    return copyRecord(header, body);
                }
                return writeRecord(header.version(), static_cast<uint16_t>(count), header.type(), property.get(),
                                   bytes);
            }
            default: return copyRecord(header, body);
        }
    });
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

// One shape.

int CPPDrawManager::readWritemsofbtSpContainer(const uint8_t* data, uint32_t length, CFrame* frame, CFrame* group)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    // Without a converter a changed text cannot be rebuilt: the file's stays.
    const bool textChanged = IsChangedText(frame) && m_pConv != nullptr;
    const bool moved = IsMoved(frame) || IsMoved(group);
    const bool groupMoved = IsMoved(group);
    const bool attributesChanged = frame->isModifiedAttribute();
    std::unique_ptr<CPPShape> shape;
    const size_t start = m_out.size();
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        const uint32_t size = header.length();
        if (IsContainerWhereAtomIs(header)) {
            return copyRecord(header, body);  // what is no atom is not rewritten as one
        }
        switch (header.type()) {
            case kMsofbtSp:
                if (!copyRecord(header, body)) {
                    return false;
                }
                if (size < CPPDrawManager::kFSPSize) {
                    return true;  // a record too short for an id makes no shape
                }
                shape.reset(new (std::nothrow) CPPShape());
                if (shape == nullptr) {
                    return false;
                }
                shape->m_nType = static_cast<int16_t>(header.instance());
                readWriteSp(body, shape.get());
                m_pCurPPShape = shape.get();
                m_pCurFrame = frame;
                if (textChanged && m_pConv != nullptr) {
                    m_pConv->convertLineList(frame, shape.get());
                }
                return true;
            case kMsofbtOPT:
                return attributesChanged ? writeChangedProperties(header, body, frame) : copyRecord(header, body);
            case kMsofbtClientTextbox:
                if (!textChanged || shape == nullptr) {
                    return copyRecord(header, body);
                }
                if (shape->m_nTextCount == 0 && shape->m_pText == nullptr) {
                    return true;  // no text left: the box goes
                }
                {
                    bool replaced = false;
                    return createClientTextBox(shape.get(), header, body, replaced) != 0;
                }
            case kMsofbtChildAnchor:
                return groupMoved ? rewriteBody(header, [&] { return readWriteChildAnchor(body, size, frame); })
                                  : copyRecord(header, body);
            case kMsofbtClientAnchor:
                return moved ? rewriteBody(header, [&] { return readWriteClientAnchor(body, size, frame); })
                             : copyRecord(header, body);
            case kMsofbtClientData:
                if (!textChanged || shape == nullptr) {
                    return copyRecord(header, body);
                }
                return rewriteBody(header, [&] { return readWritemsofbtClientData(body, size, shape.get()); });
            default: return copyRecord(header, body);
        }
    });
    m_pCurPPShape = nullptr;
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

int CPPDrawManager::readWriteSp(const uint8_t* body, CPPShape* shape)
{
    // The shape record is copied as read: its id and flags stay the source's.
    setFSP(body, shape);
    return static_cast<int>(CPPDrawManager::kFSPSize);
}

bool CPPDrawManager::writeChangedProperties(const CMSRecordHeader& header, const uint8_t* body, CFrame* frame)
{
    CMSShapeProperty properties;
    if (properties.setTable(body, header.length(), header.instance()) == 0) {
        return copyRecord(header, body);
    }
    CMSShapeProperty merged;
    if (setDiffDrawAttribute(frame, &properties, &merged) == 0) {
        return false;
    }
    uint32_t bytes = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> table(merged.writeData(bytes), TqFree);
    return writeRecord(header.version(), static_cast<uint16_t>(merged.entryCount()), header.type(), table.get(), bytes);
}

int CPPDrawManager::readWriteClientAnchor(const uint8_t* data, uint32_t length, CFrame* frame)
{
    if (length != kRewriteSmallAnchor && length != kRewriteLargeAnchor) {
        return copyBody(data, length);
    }
    const BRect r = FrameMasterRect(frame);
    uint8_t bytes[kRewriteLargeAnchor] = {};
    // Top, left, right, bottom.
    PutAnchorValues(bytes, length, {r.top, r.left, r.right, r.bottom});
    return writeData(bytes, length);
}

int CPPDrawManager::readWriteChildAnchor(const uint8_t* data, uint32_t length, CFrame* frame)
{
    if (length != kRewriteSmallAnchor && length != kRewriteLargeAnchor) {
        return copyBody(data, length);
    }
    const BRect r = FrameMasterRect(frame);
    uint8_t bytes[kRewriteLargeAnchor] = {};
    PutAnchorValues(bytes, length, {r.left, r.top, r.right, r.bottom});
    return writeData(bytes, length);
}

// Text box and client data.

int CPPDrawManager::createClientTextBox(CPPShape* shape, const CMSRecordHeader& box, const uint8_t* data, bool& written)
{
    written = false;
    size_t at = 0;
    if (!writeHeader(box, at)) {
        return 0;
    }
    const size_t start = m_out.size();
    bool textWritten = false;
    bool runsWritten = false;
    const auto writeText = [&] {
        textWritten = true;
        unsigned bytes = 0;
        const uint8_t* text = shape->getTextData(bytes);
        return writeRecord(0, 0, shape->m_b16BitText != 0 ? kPPTShapeTextCharsAtom : kPPTShapeTextBytesAtom, text,
                           bytes);
    };
    const auto writeAtom = [&](uint16_t type, uint8_t* body, unsigned bytes) {
        std::unique_ptr<uint8_t, void (*)(void*)> owned(body, TqFree);
        if (body == nullptr) {
            return true;  // nothing of the kind to write
        }
        return writeRecord(0, 0, type, body, bytes);
    };
    const auto writeRuns = [&] {
        runsWritten = true;
        unsigned bytes = 0;
        uint8_t* runs = shape->createStyleTextPropAtom(bytes);
        return writeAtom(kPPTShapeStyleTextPropAtom, runs, bytes);
    };
    const bool whole = msdraw::WalkRecords(data, box.length(), [&](const CMSRecordHeader& header, const uint8_t* body) {
        switch (header.type()) {
            case kPPTShapeTextCharsAtom:
            case kPPTShapeTextBytesAtom: return writeText();
            case kPPTShapeStyleTextPropAtom: return (textWritten || writeText()) && writeRuns();
            case CPPTStyleTextPropAtom::kSpecInfoRecordType: {
                if (!textWritten && !writeText()) {
                    return false;
                }
                if (!runsWritten && !writeRuns()) {
                    return false;
                }
                unsigned bytes = 0;
                uint8_t* info = shape->createTextSpecInfoAtom(bytes);
                return writeAtom(CPPTStyleTextPropAtom::kSpecInfoRecordType, info, bytes);
            }
            case kPPTShapeSlideNumberField: shape->m_bField = 1; return copyRecord(header, body);
            default: return copyRecord(header, body);
        }
    });
    if (!whole) {
        return 0;
    }
    if (!textWritten && shape->m_pText != nullptr && m_pConv != nullptr) {
        // The source box held no text: the converter's box takes its place whole.
        m_out.resize(at);
        m_nWrittenBytes -= static_cast<uint32_t>(start - at);
        CPPTContainer records(0, 0);
        records.m_pDoc = m_pConv->m_pDoc;
        if (records.createmsofbtClientTextbox(shape) == 0 || writeContainerRecords(records) == 0) {
            return 0;
        }
        written = true;
        return static_cast<int>(m_out.size() - at);
    }
    patchHeader(at, static_cast<uint32_t>(m_out.size() - start));
    return static_cast<int>(m_out.size() - at);
}

int CPPDrawManager::readWritemsofbtClientData(const uint8_t* data, uint32_t length, CPPShape* shape)
{
    uint32_t records = 0;
    msdraw::WalkRecords(data, length, [&](const CMSRecordHeader&, const uint8_t*) {
        ++records;
        return true;
    });
    const size_t start = m_out.size();
    uint32_t index = 0;
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        const bool last = ++index == records;
        if (IsContainerWhereAtomIs(header)) {
            return copyRecord(header, body);  // what is no atom is not rewritten as one
        }
        switch (header.type()) {
            case kPPTShapePlaceholderAtom:
                if (!rewriteBody(header, [&] { return readWritePlaceholderAtom(body, header.length(), shape); })) {
                    return false;
                }
                return !last || !hasExtendedRuns(shape) || createProgTags(shape) != 0;
            case kPPTProgTags:
                return rewriteBody(header, [&] { return readWriteProTags(body, header.length(), shape); });
            default: return copyRecord(header, body);
        }
    });
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

bool CPPDrawManager::hasExtendedRuns(const CPPShape* shape)
{
    return shape->m_pStyleTextProp9 != nullptr && !shape->m_pStyleTextProp9->empty();
}

int CPPDrawManager::readWritePlaceholderAtom(const uint8_t* data, uint32_t length, CPPShape* shape)
{
    if (length != CPPPlaceholderAtom::kSize) {
        return copyBody(data, length);
    }
    uint8_t bytes[CPPPlaceholderAtom::kSize];
    std::copy(data, data + length, bytes);
    // The position the shape is saved with; without one the source's stays.
    if (shape->m_nPlaceholderPos >= 0) {
        TqUtil::setInt(bytes, 0, shape->m_nPlaceholderPos);
    }
    return writeData(bytes, length);
}

int CPPDrawManager::readWriteProTags(const uint8_t* data, uint32_t length, CPPShape* shape)
{
    return rewriteChildren(data, length, kPPTProgBinaryTag, [&](const uint8_t* body, uint32_t size) {
        return readWriteProgBinaryTagData(body, size, shape);
    });
}

int CPPDrawManager::readWriteProgBinaryTagData(const uint8_t* data, uint32_t length, CPPShape* shape)
{
    return rewriteChildren(data, length, kPPTBinaryTagDataBlob, [&](const uint8_t* body, uint32_t size) {
        return readWriteBinaryTagData(body, size, shape);
    });
}

int CPPDrawManager::readWriteBinaryTagData(const uint8_t* data, uint32_t length, CPPShape* shape)
{
    const size_t start = m_out.size();
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() != CPPTStyleTextProp9AtomArray::kRecordType || IsContainerWhereAtomIs(header)) {
            return copyRecord(header, body);
        }
        unsigned bytes = 0;
        std::unique_ptr<uint8_t, void (*)(void*)> runs(shape->createStyleTextProp9Atom(bytes), TqFree);
        if (runs == nullptr) {
            return true;  // the shape has no extended runs now
        }
        return writeRecord(header.version(), header.instance(), header.type(), runs.get(), bytes);
    });
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

int CPPDrawManager::rewriteChildren(const uint8_t* data, uint32_t length, uint16_t type,
                                    const std::function<int(const uint8_t*, uint32_t)>& rewrite)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    const size_t start = m_out.size();
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() != type) {
            return copyRecord(header, body);
        }
        return rewriteBody(header, [&] { return rewrite(body, header.length()); });
    });
    return whole ? static_cast<int>(std::max<size_t>(m_out.size() - start, 1)) : 0;
}

int CPPDrawManager::createProgTags(CPPShape* shape)
{
    CPPTContainer records(0, 0);
    if (m_pConv != nullptr) {
        records.m_pDoc = m_pConv->m_pDoc;
    }
    return records.createProgTags(shape) != 0 ? writeContainerRecords(records) : 0;
}

// New shapes.

int CPPDrawManager::createNewShapeData()
{
    if (m_framesToWrite.empty()) {
        return 1;
    }
    if (m_pConv == nullptr) {
        return 0;
    }
    BVector<CPPShape> shapes;
    int ok = 1;
    for (CFrame* frame : m_framesToWrite) {
        ppt::AdvanceOneStep();
        CPPShape* shape = frame != nullptr ? m_pConv->convertDrawObject(frame) : nullptr;
        if (shape != nullptr && shapes.Add(shape) == 0) {
            delete shape;
            ok = 0;
            break;
        }
    }
    m_framesToWrite.clear();
    if (ok != 0 && shapes.size() > 0) {
        ok = writeShapeArray(&shapes) != 0 ? 1 : 0;
    }
    for (uint32_t i = 0; i < shapes.size(); ++i) {
        delete shapes.at(i);
    }
    shapes.clear();
    return ok;
}

int CPPDrawManager::writeShapeArray(BVector<CPPShape>* shapes)
{
    CPPTContainer records(0, 0);
    if (m_pConv != nullptr) {
        records.m_pDoc = m_pConv->m_pDoc;
    }
    records.m_pShapeList = shapes;
    if (records.createObjectArray(shapes, 0) == 0) {
        return 0;
    }
    const size_t start = m_out.size();
    const int n = writeContainerRecords(records);
    if (n == 0) {
        return 0;
    }
    // The shapes written, nested ones included, count into the drawing atom.
    msdraw::WalkRecords(m_out.data() + start, static_cast<uint32_t>(m_out.size() - start),
                        [&](const CMSRecordHeader& header, const uint8_t* body) {
                            m_nShapesWritten += CountShapes(header, body);
                            return true;
                        });
    return n;
}
