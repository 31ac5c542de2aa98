#include "yx/base/zipped_logs.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "yx/base/allocator.h"
#include "yx/base/file_results.h"

using namespace yx::zip;

namespace {

constexpr uint32_t kWindow = 256;
constexpr uint32_t kWindowStep = 252;
// Unix mode 100600 (a regular file, owner read and write) in the upper half.
constexpr uint32_t kRegularFileAttributes = 0x81800000;
constexpr int kLogsMemoryLevel = 9;

// Exactly count bytes at offset; kFailed for a failed seek or read, kInvalidData when the
// file ends first.
YxResult readAt(YxAbstractFile* file, uint32_t offset, void* buffer, uint32_t count)
{
    if (file->seek(static_cast<int32_t>(offset), YxAbstractFile::kFromStart) != static_cast<int32_t>(offset))
        return yx::kFailed;
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t got = 0; got < count;) {
        const int32_t n = file->read(bytes + got, static_cast<int32_t>(count - got));
        if (n < 0)
            return yx::kFailed;
        if (n == 0)
            return yx::kInvalidData;
        got += static_cast<uint32_t>(n);
    }
    return yx::kOk;
}

YxResult readText(YxAbstractFile* file, uint32_t offset, uint32_t count, YxNarrowString& out)
{
    out.clear();
    char piece[512];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min<uint32_t>(sizeof piece, count - done);
        const YxResult r = readAt(file, offset + done, piece, n);
        if (yx::failed(r))
            return r;
        if (!out.append(piece, n))
            return yx::kOutOfMemory;
        done += n;
    }
    return yx::kOk;
}

// The end record nearest the end of the file, scanning overlapping windows backwards.
YxResult findEndRecord(YxAbstractFile* file, uint32_t fileSize, uint32_t& at)
{
    uint8_t window[kWindow];
    for (uint32_t start = fileSize > kWindow ? fileSize - kWindow : 0;;
         start = start > kWindowStep ? start - kWindowStep : 0) {
        const uint32_t length = std::min(kWindow, fileSize - start);
        const YxResult r = readAt(file, start, window, length);
        if (yx::failed(r))
            return r;
        for (uint32_t i = length >= 4 ? length - 4 + 1 : 0; i-- > 0;)
            if (get32(window + i) == kEndRecordSignature) {
                if (start + i == 0)
                    return yx::kNotFound;
                at = start + i;
                return yx::kOk;
            }
        if (start == 0)
            return yx::kNotFound;
    }
}

// Reads the local header of an entry and checks that its span ends before the directory.
YxResult readLocalHeader(YxAbstractFile* file, zlist* entry, uint32_t directoryOffset)
{
    uint8_t header[kLocalHeaderSize];
    const uint32_t offset = entry->fields.localHeaderOffset;
    if (uint64_t{offset} + kLocalHeaderSize > directoryOffset)
        return yx::kInvalidData;
    YxResult r = readAt(file, offset, header, sizeof header);
    if (yx::failed(r))
        return r;
    if (get32(header) != kLocalHeaderSignature)
        return yx::kInvalidData;
    const uint16_t nameLength = get16(header + 26), extraLength = get16(header + 28);
    entry->fields.localExtraLength = extraLength;
    const uint64_t dataEnd =
        uint64_t{offset} + kLocalHeaderSize + nameLength + extraLength + entry->fields.compressedSize;
    if (dataEnd > directoryOffset)
        return yx::kInvalidData;
    if (yx::failed(r = readText(file, offset + kLocalHeaderSize, nameLength, entry->localName)) ||
        yx::failed(r = readText(file, offset + kLocalHeaderSize + nameLength, extraLength, entry->localExtra)))
        return r;
    if (entry->fields.flags & 8) {
        // A foreign entry whose sizes follow its data, with or without a signature.
        uint8_t signature[4];
        entry->trailerBytes = 12;
        if (dataEnd + 4 <= directoryOffset &&
            yx::succeeded(readAt(file, static_cast<uint32_t>(dataEnd), signature, 4)) &&
            get32(signature) == kDataDescriptorSignature)
            entry->trailerBytes = kDataDescriptorSize;
        if (dataEnd + entry->trailerBytes > directoryOffset)
            return yx::kInvalidData;
    }
    return yx::kOk;
}

