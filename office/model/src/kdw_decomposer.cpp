#include <algorithm>
#include <memory>

#include "kdw_blocks.h"
#include "model/kdw_composer.h"

using kdw::Remaining;

KDWDecomposer::KDWDecomposer(const BString& streamPath, int flags, KDWBlockIndex* index)
    : path(streamPath), index_(index != nullptr ? index : &ownIndex_)
{
    // Held until it is open: an engine error while it opens unwinds past this constructor,
    // and no destructor runs for a half-made decomposer.
    std::unique_ptr<KDWFileStream, void (*)(KDWFileStream*)> made(KDWNew<KDWFileStream>(path, flags),
                                                                  KDWDelete<KDWFileStream>);
    if (made != nullptr && made->open("rb", flags) != 0) {
        stream = made.release();
    }
}

KDWDecomposer::~KDWDecomposer()
{
    if (stream != nullptr) {
        stream->close();
        KDWDelete(stream);
    }
}

const KDWBlockIndex* KDWDecomposer::Index(bool rescan)
{
    if (stream == nullptr) {
        return nullptr;
    }
    uint32_t total = stream->size();
    if (!rescan && index_->built != 0 && index_->fileSize == total) {
        return index_;
    }
    scanned_ = true;
    index_->entries.resize(0);
    index_->fileSize = total;
    index_->built = 1;
    stream->Seek(0);
    uint16_t units = 0;
    *stream >> units;
    uint32_t count = 2 + std::min<uint32_t>(2u * units, Remaining(2, total));
    while (Remaining(count, total) >= kKDWStreamHeaderSize) {
        stream->Seek(count);
        _StreamHeader h;
        *stream >> h;
        count += kKDWStreamHeaderSize;
        if (h.size == 0) {
            continue;
        }
        // A block is passed by its stored size: that is what follows its header.
        uint32_t stored = std::min(h.storedSize, Remaining(count, total));
        index_->entries.Add(KDWBlockIndex::Entry{h.type, h.index, count, stored, h.size});
        count += stored;
    }
    return index_;
}

bool KDWDecomposer::Holds(const KDWBlockIndex::Entry& entry)
{
    if (entry.offset < kKDWStreamHeaderSize) {
        return false;
    }
    stream->Seek(entry.offset - kKDWStreamHeaderSize);
    _StreamHeader h;
    *stream >> h;
    return h.type == entry.type && h.index == entry.index && h.size == entry.size &&
           std::min(h.storedSize, Remaining(entry.offset, index_->fileSize)) == entry.stored;
}

const KDWBlockIndex::Entry* KDWDecomposer::FindIn(uint8_t type, bool anyIndex, uint32_t index, bool rescan)
{
    const KDWBlockIndex* blocks = Index(rescan);
    for (uint32_t i = 0; blocks != nullptr && i < blocks->entries.count(); ++i) {
        const KDWBlockIndex::Entry& e = blocks->entries[i];
        if (e.type == type && (anyIndex || e.index == index)) {
            return &e;
        }
    }
    return nullptr;
}

const KDWBlockIndex::Entry* KDWDecomposer::Find(uint8_t type, bool anyIndex, uint32_t index)
{
    const KDWBlockIndex::Entry* e = FindIn(type, anyIndex, index, false);
    // An index kept from an earlier lookup may describe the file as it was before it was
    // written again to the same size: an entry is trusted only while its header still
    // stands in front of it, and a miss is looked up again in a fresh scan.
    if (!scanned_ && (e == nullptr || !Holds(*e))) {
        e = FindIn(type, anyIndex, index, true);
    }
    return e;
}

char* KDWDecomposer::ReadContent(const KDWBlockIndex::Entry& entry)
{
    stream->Seek(entry.offset);
    return kdw::ReadBuffer(stream, entry.stored);
}

