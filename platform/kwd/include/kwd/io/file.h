#pragma once

#include <cstdint>
#include <string>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"
#include "kwd/io/file_attributes.h"

namespace Kwd::Io {

enum FileSeekPosition { FILESEEKPOSITION_BEGIN = 0, FILESEEKPOSITION_CURRENT = 1, FILESEEKPOSITION_END = 2 };

// A file under one of the platform's roots (see kwd/host/device.h), opened with a C mode:
// "r" read an existing file, "r+" read and write it, "w" and "w+" create or empty it, "a" and
// "a+" create it and write at its end. A write is whole or fails: E_STORAGE_FULL when the
// disk or the root's quota is full (nothing is written then), never a short write taken for
// success. Paths outside the roots, or writes to /Res, answer E_ILLEGAL_ACCESS.
class File : public Base::Object {
public:
    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    result Construct(const Base::String& filePath, const Base::String& openMode, bool createParentDirectories = false);
    // `secure` (content encryption) is not offered on the host: E_UNSUPPORTED_OPERATION.
    result Construct(const Base::String& filePath, const Base::String& openMode, bool secure,
                     bool createParentDirectories);

    // Reads up to the buffer's remaining bytes from its position; E_END_OF_FILE when none.
    result Read(Base::ByteBuffer& buffer);
    // The bytes read (0 at the end, with the last result E_END_OF_FILE).
    int Read(void* buffer, int length);
    // The next line with its line end, as UTF-8 text; E_END_OF_FILE when none is left.
    result Read(Base::String& line);
    // Writes the buffer's bytes from its position to its limit and moves its position.
    result Write(Base::ByteBuffer& buffer);
    result Write(const void* buffer, int length);
    // As UTF-8.
    result Write(const Base::String& text);
    result Seek(FileSeekPosition position, long long offset);
    // The position, or -1 when not open.
    long long Tell() const;
    result Truncate(long long length);
    // The written bytes reach storage.
    result Flush();
    Base::String GetName() const { return path_; }

    static result Remove(const Base::String& filePath);
    // E_FILE_ALREADY_EXIST when the new path exists.
    static result Move(const Base::String& oldPath, const Base::String& newPath);
    static result Copy(const Base::String& sourcePath, const Base::String& destinationPath, bool failIfExist);
    static bool IsFileExist(const Base::String& filePath);
    static result GetAttributes(const Base::String& filePath, FileAttributes& attributes);
    // Sets the file's (or directory's) last access and modification to `time` (UTC, whole
    // seconds kept), its link within the root followed; E_FILE_NOT_FOUND when it is missing.
    static result SetLastModifiedTime(const Base::String& filePath, const Base::DateTime& time);

private:
    result CheckOpen() const;
    long long Position() const;
    // The size at the device's change count `changes`: the one this object last left, while no
    // change came since, else asked of the file.
    long long SizeAt(std::uint64_t changes) const;
    result WriteAtPosition(const char* bytes, int length);

    Base::String path_;
    std::string hostPath_;
    std::string rootFolder_;
    int root_ = 0;
    int fd_ = -1;
    bool append_ = false;
    // Where the next read or write goes, so that each is one system call and the descriptor's
    // own position is never used; -1 after an append, which leaves it at the end.
    mutable long long position_ = 0;
    // The size this object left, right while the device's change count is still `sizeChanges_`
    // (0: not known): every change of a device file moves that count, another process's too.
    long long size_ = 0;
    std::uint64_t sizeChanges_ = 0;
};

}  // namespace Kwd::Io
