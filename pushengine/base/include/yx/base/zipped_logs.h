// The archive that rolled log files move into: a PKZIP file beside the live log. Opening
// reads its central directory; additions, removals and merges change only the list in
// memory and a staging file beside the archive; close writes the whole new archive beside
// the old one, makes it durable and only then puts it in the old one's place and deletes
// the files that were moved in. A crash or a failed write at any moment therefore leaves
// the old archive or the new one, and every moved file either in the archive or where it was.
#pragma once

#include <cstdint>

#include "yx/base/abstract_file.h"
#include "yx/base/datetime.h"
#include "yx/base/object_list.h"
#include "yx/base/zip_records.h"

// One entry of the archive.
struct zlist {
    yx::zip::EntryFields fields;
    YxNarrowString centralName;
    YxNarrowString localName;
    YxNarrowString localExtra;
    YxNarrowString centralExtra;
    YxNarrowString comment;
    // Whose bytes: the archive as opened, or the staging file of this session.
    bool staged = false;
    zlist* next = nullptr;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    // Bytes after the data: a data descriptor of a foreign archive.
    uint32_t trailerBytes = 0;
    // 30 + name + extra + data (+ descriptor): the bytes from the local header on.
    uint64_t spanBytes() const;
};

class YxZippedLogs {
public:
    static constexpr uint32_t kWorkBufferSize = 16384;
    static constexpr uint32_t kOutputBufferSize = 4096;

    // Null only when no object could be made; getStatus() tells whether the archive opened.
    static YxZippedLogs* open(const YxString& path);
    ~YxZippedLogs();
    YxZippedLogs(const YxZippedLogs&) = delete;
    YxZippedLogs& operator=(const YxZippedLogs&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // windowBits 0 stores, any other deflates with that window; an empty name takes the
    // source's file name.
    YxResult add(const YxString& path, int32_t windowBits, const YxString& name);
    YxResult add(YxAbstractFile* file, int32_t windowBits, const YxString& name);
    // add, and the source is deleted once close has put the new archive in place.
    YxResult move(const YxString& path, int32_t windowBits, const YxString& name);
    // Whether an entry of the archive as opened holds the file byte for byte: its name,
    // and the size and CRC-32 of what the entry's own bytes unpack to.
    bool holds(const YxString& path);
    YxResult addZip(const YxString& path);
    YxResult addZip(YxAbstractFile* file);
    YxResult moveZip(const YxString& path);
    YxResult remove(const YxString& name, int32_t* count);
    YxResult remove(int32_t index);
    YxResult removeOld(const YxDateTime& date, int32_t* count);
    YxResult truncate(uint32_t maxBytes, int32_t* count);
    YxObjectList getContents() const;
    // The archive's size after the next close.
    uint32_t size() const;
    uint16_t fileNumber() const { return entryCount_; }
    YxResult close();

    YxResult getStatus() const { return status_; }
    uint32_t getPlatformError() const { return platformError_; }

private:
    explicit YxZippedLogs(const YxString& path);
    void openArchive();
    void recoverInterruptedClose();
    YxResult setAside();
    YxResult finish(YxResult result) { return status_ = result; }
    YxResult fileFailure(YxAbstractFile* file, YxResult result);
    YxResult checkSource(YxAbstractFile* file);
    YxResult openStaging();
    YxResult writeEntry(YxAbstractFile* source, int32_t windowBits, const YxNarrowString& name);
    YxResult deflateData(YxAbstractFile* source, int32_t windowBits, yx::zip::EntryFields& fields);
    YxResult storeData(YxAbstractFile* source, yx::zip::EntryFields& fields);
    YxResult writeStaged(const void* data, uint32_t length);
    YxResult copyBytes(YxAbstractFile* from, uint32_t fromOffset, YxAbstractFile* to, uint32_t toOffset,
                       uint64_t count);
    YxResult writeArchive(YxAbstractFile* target);
    YxResult replaceArchive(YxAbstractFile* target);
    void append(zlist* entry);
    void removeWhere(int32_t* count, bool (*matches)(const zlist*, const void*), const void* context);
    YxString siblingPath(const char16_t* suffix) const;
    void deletePendingFiles();
    // The CRC-32 and length of what an entry of the archive as opened unpacks to; false
    // when its bytes cannot be read or do not unpack.
    bool unpackDigest(const zlist* entry, uint32_t& crc, uint64_t& length);

    YxAbstractFile* file_ = nullptr;  // the archive as opened, read only
    YxAbstractFile* staging_ = nullptr;
    YxString path_;
    YxResult status_ = yx::kOk;
    uint32_t platformError_ = 0;
    zlist* entries_ = nullptr;
    zlist** last_ = &entries_;
    uint32_t dataEnd_ = 0;  // end of the staging file's data
    uint16_t entryCount_ = 0;
    bool changed_ = false;
    bool broken_ = false;  // the archive could not be read: it must not be replaced
    bool closed_ = false;
    YxObjectList movedFiles_;
    uint8_t work_[kWorkBufferSize];
    uint8_t output_[kOutputBufferSize];
};

namespace yx::zip {

// Reads the central directory of a whole archive file into a list, checking every length
// and offset against the file: kNotFound without an end record, kBufferTooSmall for a
// directory past the work buffer, kInvalidData for anything that does not add up.
YxResult readDirectory(YxAbstractFile* file, uint8_t* work, uint32_t workSize, zlist*& entries, uint16_t& count);
void freeEntries(zlist*& entries);

}  // namespace yx::zip
