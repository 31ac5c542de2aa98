// The byte streams every viewer-page record is written to and read from: typed
// little-endian operators, UTF-16 text helpers and the two headers of the page stream, over
// a memory buffer, a file of the engine's file layer or the device's raw storage.
//
// Positions and sizes are 32-bit, as on the phone. A read past the end moves nothing and a
// typed operator then yields 0; a write the stream cannot take marks it failed, so that
// the writer of a whole stream can tell a short file from a good one.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/tq_file.h"
#include "ebase/tq_geometry.h"
#include "ebase/tq_units.h"  // IsLittleEndian

// The 4-byte record header: kind << 24 | body length.
struct _CommonHeader {
    uint32_t value = 0;
};

// The 14-byte block and sub-block header.
struct _StreamHeader {
    uint8_t type = 0;
    uint8_t flag = 0;
    uint32_t index = 0;
    uint32_t storedSize = 0;
    uint32_t size = 0;
};

constexpr uint32_t kKDWStreamHeaderSize = 14;
constexpr uint32_t kKDWCommonHeaderSize = 4;
constexpr uint32_t kKDWMaxRecordLength = 0xFFFFFF;

// Byte order reversal for hosts that store numbers big-endian.
void ConvertByteOrder(int16_t& v);
void ConvertByteOrder(uint16_t& v);
void ConvertByteOrder(int32_t& v);
void ConvertByteOrder(uint32_t& v);
void ConvertByteOrder(float& v);
void ConvertByteOrder(double& v);

class KDWStream {
public:
    KDWStream();
    KDWStream(const KDWStream&) = delete;
    KDWStream& operator=(const KDWStream&) = delete;
    virtual ~KDWStream();

    virtual int open(const char* mode, int flags);
    virtual void close() {}
    virtual int remove() { return 1; }
    virtual void setName(const BString& name);
    virtual uint32_t size() { return 0; }
    virtual BString GetFileName() { return BString(); }
    virtual char* GetDataBuf() { return nullptr; }
    virtual int Read(char* buffer, uint32_t count) = 0;
    virtual int Read(uint16_t* buffer, uint32_t count) = 0;
    virtual int Write(const char* buffer, uint32_t count) = 0;
    virtual int Write(const uint16_t* buffer, uint32_t count) = 0;
    virtual uint32_t Seek(uint32_t position) = 0;
    virtual uint32_t SeekRel(uint32_t delta) { return Seek(Tell() + delta); }
    virtual uint32_t Tell() = 0;

    KDWStream& operator>>(int8_t& v);
    KDWStream& operator>>(uint8_t& v);
    KDWStream& operator>>(int16_t& v);
    KDWStream& operator>>(uint16_t& v);
    KDWStream& operator>>(int32_t& v);
    KDWStream& operator>>(uint32_t& v);
    KDWStream& operator>>(float& v);
    KDWStream& operator>>(double& v);
    KDWStream& operator>>(_CommonHeader& h);
    KDWStream& operator>>(_StreamHeader& h);
    KDWStream& operator>>(_TqRect& r);

    KDWStream& operator<<(int8_t v);
    KDWStream& operator<<(uint8_t v);
    KDWStream& operator<<(int16_t v);
    KDWStream& operator<<(uint16_t v);
    KDWStream& operator<<(int32_t v);
    KDWStream& operator<<(uint32_t v);
    KDWStream& operator<<(float v);
    KDWStream& operator<<(double v);
    KDWStream& operator<<(const _CommonHeader& h);
    KDWStream& operator<<(const _StreamHeader& h);
    KDWStream& operator<<(const _TqRect& r);

    BChar readChar();
    // n units into s (s unchanged for n = 0); 2n.
    int Read(BString& s, uint32_t n);
    // Units 0 .. n-1 of s, zeros past its end; 2n.
    int Write(const BString& s, uint32_t n);
    KDWStream& Read16BitString(BString& s);
    KDWStream& Read8BitString(BString& s);
    int Read(BArray<uint16_t>& a, uint32_t n);
    int Write(const BArray<uint16_t>& a, uint32_t n);
    int Read(BArray<_TqRect>& a, uint32_t n);
    int Write(const BArray<_TqRect>& a, uint32_t n);
    void ReadCommonHeader(uint8_t& kind, uint32_t& length);
    // A length the 24 bits cannot hold marks the stream failed: the record would misframe
    // every record after it.
    void WriteCommonHeader(uint8_t kind, uint32_t length);
    void LittleBufReSize(int16_t n);

