#include "ebase/TqCeZip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <memory>
#include <vector>

#include "ebase/tq_file.h"
#include "rt/mem_pool.h"
#include "tq_zip_crypt.h"

namespace {

constexpr int kCopyChunk = kZipChunk;
constexpr size_t kPasswordLength = 128;

// Where the library reads an archive its source holds.
struct SourceStream {
    TqZipSource source{};
    uint64_t pos = 0;
    const uint8_t* memory = nullptr;  // the bytes of an archive opened from memory
};

// The file of an archive being written, and whether a write, seek or tell of it failed.
struct WrittenFile {
    TqFILE* file = nullptr;
    bool failed = false;
};

}  // namespace

struct TqZipArchive {
    zipFile writer = nullptr;
    unzFile reader = nullptr;
    TqZipProgress progress = nullptr;
    int added = 0;
    char password[kPasswordLength + 1] = {};
    SourceStream stream{};
    WrittenFile written{};  // the file of an archive being written
    int64_t bytes = 0;      // what the archive holds, measured at the open
    int current = -1;       // the index of the library's current entry; -1 when not known
    // The directory places of the entries walked so far, from the first: an entry asked for
    // again is reached at once. On the system heap, as the library's own state is.
    std::vector<unz64_file_pos> places;
};

namespace {

// --- a source's I/O for the library ------------------------------------------------------

voidpf SourceOpen(voidpf opaque, const void*, int) { return opaque; }

uLong SourceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<SourceStream*>(stream);
    const uint64_t left = static_cast<uint64_t>(s->source.size) - s->pos;
    uLong want = size < left ? size : static_cast<uLong>(left);
    want = want < static_cast<uLong>(INT32_MAX) ? want : static_cast<uLong>(INT32_MAX);
    const int n =
        want > 0 ? s->source.read(s->source.opaque, static_cast<int64_t>(s->pos), buffer, static_cast<int>(want)) : 0;
    if (n < 0 || static_cast<uLong>(n) > want) {
        return 0;
    }
    s->pos += static_cast<uint64_t>(n);
    return static_cast<uLong>(n);
}

uLong SourceWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T SourceTell(voidpf, voidpf stream) { return static_cast<SourceStream*>(stream)->pos; }

long SourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<SourceStream*>(stream);
    const auto size = static_cast<uint64_t>(s->source.size);
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->pos : size;
    if (offset > size || base + offset > size) {
        return -1;
    }
    s->pos = base + offset;
    return 0;
}

int SourceClose(voidpf, voidpf) { return 0; }
int SourceError(voidpf, voidpf) { return 0; }

// An archive written goes through the engine's files, as every other file of a save: the
// platform's paths ("hom:///...") reach its storage, which the library's own fopen took for
// names of this host's files (no document could be saved on the phone's storage so). A
// write, seek or tell the file refuses is kept as the archive's failure and the library told it
// went: told of it, the library returned at once and kept blocks of the entry it had begun.
// The file is opened before the library is called (`TqZipCreate`): an open may end the
// running operation when the engine's heap refuses its handle, and an end unwound through the
// library's frames would skip their clean-up and the archive's own.
voidpf WrittenOpen(voidpf opaque, const void*, int)
{
    auto* written = static_cast<WrittenFile*>(opaque);
    return written->file != nullptr ? written : nullptr;
}

uLong WrittenRead(voidpf, voidpf stream, void* buffer, uLong want)
{
    auto* written = static_cast<WrittenFile*>(stream);
    const int n = want <= INT32_MAX ? TqFileRead(written->file, buffer, static_cast<int>(want)) : -1;
    return n > 0 ? static_cast<uLong>(n) : 0;
}

uLong WrittenWrite(voidpf, voidpf stream, const void* data, uLong size)
{
    auto* written = static_cast<WrittenFile*>(stream);
    if (!written->failed &&
        (size > INT32_MAX || TqFileWrite(written->file, data, static_cast<int>(size)) != static_cast<int>(size))) {
        written->failed = true;
    }
    return size;
}

// The library writes the position told into the archive's headers, so a tell the file
// refuses fails the archive. The engine's files tell and seek in 32 bits: a position past
// 2^31 comes back refused, and an archive that large is refused with it rather than written
// with its offsets cut.
ZPOS64_T WrittenTell(voidpf, voidpf stream)
{
    auto* written = static_cast<WrittenFile*>(stream);
    const int at = TqFileTell(written->file);
    if (at < 0) {
        written->failed = true;
        return 0;
    }
    return static_cast<ZPOS64_T>(at);
}

long WrittenSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* written = static_cast<WrittenFile*>(stream);
    const int from = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? 1 : 2;
    if (!written->failed && (offset > INT32_MAX || TqFileSeek(written->file, static_cast<int>(offset), from) != 0)) {
        written->failed = true;
    }
    return 0;
}

int WrittenClose(voidpf, voidpf stream)
{
    auto* written = static_cast<WrittenFile*>(stream);
    const bool closed = TqFileClose(written->file) == 0;
    written->file = nullptr;
    written->failed = written->failed || !closed;
    return 0;
}

int WrittenError(voidpf, voidpf) { return 0; }

int MemoryBlockRead(void* opaque, int64_t offset, void* buffer, int count)
{
    std::memcpy(buffer, static_cast<const SourceStream*>(opaque)->memory + offset, static_cast<size_t>(count));
    return count;
}

// --- handles ----------------------------------------------------------------------------

TqZipArchive* NewArchive(const char* password)
{
    void* block = TqMalloc(sizeof(TqZipArchive));
    if (block == nullptr) {
        return nullptr;
    }
    auto* zip = new (block) TqZipArchive();
    if (password != nullptr) {
        std::strncpy(zip->password, password, kPasswordLength);
    }
    return zip;
}

void FreeArchive(TqZipArchive* zip)
{
    zip->~TqZipArchive();
    TqFree(zip);
}

// Opens the library's reader over the archive's source; the archive goes when it fails.
TqZipArchive* OpenSource(TqZipArchive* zip)
{
    zip->bytes = zip->stream.source.size;
    zlib_filefunc64_def io{};
    io.zopen64_file = SourceOpen;
    io.zread_file = SourceRead;
    io.zwrite_file = SourceWrite;
    io.ztell64_file = SourceTell;
    io.zseek64_file = SourceSeek;
    io.zclose_file = SourceClose;
    io.zerror_file = SourceError;
    io.opaque = &zip->stream;
    zip->reader = unzOpen2_64("source", &io);
    if (zip->reader == nullptr) {
        FreeArchive(zip);
        return nullptr;
    }
    return zip;
}

// Keeps the place of the current entry when it is the next one not yet known; without the
// memory for it, later requests walk instead.
void KeepPlace(TqZipArchive* zip)
{
    unz64_file_pos place{};
    if (static_cast<size_t>(zip->current) != zip->places.size() || unzGetFilePos64(zip->reader, &place) != UNZ_OK) {
        return;
    }
    try {
        zip->places.push_back(place);
    } catch (const std::bad_alloc&) {
    }
}

// Makes `index` the library's current entry: at once when its place is known, else by
// walking the directory on from the furthest entry known (or the current one, when it lies
// between that and the index), so that each entry's record is read once however the
// entries are asked for.
bool GoTo(TqZipArchive* zip, int index)
{
    const auto known = static_cast<int>(zip->places.size());
    if (index < known) {
        zip->current = index;
        return unzGoToFilePos64(zip->reader, &zip->places[static_cast<size_t>(index)]) == UNZ_OK;
    }
    if (known > 0 && (zip->current < known - 1 || zip->current > index)) {
        zip->current = known - 1;
        if (unzGoToFilePos64(zip->reader, &zip->places.back()) != UNZ_OK) {
            return false;
        }
    } else if (zip->current < 0 || zip->current > index) {
        zip->current = 0;
        if (unzGoToFirstFile(zip->reader) != UNZ_OK) {
            return false;
        }
        KeepPlace(zip);
    }
    while (zip->current < index) {
        if (unzGoToNextFile(zip->reader) != UNZ_OK) {
            return false;
        }
        ++zip->current;
        KeepPlace(zip);
    }
    return true;
}

