// CTqFile, a file object over the engine's BFile, and CTqMemFile, a growable in-memory file
// with the same interface, which the MIME decoder and the HTML code write into.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "fonts/bfile.h"

// Open flags: 0x1000 creates, 0x1 writes, 0x2 reads and writes.
constexpr unsigned kTqFileWrite = 0x1;
constexpr unsigned kTqFileReadWrite = 0x2;
constexpr unsigned kTqFileCreate = 0x1000;

class CTqFile {
public:
    CTqFile() = default;
    explicit CTqFile(int handle) : m_hFile(handle) {}
    CTqFile(const CTqFile&) = delete;
    CTqFile& operator=(const CTqFile&) = delete;
    virtual ~CTqFile();

    virtual unsigned long GetPosition();
    virtual CHString GetFilePath();
    virtual void SetFilePath(const char*) {}
    // The engine's result: not 0 on success.
    virtual int Open(const char* name, unsigned flags);
    virtual long Seek(long offset, unsigned origin);
    virtual unsigned long GetLength();
    virtual unsigned Read(void* buffer, unsigned length);
    // Not 0 when every byte was written.
    virtual int Write(const void* buffer, unsigned length);
    virtual void Flush() {}
    virtual void Close();

    unsigned long ReadHuge(void* buffer, unsigned long length) { return Read(buffer, static_cast<unsigned>(length)); }
    void SeekToBegin() { Seek(0, 0); }
    unsigned long SeekToEnd()
    {
        Seek(0, 2);
        return GetLength();
    }
    CHString GetFileName() { return CHString(); }
    CHString GetFileTitle() { return CHString(); }

protected:
    CHString m_strFileName;
    BFile m_file;
    int32_t m_hFile = -1;
    int32_t m_flag = 0;
};

class CTqMemFile : public CTqFile {
public:
    explicit CTqMemFile(unsigned growBytes = 1024);
    // The caller's buffer, never freed here; it is full when growBytes is 0, else empty.
    CTqMemFile(unsigned char* buffer, unsigned size, unsigned growBytes);
    ~CTqMemFile() override;

    void Attach(unsigned char* buffer, unsigned size, unsigned growBytes);
    unsigned char* Detach();

    virtual unsigned char* Alloc(unsigned long bytes);
    virtual unsigned char* Realloc(unsigned char* block, unsigned long bytes);
    virtual unsigned char* Memcpy(unsigned char* to, const unsigned char* from, unsigned bytes);
    virtual void Free(unsigned char* block);
    // False when the buffer cannot hold `needed` bytes and cannot grow to.
    virtual bool GrowFile(unsigned long needed);
    virtual void SetLength(unsigned long length);
    virtual void Abort() { Close(); }
    // Operation 3 asks (1), 2 commits `count` written bytes, 0 reads and 1 writes from the
    // position; the bytes between *start and *end.
    virtual unsigned GetBufferPtr(unsigned operation, unsigned count, void** start, void** end);
    virtual void SeekToBegin() { Seek(0, 0); }
    virtual unsigned long SeekToEnd() { return static_cast<unsigned long>(Seek(0, 2)); }

    unsigned long GetPosition() override { return m_nPosition; }
    long Seek(long offset, unsigned origin) override;
    unsigned long GetLength() override { return m_nFileSize; }
    unsigned Read(void* buffer, unsigned length) override;
    // 0, with nothing written, when the buffer cannot grow to hold the bytes.
    int Write(const void* buffer, unsigned length) override;
    void Flush() override {}
    void Close() override;

    const unsigned char* Data() const { return m_lpBuffer; }
    unsigned Size() const { return m_nFileSize; }

private:
    unsigned m_nGrowBytes;
    unsigned m_nPosition = 0;
    unsigned m_nBufferSize = 0;
    unsigned m_nFileSize = 0;
    unsigned char* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;
};
