#include "yx/base/zip_package.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/hash.h"
#include "yx/base/security_utils.h"
#include "yx/base/timezone.h"

using namespace yx::zip;

namespace {

constexpr uint32_t kZipHandleFlag = 2;
constexpr uint32_t kMaxNameCharacters = 254;
constexpr uint32_t kEncryptionHeaderSize = 12;
// Files seek and tell their position in 32 signed bits: the package's every byte lies below
// this, so that the seek back to an entry's header and on to its end always lands.
constexpr uint64_t kMaxPackageBytes = INT32_MAX;
constexpr uint16_t kFlagEncrypted = 1;
constexpr uint16_t kFlagMaximum = 2;
constexpr uint16_t kFlagDescriptor = 8;
// Directory mode 40700 and the DOS directory attribute; memory blocks: a regular file.
constexpr uint32_t kFolderAttributes = 0x41C00010;
constexpr uint32_t kMemoryAttributes = 0x80000000;
constexpr int kMemoryLevel = 9;
constexpr int kWindowBits = 15;

ZRESULT gLastResult = ZR_OK;
// Closed handles stay valid records (tagged 0) and are reused, so a call on a closed handle
// is refused instead of reading freed memory.
HZIP gRetiredHandles = nullptr;

HZIP newHandle()
{
    HZIP handle = gRetiredHandles;
    if (handle)
        gRetiredHandles = handle->nextRetired;
    else
        handle = static_cast<HZIP>(yx_allocate(sizeof(TZipHandleData)));
    return handle;
}

void retire(HZIP handle)
{
    *handle = TZipHandleData{0, nullptr, gRetiredHandles};
    gRetiredHandles = handle;
}

ZRESULT remember(ZRESULT result) { return gLastResult = result; }

// Names whose data is compressed already are stored.
bool isStoredExtension(const YxString& name)
{
    const uint32_t dot = name.findLast(u'.');
    if (dot == yx::kNpos)
        return false;
    const YxString extension = name.substring(dot + 1, name.length() - dot - 1);
    for (const char16_t* stored : {u"Z", u"zip", u"zoo", u"arc", u"arj", u"gz", u"tgz"})
        if (qxv_wcsicmp(extension.c_str(), stored) == 0)
            return true;
    return false;
}

struct MessageText {
    ZRESULT code;
    const char* text;
};

constexpr MessageText kMessages[] = {
    {ZR_OK, "Success"},
    {ZR_NODUPH, "Culdn't duplicate handle"},
    {ZR_NOFILE, "Couldn't create/open file"},
    {ZR_NOALLOC, "Failed to allocate memory"},
    {ZR_WRITE, "Error writing to file"},
    {ZR_NOTFOUND, "File not found in the zipfile"},
    {ZR_MORE, "Still more data to unzip"},
    {ZR_CORRUPT, "Zipfile is corrupt or not a zipfile"},
    {ZR_READ, "Error reading file"},
    {ZR_ARGS, "Caller: faulty arguments"},
    {ZR_NOTMMAP, "Caller: can only get memory of a memory zipfile"},
    {ZR_MEMSIZE, "Caller: not enough space allocated for memory zipfile"},
    {ZR_FAILED, "Caller: there was a previous error"},
    {ZR_ENDED, "Caller: additions to the zip have already been ended"},
    {ZR_MISSIZE, "Zip-bug: the anticipated size turned out wrong"},
    {ZR_PARTIALUNZ, "Caller: the file had already been partially unzipped"},
    {ZR_ZMODE, "Caller: mixing creation and opening of zip"},
    {ZR_NOTINITED, "Zip-bug: internal initialisation not completed"},
    {ZR_SEEK, "Zip-bug: trying to seek the unseekable"},
    {ZR_NOCHANGE, "Zip-bug: tried to change mind, but not allowed"},
    {ZR_FLATE, "Zip-bug: an internal error during flation"},
};

}  // namespace

// A finished entry as the central directory needs it.
struct TZip::Entry {
    EntryFields fields;
    YxNarrowString name;
    uint8_t centralExtra[kCentralTimestampSize];
    Entry* next = nullptr;

    static void* operator new(std::size_t size) noexcept { return yx_allocate(size); }
    static void operator delete(void* block) noexcept { yx_free(block); }
};