// Makes `index` the library's current entry and describes it.
bool Select(TqZipArchive* zip, int index, unz_file_info64* info, char* name)
{
    if (zip == nullptr || zip->reader == nullptr || index < 0) {
        return false;
    }
    if (!GoTo(zip, index)) {
        zip->current = -1;
        return false;
    }
    char scratch[kZipNameLength];
    char* text = name != nullptr ? name : scratch;
    if (unzGetCurrentFileInfo64(zip->reader, info, text, kZipNameLength, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    // The library leaves a name that fills the buffer unterminated.
    text[kZipNameLength - 1] = '\0';
    return true;
}

// Whether `name` as Select left it is the entry's whole name: not cut to the record's
// length, nor at a NUL inside it. Only whole names are extracted.
bool IsWholeName(const unz_file_info64& info, const char* name)
{
    return info.size_filename < kZipNameLength && std::strlen(name) == info.size_filename;
}

// Sizes as the entry record holds them; a larger one reads as the largest, so that no
// buffer sized from it is taken for room enough.
int32_t RecordSize(ZPOS64_T size) { return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size); }

bool IsFolderName(const char* name)
{
    size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == '/';
}

// Moves an entry's data from `read` to `sink` in chunks; true when exactly `declared`
// bytes arrived.
template <class Read, class Sink>
bool Pump(Read read, uint64_t declared, Sink sink)
{
    static thread_local uint8_t chunk[kCopyChunk];
    uint64_t total = 0;
    for (;;) {
        int n = read(chunk, kCopyChunk);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return total == declared;
        }
        if (total + static_cast<uint64_t>(n) > declared || !sink(chunk, n, total)) {
            return false;
        }
        total += static_cast<uint64_t>(n);
    }
}