YxResult parseDirectory(const uint8_t* directory, uint32_t size, uint16_t expected, zlist*& entries, uint16_t& count)
{
    zlist** last = &entries;
    uint32_t at = 0;
    for (count = 0; count < expected; ++count) {
        if (size - at < kCentralHeaderSize || get32(directory + at) != kCentralHeaderSignature)
            return yx::kInvalidData;
        auto* entry = new zlist;
        if (!entry)
            return yx::kOutOfMemory;
        *last = entry;
        last = &entry->next;
        entry->fields = readCentralHeader(directory + at);
        const EntryFields& f = entry->fields;
        const uint32_t record = kCentralHeaderSize + f.nameLength + f.centralExtraLength + f.commentLength;
        if (size - at < record)
            return yx::kInvalidData;
        const char* name = reinterpret_cast<const char*>(directory + at + kCentralHeaderSize);
        if (!entry->centralName.assign(name, f.nameLength) ||
            !entry->centralExtra.assign(name + f.nameLength, f.centralExtraLength) ||
            !entry->comment.assign(name + f.nameLength + f.centralExtraLength, f.commentLength))
            return yx::kOutOfMemory;
        at += record;
    }
    return at == size ? yx::kOk : yx::kInvalidData;
}

YxString withSuffix(const YxString& path, const char16_t* suffix)
{
    YxString out(path.c_str(), static_cast<int32_t>(path.length()));
    out.append(suffix);
    return out;
}

}  // namespace

void* zlist::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void zlist::operator delete(void* block) noexcept { yx_free(block); }

uint64_t zlist::spanBytes() const
{
    return uint64_t{kLocalHeaderSize} + localName.length() + localExtra.length() + fields.compressedSize + trailerBytes;
}

namespace yx::zip {

void freeEntries(zlist*& entries)
{
    while (entries) {
        zlist* next = entries->next;
        delete entries;
        entries = next;
    }
}

YxResult readDirectory(YxAbstractFile* file, uint8_t* work, uint32_t workSize, zlist*& entries, uint16_t& count)
{
    entries = nullptr;
    count = 0;
    const int32_t fileSize = file->getSize();
    if (fileSize < 0)
        return yx::kFailed;
    uint32_t endAt = 0;
    YxResult r = findEndRecord(file, static_cast<uint32_t>(fileSize), endAt);
    if (yx::failed(r))
        return r;
    uint8_t end[kEndRecordSize];
    if (uint64_t{endAt} + kEndRecordSize > static_cast<uint32_t>(fileSize))
        return yx::kInvalidData;
    if (yx::failed(r = readAt(file, endAt, end, sizeof end)))
        return r;
    const uint16_t expected = get16(end + 8);
    const uint32_t directorySize = get32(end + 12), directoryOffset = get32(end + 16);
    if (uint64_t{directoryOffset} + directorySize > endAt)
        return yx::kInvalidData;
    if (directorySize > workSize)
        return yx::kBufferTooSmall;
    if (yx::failed(r = readAt(file, directoryOffset, work, directorySize)) ||
        yx::failed(r = parseDirectory(work, directorySize, expected, entries, count)))
        return r;
    for (zlist* entry = entries; entry; entry = entry->next)
        if (yx::failed(r = readLocalHeader(file, entry, directoryOffset)))
            return r;
    return yx::kOk;
}

}  // namespace yx::zip

void* YxZippedLogs::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxZippedLogs::operator delete(void* block) noexcept { yx_free(block); }

YxZippedLogs::YxZippedLogs(const YxString& path) : path_(path.c_str(), static_cast<int32_t>(path.length())) {}

YxZippedLogs* YxZippedLogs::open(const YxString& path)
{
    auto* archive = new YxZippedLogs(path);
    if (archive)
        archive->openArchive();
    return archive;
}

YxZippedLogs::~YxZippedLogs()
{
    if (staging_) {
        staging_->deleteFile();
        staging_->release();
    }
    if (file_)
        file_->release();
    freeEntries(entries_);
}

YxString YxZippedLogs::siblingPath(const char16_t* suffix) const { return withSuffix(path_, suffix); }

