#include "cfb/load_ole_file.h"

#include <algorithm>
#include <cstring>

#include "cfb/ole_stream.h"
#include "fonts/bfile.h"
#include "ole_progress.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint32_t kRecursionLimit = 50;
constexpr uint32_t kFatSectorsPerYield = 128;
constexpr char kDualStorage[] = "PP97_DUALSTORAGE";

bool IsPresentationPath(const BString& path)
{
    const int dot = path.findRev('.');
    if (dot < 0) {
        return false;
    }
    BString extension = path.mid(static_cast<uint32_t>(dot));
    for (const char* e : {".ppt", ".PPT", ".pps", ".PPS"}) {
        if (extension == BString(e)) {
            return true;
        }
    }
    return false;
}

// Sector numbers in a table sector, `count` of them, into `out`.
void AppendNumbers(std::vector<uint32_t>& out, const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        out.push_back(readIntBuf(bytes + 4 * i));
    }
}

}  // namespace

LoadOleFile::LoadOleFile() = default;

LoadOleFile::~LoadOleFile()
{
    close();
    if (imageOwned) {
        TqFree(image);
    }
    deleteStreams(streams);
    deleteStreams(storageStreams);
    for (CStreamDirectoryEntry* entry : directory) {
        delete entry;
    }
}

void LoadOleFile::deleteStreams(std::vector<SvOleStream*>& list)
{
    for (SvOleStream* stream : list) {
        delete stream;
    }
    list.clear();
}

void LoadOleFile::Open(const BString& name)
{
    path = name;
    presentationPath = IsPresentationPath(name);
    file = new BFile();
    fileHandedIn = false;
    if (file->Open(name, "rb") == 0) {
        error = kOleCannotRead;
        return;
    }
    readContents();
}

void LoadOleFile::Open(const void* memory)
{
    image = static_cast<uint8_t*>(const_cast<void*>(memory));
    imageOwned = false;
    if (image == nullptr) {
        imageLength = 0;
    }
    readContents();
}

void LoadOleFile::Open(BFile* handed)
{
    file = handed;
    fileHandedIn = true;
    if (file == nullptr || !file->isOpen()) {
        error = kOleCannotRead;
        return;
    }
    readContents();
}

bool LoadOleFile::readFirstBlock(uint8_t block[ole::kHeaderSize])
{
    if (file != nullptr) {
        const int length = file->GetLength();
        imageLength = length > 0 ? static_cast<uint32_t>(length) : 0;
    }
    position = 0;
    filePosition = ~0u;
    const bool read = readBlock(reinterpret_cast<char*>(block), ole::kHeaderSize) == ole::kHeaderSize;
    at(0);
    return read;
}

void LoadOleFile::readContents()
{
    uint8_t block[ole::kHeaderSize];
    if (!readFirstBlock(block)) {
        error = kOleCannotRead;
        return;
    }
    uint32_t code = getStorageHeader(block);
    if (code == kOleNoError) {
        code = getSectFatArray();
    }
    if (code == kOleNoError) {
        code = getMiniFatArray();
    }
    if (code == kOleNoError) {
        code = getDirectoryEntry();
    }
    if (code == kOleNoError) {
        code = reorder_DirectoryEntry();
    }
    if (code == kOleNoError) {
        code = getDirectoryEntryContents();
    }
    if (code != kOleNoError) {
        error = code;
        return;
    }
    if (presentationPath && file != nullptr && openStorage(kDualStorage) != 0) {
        dualStorage = true;
    }
    at(0);
}

uint32_t LoadOleFile::sectorsInFile() const
{
    return imageLength <= sectorSize ? 0 : (imageLength - sectorSize) / sectorSize;
}

uint32_t LoadOleFile::getStorageHeader(const uint8_t block[ole::kHeaderSize])
{
    if (!storageHeader.Parse(block)) {
        return kOleCorrupt;
    }
    storageHeader.read = 1;
    // Version 3 files have 512-byte sectors, version 4 files 4096-byte ones; both keep
    // 64-byte mini sectors. Other shifts are no compound file this reader can place.
    if (storageHeader.sectorShift == 12) {
        sectorSize = 4096;
    } else if (storageHeader.sectorShift == 9) {
        sectorSize = 512;
    } else {
        return kOleCorrupt;
    }
    if (storageHeader.miniSectorShift != 6) {
        return kOleCorrupt;
    }
    difat.clear();
    for (uint32_t i = 0; i < ole::kHeaderDifatCount && storageHeader.difat[i] != ole::kFreeSect; ++i) {
        difat.push_back(storageHeader.difat[i]);
    }
    const uint32_t perSector = sectorSize / 4;
    const uint32_t inFile = sectorsInFile();
    if (storageHeader.numDifatSectors > inFile) {
        return kOleCorrupt;
    }
    std::vector<uint8_t> visited(inFile, 0);
    std::vector<uint8_t> sector(sectorSize);
    uint32_t next = storageHeader.firstDifatSector;
    for (uint32_t i = 0; i < storageHeader.numDifatSectors; ++i) {
        if (next >= inFile || visited[next] != 0 || !readSector(next, sector.data())) {
            return kOleCorrupt;
        }
        visited[next] = 1;
        AppendNumbers(difat, sector.data(), perSector - 1);
        next = readIntBuf(sector.data() + 4 * (perSector - 1));
    }
    return kOleNoError;
}