struct TZip::Source {
    uint32_t kind = 0;
    YxAbstractFile* file = nullptr;
    const uint8_t* block = nullptr;
    uint64_t length = 0;  // announced
    uint64_t position = 0;
    uint64_t read = 0;
    uint32_t crc = 0;
    YxDateTime modified{int64_t{0}};
    YxDateTime created{int64_t{0}};

    ~Source()
    {
        if (file)
            file->release();
    }
};

void* TZip::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void TZip::operator delete(void* block) noexcept { yx_free(block); }

TZip::TZip(const char* password)
{
    if (password) {
        const size_t n = std::strlen(password) + 1;
        password_ = yx::allocateArray<char>(n);
        if (password_)
            std::memcpy(password_, password, n);
    }
}

TZip::~TZip()
{
    if (deflater_) {
        deflateEnd(static_cast<z_stream*>(deflater_));
        yx_free(deflater_);
    }
    while (entries_) {
        Entry* next = entries_->next;
        delete entries_;
        entries_ = next;
    }
    if (output_)
        output_->release();
    yx_free(password_);
}

ZRESULT TZip::Create(const char16_t* path)
{
    output_ = YxAbstractFile::instantiate(YxString(path));
    if (!output_)
        return ZR_NOALLOC;
    if (!output_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite))
        return ZR_NOFILE;
    canSeek_ = true;
    return ZR_OK;
}

