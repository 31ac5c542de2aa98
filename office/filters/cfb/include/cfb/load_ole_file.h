// LoadOleFile: the compound-file reader. It opens a compound file from a path, from a file
// the caller opened or from a memory image, checks its structure and hands out its streams;
// besides, it is a plain byte reader over the opened file or image, compound or not.
//
// Everything the file declares is checked against what the file holds: every chain is
// walked at most once through each sector, every sector number must lie inside the table
// and the file, and a stream never claims more bytes than its chain covers.
#pragma once

#include <cstdint>
#include <vector>

#include "cfb/ole_records.h"
#include "ebase/bstring.h"

class BFile;
class SvOleStream;

class LoadOleFile {
public:
    // GetError's codes.
    enum : uint32_t {
        kOleNoError = 0,
        kOleCannotRead = 1,
        kOleCorrupt = 2,
        kOleNoSuchStream = 3,
        kOleStreamRead = 4,
        kOleBrokenMiniFat = 5,
    };

    LoadOleFile();
    ~LoadOleFile();
    LoadOleFile(const LoadOleFile&) = delete;
    LoadOleFile& operator=(const LoadOleFile&) = delete;

    void Open(const BString& path);
    // The image of SetImageLength's length; it stays the caller's.
    void Open(const void* image);
    // A file the caller opened; closed but never deleted by the reader.
    void Open(BFile* file);
    void SetImageLength(uint32_t length) { imageLength = length; }

    // The stream of that name, at its start; null and error 3 when there is none.
    SvOleStream* openStream(const char* name);
    int openStorage(const char* name);
    SvOleStream* openSecondStream(const char* name);
    int releaseSecondStream();

    uint32_t GetError();
    void SetError(uint32_t code) { error = code; }

    // The raw byte interface over the file or image.
    uint32_t at() const { return position; }
    int at(uint32_t offset);
    uint32_t readBlock(char* destination, uint32_t length);
    uint32_t writeBlock(const char* source, uint32_t length);
    int checkMemcpy(char* destination, uint32_t length);
    // Exchanges the bytes of each pair read or written (UTF-16 of the other byte order).
    void SetByteSwap(bool on) { byteSwap = on; }
    uint32_t length() const { return imageLength; }

    void close();
    // After close: a new read-only handle on the path the file was opened from, so that its
    // streams read again. False when the reader reads an image or a handed-in file, or the
    // file cannot be opened or no longer has the length it had.
    bool reopen();
    bool isFileOpen() const { return file != nullptr; }

    const CStorageHeaderBolck& header() const { return storageHeader; }
    // The streams made at open, the root-level ones in file order.
    const std::vector<SvOleStream*>& rootStreams() const { return streams; }
    const std::vector<CStreamDirectoryEntry*>& entries() const { return directory; }
    bool servesDualStorage() const { return dualStorage; }

private:
    void readContents();
    bool readFirstBlock(uint8_t block[ole::kHeaderSize]);
    uint32_t getStorageHeader(const uint8_t block[ole::kHeaderSize]);
    uint32_t getSectFatArray();
    uint32_t getMiniFatArray();
    uint32_t getDirectoryEntry();
    uint32_t reorder_DirectoryEntry();
    bool walkEntry(uint32_t id, uint16_t level, std::vector<uint8_t>& visited);
    uint32_t getDirectoryEntryContents();
    SvOleStream* createStream(const CStreamDirectoryEntry& entry);
    void unclaimSectors();
    // One sector of the file into `out`; false when it lies past the file's end.
    bool readSector(uint32_t sector, uint8_t* out);
    uint64_t sectorOffset(uint32_t sector) const { return (static_cast<uint64_t>(sector) + 1) * sectorSize; }
    uint32_t sectorsInFile() const;
    void deleteStreams(std::vector<SvOleStream*>& list);
    bool ownImage(uint32_t needed);

    BFile* file = nullptr;
    bool fileHandedIn = false;
    uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    uint32_t position = 0;
    uint32_t error = kOleNoError;
    bool byteSwap = false;
    std::vector<SvOleStream*> streams;
    std::vector<SvOleStream*> storageStreams;
    CStorageHeaderBolck storageHeader;
    std::vector<CStreamDirectoryEntry*> directory;
    SvOleStream* miniStreamContainer = nullptr;
    std::vector<uint32_t> fat;
    std::vector<uint32_t> miniFat;
    std::vector<uint32_t> difat;
    // Sectors and mini sectors already in a stream's chain: each belongs to one stream.
    std::vector<uint8_t> fatClaimed;
    std::vector<uint8_t> miniFatClaimed;
    uint32_t recursionCount = 0;
    uint32_t* appendSlot = nullptr;
    bool imageOwned = false;
    bool dualStorage = false;
    bool presentationPath = false;
    BString path;
    uint32_t sectorSize = 512;
    uint32_t filePosition = 0;  // where the file's own position stands
};