uint32_t LoadOleFile::getSectFatArray()
{
    const uint32_t count = storageHeader.numFatSectors;
    if (difat.size() < count || count > sectorsInFile()) {
        return kOleCannotRead;
    }
    const uint32_t perSector = sectorSize / 4;
    fat.clear();
    fat.reserve(static_cast<size_t>(count) * perSector);
    std::vector<uint8_t> sector(sectorSize);
    for (uint32_t i = 0; i < count; ++i) {
        if (!readSector(difat[i], sector.data())) {
            return kOleCannotRead;
        }
        AppendNumbers(fat, sector.data(), perSector);
        if ((i + 1) % kFatSectorsPerYield == 0) {
            OleProgressStep();
        }
    }
    return kOleNoError;
}

uint32_t LoadOleFile::getMiniFatArray()
{
    miniFat.clear();
    const uint32_t count = storageHeader.numMiniFatSectors;
    if (count == 0) {
        return kOleNoError;
    }
    if (count > fat.size()) {
        return kOleBrokenMiniFat;
    }
    const uint32_t perSector = sectorSize / 4;
    std::vector<uint8_t> visited(fat.size(), 0);
    std::vector<uint8_t> sector(sectorSize);
    uint32_t current = storageHeader.firstMiniFatSector;
    for (uint32_t i = 0; i < count; ++i) {
        if (current >= fat.size() || visited[current] != 0) {
            return kOleBrokenMiniFat;
        }
        visited[current] = 1;
        if (!readSector(current, sector.data())) {
            return kOleCannotRead;
        }
        AppendNumbers(miniFat, sector.data(), perSector);
        current = fat[current];
    }
    return kOleNoError;
}

uint32_t LoadOleFile::getDirectoryEntry()
{
    const uint32_t perSector = sectorSize / ole::kEntrySize;
    std::vector<uint8_t> visited(fat.size(), 0);
    std::vector<uint8_t> sector(sectorSize);
    bool rootFound = false;
    uint32_t current = storageHeader.firstDirectorySector;
    for (;;) {
        // A chain through an unused or out-of-range sector, or one that comes back to a
        // sector it passed, is no directory.
        if (current >= fat.size() || visited[current] != 0 || !readSector(current, sector.data())) {
            return kOleCorrupt;
        }
        visited[current] = 1;
        for (uint32_t i = 0; i < perSector; ++i) {
            auto* entry = new CStreamDirectoryEntry();
            directory.push_back(entry);
            entry->Parse(sector.data() + i * ole::kEntrySize);
            // 31 characters and the terminator fill the 64 bytes of the name.
            if (entry->nameLength > 64) {
                return kOleCorrupt;
            }
            const uint16_t first = readShortBuf(entry->name);
            if (entry->type == 5 && ((entry->nameLength == 2 && (first == 0x0052 || first == 0x5200)) ||
                                     (entry->nameLength == 22 && first == 0x0052))) {
                rootFound = true;
            }
        }
        const uint32_t next = fat[current];
        if (next == current || next == ole::kEndOfChain || next == ole::kFatSect) {
            break;
        }
        current = next;
    }
    return rootFound ? kOleNoError : kOleCorrupt;
}

uint32_t LoadOleFile::reorder_DirectoryEntry()
{
    recursionCount = 0;
    appendSlot = nullptr;
    std::vector<uint8_t> visited(directory.size(), 0);
    return walkEntry(0, 0, visited) ? kOleNoError : kOleCorrupt;
}