int KDWDecomposer::ReadDoc(KDWDoc* doc)
{
    if (stream == nullptr || doc == nullptr) {
        return 0;
    }
    stream->Seek(0);
    doc->Read(stream, stream->size());
    return 1;
}

char* KDWDecomposer::MakeDocPropertyBlock(uint32_t& size)
{
    if (stream == nullptr) {
        return nullptr;
    }
    const KDWBlockIndex::Entry* e = Find(kdw::kDocBlock, true, 0);
    if (e == nullptr) {
        size = 0;
        return nullptr;
    }
    KDWBlockIndex::Entry entry = *e;
    std::unique_ptr<char, void (*)(void*)> stored(ReadContent(entry), TqFree);
    if (stored == nullptr) {
        size = 0;
        return nullptr;
    }
    uint32_t length = 0;
    char* inflated = kdw::Inflate(stored.get(), entry.stored, entry.size, length);
    if (inflated == nullptr) {
        size = entry.stored;
        return stored.release();
    }
    size = length;
    return inflated;
}

int KDWDecomposer::MakeMastersBlock(uint32_t* sizes, char** blocks)
{
    // The masters are taken once per document, and a kept index cannot tell a master it
    // lacks: the file is scanned afresh.
    const KDWBlockIndex* all = Index(true);
    int n = 0;
    for (uint32_t i = 0; all != nullptr && i < all->entries.count() && n < kMaxMasters; ++i) {
        KDWBlockIndex::Entry e = all->entries[i];
        if (e.type != kdw::kPageBlock || e.index != 0) {
            continue;
        }
        char* block = e.stored > 0 ? ReadContent(e) : nullptr;
        if (block == nullptr) {
            continue;
        }
        blocks[n] = block;
        sizes[n] = e.stored;
        ++n;
    }
    return n;
}

char* KDWDecomposer::MakePageBlock(uint32_t& size, uint16_t page)
{
    if (stream == nullptr) {
        return nullptr;
    }
    const KDWBlockIndex::Entry* e = Find(kdw::kPageBlock, false, page);
    if (e == nullptr) {
        size = 0;
        return nullptr;
    }
    KDWBlockIndex::Entry entry = *e;
    char* block = ReadContent(entry);
    if (block != nullptr) {
        size = entry.stored;
    }
    return block;
}

KDWImage* KDWDecomposer::MakeLinkedFileBlock(uint32_t& size, uint16_t n)
{
    if (stream == nullptr) {
        return nullptr;
    }
    const KDWBlockIndex::Entry* e = Find(kdw::kLinkedFileBlock, true, 0);
    if (e == nullptr) {
        size = 0;
        return nullptr;
    }
    KDWBlockIndex::Entry entry = *e;
    stream->Seek(entry.offset);
    uint16_t count = 0;
    *stream >> count;
    // n counts from 1 and names a record the block holds.
    if (n == 0 || n > count || entry.stored < 2) {
        size = 0;
        return nullptr;
    }
    uint32_t at = 2;
    for (uint16_t i = 1; i < n; ++i) {
        if (Remaining(at, entry.stored) < kKDWCommonHeaderSize) {
            size = 0;
            return nullptr;
        }
        uint8_t kind = 0;
        uint32_t length = 0;
        stream->ReadCommonHeader(kind, length);
        at += kKDWCommonHeaderSize + std::min(length, Remaining(at + kKDWCommonHeaderSize, entry.stored));
        stream->Seek(entry.offset + at);
    }
    if (Remaining(at, entry.stored) < kKDWCommonHeaderSize) {
        size = 0;
        return nullptr;
    }
    KDWImage* image = KDWNew<KDWImage>();
    if (image == nullptr) {
        return nullptr;
    }
    uint8_t kind = 0;
    uint32_t length = 0;
    stream->ReadCommonHeader(kind, length);
    length = std::min(length, Remaining(at + kKDWCommonHeaderSize, entry.stored));
    image->ReadImage(stream, length);
    size = kKDWCommonHeaderSize + length;
    return image;
}
