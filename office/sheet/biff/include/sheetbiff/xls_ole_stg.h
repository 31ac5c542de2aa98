// The workbook's own compound-file storage: the header, the allocation tables, the
// directory and its streams, read from a file or an image in memory and written into a new
// one. Every table and chain of a file read is checked against the file: a chain that runs
// out of the file, loops or is shorter than its stream leaves the storage or stream unusable.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/sv_stream.h"
#include "sheetmodel/xls_obj.h"

class BFile;
class xlsOLEStg;
class xlsOLEStream;
class xlsRWStream;

// One 128-byte directory entry.
class xlsOLEDir : public xlsBaseObj {
public:
    static constexpr int kEntrySize = 128;
    static constexpr int kMaxNameLength = 31;
    enum : uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    const char* className() const override { return "xlsOLEDir"; }

    // Fields from the raw entry; the name's characters above 255 read as 0.
    void parse(const uint8_t* raw, int32_t number);
    // The fields into the raw entry, the name as 16-bit characters.
    void serialise();
    void setName(const BString& name);
    // Shorter names sort first; names of one length by their upper-case text.
    int compareName(const char* name, int length) const;

    char name[kMaxNameLength + 1] = {};
    int nameLength = 0;
    uint8_t type = kUnused;
    uint8_t colour = 1;
    int32_t left = -1;
    int32_t right = -1;
    int32_t child = -1;
    int32_t start = -2;
    uint32_t size = 0;
    int32_t number = -1;
    bool dirty = false;
    uint8_t raw[kEntrySize] = {};
};

// The byte stream the workbook writer writes to.
class xlsSeekableStream {
public:
    virtual ~xlsSeekableStream() = default;
    virtual int read(BArray<char>& bytes, int pos, int len) = 0;
    virtual int read() = 0;
    virtual bool seek(long pos) = 0;
    virtual long getPosition() = 0;
    virtual bool write(const char* bytes, int len) = 0;
    virtual bool write(BArray<char>& bytes, int pos, int len) = 0;
    virtual bool write(int byte) = 0;
};

// One stream as a chain of sectors (mini sectors for a stream below the cut-off).
class xlsOLEStream : public xlsBaseObj, public SvStream {
public:
    ~xlsOLEStream() override;
    const char* className() const override { return "xlsOLEStream"; }

    // The next byte, -1 at the end.
    int read();
    // Up to len bytes into bytes at pos; count is what was read, -1 when nothing could be
    // read and len > 0. False on a failed read of the storage.
    bool Read(BArray<char>& bytes, int pos, int len, int& count);
    // A little-endian 32-bit value; 0 and the end mark past the end.
    int32_t readInt();
    // False for a negative position or one past a known size.
    bool seek(long pos);
    bool skip(long n) { return seek(static_cast<long>(m_position) + n); }
    bool Write(int byte);
    bool Write(const BArray<char>& bytes, int pos, int len);
    bool writeInt(int32_t value);
    bool write(const char* bytes, int len);
    bool flush();
    // Flushes and records the size and first sector in the entry.
    bool close();
    // A new seekable view of this stream, the caller's.
    xlsSeekableStream* getStream();

    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() const override { return m_position; }
    uint32_t Read(void* buffer, uint32_t count) override;
    bool IsEof() const override { return m_shortRead || m_position >= getSize(); }
    uint32_t Size() const override { return getSize(); }

    uint32_t getSize() const { return m_size < 0 ? 0 : static_cast<uint32_t>(m_size); }
    bool isMini() const { return m_mini; }
    xlsOLEDir* getDir() const;
    int32_t getFirstSector() const { return m_chain.empty() ? -2 : static_cast<int32_t>(m_chain[0]); }

private:
    friend class xlsOLEStg;
    xlsOLEStream(xlsOLEStg* stg, int32_t dir, bool mini, int64_t size, std::vector<uint32_t> chain, uint8_t fill);

    bool loadSector(uint32_t index);
    bool flushBuffer();
    bool prepareToWrite(uint32_t end);
    bool convertToNormal();
    void setSectorSize(int shift);

    xlsOLEStg* m_stg;
    int32_t m_dir;  // -1 for the directory and mini-FAT streams
    bool m_mini;
    int64_t m_size;  // -1: the directory stream, as long as its chain
    int m_shift = 9;
    uint32_t m_sectorSize = 512;
    std::vector<uint32_t> m_chain;
    uint32_t m_position = 0;
    int64_t m_bufferIndex = -1;  // the chain index the buffer holds
    std::vector<uint8_t> m_buffer;
    uint8_t m_fill;
    bool m_dirty = false;
    bool m_shortRead = false;
    bool m_closed = false;
};

class xlsOLEStg : public xlsBaseObj {
public:
    static const uint8_t m_sigs[2][8];
    static constexpr int32_t kFree = -1;
    static constexpr int32_t kEndOfChain = -2;
    static constexpr int32_t kFatSector = -3;
    static constexpr int32_t kDifatSector = -4;
    static constexpr int kHeaderDifatEntries = 109;