// The current entry's data, passed in chunks to `sink`; false unless all of it arrived,
// exactly its declared size, with a good checksum.
template <class Sink>
bool ReadCurrent(TqZipArchive* zip, const char* password, const unz_file_info64& info, Sink sink)
{
    const char* key = password != nullptr ? password : (zip->password[0] != '\0' ? zip->password : nullptr);
    if ((info.flag & 1) != 0) {
        ebase::ZipCryptReader crypt;
        if (!crypt.Open(zip->reader, info, key)) {
            return false;
        }
        bool ok =
            Pump([&crypt](uint8_t* buffer, int n) { return crypt.Read(buffer, n); }, info.uncompressed_size, sink);
        return crypt.Close() && ok;
    }
    // Stored and deflated are what we read; the library opens an entry of another method it
    // was built without (bzip2) and would inflate its bytes as if deflated.
    if ((info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
        unzOpenCurrentFile(zip->reader) != UNZ_OK) {
        return false;
    }
    unzFile reader = zip->reader;
    bool ok =
        Pump([reader](uint8_t* buffer, int n) { return unzReadCurrentFile(reader, buffer, static_cast<unsigned>(n)); },
             info.uncompressed_size, sink);
    return unzCloseCurrentFile(reader) == UNZ_OK && ok;
}

// Makes the folders on the way to `path`; returns how many were new. New folders are
// always the deepest ones on the way, so the count is all that undoing them needs.
int MakeParents(const char* path)
{
    char folder[kZipNameLength * 2];
    size_t n = std::strlen(path);
    if (n >= sizeof(folder)) {
        return 0;
    }
    std::memcpy(folder, path, n + 1);
    int made = 0;
    for (char* slash = std::strchr(folder, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        if (slash != folder) {
            *slash = '\0';
            if (TqFileExist(folder) == 0 && TqMakeDirectory(folder) != 0) {
                ++made;
            }
            *slash = '/';
        }
    }
    return made;
}

// Removes the `made` deepest folders on the way to `path`, which MakeParents made.
void RemoveParents(const char* path, int made)
{
    char folder[kZipNameLength * 2];
    size_t n = std::strlen(path);
    if (made == 0 || n >= sizeof(folder)) {
        return;
    }
    std::memcpy(folder, path, n + 1);
    for (char* slash = std::strrchr(folder, '/'); made > 0 && slash != nullptr; slash = std::strrchr(folder, '/')) {
        *slash = '\0';
        if (slash != folder && *(slash - 1) != '/') {
            TqDeleteDirectory(folder);
            --made;
        }
    }
}

// Extracts the current entry to `destination` through a temporary file that replaces it
// only when the whole entry arrived.
bool ExtractTo(TqZipArchive* zip, const char* password, const unz_file_info64& info, const char* destination)
{
    char partial[kZipNameLength * 2 + 16];
    if (std::snprintf(partial, sizeof(partial), "%s.tqzip-part", destination) >= static_cast<int>(sizeof(partial))) {
        return false;
    }
    TqFILE* out = TqFileOpen(partial, "wb", 0);
    if (out == nullptr) {
        return false;
    }
    bool ok = ReadCurrent(zip, password, info,
                          [out](const uint8_t* data, int n, uint64_t) { return TqFileWrite(out, data, n) == n; });
    ok = TqFileClose(out) == 0 && ok;
    if (ok && TqFileRename(partial, destination) == 0) {
        return true;
    }
    TqFileRemove(partial);
    return false;
}

uLong DosTimeNow()
{
    int year = 1980, month = 1, day = 1, weekday = 0, hour = 0, minute = 0, second = 0;
    TqGetSystemTime(&year, &month, &day, &weekday, &hour, &minute, &second);
    return static_cast<uLong>(((year - 1980) & 0x7F) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 |
                              second / 2);
}

// Copies the file's `size` bytes into the open entry; false unless all of them came, since
// a failed read ends the data as the file's end does.
bool AddFileData(zipFile writer, TqFILE* in, int size)
{
    static thread_local uint8_t chunk[kCopyChunk];
    int64_t total = 0;
    for (int n; (n = TqFileRead(in, chunk, kCopyChunk)) > 0;) {
        if (zipWriteInFileInZip(writer, chunk, static_cast<unsigned>(n)) != ZIP_OK) {
            return false;
        }
        total += n;
    }
    return total == size;
}

// A new entry of the archive being written, deflated unless it is a folder.
bool OpenEntry(TqZipArchive* zip, const char* name, bool folder)
{
    zip_fileinfo info{};
    info.dosDate = DosTimeNow();
    info.external_fa = folder ? 0x10 : 0x20;
    // Names are UTF-8: a name beyond ASCII says so, or readers take it for code page 437.
    constexpr unsigned long kUtf8Name = 0x800;
    bool ascii = true;
    for (const char* c = name; *c != '\0'; ++c) {
        ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
    }
    return zipOpenNewFileInZip4_64(zip->writer, name, &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   0, ascii ? 0 : kUtf8Name, 0) == ZIP_OK;
}

// The open entry ended, and the progress callback told of an entry added whole.
bool CloseEntry(TqZipArchive* zip, bool whole)
{
    const bool ok = zipCloseFileInZip(zip->writer) == ZIP_OK && whole && !zip->written.failed;
    if (ok && zip->progress != nullptr) {
        zip->progress(++zip->added);
    }
    return ok;
}

}  // namespace

extern "C" {

TqZipArchive* TqZipCreate(const char* path, TqZipProgress progress)
{
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    std::unique_ptr<TqZipArchive, void (*)(TqZipArchive*)> held(NewArchive(nullptr), FreeArchive);
    TqZipArchive* zip = held.get();
    if (zip == nullptr) {
        return nullptr;
    }
    zip->written.file = TqFileOpen(path, "wb+", 0);
    if (zip->written.file == nullptr) {
        return nullptr;
    }
    zlib_filefunc64_def io{};
    io.zopen64_file = WrittenOpen;
    io.zread_file = WrittenRead;
    io.zwrite_file = WrittenWrite;
    io.ztell64_file = WrittenTell;
    io.zseek64_file = WrittenSeek;
    io.zclose_file = WrittenClose;
    io.zerror_file = WrittenError;
    io.opaque = &zip->written;
    zip->writer = zipOpen2_64(path, APPEND_STATUS_CREATE, nullptr, &io);
    if (zip->writer == nullptr) {
        // The library closes what it opened unless it failed before it took the file.
        if (zip->written.file != nullptr) {
            TqFileClose(zip->written.file);
        }
        return nullptr;
    }
    zip->progress = progress;
    return held.release();
}

int TqZipAdd(TqZipArchive* zip, const char* basePath, const char* filePath)
{
    if (basePath == nullptr || filePath == nullptr) {
        return 0;
    }
    size_t skip = std::strlen(basePath);
    if (std::strlen(filePath) <= skip) {
        return 0;
    }
    return TqZipAddAs(zip, filePath + skip, filePath);
}

int TqZipAddAs(TqZipArchive* zip, const char* entryName, const char* filePath)
{
    if (zip == nullptr || zip->writer == nullptr || entryName == nullptr || entryName[0] == '\0' ||
        filePath == nullptr) {
        return 0;
    }
    const char* name = entryName;
    int size = 0;
    int attributes = 0;
    int mtime = 0;
    if (TqGetFileInfoEx(filePath, &size, &mtime, &attributes) == 0) {
        return 0;
    }
    bool folder = (attributes & 2) != 0;
    char folderName[kZipNameLength * 2];
    if (folder && !IsFolderName(name)) {
        if (std::snprintf(folderName, sizeof(folderName), "%s/", name) >= static_cast<int>(sizeof(folderName))) {
            return 0;
        }
        name = folderName;
    }
    // The file is opened first, so that one that cannot be read leaves no entry behind.
    TqFILE* in = folder ? nullptr : TqFileOpen(filePath, "rb", 0);
    if (!folder && in == nullptr) {
        return 0;
    }
    bool ok = OpenEntry(zip, name, folder);
    if (ok) {
        ok = CloseEntry(zip, folder || AddFileData(zip->writer, in, size));
    }
    TqFileClose(in);
    return ok ? 1 : 0;
}

int TqZipAddMemory(TqZipArchive* zip, const char* entryName, const void* data, int size)
{
    if (zip == nullptr || zip->writer == nullptr || entryName == nullptr || entryName[0] == '\0' || size < 0 ||
        (data == nullptr && size > 0) || !OpenEntry(zip, entryName, false)) {
        return 0;
    }
    const bool written = size == 0 || zipWriteInFileInZip(zip->writer, data, static_cast<unsigned>(size)) == ZIP_OK;
    return CloseEntry(zip, written) ? 1 : 0;
}

int TqZipClose(TqZipArchive* zip)
{
    if (zip == nullptr) {
        return -1;
    }
    int result = zip->writer != nullptr ? zipClose(zip->writer, nullptr) : unzClose(zip->reader);
    if (zip->writer != nullptr && zip->written.failed) {
        result = ZIP_ERRNO;
    }
    FreeArchive(zip);
    return result;
}

TqZipArchive* TqZipMemoryOpen(const void* buffer, int length, const char* password)
{
    if (buffer == nullptr || length <= 0) {
        return nullptr;
    }
    TqZipArchive* zip = NewArchive(password);
    if (zip == nullptr) {
        return nullptr;
    }
    zip->stream.memory = static_cast<const uint8_t*>(buffer);
    const TqZipSource source{&zip->stream, MemoryBlockRead, length};
    zip->stream.source = source;
    return OpenSource(zip);
}

TqZipArchive* TqZipSourceOpen(const TqZipSource* source, const char* password)
{
    if (source == nullptr || source->read == nullptr || source->size <= 0) {
        return nullptr;
    }
    TqZipArchive* zip = NewArchive(password);
    if (zip == nullptr) {
        return nullptr;
    }
    zip->stream.source = *source;
    return OpenSource(zip);
}

TqZipArchive* TqZipFileOpen(const char* path, const char* password, TqZipProgress progress)
{
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    TqZipArchive* zip = NewArchive(password);
    if (zip == nullptr) {
        return nullptr;
    }
    struct stat file {};
    zip->reader = stat(path, &file) == 0 ? unzOpen64(path) : nullptr;
    if (zip->reader == nullptr) {
        FreeArchive(zip);
        return nullptr;
    }
    zip->bytes = file.st_size;
    zip->progress = progress;
    return zip;
}

int TqZipNameStaysInside(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || std::strpbrk(name, "\\:") != nullptr) {
        return 0;
    }
    for (const char* part = name; *part != '\0';) {
        const char* end = std::strchr(part, '/');
        size_t n = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            return 0;
        }
        part += n + (end != nullptr ? 1 : 0);
    }
    return 1;
}