    // True when image records read from this stream may resolve renderer handles: only the
    // engine's own page cache, never a stored stream.
    virtual bool ResolvesRenderers() const { return false; }
    // True once a write moved fewer bytes than asked, a seek missed its position or a record
    // outgrew its header.
    bool Failed() const { return failed_ != 0; }

    uint8_t littleEndian;

protected:
    // Records a short write; the count moved.
    int NoteWrite(int moved, uint32_t asked);
    // Records a seek that did not reach its position: what is written next lands elsewhere.
    void NoteMissedSeek() { failed_ = 1; }

private:
    // n bytes in stream order into out, zeros for what the stream lacks.
    void ReadBytes(uint8_t* out, uint32_t n);
    template <class T>
    void ReadLittle(T& v);
    template <class T>
    void WriteHost(T v);

    BArray<char> scratch_;
    uint8_t failed_ = 0;
};

class KDWMemStream : public KDWStream {
public:
    // Over the caller's buffer, or, with null, over size bytes of its own (the buffer stays
    // null when they cannot be had).
    KDWMemStream(char* buffer, uint32_t size);
    ~KDWMemStream() override;

    uint32_t size() override { return size_; }
    char* GetDataBuf() override { return buffer_; }
    int Read(char* buffer, uint32_t count) override;
    int Read(uint16_t* buffer, uint32_t count) override;
    int Write(const char* buffer, uint32_t count) override;
    int Write(const uint16_t* buffer, uint32_t count) override;
    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() override { return position_; }

    void Clear();
    // The written bytes to a file; the file layer's write result (-1 when it cannot open).
    int Write(const BString& path);
    uint32_t HighWaterMark() const { return written_; }
    bool ResolvesRenderers() const override { return ownCache_ != 0; }
    // Marks the stream as holding a page of the engine's own cache.
    void SetOwnCache(bool own) { ownCache_ = own ? 1 : 0; }
    // Gives up an owned buffer to the caller.
    char* Detach();

    using KDWStream::Read;
    using KDWStream::Write;

private:
    char* buffer_;
    uint32_t position_ = 0;
    uint32_t size_;
    uint8_t owned_;
    uint32_t written_ = 0;
    uint8_t ownCache_ = 0;
};

class KDWFileStream : public KDWStream {
public:
    KDWFileStream(const BString& name, int flags);
    ~KDWFileStream() override = default;

    int open(const char* mode, int flags) override;
    void close() override;
    int remove() override;
    void setName(const BString& name) override { name_ = name; }
    uint32_t size() override;
    BString GetFileName() override { return name_; }
    int Read(char* buffer, uint32_t count) override;
    int Read(uint16_t* buffer, uint32_t count) override;
    int Write(const char* buffer, uint32_t count) override;
    int Write(const uint16_t* buffer, uint32_t count) override;
    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() override;
    // 1 when the file was closed cleanly (or not open); the file layer's refusal otherwise.
    int CloseResult() const { return closeResult_; }

    using KDWStream::Read;
    using KDWStream::Write;

private:
    BString name_;
    TqFILE* handle_ = nullptr;
    int closeResult_ = 1;
};

// Reads the device's raw storage through TqReadNandData; writes nothing. The host keeps
// no raw storage, so the port answers from a buffer that tests and tools lend it.
class KDWNandStream : public KDWStream {
public:
    explicit KDWNandStream(uint32_t size) : size_(size) {}

    uint32_t size() override { return size_; }
    int Read(char* buffer, uint32_t count) override;
    int Read(uint16_t*, uint32_t) override { return 0; }
    int Write(const char*, uint32_t) override { return 0; }
    int Write(const uint16_t*, uint32_t) override { return 0; }
    uint32_t Seek(uint32_t position) override { return position_ = position; }
    uint32_t Tell() override { return position_; }

    using KDWStream::Read;
    using KDWStream::Write;

private:
    uint32_t position_ = 0;
    uint32_t size_;
};

// The raw-storage port: n bytes at offset into buffer; the bytes delivered. The host
// answers from the area set with TqSetNandArea (zeros outside it).
int TqReadNandData(char* buffer, uint32_t offset, uint32_t n);
void TqSetNandArea(const uint8_t* bytes, uint32_t size);