YxResult YxZippedLogs::fileFailure(YxAbstractFile* file, YxResult result)
{
    platformError_ = file->getPlatformLastErrorCode();
    return finish(result);
}

// A close that was cut short left the new archive beside the old one: it is whole only when
// the old one was already deleted for it.
void YxZippedLogs::recoverInterruptedClose()
{
    yx::FileReleaser fresh{YxAbstractFile::instantiate(siblingPath(u".new"))};
    yx::FileReleaser staged{YxAbstractFile::instantiate(siblingPath(u".tmp"))};
    yx::FileReleaser current{YxAbstractFile::instantiate(path_)};
    if (!fresh.file || !staged.file || !current.file)
        return;
    if (staged.file->exists())
        staged.file->deleteFile();
    if (!fresh.file->exists())
        return;
    bool whole = false;
    if (!current.file->exists() && fresh.file->open(0, YxAbstractFile::kRead)) {
        zlist* entries = nullptr;
        uint16_t count = 0;
        whole = yx::succeeded(readDirectory(fresh.file, work_, sizeof work_, entries, count));
        freeEntries(entries);
        fresh.file->close();
    }
    if (!whole || yx::failed(fresh.file->rename(fresh.file->getFullFileName(), path_)))
        fresh.file->deleteFile();
}

void YxZippedLogs::openArchive()
{
    recoverInterruptedClose();
    file_ = YxAbstractFile::instantiate(path_);
    if (!file_) {
        broken_ = true;
        finish(yx::kOutOfMemory);
        return;
    }
    if (!file_->exists())
        return;
    if (!file_->open(0, YxAbstractFile::kRead)) {
        broken_ = true;
        fileFailure(file_, yx::kFailed);
        return;
    }
    if (file_->getSize() == 0)
        return;
    const YxResult r = readDirectory(file_, work_, sizeof work_, entries_, entryCount_);
    for (last_ = &entries_; *last_; last_ = &(*last_)->next) {
    }
    if (yx::succeeded(r))
        return;
    freeEntries(entries_);
    last_ = &entries_;
    entryCount_ = 0;
    if (r == yx::kFailed || r == yx::kOutOfMemory) {
        broken_ = true;  // unreadable now, perhaps not damaged: left as it is
        fileFailure(file_, r);
        return;
    }
    setAside();
    finish(r == yx::kNotFound ? yx::kInvalidData : r);
}

// A damaged archive is kept under another name, never overwritten or emptied.
YxResult YxZippedLogs::setAside()
{
    file_->close();
    for (int32_t n = 1; n <= 99; ++n) {
        YxString aside = siblingPath(u".damaged");
        if (n > 1)
            aside.formatAppend(u"%d", n);
        yx::FileReleaser candidate{YxAbstractFile::instantiate(aside)};
        if (candidate.file && !candidate.file->exists())
            return yx::succeeded(file_->rename(path_, aside)) ? yx::kOk : (broken_ = true, yx::kFailed);
    }
    broken_ = true;
    return yx::kFailed;
}

YxResult YxZippedLogs::checkSource(YxAbstractFile* file)
{
    if (!file)
        return yx::kNoMoreFiles;
    if (!file->exists())
        return yx::kFileNotFound;
    uint8_t first = 0;
    if (file->read(&first, 1) != 1)
        return yx::kInvalidData;
    if (file->seek(0, YxAbstractFile::kFromStart) != 0)
        return yx::kUnsupported;
    return yx::kOk;
}

YxResult YxZippedLogs::openStaging()
{
    if (staging_)
        return staging_->seek(static_cast<int32_t>(dataEnd_), YxAbstractFile::kFromStart) ==
                       static_cast<int32_t>(dataEnd_)
                   ? yx::kOk
                   : fileFailure(staging_, yx::kFailed);
    staging_ = YxAbstractFile::instantiate(siblingPath(u".tmp"));
    if (!staging_)
        return finish(yx::kOutOfMemory);
    if (!staging_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite))
        return fileFailure(staging_, yx::kFailed);
    dataEnd_ = 0;
    return yx::kOk;
}