// A pre-order walk, right before left, that chains each storage's children through their
// right-sibling ids. An entry reached twice means the tree has a cycle.
bool LoadOleFile::walkEntry(uint32_t id, uint16_t level, std::vector<uint8_t>& visited)
{
    if (id >= directory.size()) {
        return true;
    }
    if (++recursionCount >= kRecursionLimit || visited[id] != 0) {
        return false;
    }
    visited[id] = 1;
    CStreamDirectoryEntry& entry = *directory[id];
    entry.level = level;
    if (entry.child != ole::kNoStream && !walkEntry(entry.child, static_cast<uint16_t>(level + 1), visited)) {
        return false;
    }
    if (entry.rightSibling != ole::kNoStream) {
        if (!walkEntry(entry.rightSibling, level, visited)) {
            return false;
        }
    } else {
        appendSlot = &entry.rightSibling;
    }
    if (appendSlot != nullptr && entry.leftSibling != ole::kNoStream) {
        const uint32_t left = entry.leftSibling;
        *appendSlot = left;
        entry.leftSibling = ole::kNoStream;
        if (!walkEntry(left, level, visited)) {
            return false;
        }
    }
    --recursionCount;
    return true;
}

void LoadOleFile::unclaimSectors()
{
    fatClaimed.assign(fat.size(), 0);
    miniFatClaimed.assign(miniFat.size(), 0);
}

uint32_t LoadOleFile::getDirectoryEntryContents()
{
    unclaimSectors();
    // The mini stream container first: the small streams are placed through its runs.
    for (CStreamDirectoryEntry* entry : directory) {
        if (entry->type == 5 && entry->level < 2 && entry->nameLength != 0) {
            miniStreamContainer = createStream(*entry);
            if (miniStreamContainer != nullptr) {
                streams.push_back(miniStreamContainer);
            }
            break;
        }
    }
    for (CStreamDirectoryEntry* entry : directory) {
        if (entry->level >= 2 || entry->nameLength == 0 || entry->type == 5) {
            continue;
        }
        if (SvOleStream* stream = createStream(*entry)) {
            streams.push_back(stream);
        }
    }
    return kOleNoError;
}

SvOleStream* LoadOleFile::createStream(const CStreamDirectoryEntry& entry)
{
    if (entry.startSector == ole::kFreeSect || entry.startSector == ole::kEndOfChain || entry.sizeLow == 0) {
        return nullptr;
    }
    char name[32];
    entry.NarrowName(name);
    auto* stream = new SvOleStream(name, this, entry.type, static_cast<int>(entry.sizeLow));
    const bool regular = entry.type == 5 || entry.sizeLow >= storageHeader.miniStreamCutoff;
    const std::vector<uint32_t>& table = regular ? fat : miniFat;
    const uint32_t unit = regular ? sectorSize : ole::kMiniSectorSize;
    if (!regular && miniStreamContainer == nullptr) {
        stream->TrimToRuns();
        return stream;
    }
    std::vector<uint8_t>& claimed = regular ? fatClaimed : miniFatClaimed;
    const uint32_t room = regular ? imageLength : miniStreamContainer->Size();
    uint32_t remaining = entry.sizeLow;
    uint32_t sector = entry.startSector;
    // A chain ends at a sector some chain already took, its own included: a loop, or
    // entries sharing sectors, would otherwise make a small file's streams claim its
    // bytes over and over.
    while (remaining > 0 && sector < table.size() && claimed[sector] == 0) {
        claimed[sector] = 1;
        const uint64_t logical = regular ? sectorOffset(sector) : static_cast<uint64_t>(sector) * unit;
        const uint32_t piece = std::min(remaining, unit);
        if (logical + piece > room) {
            break;  // a sector past the end of the file or of the mini stream
        }
        const uint32_t offset = regular ? static_cast<uint32_t>(logical)
                                        : miniStreamContainer->getPhysicalTell(static_cast<uint32_t>(logical));
        stream->addBlock(offset, piece);
        remaining -= piece;
        sector = table[sector];
        if (sector == ole::kEndOfChain) {
            break;
        }
    }
    stream->TrimToRuns();
    return stream;
}

bool LoadOleFile::readSector(uint32_t sector, uint8_t* out)
{
    const uint64_t offset = sectorOffset(sector);
    return offset + sectorSize <= imageLength && at(static_cast<uint32_t>(offset)) != 0 &&
           readBlock(reinterpret_cast<char*>(out), sectorSize) == sectorSize;
}

SvOleStream* LoadOleFile::openStream(const char* name)
{
    if (dualStorage) {
        return openSecondStream(name);
    }
    SvOleStream* found = nullptr;
    for (SvOleStream* stream : streams) {
        if (std::strcmp(stream->name(), name) != 0) {
            continue;
        }
        if (found == nullptr) {
            found = stream;
        } else if (static_cast<int32_t>(stream->Size()) > static_cast<int32_t>(found->Size())) {
            found = stream;
            break;
        }
    }
    if (found == nullptr) {
        error = kOleNoSuchStream;
        return nullptr;
    }
    found->Seek(0);
    return found;
}

