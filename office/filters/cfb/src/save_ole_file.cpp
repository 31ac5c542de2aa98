#include "cfb/save_ole_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "ole_progress.h"

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kPerSector = kSector / 4;
constexpr uint32_t kDifatPerSector = kPerSector - 1;  // the last number links the next one
constexpr uint32_t kFilledDirectoryEnd = 2560;
constexpr uint32_t kRootCreationTimeHigh = 0x01C182F2;
constexpr uint32_t kMaxNameUnits = 31;
constexpr int32_t kStatusNoMemory = -1;
constexpr int32_t kStatusWriteFailed = -18;

uint32_t CeilDiv(uint64_t a, uint32_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// Upper-case of a name unit as the directory orders names (ASCII and Latin-1 letters).
uint16_t UpperUnit(uint16_t u)
{
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
        return static_cast<uint16_t>(u - 0x20);
    }
    return u;
}

// The directory's sibling order: shorter names first, then by upper-cased units.
bool NameBefore(const CStreamDirectoryEntry* a, const CStreamDirectoryEntry* b)
{
    if (a->nameLength != b->nameLength) {
        return a->nameLength < b->nameLength;
    }
    for (uint32_t i = 0; i + 1 < a->nameLength; i += 2) {
        const uint16_t ua = UpperUnit(readShortBuf(a->name + i));
        const uint16_t ub = UpperUnit(readShortBuf(b->name + i));
        if (ua != ub) {
            return ua < ub;
        }
    }
    return false;
}

// A balanced search tree over the ids lo..hi (sorted); its root id, or none.
uint32_t BuildTree(std::vector<CStreamDirectoryEntry*>& entries, uint32_t lo, uint32_t hi)
{
    if (lo > hi) {
        return ole::kNoStream;
    }
    const uint32_t mid = lo + (hi - lo) / 2;
    entries[mid]->leftSibling = mid > lo ? BuildTree(entries, lo, mid - 1) : ole::kNoStream;
    entries[mid]->rightSibling = BuildTree(entries, mid + 1, hi);
    return mid;
}

}  // namespace

SaveOleFile::SaveOleFile(BDataStream* out) : rootEntry(new CStreamDirectoryEntry()), output(out)
{
    static const char kRootName[] = "Root Entry";
    for (uint32_t i = 0; kRootName[i] != 0; ++i) {
        writeShortBuf(rootEntry->name + 2 * i, static_cast<uint8_t>(kRootName[i]));
    }
    rootEntry->nameLength = 22;
    rootEntry->type = 5;
    rootEntry->colour = 0;
    rootEntry->child = 1;
    rootEntry->startSector = 0;
    rootEntry->creationTime[1] = kRootCreationTimeHigh;
    directory.push_back(rootEntry);
}

SaveOleFile::~SaveOleFile()
{
    for (CStreamDirectoryEntry* entry : directory) {
        delete entry;
    }
}

CStreamDirectoryEntry* SaveOleFile::addEntry(const char* name, uint32_t size)
{
    auto* entry = new CStreamDirectoryEntry();
    uint32_t units = 0;
    for (; units < kMaxNameUnits && name[units] != 0; ++units) {
        writeShortBuf(entry->name + 2 * units, static_cast<uint8_t>(name[units]));
    }
    entry->nameLength = static_cast<uint16_t>((units + 1) * 2);
    entry->type = 2;
    entry->colour = 1;
    entry->sizeLow = size;
    if (size >= ole::kMiniStreamCutoff) {
        regularStreams.push_back(entry);
    } else {
        smallStreams.push_back(entry);
        hasSmallStreams = true;
    }
    directory.push_back(entry);
    ++streamCount;
    return entry;
}

CStreamDirectoryEntry* SaveOleFile::createStream(const char* name, const BString& path)
{
    std::unique_ptr<BFile> file(new BFile());
    if (file->Open(path, "rb") == 0) {
        statusWord = kStatusNoMemory;
        return nullptr;
    }
    // A length that cannot be had must not pass for an empty stream.
    const int length = file->SeekToEnd() != 0 ? file->GetPosition() : -1;
    if (length < 0 || file->SeekToBegin() == 0) {
        file->Close();
        BFile::Remove(path);
        statusWord = kStatusNoMemory;
        return nullptr;
    }
    CStreamDirectoryEntry* entry = addEntry(name, static_cast<uint32_t>(length));
    entry->tempFile = file.release();
    return entry;
}

CStreamDirectoryEntry* SaveOleFile::createStream(const char* name, BDataStream* data)
{
    if (data == nullptr) {
        statusWord = kStatusNoMemory;
        return nullptr;
    }
    const int length = data->size();
    CStreamDirectoryEntry* entry = addEntry(name, length > 0 ? static_cast<uint32_t>(length) : 0);
    entry->data = data;
    return entry;
}

void SaveOleFile::setRootEntryClassID(const unsigned char* clsid) { std::memcpy(rootEntry->clsid, clsid, 16); }