YxResult YxZippedLogs::writeStaged(const void* data, uint32_t length)
{
    if (length == 0)
        return yx::kOk;
    if (uint64_t{dataEnd_} + length > INT32_MAX)
        return yx::kTooManyItems;
    if (staging_->write(data, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        return fileFailure(staging_, yx::kFailed);
    dataEnd_ += length;
    return yx::kOk;
}

YxResult YxZippedLogs::add(const YxString& path, int32_t windowBits, const YxString& name)
{
    yx::FileReleaser source{YxAbstractFile::instantiate(path)};
    if (!source.file)
        return finish(yx::kOutOfMemory);
    if (!source.file->exists())
        return finish(yx::kFileNotFound);
    if (!source.file->open(0, YxAbstractFile::kRead))
        return fileFailure(source.file, yx::kFailed);
    return add(source.file, windowBits, name);
}

YxResult YxZippedLogs::add(YxAbstractFile* file, int32_t windowBits, const YxString& name)
{
    if (broken_ || closed_)
        return finish(yx::kInvalidState);
    YxResult r = checkSource(file);
    if (yx::failed(r))
        return finish(r);
    if (entryCount_ >= kMaxEntries)
        return finish(yx::kTooManyItems);
    const YxNarrowString stored = storedName(name.length() ? name : file->getFileName());
    if (yx::failed(r = openStaging()))
        return r;
    return finish(writeEntry(file, windowBits, stored));
}

YxResult YxZippedLogs::writeEntry(YxAbstractFile* source, int32_t windowBits, const YxNarrowString& name)
{
    // Entries age by the moment they were archived: without it, none is made.
    const YxDateTime archived = YxDateTime::now(true);
    auto* entry = archived.isNull() ? nullptr : new zlist;
    if (!entry)
        return yx::kOutOfMemory;
    YxDateTime created(int64_t{0}), modified(int64_t{0});
    source->getFileTime(&created, &modified, nullptr);
    const int32_t size = source->getSize();
    entry->staged = true;
    EntryFields& f = entry->fields;
    f.method = windowBits ? kDeflated : kStored;
    f.dosDateTime = toDosDateTime(archived);
    f.compressedSize = windowBits || size < 0 ? 0 : static_cast<uint32_t>(size);
    f.uncompressedSize = size < 0 ? 0 : static_cast<uint32_t>(size);
    f.nameLength = static_cast<uint16_t>(name.length());
    f.localExtraLength = kLocalTimestampSize;
    f.centralExtraLength = kCentralTimestampSize;
    f.externalAttributes = kRegularFileAttributes;
    f.localHeaderOffset = dataEnd_;
    uint8_t localExtra[kLocalTimestampSize], centralExtra[kCentralTimestampSize], header[kLocalHeaderSize];
    writeLocalTimestamp(localExtra, unixSeconds(modified), unixSeconds(modified), unixSeconds(created));
    writeCentralTimestamp(centralExtra, unixSeconds(modified));
    writeLocalHeader(header, f);
    if (!entry->centralName.assign(name.data(), name.length()) ||
        !entry->localName.assign(name.data(), name.length()) ||
        !entry->localExtra.assign(reinterpret_cast<char*>(localExtra), sizeof localExtra) ||
        !entry->centralExtra.assign(reinterpret_cast<char*>(centralExtra), sizeof centralExtra)) {
        delete entry;
        return yx::kOutOfMemory;
    }
    YxResult r = writeStaged(header, sizeof header);
    if (yx::succeeded(r))
        r = writeStaged(name.data(), name.length());
    if (yx::succeeded(r))
        r = writeStaged(localExtra, sizeof localExtra);
    if (yx::succeeded(r))
        r = windowBits ? deflateData(source, windowBits, f) : storeData(source, f);
    uint8_t sizes[12];
    writeSizes(sizes, f);
    const uint32_t patchAt = f.localHeaderOffset + kLocalCrcOffset;
    if (yx::succeeded(r) &&
        (staging_->seek(static_cast<int32_t>(patchAt), YxAbstractFile::kFromStart) != static_cast<int32_t>(patchAt) ||
         staging_->write(sizes, sizeof sizes) != sizeof sizes))
        r = fileFailure(staging_, yx::kFailed);
    if (yx::failed(r)) {
        // Its bytes stay in the staging file, listed nowhere.
        delete entry;
        return r;
    }
    append(entry);
    return yx::kOk;
}

YxResult YxZippedLogs::storeData(YxAbstractFile* source, EntryFields& fields)
{
    uint32_t crc = crc32(0, nullptr, 0), total = 0;
    for (int32_t n; (n = source->read(work_, sizeof work_)) != 0;) {
        if (n < 0)
            return fileFailure(source, yx::kFailed);
        crc = crc32(crc, work_, static_cast<uInt>(n));
        total += static_cast<uint32_t>(n);
        const YxResult r = writeStaged(work_, static_cast<uint32_t>(n));
        if (yx::failed(r))
            return r;
    }
    fields.crc = crc;
    fields.compressedSize = fields.uncompressedSize = total;
    return yx::kOk;
}

YxResult YxZippedLogs::deflateData(YxAbstractFile* source, int32_t windowBits, EntryFields& fields)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -windowBits, kLogsMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return yx::kOutOfMemory;
    uint32_t crc = crc32(0, nullptr, 0), total = 0;
    YxResult r = yx::kOk;
    int flush = Z_NO_FLUSH;
    while (yx::succeeded(r) && flush != Z_FINISH) {
        const int32_t n = source->read(work_, sizeof work_);
        if (n < 0) {
            r = fileFailure(source, yx::kFailed);
            break;
        }
        crc = crc32(crc, work_, static_cast<uInt>(n));
        total += static_cast<uint32_t>(n);
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = work_;
        stream.avail_in = static_cast<uInt>(n);
        do {
            stream.next_out = output_;
            stream.avail_out = sizeof output_;
            const int z = deflate(&stream, flush);
            if (z == Z_STREAM_ERROR) {
                r = yx::kCompressionFailed;
                break;
            }
            r = writeStaged(output_, sizeof output_ - stream.avail_out);
        } while (yx::succeeded(r) && stream.avail_out == 0);
    }
    const uint32_t compressed = static_cast<uint32_t>(stream.total_out);
    deflateEnd(&stream);
    if (yx::failed(r))
        return r == yx::kFailed ? yx::kCompressionFailed : r;
    fields.crc = crc;
    fields.uncompressedSize = total;
    fields.compressedSize = compressed;
    return yx::kOk;
}

void YxZippedLogs::append(zlist* entry)
{
    entry->next = nullptr;
    *last_ = entry;
    last_ = &entry->next;
    ++entryCount_;
    changed_ = true;
}

YxResult YxZippedLogs::move(const YxString& path, int32_t windowBits, const YxString& name)
{
    const YxResult r = add(path, windowBits, name);
    if (yx::succeeded(r))
        movedFiles_.add(YxString(path.c_str(), static_cast<int32_t>(path.length())));
    return r;
}

bool YxZippedLogs::holds(const YxString& path)
{
    if (broken_ || closed_)
        return false;
    yx::FileReleaser source{YxAbstractFile::instantiate(path)};
    if (!source.file || !source.file->exists() || !source.file->open(0, YxAbstractFile::kRead))
        return false;
    const YxNarrowString stored = storedName(source.file->getFileName());
    uint32_t crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    int32_t n;
    while ((n = source.file->read(work_, sizeof work_)) > 0) {
        crc = crc32(crc, work_, static_cast<uInt>(n));
        size += static_cast<uint32_t>(n);
    }
    source.file->close();
    if (n < 0)
        return false;
    // The directory only says what an entry should unpack to: the bytes themselves decide.
    for (const zlist* e = entries_; e; e = e->next) {
        if (e->staged || e->centralName != stored || e->fields.uncompressedSize != size || e->fields.crc != crc)
            continue;
        uint32_t unpackedCrc = 0;
        uint64_t unpacked = 0;
        if (unpackDigest(e, unpackedCrc, unpacked) && unpackedCrc == crc && unpacked == size)
            return true;
    }
    return false;
}

bool YxZippedLogs::unpackDigest(const zlist* entry, uint32_t& crc, uint64_t& length)
{
    crc = crc32(0, nullptr, 0);
    length = 0;
    const EntryFields& f = entry->fields;
    const bool deflated = f.method == kDeflated;
    z_stream stream{};
    if ((!deflated && f.method != kStored) || (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK))
        return false;
    const uint64_t start =
        uint64_t{f.localHeaderOffset} + kLocalHeaderSize + entry->localName.length() + entry->localExtra.length();
    bool ok = true, ended = false;
    for (uint64_t done = 0; ok && done < f.compressedSize;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(sizeof work_, f.compressedSize - done));
        ok = !ended && start + done + piece <= INT32_MAX &&
             yx::succeeded(readAt(file_, static_cast<uint32_t>(start + done), work_, piece));
        done += piece;
        if (ok && !deflated) {
            crc = crc32(crc, work_, static_cast<uInt>(piece));
            length += piece;
            continue;
        }
        stream.next_in = work_;
        stream.avail_in = static_cast<uInt>(piece);
        // Until the piece is used and no output is left inside the stream.
        while (ok && !ended && (stream.avail_in > 0 || stream.avail_out == 0)) {
            stream.next_out = output_;
            stream.avail_out = sizeof output_;
            const int z = inflate(&stream, Z_NO_FLUSH);
            ended = z == Z_STREAM_END;
            ok = z == Z_OK || ended || (z == Z_BUF_ERROR && stream.avail_in == 0);
            const uInt produced = static_cast<uInt>(sizeof output_ - stream.avail_out);
            crc = crc32(crc, output_, produced);
            length += produced;
        }
        // Bytes after the stream's end are not the file's.
        ok = ok && (!ended || (stream.avail_in == 0 && done == f.compressedSize));
    }
    if (deflated)
        inflateEnd(&stream);
    return ok && (ended || !deflated);
}

