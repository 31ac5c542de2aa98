#include "sheetbiff/xls_ole_stg.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_rw_stream.h"

namespace {

constexpr int kSaveWriteFailed = -18;
constexpr uint8_t kRootName[] = "Root Entry";

// Header fields.
constexpr int kMinorVersion = 24;
constexpr int kMajorVersion = 26;
constexpr int kByteOrder = 28;
constexpr int kSectorShift = 30;
constexpr int kMiniSectorShift = 32;
constexpr int kFatCount = 44;
constexpr int kFirstDirSector = 48;
constexpr int kCutOff = 56;
constexpr int kFirstMiniFatSector = 60;
constexpr int kMiniFatCount = 64;
constexpr int kFirstDifatSector = 68;
constexpr int kDifatCount = 72;
constexpr int kHeaderDifat = 76;

uint8_t UpperLatin1(uint8_t c)
{
    bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    return lower ? static_cast<uint8_t>(c - 32) : c;
}

// The entry name's 8-bit form: characters above 255 as 0, at most 31 of them.
int EntryNameOf(const BString& text, char* out)
{
    int length = std::min(static_cast<int>(text.length()), xlsOLEDir::kMaxNameLength);
    for (int i = 0; i < length; ++i) {
        uint16_t c = text.at(i).unicode;
        out[i] = static_cast<char>(c > 255 ? 0 : c);
    }
    return length;
}

}  // namespace

const uint8_t xlsOLEStg::m_sigs[2][8] = {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1},
                                         {0x0E, 0x11, 0xFC, 0x0D, 0xD0, 0xCF, 0x11, 0xE0}};

void xlsOLEStg::putWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void xlsOLEStg::putInt(uint8_t* p, uint32_t v)
{
    putWord(p, v);
    putWord(p + 2, v >> 16);
}

// ---- directory entries ----

void xlsOLEDir::copy(const xlsObj* source, xlsCopyInfo*)
{
    if (const auto* other = dynamic_cast<const xlsOLEDir*>(source)) {
        std::memcpy(name, other->name, sizeof name);
        nameLength = other->nameLength;
        type = other->type;
        colour = other->colour;
        left = other->left;
        right = other->right;
        child = other->child;
        start = other->start;
        size = other->size;
        number = other->number;
        dirty = other->dirty;
        std::memcpy(raw, other->raw, sizeof raw);
    }
}

void xlsOLEDir::parse(const uint8_t* bytes, int32_t entryNumber)
{
    std::memcpy(raw, bytes, kEntrySize);
    int byteLength = xlsOLEStg::getWord(raw + 64);
    nameLength = std::clamp(byteLength / 2 - 1, 0, kMaxNameLength);
    std::memset(name, 0, sizeof name);
    for (int i = 0; i < nameLength; ++i) {
        uint16_t c = xlsOLEStg::getWord(raw + 2 * i);
        name[i] = static_cast<char>(c > 255 ? 0 : c);
    }
    type = raw[66];
    colour = raw[67];
    left = static_cast<int32_t>(xlsOLEStg::getInt(raw + 68));
    right = static_cast<int32_t>(xlsOLEStg::getInt(raw + 72));
    child = static_cast<int32_t>(xlsOLEStg::getInt(raw + 76));
    start = static_cast<int32_t>(xlsOLEStg::getInt(raw + 116));
    size = xlsOLEStg::getInt(raw + 120);
    number = entryNumber;
    dirty = false;
}

void xlsOLEDir::serialise()
{
    std::memset(raw, 0, 66);
    for (int i = 0; i < nameLength; ++i) {
        xlsOLEStg::putWord(raw + 2 * i, static_cast<uint8_t>(name[i]));
    }
    xlsOLEStg::putWord(raw + 64, nameLength > 0 ? static_cast<uint32_t>(2 * (nameLength + 1)) : 0);
    raw[66] = type;
    raw[67] = colour;
    xlsOLEStg::putInt(raw + 68, static_cast<uint32_t>(left));
    xlsOLEStg::putInt(raw + 72, static_cast<uint32_t>(right));
    xlsOLEStg::putInt(raw + 76, static_cast<uint32_t>(child));
    xlsOLEStg::putInt(raw + 116, static_cast<uint32_t>(start));
    xlsOLEStg::putInt(raw + 120, size);
}