    // Over an engine file, opened for reading (and for writing when the storage is new: an
    // empty file gets a new storage).
    explicit xlsOLEStg(BFile* file);
    // Over the workbook file stream's file.
    explicit xlsOLEStg(xlsRWStream* stream);
    // Over an image in memory (copied); an empty image gets a new storage, whose bytes
    // image() gives after close.
    xlsOLEStg(const uint8_t* bytes, size_t length);
    ~xlsOLEStg() override;
    const char* className() const override { return "xlsOLEStg"; }

    static bool isStg(const uint8_t* bytes, int count);

    bool isValid() const { return m_valid; }
    // Null when there is no such stream or its chain is unsound.
    xlsOLEStream* openStream(const BString& name);
    xlsOLEStream* openStream(xlsOLEDir* dir);
    xlsOLEStream* createStream(const BString& name);
    // Closes every open stream, then flushes; false when a write failed.
    bool close();
    bool flush();

    const std::vector<uint8_t>& image() const { return m_image; }
    int getSectorShift() const { return m_shift; }
    uint32_t getSectorCount() const { return m_sectorCount; }
    int getDirCount() const { return static_cast<int>(m_dirs.size()); }
    xlsOLEDir* getDir(int number) const;
    // The entry with this name among the root's children, -1 for none.
    int32_t findEntry(const char* name, int length) const;

    static uint16_t getWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    static uint32_t getInt(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
    }
    static void putWord(uint8_t* p, uint32_t v);
    static void putInt(uint8_t* p, uint32_t v);

private:
    friend class xlsOLEStream;

    void open();
    void newHeader();
    bool readHeader();
    bool readFat();
    bool readDirectory();
    bool readMiniFat();
    // The chain from start through the FAT (or mini FAT), at most as many steps as the table
    // has entries; false when it leaves the table, meets a marker other than the end, or loops.
    bool walkChain(int32_t start, bool mini, std::vector<uint32_t>& chain) const;

    bool readAt(uint64_t pos, void* bytes, uint32_t n);
    bool writeAt(uint64_t pos, const void* bytes, uint32_t n);
    uint64_t sectorOffset(uint32_t sector) const { return static_cast<uint64_t>(sector + 1) << m_shift; }
    bool readSector(uint32_t sector, uint8_t* bytes);
    bool writeSector(uint32_t sector, const uint8_t* bytes);
    bool readMiniSector(uint32_t sector, uint8_t* bytes);
    bool writeMiniSector(uint32_t sector, const uint8_t* bytes);
    uint32_t allocSector(std::vector<uint32_t>& chain);
    uint32_t allocMiniSector(std::vector<uint32_t>& chain);
    void freeChain(const std::vector<uint32_t>& chain, bool mini);
    void ensureFatCapacity();
    bool writeTables();
    bool writeHeader();
    bool writeDirectory();
    void forget(xlsOLEStream* stream);

    BFile* m_file = nullptr;
    std::vector<uint8_t> m_image;
    bool m_memory = false;
    bool m_valid = false;
    bool m_writable = false;
    bool m_failed = false;
    uint8_t m_header[512] = {};
    bool m_headerDirty = false;
    int m_shift = 9;
    uint32_t m_sectorSize = 512;
    int m_miniShift = 6;
    uint32_t m_miniSectorSize = 64;
    uint32_t m_cutOff = 4096;
    uint32_t m_sectorCount = 0;
    uint32_t m_lowestFree = 0;
    uint32_t m_lowestFreeMini = 0;
    std::vector<int32_t> m_fat;
    std::vector<uint32_t> m_fatSectors;
    std::vector<uint32_t> m_difatSectors;
    std::vector<int32_t> m_miniFat;
    std::vector<std::unique_ptr<xlsOLEDir>> m_dirs;
    std::vector<uint32_t> m_dirChain;
    std::vector<uint32_t> m_miniFatChain;
    std::unique_ptr<xlsOLEStream> m_container;  // the root entry's stream
    std::vector<xlsOLEStream*> m_streams;
    xlsOLEStream* m_lastStream = nullptr;
};

// The seekable view of a storage stream.
class xlsSeekableInOutStream : public xlsSeekableStream {
public:
    explicit xlsSeekableInOutStream(xlsOLEStream* stream) : m_stream(stream) {}
    int read(BArray<char>& bytes, int pos, int len) override;
    int read() override { return m_stream->read(); }
    bool seek(long pos) override { return m_stream->seek(pos); }
    long getPosition() override { return m_stream->Tell(); }
    bool write(const char* bytes, int len) override { return m_stream->write(bytes, len); }
    bool write(BArray<char>& bytes, int pos, int len) override { return m_stream->Write(bytes, pos, len); }
    bool write(int byte) override { return m_stream->Write(byte); }

private:
    xlsOLEStream* m_stream;
};

// The seekable view of a plain file, for workbooks written without a compound file.
class xlsSeekableKrellixStream : public xlsSeekableStream {
public:
    explicit xlsSeekableKrellixStream(BFile* file) : m_file(file) {}
    int read(BArray<char>& bytes, int pos, int len) override;
    int read() override { return -1; }
    bool seek(long pos) override;
    long getPosition() override;
    bool write(const char* bytes, int len) override;
    bool write(BArray<char>& bytes, int pos, int len) override;
    bool write(int byte) override;

private:
    BFile* m_file;
};