ZRESULT TZip::put(const void* data, uint32_t length)
{
    if (length && output_->write(data, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        return oerr_ = ZR_WRITE;
    written_ += length;
    return ZR_OK;
}

void TZip::initKeys()
{
    keys_[0] = 0x12345678;
    keys_[1] = 0x23456789;
    keys_[2] = 0x34567890;
    const z_crc_t* table = get_crc_table();
    for (const char* p = password_; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        keys_[0] = table[(keys_[0] ^ c) & 0xFF] ^ (keys_[0] >> 8);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
        keys_[2] = table[(keys_[2] ^ (keys_[1] >> 24)) & 0xFF] ^ (keys_[2] >> 8);
    }
}

// The traditional PKWARE scheme: each byte masked by a stream that the plain text drives.
uint8_t TZip::encryptByte(uint8_t plain)
{
    const uint32_t temp = (keys_[2] | 2) & 0xFFFF;
    const uint8_t cipher = plain ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    const z_crc_t* table = get_crc_table();
    keys_[0] = table[(keys_[0] ^ plain) & 0xFF] ^ (keys_[0] >> 8);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
    keys_[2] = table[(keys_[2] ^ (keys_[1] >> 24)) & 0xFF] ^ (keys_[2] >> 8);
    return cipher;
}

ZRESULT TZip::putEncrypted(const uint8_t* data, uint32_t length)
{
    if (!password_)
        return put(data, length);
    uint8_t piece[512];
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min<uint32_t>(sizeof piece, length - done);
        for (uint32_t i = 0; i < n; ++i)
            piece[i] = encryptByte(data[done + i]);
        const ZRESULT r = put(piece, n);
        if (r != ZR_OK)
            return r;
        done += n;
    }
    return ZR_OK;
}

ZRESULT TZip::open(Source& source, const void* from, uint64_t length, uint32_t kind)
{
    source.kind = kind;
    if (kind == ZIP_FILENAME) {
        source.file = YxAbstractFile::instantiate(YxString(static_cast<const char16_t*>(from)));
        if (!source.file)
            return ZR_NOALLOC;
        if (!source.file->open(0, YxAbstractFile::kRead))
            return ZR_NOFILE;
        const int32_t size = source.file->getSize();
        source.length = size < 0 ? 0 : static_cast<uint64_t>(size);
        source.file->getFileTime(&source.created, &source.modified, nullptr);
        return ZR_OK;
    }
    source.modified = source.created = YxDateTime::now(false);  // UTC, as the platform tells file times
    if (kind == ZIP_MEMORY) {
        if (!from || length == 0)
            return ZR_ARGS;
        source.block = static_cast<const uint8_t*>(from);
        source.length = length;
    }
    return ZR_OK;
}

ZRESULT TZip::readSource(Source& source, uint32_t& got)
{
    got = 0;
    if (source.kind == ZIP_FILENAME) {
        const int32_t n = source.file->read(buffer_, sizeof buffer_);
        if (n < 0)
            return ZR_READ;
        got = static_cast<uint32_t>(n);
    } else if (source.kind == ZIP_MEMORY) {
        got = static_cast<uint32_t>(std::min<uint64_t>(sizeof buffer_, source.length - source.position));
        std::memcpy(buffer_, source.block + source.position, got);
        source.position += got;
    }
    source.crc = static_cast<uint32_t>(crc32(source.crc, buffer_, got));
    source.read += got;
    return ZR_OK;
}

ZRESULT TZip::deflateData(Entry& entry, Source& source)
{
    auto* stream = static_cast<z_stream*>(deflater_);
    if (!stream) {
        stream = static_cast<z_stream*>(yx_allocate(sizeof(z_stream)));
        if (!stream)
            return ZR_NOALLOC;
        *stream = z_stream{};
        if (deflateInit2(stream, kDeflateLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
            yx_free(stream);
            return ZR_NOALLOC;
        }
        deflater_ = stream;
    } else if (deflateReset(stream) != Z_OK) {
        return ZR_FLATE;
    }
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
        uint32_t got = 0;
        ZRESULT r = readSource(source, got);
        if (r != ZR_OK)
            return r;
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream->next_in = buffer_;
        stream->avail_in = got;
        do {
            stream->next_out = deflated_;
            stream->avail_out = sizeof deflated_;
            if (deflate(stream, flush) == Z_STREAM_ERROR)
                return ZR_FLATE;
            const uint32_t produced = static_cast<uint32_t>(sizeof deflated_ - stream->avail_out);
            if ((r = putEncrypted(deflated_, produced)) != ZR_OK)
                return r;
            entry.fields.compressedSize += produced;
        } while (stream->avail_out == 0);
    }
    return ZR_OK;
}

ZRESULT TZip::writeData(Entry& entry, Source& source)
{
    if (source.kind == ZIP_FOLDER)
        return ZR_OK;
    if (entry.fields.method == kDeflated)
        return deflateData(entry, source);
    for (;;) {
        uint32_t got = 0;
        ZRESULT r = readSource(source, got);
        if (r != ZR_OK)
            return r;
        if (got == 0)
            return ZR_OK;
        if ((r = putEncrypted(buffer_, got)) != ZR_OK)
            return r;
        entry.fields.compressedSize += got;
    }
}

ZRESULT TZip::writeEntry(Entry& entry, Source& source)
{
    EntryFields& f = entry.fields;
    uint8_t header[kLocalHeaderSize], localExtra[kLocalTimestampSize];
    writeLocalTimestamp(localExtra, unixSeconds(source.modified), unixSeconds(source.modified),
                        unixSeconds(source.created));
    writeCentralTimestamp(entry.centralExtra, unixSeconds(source.modified));
    const uint64_t headerAt = written_;
    writeLocalHeader(header, f);
    ZRESULT r = put(header, sizeof header);
    if (r == ZR_OK)
        r = put(entry.name.data(), entry.name.length());
    if (r == ZR_OK)
        r = put(localExtra, sizeof localExtra);
    if (r != ZR_OK)
        return r;
    const uint32_t announced = f.compressedSize;
    f.compressedSize = 0;
    if (password_) {
        uint8_t check[kEncryptionHeaderSize];
        if (!YxSecurityUtils::getRandomBytes(check, kEncryptionHeaderSize - 1))
            return ZR_FLATE;
        check[kEncryptionHeaderSize - 1] = static_cast<uint8_t>(f.dosDateTime >> 8);
        initKeys();
        if ((r = putEncrypted(check, sizeof check)) != ZR_OK)
            return r;
        f.compressedSize = kEncryptionHeaderSize;
    }
    if ((r = writeData(entry, source)) != ZR_OK)
        return r;
    if (source.read != source.length)
        return ZR_MISSIZE;
    f.crc = source.crc;
    f.uncompressedSize = static_cast<uint32_t>(source.read);
    if (written_ > kMaxPackageBytes)
        return oerr_ = ZR_ARGS;  // a source that grew past its size: refused before, not here
    if (canSeek_ && !password_) {
        f.flags &= static_cast<uint16_t>(~kFlagDescriptor);
        writeLocalHeader(header, f);
        if (output_->seek(static_cast<int32_t>(headerAt), YxAbstractFile::kFromStart) != static_cast<int32_t>(headerAt))
            return oerr_ = ZR_SEEK;
        if (output_->write(header, sizeof header) != sizeof header)
            return oerr_ = ZR_WRITE;
        if (output_->seek(0, YxAbstractFile::kFromEnd) != static_cast<int32_t>(written_))
            return oerr_ = ZR_SEEK;
        return ZR_OK;
    }
    if (f.method == kStored && f.compressedSize != announced)
        return ZR_NOCHANGE;
    uint8_t descriptor[kDataDescriptorSize];
    put32(descriptor, kDataDescriptorSignature);
    uint8_t sizes[12];
    writeSizes(sizes, f);
    std::memcpy(descriptor + 4, sizes, sizeof sizes);
    return put(descriptor, sizeof descriptor);
}

// Where an entry would end at worst: deflate that gains nothing still adds its block
// headers (zlib's bound), encryption its header, an unseekable output its descriptor.
uint64_t TZip::worstEnd(size_t nameLength, uint16_t method, uint64_t length) const
{
    // zlib's compressBound, in 64 bits whatever the width of its uLong.
    const uint64_t deflated = length + (length >> 12) + (length >> 14) + (length >> 25) + 13;
    const uint64_t data = method == kDeflated ? deflated : length;
    return written_ + kLocalHeaderSize + nameLength + kLocalTimestampSize + (password_ ? kEncryptionHeaderSize : 0) +
           data + (canSeek_ && !password_ ? 0 : kDataDescriptorSize);
}

ZRESULT TZip::Add(const char16_t* name, const void* from, uint64_t length, uint32_t kind)
{
    if (oerr_ != ZR_OK)
        return ZR_FAILED;
    if (hasWrittenCentral_)
        return ZR_ENDED;
    if (!name || !*name || kind < ZIP_FILENAME || kind > ZIP_FOLDER)
        return ZR_ARGS;
    if (entryCount_ >= kMaxEntries || length > UINT32_MAX)
        return ZR_ARGS;  // past what the records can say
    YxString entryName(name);
    entryName.replace(u'\\', u'/');
    if (entryName.length() > kMaxNameCharacters)
        entryName.deleteRange(kMaxNameCharacters, entryName.length() - kMaxNameCharacters);
    if (kind == ZIP_FOLDER && entryName.text().getLastChar() != u'/')
        entryName.append(u'/');
    Source source;
    ZRESULT r = open(source, from, length, kind);
    if (r != ZR_OK)
        return r;
    auto* entry = new Entry;
    if (!entry)
        return ZR_NOALLOC;
    entry->name = storedName(entryName);
    EntryFields& f = entry->fields;
    f.method = kind == ZIP_FOLDER || isStoredExtension(entryName) ? kStored : kDeflated;
    if (worstEnd(entry->name.length(), f.method, source.length) > kMaxPackageBytes) {
        delete entry;
        return ZR_ARGS;  // refused before a byte of it is written
    }
    f.flags = static_cast<uint16_t>(kFlagDescriptor | (f.method == kDeflated ? kFlagMaximum : 0) |
                                    (password_ ? kFlagEncrypted : 0));
    f.dosDateTime = toDosDateTime(yx::wallClockTime(source.modified));  // zip tools read it as local
    f.compressedSize = f.method == kDeflated ? 0 : static_cast<uint32_t>(source.length);
    f.uncompressedSize = static_cast<uint32_t>(source.length);
    f.nameLength = static_cast<uint16_t>(entry->name.length());
    f.localExtraLength = kLocalTimestampSize;
    f.centralExtraLength = kCentralTimestampSize;
    f.externalAttributes = kind == ZIP_FOLDER ? kFolderAttributes : kind == ZIP_MEMORY ? kMemoryAttributes : 0;
    f.localHeaderOffset = static_cast<uint32_t>(written_);
    if ((r = writeEntry(*entry, source)) != ZR_OK) {
        delete entry;
        return r;
    }
    *last_ = entry;
    last_ = &entry->next;
    ++entryCount_;
    return ZR_OK;
}

ZRESULT TZip::AddCentral()
{
    if (hasWrittenCentral_)
        return ZR_OK;
    hasWrittenCentral_ = true;
    const uint64_t directoryOffset = written_;
    for (const Entry* e = entries_; e; e = e->next) {
        uint8_t header[kCentralHeaderSize];
        writeCentralHeader(header, e->fields);
        ZRESULT r = put(header, sizeof header);
        if (r == ZR_OK)
            r = put(e->name.data(), e->name.length());
        if (r == ZR_OK)
            r = put(e->centralExtra, sizeof e->centralExtra);
        if (r != ZR_OK)
            return r;
    }
    if (written_ > UINT32_MAX)
        return oerr_ = ZR_ARGS;
    uint8_t end[kEndRecordSize];
    writeEndRecord(end, static_cast<uint16_t>(entryCount_), static_cast<uint32_t>(written_ - directoryOffset),
                   static_cast<uint32_t>(directoryOffset));
    return put(end, sizeof end);
}

ZRESULT TZip::Close()
{
    ZRESULT r = AddCentral();
    if (output_) {
        if (r == ZR_OK && yx::failed(output_->flush()))
            r = ZR_WRITE;
        output_->close();
    }
    return r;
}

ZRESULT TZip::GetMemory(void** block, unsigned long* length)
{
    const ZRESULT r = AddCentral();
    if (block)
        *block = nullptr;
    if (length)
        *length = static_cast<unsigned long>(written_);
    return r != ZR_OK ? r : ZR_NOTMMAP;
}

namespace {

ZRESULT checkHandle(HZIP handle)
{
    if (!handle)
        return ZR_ARGS;
    return handle->flag == kZipHandleFlag ? ZR_OK : ZR_ZMODE;
}

}  // namespace

HZIP CreateZipZ(const void* target, unsigned long, uint32_t kind, const char* password)
{
    if (kind != ZIP_FILENAME || !target) {
        remember(ZR_ARGS);
        return nullptr;
    }
    auto* zip = new TZip(password);
    HZIP handle = newHandle();
    if (!zip || !handle) {
        delete zip;
        if (handle)
            retire(handle);
        remember(ZR_NOALLOC);
        return nullptr;
    }
    const ZRESULT r = zip->Create(static_cast<const char16_t*>(target));
    if (remember(r) != ZR_OK) {
        delete zip;
        retire(handle);
        return nullptr;
    }
    *handle = TZipHandleData{kZipHandleFlag, zip, nullptr};
    return handle;
}

HZIP CreateZipZ(const char16_t* path, const char* password) { return CreateZipZ(path, 0, ZIP_FILENAME, password); }

ZRESULT ZipAdd(HZIP handle, const char16_t* name, const void* source, unsigned long length, uint32_t kind)
{
    const ZRESULT r = checkHandle(handle);
    if (r != ZR_OK)
        return remember(r);
    return remember(handle->zip->Add(name, source, length, kind));
}

ZRESULT ZipAdd(HZIP handle, const char16_t* name, const char16_t* path)
{
    return ZipAdd(handle, name, path, 0, ZIP_FILENAME);
}

ZRESULT ZipAdd(HZIP handle, const char16_t* name, const void* block, unsigned long length)
{
    return ZipAdd(handle, name, block, length, ZIP_MEMORY);
}

ZRESULT ZipAdd(HZIP handle, const char16_t* name) { return ZipAdd(handle, name, nullptr, 0, ZIP_FOLDER); }

ZRESULT CloseZipZ(HZIP handle)
{
    const ZRESULT r = checkHandle(handle);
    if (r != ZR_OK)
        return remember(r);
    const ZRESULT closed = handle->zip->Close();
    delete handle->zip;
    retire(handle);
    return remember(closed == ZR_OK ? ZR_OK : ZR_WRITE);
}

ZRESULT ZipGetMemory(HZIP handle, void** block, unsigned long* length)
{
    const ZRESULT r = checkHandle(handle);
    if (r != ZR_OK)
        return remember(r);
    return remember(handle->zip->GetMemory(block, length));
}

bool IsZipHandleZ(HZIP handle) { return !handle || handle->flag == kZipHandleFlag; }

unsigned int FormatZipMessageZ(ZRESULT code, char* buffer, unsigned int size)
{
    if (code == ZR_RECENT)
        code = gLastResult;
    const char* text = "unknown zip result code";
    for (const MessageText& m : kMessages)
        if (m.code == code)
            text = m.text;
    const auto length = static_cast<unsigned int>(std::strlen(text));
    if (buffer && size > 0) {
        const unsigned int n = std::min(length, size - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
    }
    return length;
}
