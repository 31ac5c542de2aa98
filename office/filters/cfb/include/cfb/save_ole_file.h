// SaveOleFile: the compound-file writer. Streams are handed in as temporary files (or
// data streams) under their names; serialize copies them block by block into the output
// behind a header, a directory, a mini stream with its mini FAT, a FAT and, for outputs
// past 109 FAT sectors, DIFAT sectors.
//
// The status word holds 1 while all goes well, -1 when memory or a file could not be had
// and -18 when a write to the output failed; the writer goes on only while it is 1.
#pragma once

#include <cstdint>
#include <vector>

#include "cfb/ole_records.h"
#include "ebase/bstring.h"

class BDataStream;

class SaveOleFile {
public:
    explicit SaveOleFile(BDataStream* out);
    ~SaveOleFile();
    SaveOleFile(const SaveOleFile&) = delete;
    SaveOleFile& operator=(const SaveOleFile&) = delete;

    // The temporary file at `path` becomes the stream `name`; null (status -1) when it
    // cannot be opened. The file is removed once copied, or with the writer.
    CStreamDirectoryEntry* createStream(const char* name, const BString& path);
    // The same with the data in memory, which the entry takes.
    CStreamDirectoryEntry* createStream(const char* name, BDataStream* data);
    void setRootEntryClassID(const unsigned char* clsid);
    void setRootEntryChild(long) {}
    bool serialize();

    int32_t status() const { return statusWord; }
    const CStorageHeaderBolck& header() const { return storageHeader; }
    const std::vector<CStreamDirectoryEntry*>& directoryEntries() const { return directory; }

private:
    CStreamDirectoryEntry* addEntry(const char* name, uint32_t size);
    void setSibling();
    void setFATValue(uint32_t count);
    void setFATValue(uint32_t count, uint32_t value);
    void setMiniFATValue(uint32_t count);
    uint32_t nextSector() const { return static_cast<uint32_t>(fat.size()); }
    bool write(const void* bytes, uint32_t length);
    bool pad(uint8_t fill, uint32_t unit);
    bool writeStroageHeader();
    bool writeDirectoryEntry();
    bool writeEntries();
    bool writeMiniStream();
    bool writeSectMiniFatSector();
    bool writeStreamData(CStreamDirectoryEntry& entry);
    bool copyData(CStreamDirectoryEntry& entry);
    bool writeSectFatArray();
    bool writeTable(const std::vector<uint32_t>& table);
    bool reWriteInfo();
    bool fail(int32_t code);

    CStorageHeaderBolck storageHeader;
    std::vector<CStreamDirectoryEntry*> directory;
    CStreamDirectoryEntry* rootEntry;
    std::vector<CStreamDirectoryEntry*> regularStreams;
    std::vector<CStreamDirectoryEntry*> smallStreams;
    bool hasSmallStreams = false;
    BDataStream* output;
    std::vector<uint32_t> fat;
    std::vector<uint32_t> miniFat;
    uint32_t paddingUnit = 512;
    uint32_t directoryOffset = 1024;
    uint32_t streamCount = 0;
    uint32_t written = 0;  // bytes of the output
    int32_t statusWord = 1;
};