void xlsOLEDir::setName(const BString& text)
{
    std::memset(name, 0, sizeof name);
    nameLength = EntryNameOf(text, name);
    dirty = true;
}

int xlsOLEDir::compareName(const char* sought, int length) const
{
    if (nameLength != length) {
        return nameLength < length ? -1 : 1;
    }
    for (int i = 0; i < length; ++i) {
        uint8_t a = UpperLatin1(static_cast<uint8_t>(name[i]));
        uint8_t b = UpperLatin1(static_cast<uint8_t>(sought[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

// ---- the storage ----

xlsOLEStg::xlsOLEStg(BFile* file) : m_file(file) { open(); }

xlsOLEStg::xlsOLEStg(xlsRWStream* stream) : m_file(stream != nullptr ? stream->getFile() : nullptr)
{
    if (stream != nullptr) {
        stream->restart();
    }
    open();
}

xlsOLEStg::xlsOLEStg(const uint8_t* bytes, size_t length) : m_memory(true)
{
    if (bytes != nullptr) {
        m_image.assign(bytes, bytes + length);
    }
    open();
}

xlsOLEStg::~xlsOLEStg()
{
    for (xlsOLEStream* stream : m_streams) {
        delete stream;
    }
}

bool xlsOLEStg::isStg(const uint8_t* bytes, int count)
{
    if (bytes == nullptr || count < 8) {
        return false;
    }
    return std::memcmp(bytes, m_sigs[0], 8) == 0 || std::memcmp(bytes, m_sigs[1], 8) == 0;
}

void xlsOLEStg::open()
{
    uint64_t length = m_memory ? m_image.size() : (m_file != nullptr ? static_cast<uint64_t>(m_file->GetLength()) : 0);
    if (!m_memory && (m_file == nullptr || !m_file->isOpen())) {
        return;
    }
    if (length == 0) {
        newHeader();
        return;
    }
    if (length < 512 || !readHeader()) {
        return;
    }
    m_sectorCount = length <= m_sectorSize ? 0 : static_cast<uint32_t>((length - 1) / m_sectorSize);
    if (!readFat() || !readDirectory()) {
        return;
    }
    xlsOLEDir* root = m_dirs[0].get();
    if (root->compareName(reinterpret_cast<const char*>(kRootName), 10) != 0 ||
        std::memcmp(root->name, kRootName, 10) != 0) {
        return;
    }
    std::vector<uint32_t> chain;
    if (root->size > 0 && !walkChain(root->start, false, chain)) {
        return;
    }
    if (static_cast<uint64_t>(chain.size()) * m_sectorSize < root->size) {
        return;
    }
    m_container.reset(new xlsOLEStream(this, 0, false, root->size, std::move(chain), 0));
    m_valid = readMiniFat();
}

void xlsOLEStg::newHeader()
{
    std::memset(m_header, 0, sizeof m_header);
    std::memcpy(m_header, m_sigs[0], 8);
    putWord(m_header + kMinorVersion, 62);
    putWord(m_header + kMajorVersion, 3);
    putWord(m_header + kByteOrder, 0xFFFE);
    putWord(m_header + kSectorShift, 9);
    putWord(m_header + kMiniSectorShift, 6);
    putInt(m_header + kCutOff, 4096);
    putInt(m_header + kFirstDirSector, static_cast<uint32_t>(kEndOfChain));
    putInt(m_header + kFirstMiniFatSector, static_cast<uint32_t>(kEndOfChain));
    putInt(m_header + kFirstDifatSector, static_cast<uint32_t>(kEndOfChain));
    for (int i = 0; i < kHeaderDifatEntries; ++i) {
        putInt(m_header + kHeaderDifat + 4 * i, static_cast<uint32_t>(kFree));
    }
    m_writable = true;
    auto root = std::make_unique<xlsOLEDir>();
    root->setName(BString("Root Entry"));
    root->type = xlsOLEDir::kRoot;
    root->number = 0;
    m_dirs.push_back(std::move(root));
    m_container.reset(new xlsOLEStream(this, 0, false, 0, {}, 0));
    m_headerDirty = true;
    m_valid = writeHeader();
}

bool xlsOLEStg::readHeader()
{
    if (!readAt(0, m_header, sizeof m_header) || !isStg(m_header, 8)) {
        return false;
    }
    int shift = getWord(m_header + kSectorShift);
    int miniShift = getWord(m_header + kMiniSectorShift);
    // Any other shift would overflow every offset: only the two sector sizes of the format.
    if ((shift != 9 && shift != 12) || miniShift != 6) {
        return false;
    }
    m_shift = shift;
    m_sectorSize = 1u << shift;
    m_miniShift = miniShift;
    m_miniSectorSize = 1u << miniShift;
    m_cutOff = getInt(m_header + kCutOff);
    return true;
}

bool xlsOLEStg::readFat()
{
    uint32_t fatCount = getInt(m_header + kFatCount);
    if (fatCount > m_sectorCount) {
        return false;
    }
    for (uint32_t i = 0; i < fatCount && i < kHeaderDifatEntries; ++i) {
        m_fatSectors.push_back(getInt(m_header + kHeaderDifat + 4 * i));
    }
    uint32_t next = getInt(m_header + kFirstDifatSector);
    std::vector<uint8_t> sector(m_sectorSize);
    const uint32_t perDifat = m_sectorSize / 4 - 1;
    while (m_fatSectors.size() < fatCount) {
        if (next >= m_sectorCount || m_difatSectors.size() >= m_sectorCount || !readSector(next, sector.data())) {
            return false;
        }
        m_difatSectors.push_back(next);
        for (uint32_t j = 0; j < perDifat && m_fatSectors.size() < fatCount; ++j) {
            m_fatSectors.push_back(getInt(sector.data() + 4 * j));
        }
        next = getInt(sector.data() + 4 * perDifat);
    }
    const uint32_t perFat = m_sectorSize / 4;
    m_fat.reserve(static_cast<size_t>(fatCount) * perFat);
    for (uint32_t fatSector : m_fatSectors) {
        if (fatSector >= m_sectorCount || !readSector(fatSector, sector.data())) {
            return false;
        }
        for (uint32_t j = 0; j < perFat; ++j) {
            m_fat.push_back(static_cast<int32_t>(getInt(sector.data() + 4 * j)));
        }
    }
    return true;
}

bool xlsOLEStg::readDirectory()
{
    if (!walkChain(static_cast<int32_t>(getInt(m_header + kFirstDirSector)), false, m_dirChain) || m_dirChain.empty()) {
        return false;
    }
    std::vector<uint8_t> sector(m_sectorSize);
    for (uint32_t dirSector : m_dirChain) {
        if (!readSector(dirSector, sector.data())) {
            return false;
        }
        for (uint32_t at = 0; at + xlsOLEDir::kEntrySize <= m_sectorSize; at += xlsOLEDir::kEntrySize) {
            auto dir = std::make_unique<xlsOLEDir>();
            dir->parse(sector.data() + at, static_cast<int32_t>(m_dirs.size()));
            m_dirs.push_back(std::move(dir));
        }
    }
    return true;
}

bool xlsOLEStg::readMiniFat()
{
    int32_t first = static_cast<int32_t>(getInt(m_header + kFirstMiniFatSector));
    if (getInt(m_header + kMiniFatCount) == 0 || first == kEndOfChain) {
        return true;
    }
    if (!walkChain(first, false, m_miniFatChain)) {
        return false;
    }
    std::vector<uint8_t> sector(m_sectorSize);
    for (uint32_t miniFatSector : m_miniFatChain) {
        if (!readSector(miniFatSector, sector.data())) {
            return false;
        }
        for (uint32_t j = 0; j < m_sectorSize / 4; ++j) {
            m_miniFat.push_back(static_cast<int32_t>(getInt(sector.data() + 4 * j)));
        }
    }
    return true;
}

bool xlsOLEStg::walkChain(int32_t start, bool mini, std::vector<uint32_t>& chain) const
{
    const std::vector<int32_t>& table = mini ? m_miniFat : m_fat;
    // A sector past the file (or a mini sector past the container) ends the walk as unsound,
    // and no chain can be longer than the sectors it may use: a longer one loops.
    uint64_t limit = table.size();
    if (mini) {
        uint64_t container = m_container != nullptr ? m_container->getSize() : 0;
        limit = std::min<uint64_t>(limit, container >> m_miniShift);
    } else if (!m_writable) {
        limit = std::min<uint64_t>(limit, m_sectorCount);
    }
    chain.clear();
    int32_t sector = start;
    while (sector != kEndOfChain) {
        if (sector < 0 || static_cast<uint64_t>(sector) >= limit || chain.size() >= limit) {
            chain.clear();
            return false;
        }
        chain.push_back(static_cast<uint32_t>(sector));
        sector = table[static_cast<size_t>(sector)];
    }
    return true;
}

xlsOLEDir* xlsOLEStg::getDir(int entryNumber) const
{
    return entryNumber >= 0 && entryNumber < static_cast<int>(m_dirs.size()) ? m_dirs[entryNumber].get() : nullptr;
}

int32_t xlsOLEStg::findEntry(const char* name, int length) const
{
    if (m_dirs.empty()) {
        return -1;
    }
    int32_t entry = m_dirs[0]->child;
    // Siblings that point back up the tree would loop: no search visits more entries than
    // the directory holds.
    for (size_t steps = 0; entry >= 1 && entry < static_cast<int32_t>(m_dirs.size()) && steps < m_dirs.size();
         ++steps) {
        const xlsOLEDir* dir = m_dirs[entry].get();
        int order = dir->compareName(name, length);
        if (order == 0) {
            return entry;
        }
        entry = order < 0 ? dir->right : dir->left;
    }
    return -1;
}

xlsOLEStream* xlsOLEStg::openStream(const BString& name)
{
    char entryName[xlsOLEDir::kMaxNameLength + 1] = {};
    int length = EntryNameOf(name, entryName);
    return m_valid ? openStream(getDir(findEntry(entryName, length))) : nullptr;
}

xlsOLEStream* xlsOLEStg::openStream(xlsOLEDir* dir)
{
    if (!m_valid || dir == nullptr || (dir->type != xlsOLEDir::kStream && dir->number != 0)) {
        return nullptr;
    }
    if (dir->number == 0) {
        return m_container.get();
    }
    bool mini = dir->size < m_cutOff;
    std::vector<uint32_t> chain;
    if (dir->size > 0 && !walkChain(dir->start, mini, chain)) {
        return nullptr;
    }
    if (static_cast<uint64_t>(chain.size()) << (mini ? m_miniShift : m_shift) < dir->size) {
        return nullptr;
    }
    auto* stream = new xlsOLEStream(this, dir->number, mini, dir->size, std::move(chain), 0);
    m_streams.push_back(stream);
    m_lastStream = stream;
    return stream;
}

xlsOLEStream* xlsOLEStg::createStream(const BString& name)
{
    if (!m_valid || !m_writable) {
        return nullptr;
    }
    char entryName[xlsOLEDir::kMaxNameLength + 1] = {};
    int length = EntryNameOf(name, entryName);
    int32_t number = findEntry(entryName, length);
    if (number > 0) {
        xlsOLEDir* old = m_dirs[number].get();
        for (xlsOLEStream* stream : m_streams) {
            if (stream->m_dir == number) {
                stream->m_dir = -1;  // an earlier stream of the name no longer owns the entry
            }
        }
        std::vector<uint32_t> chain;
        bool mini = old->size < m_cutOff;
        if (old->size > 0 && walkChain(old->start, mini, chain)) {
            freeChain(chain, mini);
        }
    } else {
        for (size_t i = 1; i < m_dirs.size() && number < 0; ++i) {
            number = m_dirs[i]->type == xlsOLEDir::kUnused ? static_cast<int32_t>(i) : -1;
        }
        if (number < 0) {
            number = static_cast<int32_t>(m_dirs.size());
            for (uint32_t i = 0; i < m_sectorSize / xlsOLEDir::kEntrySize; ++i) {
                auto unused = std::make_unique<xlsOLEDir>();
                unused->number = static_cast<int32_t>(m_dirs.size());
                unused->dirty = true;
                m_dirs.push_back(std::move(unused));
            }
        }
        // Linked into the root's tree at the place its name sorts to.
        int32_t* link = &m_dirs[0]->child;
        for (size_t steps = 0; *link >= 1 && steps < m_dirs.size(); ++steps) {
            xlsOLEDir* at = m_dirs[*link].get();
            link = at->compareName(entryName, length) < 0 ? &at->right : &at->left;
        }
        *link = number;
    }
    xlsOLEDir* dir = m_dirs[number].get();
    std::memset(dir->name, 0, sizeof dir->name);
    std::memcpy(dir->name, entryName, length);
    dir->nameLength = length;
    dir->type = xlsOLEDir::kStream;
    dir->colour = 1;
    dir->left = dir->right = dir->child = -1;
    dir->start = kEndOfChain;
    dir->size = 0;
    dir->number = number;
    dir->dirty = true;
    m_dirs[0]->dirty = true;
    auto* stream = new xlsOLEStream(this, number, true, 0, {}, 0);
    m_streams.push_back(stream);
    m_lastStream = stream;
    return stream;
}

// ---- sectors ----

bool xlsOLEStg::readAt(uint64_t pos, void* bytes, uint32_t n)
{
    if (m_memory) {
        if (pos > m_image.size() || m_image.size() - pos < n) {
            // The last sector of a file may be cut short: what is missing reads as zeros.
            std::memset(bytes, 0, n);
            if (pos < m_image.size()) {
                std::memcpy(bytes, m_image.data() + pos, m_image.size() - pos);
            }
            return pos < m_image.size() || n == 0;
        }
        std::memcpy(bytes, m_image.data() + pos, n);
        return true;
    }
    if (pos > INT_MAX || m_file->Seek(0, static_cast<int>(pos)) == 0) {
        return false;
    }
    int got = m_file->Read(bytes, static_cast<int>(n));
    if (got < 0) {
        return false;
    }
    if (static_cast<uint32_t>(got) < n) {
        std::memset(static_cast<uint8_t*>(bytes) + got, 0, n - got);
        return got > 0;
    }
    return true;
}

bool xlsOLEStg::writeAt(uint64_t pos, const void* bytes, uint32_t n)
{
    bool written = false;
    if (m_memory) {
        if (pos + n > m_image.size()) {
            m_image.resize(pos + n);
        }
        std::memcpy(m_image.data() + pos, bytes, n);
        written = true;
    } else if (pos + n <= INT_MAX && m_file->Seek(0, static_cast<int>(pos)) != 0) {
        written = m_file->Write(static_cast<int>(n), bytes) == static_cast<int>(n);
    }
    if (!written) {
        m_failed = true;
        g_FennikThreadAtom.saveResult = kSaveWriteFailed;
    }
    return written;
}

bool xlsOLEStg::readSector(uint32_t sector, uint8_t* bytes)
{
    return readAt(sectorOffset(sector), bytes, m_sectorSize);
}

bool xlsOLEStg::writeSector(uint32_t sector, const uint8_t* bytes)
{
    m_sectorCount = std::max(m_sectorCount, sector + 1);
    return writeAt(sectorOffset(sector), bytes, m_sectorSize);
}

bool xlsOLEStg::readMiniSector(uint32_t sector, uint8_t* bytes)
{
    uint64_t at = static_cast<uint64_t>(sector) << m_miniShift;
    if (at + m_miniSectorSize > m_container->getSize() || !m_container->seek(static_cast<long>(at))) {
        return false;
    }
    return m_container->Read(bytes, m_miniSectorSize) == m_miniSectorSize;
}

bool xlsOLEStg::writeMiniSector(uint32_t sector, const uint8_t* bytes)
{
    uint64_t at = static_cast<uint64_t>(sector) << m_miniShift;
    return m_container->seek(static_cast<long>(at)) &&
           m_container->write(reinterpret_cast<const char*>(bytes), static_cast<int>(m_miniSectorSize));
}

uint32_t xlsOLEStg::allocSector(std::vector<uint32_t>& chain)
{
    uint32_t sector = m_lowestFree;
    while (sector < m_fat.size() && m_fat[sector] != kFree) {
        ++sector;
    }
    if (sector == m_fat.size()) {
        m_fat.push_back(kEndOfChain);
    } else {
        m_fat[sector] = kEndOfChain;
    }
    m_lowestFree = sector + 1;
    if (!chain.empty()) {
        m_fat[chain.back()] = static_cast<int32_t>(sector);
    }
    chain.push_back(sector);
    ensureFatCapacity();
    m_headerDirty = true;
    return sector;
}

uint32_t xlsOLEStg::allocMiniSector(std::vector<uint32_t>& chain)
{
    uint32_t sector = m_lowestFreeMini;
    while (sector < m_miniFat.size() && m_miniFat[sector] != kFree) {
        ++sector;
    }
    if (sector == m_miniFat.size()) {
        m_miniFat.push_back(kEndOfChain);
    } else {
        m_miniFat[sector] = kEndOfChain;
    }
    m_lowestFreeMini = sector + 1;
    if (!chain.empty()) {
        m_miniFat[chain.back()] = static_cast<int32_t>(sector);
    }
    chain.push_back(sector);
    m_headerDirty = true;
    return sector;
}

void xlsOLEStg::freeChain(const std::vector<uint32_t>& chain, bool mini)
{
    std::vector<int32_t>& table = mini ? m_miniFat : m_fat;
    uint32_t& lowest = mini ? m_lowestFreeMini : m_lowestFree;
    for (uint32_t sector : chain) {
        if (sector < table.size()) {
            table[sector] = kFree;
            lowest = std::min(lowest, sector);
        }
    }
}

void xlsOLEStg::ensureFatCapacity()
{
    const size_t perFat = m_sectorSize / 4;
    const size_t perDifat = perFat - 1;
    for (;;) {
        if (m_fat.size() > m_fatSectors.size() * perFat) {
            m_fatSectors.push_back(static_cast<uint32_t>(m_fat.size()));
            m_fat.push_back(kFatSector);
        } else if (m_fatSectors.size() > kHeaderDifatEntries + m_difatSectors.size() * perDifat) {
            m_difatSectors.push_back(static_cast<uint32_t>(m_fat.size()));
            m_fat.push_back(kDifatSector);
        } else {
            return;
        }
    }
}

// ---- flushing ----

void xlsOLEStg::forget(xlsOLEStream* stream)
{
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
    if (m_lastStream == stream) {
        m_lastStream = nullptr;
    }
}

bool xlsOLEStg::close()
{
    bool ok = true;
    for (xlsOLEStream* stream : m_streams) {
        ok = stream->close() && ok;
    }
    return flush() && ok;
}

bool xlsOLEStg::flush()
{
    if (!m_valid || !m_writable) {
        return m_valid;
    }
    bool ok = true;
    for (xlsOLEStream* stream : m_streams) {
        ok = stream->close() && ok;
    }
    ok = m_container->close() && ok;
    ok = writeTables() && ok;
    return ok && !m_failed;
}

bool xlsOLEStg::writeTables()
{
    // The mini FAT and the directory take their sectors first, so the FAT written last
    // holds every link.
    const uint32_t perSector = m_sectorSize / 4;
    size_t miniFatSectors = (m_miniFat.size() + perSector - 1) / perSector;
    while (m_miniFatChain.size() < miniFatSectors) {
        allocSector(m_miniFatChain);
    }
    size_t dirSectors = (m_dirs.size() * xlsOLEDir::kEntrySize + m_sectorSize - 1) / m_sectorSize;
    while (m_dirChain.size() < dirSectors) {
        allocSector(m_dirChain);
    }
    std::vector<uint8_t> sector(m_sectorSize);
    bool ok = true;
    auto writeTable = [&](const std::vector<int32_t>& table, const std::vector<uint32_t>& chain, size_t perChunk) {
        for (size_t i = 0; i < chain.size(); ++i) {
            std::fill(sector.begin(), sector.end(), 0xFF);
            for (size_t j = 0; j < perChunk && i * perChunk + j < table.size(); ++j) {
                putInt(sector.data() + 4 * j, static_cast<uint32_t>(table[i * perChunk + j]));
            }
            ok = writeSector(chain[i], sector.data()) && ok;
        }
    };
    writeTable(m_miniFat, m_miniFatChain, perSector);
    ok = writeDirectory() && ok;
    writeTable(m_fat, m_fatSectors, perSector);
    std::vector<int32_t> beyondHeader;
    for (size_t i = kHeaderDifatEntries; i < m_fatSectors.size(); ++i) {
        beyondHeader.push_back(static_cast<int32_t>(m_fatSectors[i]));
    }
    const size_t perDifat = perSector - 1;
    for (size_t i = 0; i < m_difatSectors.size(); ++i) {
        std::fill(sector.begin(), sector.end(), 0xFF);
        for (size_t j = 0; j < perDifat && i * perDifat + j < beyondHeader.size(); ++j) {
            putInt(sector.data() + 4 * j, static_cast<uint32_t>(beyondHeader[i * perDifat + j]));
        }
        uint32_t next = i + 1 < m_difatSectors.size() ? m_difatSectors[i + 1] : static_cast<uint32_t>(kEndOfChain);
        putInt(sector.data() + 4 * perDifat, next);
        ok = writeSector(m_difatSectors[i], sector.data()) && ok;
    }
    return writeHeader() && ok;
}

bool xlsOLEStg::writeDirectory()
{
    std::vector<uint8_t> sector(m_sectorSize);
    const uint32_t perSector = m_sectorSize / xlsOLEDir::kEntrySize;
    bool ok = true;
    for (size_t i = 0; i < m_dirChain.size(); ++i) {
        std::fill(sector.begin(), sector.end(), 0);
        for (uint32_t j = 0; j < perSector; ++j) {
            size_t entry = i * perSector + j;
            uint8_t* raw = sector.data() + j * xlsOLEDir::kEntrySize;
            if (entry < m_dirs.size()) {
                m_dirs[entry]->serialise();
                std::memcpy(raw, m_dirs[entry]->raw, xlsOLEDir::kEntrySize);
                m_dirs[entry]->dirty = false;
            } else {
                putInt(raw + 68, static_cast<uint32_t>(kFree));
                putInt(raw + 72, static_cast<uint32_t>(kFree));
                putInt(raw + 76, static_cast<uint32_t>(kFree));
            }
            if (entry >= m_dirs.size() || m_dirs[entry]->type == xlsOLEDir::kUnused) {
                putInt(raw + 68, static_cast<uint32_t>(kFree));
                putInt(raw + 72, static_cast<uint32_t>(kFree));
                putInt(raw + 76, static_cast<uint32_t>(kFree));
            }
        }
        ok = writeSector(m_dirChain[i], sector.data()) && ok;
    }
    return ok;
}

bool xlsOLEStg::writeHeader()
{
    putWord(m_header + kSectorShift, static_cast<uint32_t>(m_shift));
    putWord(m_header + kMiniSectorShift, static_cast<uint32_t>(m_miniShift));
    putInt(m_header + kFatCount, static_cast<uint32_t>(m_fatSectors.size()));
    putInt(m_header + kFirstDirSector, m_dirChain.empty() ? static_cast<uint32_t>(kEndOfChain) : m_dirChain[0]);
    putInt(m_header + kCutOff, m_cutOff);
    putInt(m_header + kFirstMiniFatSector,
           m_miniFatChain.empty() ? static_cast<uint32_t>(kEndOfChain) : m_miniFatChain[0]);
    putInt(m_header + kMiniFatCount, static_cast<uint32_t>(m_miniFatChain.size()));
    putInt(m_header + kFirstDifatSector,
           m_difatSectors.empty() ? static_cast<uint32_t>(kEndOfChain) : m_difatSectors[0]);
    putInt(m_header + kDifatCount, static_cast<uint32_t>(m_difatSectors.size()));
    for (int i = 0; i < kHeaderDifatEntries; ++i) {
        uint32_t fatSector =
            static_cast<size_t>(i) < m_fatSectors.size() ? m_fatSectors[i] : static_cast<uint32_t>(kFree);
        putInt(m_header + kHeaderDifat + 4 * i, fatSector);
    }
    m_headerDirty = false;
    return writeAt(0, m_header, sizeof m_header);
}