int LoadOleFile::openStorage(const char* name)
{
    for (CStreamDirectoryEntry* entry : directory) {
        char narrowed[32];
        entry->NarrowName(narrowed);
        if (entry->type != 1 || std::strcmp(narrowed, name) != 0) {
            continue;
        }
        if (entry->child == ole::kNoStream) {
            return 0;
        }
        // Each opening of a storage claims its streams' sectors anew.
        unclaimSectors();
        // The tree walk left the children one chain; it visited each entry once.
        for (uint32_t id = entry->child, n = 0; id < directory.size() && n < directory.size(); ++n) {
            if (SvOleStream* stream = createStream(*directory[id])) {
                storageStreams.push_back(stream);
            }
            id = directory[id]->rightSibling;
        }
        return 1;
    }
    return 0;
}

SvOleStream* LoadOleFile::openSecondStream(const char* name)
{
    for (SvOleStream* stream : storageStreams) {
        if (std::strcmp(stream->name(), name) == 0) {
            stream->Seek(0);
            return stream;
        }
    }
    error = kOleNoSuchStream;
    return nullptr;
}

int LoadOleFile::releaseSecondStream()
{
    deleteStreams(storageStreams);
    return 1;
}

uint32_t LoadOleFile::GetError()
{
    const uint32_t code = error;
    error = kOleNoError;
    return code;
}

int LoadOleFile::at(uint32_t offset)
{
    position = offset;
    return 1;
}

namespace {

void SwapPairs(char* bytes, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
}

}  // namespace

uint32_t LoadOleFile::readBlock(char* destination, uint32_t length)
{
    uint32_t got = 0;
    if (file != nullptr) {
        if (filePosition != position && file->Seek(0, static_cast<int>(position)) == 0) {
            filePosition = ~0u;
            return 0;
        }
        const int n = file->Read(destination, static_cast<int>(length));
        got = n > 0 ? static_cast<uint32_t>(n) : 0;
        filePosition = position + got;
    } else {
        if (checkMemcpy(destination, length) == 0) {
            return 0;
        }
        got = length;
    }
    position += got;
    if (byteSwap) {
        SwapPairs(destination, got);
    }
    return got;
}

int LoadOleFile::checkMemcpy(char* destination, uint32_t length)
{
    if (image == nullptr || static_cast<uint64_t>(position) + length > imageLength) {
        return 0;
    }
    std::memcpy(destination, image + position, length);
    return 1;
}

// A caller's image is never written: the first write takes a copy the reader owns.
bool LoadOleFile::ownImage(uint32_t needed)
{
    if (imageOwned && needed <= imageLength) {
        return true;
    }
    auto* grown = static_cast<uint8_t*>(TqMalloc(static_cast<int>(std::max(needed, imageLength))));
    if (grown == nullptr) {
        return false;
    }
    if (image != nullptr && imageLength > 0) {
        std::memcpy(grown, image, imageLength);
    }
    if (imageOwned) {
        TqFree(image);
    }
    image = grown;
    imageOwned = true;
    imageLength = std::max(needed, imageLength);
    return true;
}

uint32_t LoadOleFile::writeBlock(const char* source, uint32_t length)
{
    if (length == 0) {
        return 0;
    }
    std::vector<char> swapped;
    if (byteSwap) {
        swapped.assign(source, source + length);
        SwapPairs(swapped.data(), length);
        source = swapped.data();
    }
    if (file != nullptr) {
        if (file->Seek(0, static_cast<int>(position)) == 0) {
            return 0;
        }
        const int n = file->Write(static_cast<int>(length), source);
        const uint32_t put = n > 0 ? static_cast<uint32_t>(n) : 0;
        position += put;
        filePosition = position;
        return put;
    }
    const uint64_t end = static_cast<uint64_t>(position) + length;
    if (end > 0x7FFFFFFF || !ownImage(static_cast<uint32_t>(end))) {
        return 0;
    }
    std::memcpy(image + position, source, length);
    position += length;
    return length;
}

bool LoadOleFile::reopen()
{
    if (file != nullptr) {
        return true;
    }
    if (fileHandedIn || image != nullptr || path.isEmpty()) {
        return false;
    }
    auto* reopened = new BFile();
    if (reopened->Open(path, "rb") == 0 || reopened->GetLength() != static_cast<int>(imageLength)) {
        reopened->Close();
        delete reopened;
        return false;
    }
    file = reopened;
    filePosition = ~0u;
    return true;
}

void LoadOleFile::close()
{
    if (file == nullptr) {
        return;
    }
    file->Close();
    if (!fileHandedIn) {
        delete file;
    }
    file = nullptr;
}