YxResult YxZippedLogs::addZip(const YxString& path)
{
    yx::FileReleaser other{YxAbstractFile::instantiate(path)};
    if (!other.file)
        return finish(yx::kOutOfMemory);
    if (other.file->exists() && !other.file->open(0, YxAbstractFile::kRead))
        return fileFailure(other.file, yx::kFailed);
    return addZip(other.file);
}

YxResult YxZippedLogs::addZip(YxAbstractFile* file)
{
    if (broken_ || closed_)
        return finish(yx::kInvalidState);
    YxResult r = checkSource(file);
    if (yx::failed(r))
        return finish(r);
    zlist* merged = nullptr;
    uint16_t count = 0;
    if (yx::failed(r = readDirectory(file, work_, sizeof work_, merged, count))) {
        freeEntries(merged);
        return finish(r);
    }
    if (uint32_t{entryCount_} + count > kMaxEntries) {
        freeEntries(merged);
        return finish(yx::kTooManyItems);
    }
    if (yx::failed(r = openStaging())) {
        freeEntries(merged);
        return r;
    }
    for (zlist* entry = merged; entry && yx::succeeded(r); entry = entry->next) {
        const uint32_t at = dataEnd_;
        r = copyBytes(file, entry->fields.localHeaderOffset, staging_, at, entry->spanBytes());
        if (yx::succeeded(r))
            dataEnd_ += static_cast<uint32_t>(entry->spanBytes());
        entry->fields.localHeaderOffset = at;
        entry->staged = true;
    }
    if (yx::failed(r)) {
        freeEntries(merged);
        return finish(r);
    }
    while (merged) {
        zlist* next = merged->next;
        append(merged);
        merged = next;
    }
    return finish(yx::kOk);
}

