// Whole-file records of the viewer's small binary files (bookmarks, book clips): the file
// read into a heap-pool buffer, written whole to a new file that then takes the old one's
// place, big-endian numbers and NUL-padded text fields read within their size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "rt/mem_pool.h"

namespace record_file {

// A heap-pool byte buffer, freed however the operation ends.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { TqFree(bytes_); }
    bool Resize(int n)
    {
        auto* grown = static_cast<uint8_t*>(TqRealloc(bytes_, std::max(n, 1)));
        if (grown == nullptr) {
            return false;
        }
        if (n > size_) {
            std::memset(grown + size_, 0, static_cast<size_t>(n - size_));
        }
        bytes_ = grown;
        size_ = n;
        return true;
    }
    uint8_t* data() const { return bytes_; }
    int size() const { return size_; }

private:
    uint8_t* bytes_ = nullptr;
    int size_ = 0;
};

// A file that is not there reads as empty; one that is there but cannot be read whole is a
// failure, never taken for an empty file (that would write the others' records away).
enum class ReadResult { Read, NoFile, Unreadable, NoMemory };

// An open file, closed however the operation ends: a refused small block ends it by
// unwinding, and the handle must not outlive it.
class OpenFile {
public:
    explicit OpenFile(TqFILE* file) : file_(file) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { Close(); }
    TqFILE* get() const { return file_; }
    // 0 when the file closed cleanly.
    int Close()
    {
        const int closed = file_ != nullptr ? TqFileClose(file_) : 0;
        file_ = nullptr;
        return closed;
    }

private:
    TqFILE* file_;
};

inline ReadResult ReadWhole(const char* path, FileBytes& out)
{
    if (TqFileExist(path) == 0) {
        return ReadResult::NoFile;
    }
    OpenFile file(TqFileOpen(path, "rb", 0));
    if (file.get() == nullptr) {
        return ReadResult::Unreadable;
    }
    int size = -1;
    if (TqFileSeek(file.get(), 0, 2) == 0) {
        size = TqFileTell(file.get());
    }
    if (size < 0 || TqFileSeek(file.get(), 0, 0) != 0) {
        return ReadResult::Unreadable;
    }
    if (!out.Resize(size)) {
        return ReadResult::NoMemory;
    }
    const int got = size > 0 ? TqFileRead(file.get(), out.data(), size) : 0;
    return got == size ? ReadResult::Read : ReadResult::Unreadable;
}

// Writes the bytes to a new file beside `path` and puts it in its place: the old file stays
// whole unless every byte was written and is on the storage, so that a power cut after the
// rename finds the new file whole, never an empty one.
inline bool WriteWhole(const char* path, const uint8_t* bytes, int n)
{
    const std::string fresh = std::string(path) + ".new";
    OpenFile file(TqFileOpen(fresh.c_str(), "wb", 0));
    if (file.get() == nullptr) {
        return false;
    }
    const bool written = (n == 0 || TqFileWrite(file.get(), bytes, n) == n) && TqFileSync(file.get()) == 0;
    const bool closed = file.Close() == 0;
    if (!written || !closed || TqFileRename(fresh.c_str(), path) != 0) {
        TqFileRemove(fresh.c_str());
        return false;
    }
    // A cut before the folder is on the storage finds the old file or the new one, each
    // whole: the write has taken place either way.
    TqSyncFolderOf(path);
    return true;
}

inline void PutBE16(uint8_t* p, int32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void PutBE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline int16_t BE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
inline uint32_t BE32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A text field of a record, read within the field and terminated.
inline std::string Field(const uint8_t* p, int size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(size)));
    return std::string(reinterpret_cast<const char*>(p), end != nullptr ? static_cast<size_t>(end - p) : size);
}
inline void PutField(uint8_t* p, int size, const std::string& text)
{
    std::memset(p, 0, static_cast<size_t>(size));
    std::memcpy(p, text.data(), std::min(text.size(), static_cast<size_t>(size - 1)));
}

}  // namespace record_file
