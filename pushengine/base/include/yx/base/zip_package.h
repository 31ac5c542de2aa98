// The package writer that packs log files for sending: create a zip file, add entries from
// files, memory blocks or folder names, close it. Each entry is streamed once; the local
// header is rewritten with the final sizes, so a file package carries no data descriptors.
#pragma once

#include <cstdint>

#include "yx/base/abstract_file.h"
#include "yx/base/zip_records.h"

using ZRESULT = unsigned long;

inline constexpr ZRESULT ZR_OK = 0x00000000;
inline constexpr ZRESULT ZR_RECENT = 0x00000001;  // FormatZipMessageZ: the last result
inline constexpr ZRESULT ZR_NODUPH = 0x00000100;
inline constexpr ZRESULT ZR_NOFILE = 0x00000200;
inline constexpr ZRESULT ZR_NOALLOC = 0x00000300;
inline constexpr ZRESULT ZR_WRITE = 0x00000400;
inline constexpr ZRESULT ZR_NOTFOUND = 0x00000500;
inline constexpr ZRESULT ZR_MORE = 0x00000600;
inline constexpr ZRESULT ZR_CORRUPT = 0x00000700;
inline constexpr ZRESULT ZR_READ = 0x00000800;
inline constexpr ZRESULT ZR_ARGS = 0x00010000;
inline constexpr ZRESULT ZR_NOTMMAP = 0x00020000;
inline constexpr ZRESULT ZR_MEMSIZE = 0x00030000;
inline constexpr ZRESULT ZR_FAILED = 0x00040000;
inline constexpr ZRESULT ZR_ENDED = 0x00050000;
inline constexpr ZRESULT ZR_MISSIZE = 0x00060000;
inline constexpr ZRESULT ZR_PARTIALUNZ = 0x00070000;
inline constexpr ZRESULT ZR_ZMODE = 0x00080000;
inline constexpr ZRESULT ZR_NOTINITED = 0x01000000;
inline constexpr ZRESULT ZR_SEEK = 0x02000000;
inline constexpr ZRESULT ZR_NOCHANGE = 0x04000000;
inline constexpr ZRESULT ZR_FLATE = 0x05000000;

// Source and target kinds.
inline constexpr uint32_t ZIP_FILENAME = 2;
inline constexpr uint32_t ZIP_MEMORY = 3;
inline constexpr uint32_t ZIP_FOLDER = 4;

class TZip;

// What a handle points at: the kind tag (2, a zip being created) and the writer.
struct TZipHandleData {
    uint32_t flag;
    TZip* zip;
    TZipHandleData* nextRetired;
};
using HZIP = TZipHandleData*;

class TZip {
public:
    static constexpr uint32_t kBufferSize = 16384;
    static constexpr int kDeflateLevel = 8;

    explicit TZip(const char* password);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    ZRESULT Create(const char16_t* path);
    ZRESULT Add(const char16_t* name, const void* source, uint64_t length, uint32_t kind);
    ZRESULT AddCentral();
    ZRESULT Close();
    ZRESULT GetMemory(void** block, unsigned long* length);

private:
    struct Entry;
    struct Source;

    ZRESULT open(Source& source, const void* from, uint64_t length, uint32_t kind);
    ZRESULT writeEntry(Entry& entry, Source& source);
    ZRESULT writeData(Entry& entry, Source& source);
    ZRESULT deflateData(Entry& entry, Source& source);
    ZRESULT put(const void* data, uint32_t length);
    ZRESULT putEncrypted(const uint8_t* data, uint32_t length);
    ZRESULT readSource(Source& source, uint32_t& got);
    uint64_t worstEnd(size_t nameLength, uint16_t method, uint64_t length) const;
    void initKeys();
    uint8_t encryptByte(uint8_t plain);

    char* password_ = nullptr;
    YxAbstractFile* output_ = nullptr;
    uint64_t written_ = 0;
    bool canSeek_ = true;
    ZRESULT oerr_ = ZR_OK;
    bool hasWrittenCentral_ = false;
    uint32_t keys_[3] = {};
    uint8_t buffer_[kBufferSize];
    uint8_t deflated_[kBufferSize];
    void* deflater_ = nullptr;  // zlib's stream, made on the first deflated entry
    Entry* entries_ = nullptr;
    Entry** last_ = &entries_;
    uint32_t entryCount_ = 0;
};

// The package file is created (emptied) for reading and writing; null with the last result
// ZR_NOFILE when it cannot be. The general form takes only kind ZIP_FILENAME.
HZIP CreateZipZ(const char16_t* path, const char* password);
HZIP CreateZipZ(const void* target, unsigned long length, uint32_t kind, const char* password);
ZRESULT ZipAdd(HZIP handle, const char16_t* name, const char16_t* path);
ZRESULT ZipAdd(HZIP handle, const char16_t* name, const void* block, unsigned long length);
ZRESULT ZipAdd(HZIP handle, const char16_t* name);
ZRESULT ZipAdd(HZIP handle, const char16_t* name, const void* source, unsigned long length, uint32_t kind);
ZRESULT CloseZipZ(HZIP handle);
// A file package has no memory: block gets null, length the bytes written; ZR_NOTMMAP.
ZRESULT ZipGetMemory(HZIP handle, void** block, unsigned long* length);
bool IsZipHandleZ(HZIP handle);
// Copies the code's text (ZR_RECENT: the last result's) into buffer; its full length.
unsigned int FormatZipMessageZ(ZRESULT code, char* buffer, unsigned int size);