YxResult YxZippedLogs::moveZip(const YxString& path)
{
    yx::FileReleaser other{YxAbstractFile::instantiate(path)};
    if (other.file && !other.file->exists())
        return finish(yx::kOk);
    const YxResult r = addZip(path);
    if (yx::succeeded(r))
        movedFiles_.add(YxString(path.c_str(), static_cast<int32_t>(path.length())));
    return r;
}

YxResult YxZippedLogs::copyBytes(YxAbstractFile* from, uint32_t fromOffset, YxAbstractFile* to, uint32_t toOffset,
                                 uint64_t count)
{
    if (to->seek(static_cast<int32_t>(toOffset), YxAbstractFile::kFromStart) != static_cast<int32_t>(toOffset))
        return fileFailure(to, yx::kFailed);
    for (uint64_t done = 0; done < count;) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof work_, count - done));
        if (yx::failed(readAt(from, static_cast<uint32_t>(fromOffset + done), work_, n)))
            return fileFailure(from, yx::kFailed);
        if (to->seek(static_cast<int32_t>(toOffset + done), YxAbstractFile::kFromStart) !=
                static_cast<int32_t>(toOffset + done) ||
            to->write(work_, static_cast<int32_t>(n)) != static_cast<int32_t>(n))
            return fileFailure(to, yx::kFailed);
        done += n;
    }
    return yx::kOk;
}