int TqZipGetCount(TqZipArchive* zip)
{
    unz_global_info64 global{};
    if (zip == nullptr || zip->reader == nullptr || unzGetGlobalInfo64(zip->reader, &global) != UNZ_OK) {
        return 0;
    }
    return global.number_entry > 0x7fffffff ? 0x7fffffff : static_cast<int>(global.number_entry);
}

int64_t TqZipGetArchiveSize(TqZipArchive* zip) { return zip != nullptr && zip->reader != nullptr ? zip->bytes : 0; }

int TqZipGetItemAttribute(TqZipArchive* zip, ZIPENTRY* entry, int index)
{
    if (zip == nullptr || entry == nullptr) {
        return 0;
    }
    if (index == -1) {
        *entry = ZIPENTRY{};
        entry->index = TqZipGetCount(zip);
        return 1;
    }
    unz_file_info64 info{};
    char name[kZipNameLength] = {};
    if (index >= TqZipGetCount(zip) || !Select(zip, index, &info, name)) {
        return 0;
    }
    *entry = ZIPENTRY{};
    entry->index = index;
    std::memcpy(entry->name, name, sizeof(name));
    entry->name[kZipNameLength - 1] = '\0';
    // A folder is an entry whose name ends with "/", as the extraction and other readers take
    // it: a folder bit on any other entry would have its data passed over as a folder's.
    entry->attributes =
        static_cast<uint32_t>(info.external_fa & 0x27) | (IsFolderName(name) ? kZipFolderAttribute : 0u);
    entry->dosDate = static_cast<int32_t>(info.dosDate >> 16);
    entry->dosTime = static_cast<int32_t>(info.dosDate & 0xFFFF);
    entry->compressedSize = RecordSize(info.compressed_size);
    entry->uncompressedSize = RecordSize(info.uncompressed_size);
    return 1;
}