// Any number of streams get a valid tree: the root's children in the directory's sibling
// order, as a balanced search tree whose nodes are all black.
void SaveOleFile::setSibling()
{
    std::stable_sort(directory.begin() + 1, directory.end(), NameBefore);
    for (CStreamDirectoryEntry* entry : directory) {
        entry->leftSibling = entry->rightSibling = entry->child = ole::kNoStream;
    }
    for (size_t i = 1; i < directory.size(); ++i) {
        directory[i]->colour = 1;
    }
    rootEntry->colour = 0;
    rootEntry->child =
        directory.size() > 1 ? BuildTree(directory, 1, static_cast<uint32_t>(directory.size() - 1)) : ole::kNoStream;
}

void SaveOleFile::setFATValue(uint32_t count)
{
    const uint32_t first = nextSector();
    for (uint32_t i = 0; i < count; ++i) {
        fat.push_back(i + 1 < count ? first + i + 1 : ole::kEndOfChain);
    }
}

void SaveOleFile::setFATValue(uint32_t count, uint32_t value) { fat.insert(fat.end(), count, value); }

void SaveOleFile::setMiniFATValue(uint32_t count)
{
    const auto first = static_cast<uint32_t>(miniFat.size());
    for (uint32_t i = 0; i < count; ++i) {
        miniFat.push_back(i + 1 < count ? first + i + 1 : ole::kEndOfChain);
    }
}

bool SaveOleFile::fail(int32_t code)
{
    if (statusWord == 1) {
        statusWord = code;
    }
    return false;
}

bool SaveOleFile::write(const void* bytes, uint32_t length)
{
    if (length == 0) {
        return true;
    }
    if (output->writeRawBytes(bytes, static_cast<int>(length)) != static_cast<int>(length)) {
        return fail(kStatusWriteFailed);
    }
    written += length;
    return true;
}

bool SaveOleFile::pad(uint8_t fill, uint32_t unit)
{
    const uint32_t over = written % unit;
    if (over == 0) {
        return true;
    }
    uint8_t block[kSector];
    std::memset(block, fill, sizeof(block));
    return write(block, unit - over);
}

bool SaveOleFile::writeStroageHeader()
{
    uint8_t block[ole::kHeaderSize];
    storageHeader.Serialize(block);
    return write(block, ole::kHeaderSize);
}

bool SaveOleFile::writeEntries()
{
    uint8_t record[ole::kEntrySize];
    for (const CStreamDirectoryEntry* entry : directory) {
        entry->Serialize(record);
        if (!write(record, ole::kEntrySize)) {
            return false;
        }
    }
    const CStreamDirectoryEntry unused;
    unused.Serialize(record);
    for (size_t n = directory.size(); n % (kSector / ole::kEntrySize) != 0; ++n) {
        if (!write(record, ole::kEntrySize)) {
            return false;
        }
    }
    return true;
}

bool SaveOleFile::writeDirectoryEntry()
{
    uint8_t filler[kSector];
    std::memset(filler, 0xFF, sizeof(filler));
    if (!write(filler, kSector)) {
        return false;
    }
    setFATValue(1);
    directoryOffset = written;
    storageHeader.firstDirectorySector = nextSector();
    if (!writeEntries()) {
        return false;
    }
    setFATValue(CeilDiv(written - directoryOffset, kSector));
    if (written < kFilledDirectoryEnd) {
        const uint32_t sectors = (kFilledDirectoryEnd - written) / kSector;
        for (uint32_t i = 0; i < sectors; ++i) {
            if (!write(filler, kSector)) {
                return false;
            }
        }
        setFATValue(sectors, ole::kFreeSect);
    }
    return true;
}

bool SaveOleFile::copyData(CStreamDirectoryEntry& entry)
{
    const auto n = static_cast<int>(entry.sizeLow);
    int copied = 0;
    if (entry.data != nullptr) {
        entry.data->seek(0);
        copied = n == 0 ? 0 : output->copyRawBytes(entry.data, n);
    } else if (entry.tempFile != nullptr) {
        entry.tempFile->SeekToBegin();
        copied = n == 0 ? 0 : output->copyRawBytes(entry.tempFile, n);
    }
    entry.DropData();
    if (copied != n) {
        return fail(kStatusWriteFailed);
    }
    written += entry.sizeLow;
    return true;
}

bool SaveOleFile::writeMiniStream()
{
    rootEntry->startSector = nextSector();
    miniFat.clear();
    paddingUnit = ole::kMiniSectorSize;
    const uint32_t start = written;
    for (CStreamDirectoryEntry* entry : smallStreams) {
        entry->startSector = entry->sizeLow == 0 ? ole::kEndOfChain : static_cast<uint32_t>(miniFat.size());
        if (!copyData(*entry) || !pad(0, ole::kMiniSectorSize)) {
            return false;
        }
        setMiniFATValue(CeilDiv(entry->sizeLow, ole::kMiniSectorSize));
    }
    rootEntry->sizeLow = written - start;
    if (!pad(0xFF, kSector)) {
        return false;
    }
    setFATValue(CeilDiv(written - start, kSector));
    if (rootEntry->sizeLow == 0) {
        rootEntry->startSector = ole::kEndOfChain;
    }
    return true;
}