void YxZippedLogs::removeWhere(int32_t* count, bool (*matches)(const zlist*, const void*), const void* context)
{
    int32_t removed = 0;
    for (zlist** link = &entries_; *link;) {
        zlist* entry = *link;
        if (!matches(entry, context)) {
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        delete entry;
        --entryCount_;
        ++removed;
        changed_ = true;
    }
    for (last_ = &entries_; *last_; last_ = &(*last_)->next) {
    }
    if (count)
        *count = removed;
}

YxResult YxZippedLogs::remove(const YxString& name, int32_t* count)
{
    const YxNarrowString stored = storedName(name);
    removeWhere(
        count,
        [](const zlist* entry, const void* wanted) {
            return entry->centralName == *static_cast<const YxNarrowString*>(wanted);
        },
        &stored);
    return finish(yx::kOk);
}

YxResult YxZippedLogs::remove(int32_t index)
{
    zlist* target = entries_;
    for (int32_t i = 0; target && i < index; ++i)
        target = target->next;
    if (index < 0 || !target)
        return finish(yx::kNotFound);
    removeWhere(
        nullptr, [](const zlist* entry, const void* wanted) { return entry == wanted; }, target);
    return finish(yx::kOk);
}

YxResult YxZippedLogs::removeOld(const YxDateTime& date, int32_t* count)
{
    if (date.isNull()) {
        if (count)
            *count = 0;
        return finish(yx::kOutOfMemory);
    }
    const int64_t limit = date.getMillisValue();
    removeWhere(
        count,
        [](const zlist* entry, const void* before) {
            return dosDateTimeMillis(entry->fields.dosDateTime) < *static_cast<const int64_t*>(before);
        },
        &limit);
    return finish(yx::kOk);
}

namespace {

uint32_t shareOfSize(const zlist* e)
{
    return 76 + 2u * e->fields.nameLength + e->fields.localExtraLength + e->fields.centralExtraLength +
           e->fields.commentLength + e->fields.compressedSize;
}

}  // namespace

uint32_t YxZippedLogs::size() const
{
    if (!entries_)
        return 0;
    uint64_t total = kEndRecordSize;
    for (const zlist* e = entries_; e; e = e->next)
        total += shareOfSize(e);
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

YxResult YxZippedLogs::truncate(uint32_t maxBytes, int32_t* count)
{
    if (count)
        *count = 0;
    uint64_t total = size();
    if (total <= maxBytes)
        return finish(yx::kOk);
    std::vector<const zlist*> byAge;
    for (const zlist* e = entries_; e; e = e->next)
        byAge.push_back(e);
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const zlist* a, const zlist* b) { return a->fields.dosDateTime < b->fields.dosDateTime; });
    std::vector<const zlist*> doomed;
    for (const zlist* e : byAge) {
        if (total <= maxBytes)
            break;
        doomed.push_back(e);
        total -= shareOfSize(e);
    }
    removeWhere(
        count,
        [](const zlist* entry, const void* list) {
            const auto& victims = *static_cast<const std::vector<const zlist*>*>(list);
            return std::find(victims.begin(), victims.end(), entry) != victims.end();
        },
        &doomed);
    return finish(yx::kOk);
}

YxObjectList YxZippedLogs::getContents() const
{
    YxObjectList names;
    for (const zlist* e = entries_; e; e = e->next)
        names.add(
            YxString(e->centralName.data(), static_cast<int32_t>(e->centralName.length()), YxStringEncoding::ISO88591));
    return names;
}

