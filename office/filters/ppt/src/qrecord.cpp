#include "ppt/qrecord.h"

#include <algorithm>

#include "ebase/sv_stream.h"
#include "ppt/ppt_progress.h"

namespace {

uint32_t HeldToStream(const SvStream& stream, uint64_t position)
{
    return static_cast<uint32_t>(std::min<uint64_t>(position, stream.Size()));
}

}  // namespace

void DffRecordHeader::SeekToBegOfRecord(SvStream& stream) const { stream.Seek(nFilePos); }

void DffRecordHeader::SeekToContent(SvStream& stream) const { stream.Seek(HeldToStream(stream, ContentPos())); }

void DffRecordHeader::SeekToEndOfRecord(SvStream& stream) const { stream.Seek(HeldToStream(stream, EndPos())); }

SvStream& operator>>(SvStream& stream, DffRecordHeader& header)
{
    header.nFilePos = stream.Tell();
    stream >> header.nFirst >> header.nRecLen;
    return stream;
}

bool RecordFits(const DffRecordHeader& header, uint64_t end)
{
    return header.ContentPos() <= end && header.EndPos() <= end;
}

DffRecordManager::DffRecordManager(SvStream& stream) { Consume(stream); }

DffRecordManager::~DffRecordManager() { Clear(); }

void DffRecordManager::Clear()
{
    for (DffRecordList* list = first.pNext; list != nullptr;) {
        DffRecordList* next = list->pNext;
        delete list;
        list = next;
    }
    first.pNext = nullptr;
    first.nCount = 0;
    first.nCurrent = 0;
    current = &first;
}

// The range is a container's body when one is given, else up to `end`, else the container
// record at the stream's position. A record that passes the range's end ends the walk: it
// is not a child of this range.
void DffRecordManager::Consume(SvStream& stream, char append, uint32_t end, const DffRecordHeader* container)
{
    if (append == 0) {
        Clear();
    }
    const uint32_t start = stream.Tell();
    uint64_t rangeEnd = end;
    if (container != nullptr) {
        if (container->IsContainer()) {
            rangeEnd = container->EndPos();
        }
    } else if (end == 0) {
        DffRecordHeader header;
        stream >> header;
        if (!header.IsContainer() || stream.IsEof()) {
            stream.Seek(start);
            return;
        }
        rangeEnd = header.EndPos();
    }
    rangeEnd = std::min<uint64_t>(rangeEnd, stream.Size());
    DffRecordList* list = &first;
    while (list->pNext != nullptr) {
        list = list->pNext;
    }
    while (uint64_t{stream.Tell()} + kRecordHeaderSize <= rangeEnd) {
        ppt::CountOneStep();
        if (list->nCount == DffRecordList::kHeaders) {
            auto* next = new DffRecordList;
            next->pPrev = list;
            list->pNext = next;
            list = next;
        }
        DffRecordHeader& header = list->mHd[list->nCount];
        stream >> header;
        if (!RecordFits(header, rangeEnd)) {
            break;
        }
        ++list->nCount;
        header.SeekToEndOfRecord(stream);
    }
    stream.Seek(start);
    current = &first;
    first.nCurrent = 0;
}

uint32_t DffRecordManager::Count() const
{
    uint32_t n = 0;
    for (const DffRecordList* list = &first; list != nullptr; list = list->pNext) {
        n += list->nCount;
    }
    return n;
}

DffRecordHeader* DffRecordManager::Current()
{
    return current->nCurrent < current->nCount ? &current->mHd[current->nCurrent] : nullptr;
}

DffRecordHeader* DffRecordManager::First()
{
    current = &first;
    current->nCurrent = 0;
    return Current();
}

DffRecordHeader* DffRecordManager::Last()
{
    DffRecordList* list = &first;
    while (list->pNext != nullptr && list->pNext->nCount > 0) {
        list = list->pNext;
    }
    if (list->nCount == 0) {
        return nullptr;
    }
    current = list;
    current->nCurrent = list->nCount - 1;
    return Current();
}

DffRecordHeader* DffRecordManager::Next()
{
    if (current->nCurrent + 1 < current->nCount) {
        ++current->nCurrent;
        return Current();
    }
    if (current->pNext != nullptr && current->pNext->nCount > 0) {
        current = current->pNext;
        current->nCurrent = 0;
        return Current();
    }
    return nullptr;
}

DffRecordHeader* DffRecordManager::Prev()
{
    if (current->nCurrent > 0 && current->nCurrent <= current->nCount) {
        --current->nCurrent;
        return Current();
    }
    if (current->pPrev != nullptr) {
        current = current->pPrev;
        current->nCurrent = current->nCount - 1;
        return Current();
    }
    return nullptr;
}

DffRecordHeader* DffRecordManager::GetRecordHeader(uint16_t type, DffSeekToContentMode mode)
{
    DffRecordList* savedList = current;
    const uint32_t savedIndex = current->nCurrent;
    DffRecordHeader* const start = Current();
    DffRecordHeader* header = mode == SEEK_FROM_BEGINNING ? First() : Next();
    while (header != nullptr && header->nRecType() != type) {
        header = Next();
    }
    if (header == nullptr && mode == SEEK_FROM_CURRENT_AND_RESTART && start != nullptr) {
        for (header = First(); header != nullptr && header != start; header = Next()) {
            if (header->nRecType() == type) {
                return header;
            }
        }
        header = start != nullptr && start->nRecType() == type ? start : nullptr;
        if (header != nullptr) {
            return header;
        }
    }
    if (header == nullptr) {
        current = savedList;
        current->nCurrent = savedIndex;
    }
    return header;
}

int DffRecordManager::SeekToContent(SvStream& stream, uint16_t type, DffSeekToContentMode mode)
{
    const DffRecordHeader* header = GetRecordHeader(type, mode);
    if (header == nullptr) {
        return 0;
    }
    header->SeekToContent(stream);
    return 1;
}