bool SaveOleFile::writeTable(const std::vector<uint32_t>& table)
{
    std::vector<uint8_t> bytes(table.size() * 4);
    for (size_t i = 0; i < table.size(); ++i) {
        writeIntBuf(bytes.data() + 4 * i, table[i]);
    }
    return write(bytes.data(), static_cast<uint32_t>(bytes.size())) && pad(0xFF, kSector);
}

bool SaveOleFile::writeSectMiniFatSector()
{
    if (miniFat.empty()) {
        return true;
    }
    storageHeader.firstMiniFatSector = nextSector();
    storageHeader.numMiniFatSectors = CeilDiv(miniFat.size() * 4, kSector);
    if (!writeTable(miniFat)) {
        return false;
    }
    setFATValue(storageHeader.numMiniFatSectors);
    return true;
}

bool SaveOleFile::writeStreamData(CStreamDirectoryEntry& entry)
{
    entry.startSector = nextSector();
    const uint32_t start = written;
    // Exactly the sectors the size needs: a further sector after a size of whole sectors
    // leaves the chain longer than the stream, which readers that walk it refuse.
    if (!copyData(entry) || !pad(0, kSector)) {
        return false;
    }
    setFATValue(CeilDiv(written - start, kSector));
    return true;
}

// The FAT covers every sector of the file, its own and the DIFAT's among them: the
// smallest count of FAT sectors f, with d DIFAT sectors for the FAT sectors past the
// header's 109, such that 128 f numbers reach the sectors before the FAT, f and d.
bool SaveOleFile::writeSectFatArray()
{
    const auto before = static_cast<uint64_t>(fat.size());
    uint32_t f = CeilDiv(before, kPerSector);
    uint32_t d = 0;
    for (;;) {
        d = f > ole::kHeaderDifatCount ? CeilDiv(f - ole::kHeaderDifatCount, kDifatPerSector) : 0;
        const uint32_t need = CeilDiv(before + f + d, kPerSector);
        if (need <= f) {
            break;
        }
        f = need;
    }
    const uint32_t firstFat = nextSector();
    setFATValue(f, ole::kFatSect);
    const uint32_t firstDifat = nextSector();
    setFATValue(d, ole::kDifSect);
    storageHeader.numFatSectors = f;
    for (uint32_t i = 0; i < ole::kHeaderDifatCount; ++i) {
        storageHeader.difat[i] = i < f ? firstFat + i : ole::kFreeSect;
    }
    storageHeader.firstDifatSector = d > 0 ? firstDifat : ole::kEndOfChain;
    storageHeader.numDifatSectors = d;
    std::vector<uint32_t> table = fat;
    table.resize(static_cast<size_t>(f) * kPerSector, ole::kFreeSect);
    if (!writeTable(table)) {
        return false;
    }
    std::vector<uint32_t> difat(static_cast<size_t>(d) * kPerSector, ole::kFreeSect);
    for (uint32_t k = 0; k < d; ++k) {
        for (uint32_t j = 0; j < kDifatPerSector; ++j) {
            const uint64_t index = ole::kHeaderDifatCount + static_cast<uint64_t>(k) * kDifatPerSector + j;
            if (index < f) {
                difat[k * kPerSector + j] = firstFat + static_cast<uint32_t>(index);
            }
        }
        difat[k * kPerSector + kDifatPerSector] = k + 1 < d ? firstDifat + k + 1 : ole::kEndOfChain;
    }
    return writeTable(difat);
}

bool SaveOleFile::reWriteInfo()
{
    if (output->seek(static_cast<int>(directoryOffset)) == 0) {
        return fail(kStatusWriteFailed);
    }
    const uint32_t end = written;
    if (!writeEntries() || output->seek(0) == 0 || !writeStroageHeader() || output->seek(static_cast<int>(end)) == 0) {
        return fail(kStatusWriteFailed);
    }
    written = end;
    return true;
}

bool SaveOleFile::serialize()
{
    if (statusWord != 1) {
        return false;
    }
    setSibling();
    written = 0;
    fat.clear();
    if (output->seek(0) == 0 || !writeStroageHeader()) {
        return fail(kStatusWriteFailed);
    }
    if (!writeDirectoryEntry() || statusWord != 1) {
        return false;
    }
    OleProgressStep();
    if (hasSmallStreams && (!writeMiniStream() || !writeSectMiniFatSector())) {
        return false;
    }
    OleProgressStep();
    paddingUnit = kSector;
    const int step = regularStreams.empty() ? 0 : 10 / static_cast<int>(regularStreams.size());
    for (CStreamDirectoryEntry* entry : regularStreams) {
        OleProgressStep(step);
        if (!writeStreamData(*entry)) {
            return false;
        }
    }
    if (!writeSectFatArray()) {
        return false;
    }
    OleProgressStep();
    return reWriteInfo();
}