YxResult YxZippedLogs::writeArchive(YxAbstractFile* target)
{
    std::vector<zlist*> ordered;
    for (zlist* e = entries_; e; e = e->next)
        ordered.push_back(e);
    // The old archive's entries first, each source in the order of its data.
    std::stable_sort(ordered.begin(), ordered.end(), [](const zlist* a, const zlist* b) {
        return a->staged != b->staged ? !a->staged : a->fields.localHeaderOffset < b->fields.localHeaderOffset;
    });
    uint64_t position = 0;
    for (zlist* e : ordered) {
        const uint64_t span = e->spanBytes();
        if (position + span > INT32_MAX)
            return yx::kTooManyItems;
        const YxResult r = copyBytes(e->staged ? staging_ : file_, e->fields.localHeaderOffset, target,
                                     static_cast<uint32_t>(position), span);
        if (yx::failed(r))
            return r;
        e->fields.localHeaderOffset = static_cast<uint32_t>(position);
        e->staged = false;
        position += span;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(position);
    uint32_t directorySize = 0;
    for (zlist* e : ordered) {
        uint8_t header[kCentralHeaderSize];
        e->fields.nameLength = static_cast<uint16_t>(e->centralName.length());
        e->fields.centralExtraLength = static_cast<uint16_t>(e->centralExtra.length());
        e->fields.commentLength = static_cast<uint16_t>(e->comment.length());
        writeCentralHeader(header, e->fields);
        if (target->write(header, sizeof header) != sizeof header ||
            target->write(e->centralName.data(), static_cast<int32_t>(e->centralName.length())) < 0 ||
            target->write(e->centralExtra.data(), static_cast<int32_t>(e->centralExtra.length())) < 0 ||
            target->write(e->comment.data(), static_cast<int32_t>(e->comment.length())) < 0)
            return fileFailure(target, yx::kFailed);
        directorySize += kCentralHeaderSize + e->centralName.length() + e->centralExtra.length() + e->comment.length();
    }
    uint8_t end[kEndRecordSize];
    writeEndRecord(end, entryCount_, directorySize, directoryOffset);
    if (target->write(end, sizeof end) != sizeof end ||
        !target->setFileSize(static_cast<int32_t>(directoryOffset + directorySize + kEndRecordSize)) ||
        yx::failed(target->flush()))
        return fileFailure(target, yx::kFailed);
    return yx::kOk;
}

// The new archive is whole and on the disk: the old one makes way for it.
YxResult YxZippedLogs::replaceArchive(YxAbstractFile* target)
{
    target->close();
    file_->close();
    if (file_->exists() && !file_->deleteFile())
        return fileFailure(file_, yx::kFailed);
    if (yx::failed(target->rename(target->getFullFileName(), path_)))
        return fileFailure(target, yx::kFailed);
    return yx::kOk;
}

void YxZippedLogs::deletePendingFiles()
{
    for (uint32_t i = 0; i < movedFiles_.getSize(); ++i) {
        yx::FileReleaser moved{YxAbstractFile::instantiate(YxString(movedFiles_.getAt(i)))};
        if (moved.file && moved.file->exists())
            moved.file->deleteFile();
    }
    movedFiles_.clear();
}

YxResult YxZippedLogs::close()
{
    if (closed_)
        return status_;
    closed_ = true;
    YxResult r = yx::kOk;
    if (!broken_ && changed_) {
        if (!entries_) {
            file_->close();
            r = file_->exists() && !file_->deleteFile() ? fileFailure(file_, yx::kFailed) : yx::kOk;
        } else {
            yx::FileReleaser target{YxAbstractFile::instantiate(siblingPath(u".new"))};
            if (!target.file)
                r = yx::kOutOfMemory;
            else if (!target.file->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite))
                r = fileFailure(target.file, yx::kFailed);
            else if (yx::failed(r = writeArchive(target.file)))
                target.file->deleteFile();
            else
                r = replaceArchive(target.file);  // on failure the next open completes it
        }
        if (yx::succeeded(r))
            deletePendingFiles();
    }
    if (file_)
        file_->close();
    if (staging_)
        staging_->deleteFile();
    freeEntries(entries_);
    last_ = &entries_;
    return broken_ ? status_ : finish(r);
}