int TqZipGetItemName(TqZipArchive* zip, char* destination, int index)
{
    ZIPENTRY entry;
    if (destination == nullptr || index < 0 || TqZipGetItemAttribute(zip, &entry, index) == 0) {
        return 0;
    }
    std::memcpy(destination, entry.name, kZipNameLength);
    return 1;
}

int TqZipGetItemSize(TqZipArchive* zip, int index)
{
    ZIPENTRY entry;
    return index >= 0 && TqZipGetItemAttribute(zip, &entry, index) != 0 ? entry.uncompressedSize : 0;
}

int TqZipExtractFile(const char* password, TqZipArchive* zip, int index)
{
    unz_file_info64 info{};
    char name[kZipNameLength] = {};
    if (index >= TqZipGetCount(zip) || !Select(zip, index, &info, name) || !IsWholeName(info, name) ||
        !TqZipNameStaysInside(name)) {
        return 0;
    }
    // A folder entry is made with its parents; a file's parents go again when it fails.
    int made = MakeParents(name);
    if (IsFolderName(name)) {
        return made > 0 || TqFileExist(name) != 0 ? 1 : 0;
    }
    if (ExtractTo(zip, password, info, name)) {
        return 1;
    }
    RemoveParents(name, made);
    return 0;
}

int TqZipExtractMemory(const char* password, TqZipArchive* zip, int index, void* buffer)
{
    unz_file_info64 info{};
    if (buffer == nullptr || index >= TqZipGetCount(zip) || !Select(zip, index, &info, nullptr) ||
        info.uncompressed_size > INT32_MAX) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    return ReadCurrent(zip, password, info,
                       [out](const uint8_t* data, int n, uint64_t at) {
                           std::memcpy(out + at, data, static_cast<size_t>(n));
                           return true;
                       })
               ? 1
               : 0;
}

int TqZipExtractStream(const char* password, TqZipArchive* zip, int index, TqZipSink sink, void* opaque)
{
    unz_file_info64 info{};
    if (sink == nullptr || index >= TqZipGetCount(zip) || !Select(zip, index, &info, nullptr)) {
        return 0;
    }
    return ReadCurrent(zip, password, info,
                       [sink, opaque](const uint8_t* data, int n, uint64_t) { return sink(opaque, data, n) != 0; })
               ? 1
               : 0;
}

int TqZipExtractUserFile(const char* password, TqZipArchive* zip, int index, char* path, int nameFlag)
{
    unz_file_info64 info{};
    char name[kZipNameLength] = {};
    if (path == nullptr || index >= TqZipGetCount(zip) || !Select(zip, index, &info, name) ||
        !IsWholeName(info, name)) {
        return 0;
    }
    char destination[kZipNameLength];
    size_t n = strnlen(path, kZipNameLength);
    if (n == kZipNameLength) {
        return 0;
    }
    std::memcpy(destination, path, n + 1);
    if (nameFlag != 0) {
        const char* slash = std::strrchr(name, '/');
        const char* last = slash != nullptr ? slash + 1 : name;
        if (last[0] == '\0' || std::strcmp(last, "..") == 0 || std::strcmp(last, ".") == 0) {
            return 0;
        }
        const char* separator = n > 0 && destination[n - 1] == '/' ? "" : "/";
        int written = std::snprintf(destination + n, sizeof(destination) - n, "%s%s", separator, last);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(destination) - n) {
            return 0;
        }
    }
    if (!ExtractTo(zip, password, info, destination)) {
        return 0;
    }
    std::memcpy(path, destination, std::strlen(destination) + 1);
    return 1;
}

}  // extern "C"
