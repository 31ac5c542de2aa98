#include "kwd/io/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "atomic_file.h"
#include "beneath.h"
#include "host_files.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

namespace {

struct Mode {
    const char* text;
    int flags;
    bool writes;
};

// clang-format off
constexpr Mode kModes[] = {
    {"r",  O_RDONLY,                      false},
    {"r+", O_RDWR,                        true},
    {"w",  O_WRONLY | O_CREAT | O_TRUNC,  true},
    {"w+", O_RDWR | O_CREAT | O_TRUNC,    true},
    {"a",  O_WRONLY | O_CREAT | O_APPEND, true},
    {"a+", O_RDWR | O_CREAT | O_APPEND,   true},
};
// clang-format on

const Mode* FindMode(const Base::String& text)
{
    // "b" is accepted and means nothing: files are bytes.
    std::string mode = text.ToUtf8();
    mode.erase(std::remove(mode.begin(), mode.end(), 'b'), mode.end());
    for (const Mode& m : kModes) {
        if (mode == m.text) {
            return &m;
        }
    }
    return nullptr;
}

long long FileSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

}  // namespace

File::File() = default;

File::~File()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

result File::Construct(const Base::String& filePath, const Base::String& openMode, bool createParentDirectories)
{
    return Construct(filePath, openMode, false, createParentDirectories);
}

result File::Construct(const Base::String& filePath, const Base::String& openMode, bool secure,
                       bool createParentDirectories)
{
    if (fd_ >= 0) {
        return Kwd::E_INVALID_STATE;
    }
    if (secure) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    const Mode* mode = FindMode(openMode);
    if (mode == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(filePath, mode->writes, resolved);
    if (IsFailed(r)) {
        return r;
    }
    // Only a file being written needs its folders; reading changes nothing, read-only roots included.
    Fd fd;
    r = OpenBeneath(resolved, mode->flags, 0644, fd, createParentDirectories && mode->writes);
    if (mode->flags & O_TRUNC) {
        Host::Device::FilesChanged();
    }
    if (IsFailed(r)) {
        return r;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return Kwd::E_INVALID_ARG;
    }
    fd_ = fd.Release();
    path_ = filePath;
    hostPath_ = resolved.host;
    rootFolder_ = resolved.rootFolder;
    root_ = static_cast<int>(resolved.root);
    append_ = (mode->flags & O_APPEND) != 0;
    return E_SUCCESS;
}

result File::CheckOpen() const { return fd_ >= 0 ? E_SUCCESS : Kwd::E_INVALID_STATE; }

int File::Read(void* buffer, int length)
{
    if (IsFailed(CheckOpen()) || buffer == nullptr || length < 0) {
        SetLastResult(fd_ < 0 ? Kwd::E_INVALID_STATE : Kwd::E_INVALID_ARG);
        return 0;
    }
    result fault = Host::ReadFaults::BeforeRead();
    if (IsFailed(fault)) {
        SetLastResult(fault);
        return 0;
    }
    ssize_t n;
    do {
        n = ::read(fd_, buffer, static_cast<std::size_t>(length));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetLastResult(ErrnoToResult(errno));
        return 0;
    }
    SetLastResult(n == 0 && length > 0 ? Kwd::E_END_OF_FILE : E_SUCCESS);
    return static_cast<int>(n);
}

result File::Read(Base::ByteBuffer& buffer)
{
    int n = Read(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining());
    if (n > 0) {
        buffer.SetPosition(buffer.GetPosition() + n);
        return E_SUCCESS;
    }
    return GetLastResult() == E_SUCCESS ? Kwd::E_END_OF_FILE : GetLastResult();
}

result File::Read(Base::String& line)
{
    std::string bytes;
    char c = 0;
    while (Read(&c, 1) == 1) {
        bytes.push_back(c);
        if (c == '\n') {
            break;
        }
    }
    if (GetLastResult() != E_SUCCESS && GetLastResult() != Kwd::E_END_OF_FILE) {
        return GetLastResult();
    }
    if (bytes.empty()) {
        return Kwd::E_END_OF_FILE;
    }
    line = Base::String(bytes.c_str());
    return E_SUCCESS;
}

result File::Write(const void* buffer, int length)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    if (buffer == nullptr || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    // The growth is measured only under a quota: most roots have none, and a log writes
    // many short lines, each of which would pay two more system calls.
    if (Host::Device::Quota(static_cast<Host::Root>(root_)) < 0) {
        r = WriteAll(fd_, static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        Host::Device::FilesChanged();
        return r;
    }
    long long size = FileSize(fd_);
    long long position = append_ ? size : ::lseek(fd_, 0, SEEK_CUR);
    long long growth = std::max(0LL, position + length - size);
    Host::ResolvedPath where{hostPath_, rootFolder_, static_cast<Host::Root>(root_), false, {}, {}};
    Host::Device::UsedBytesReading used;
    r = CheckQuota(where, growth, &used);
    if (IsFailed(r)) {
        return r;
    }
    r = WriteAll(fd_, static_cast<const char*>(buffer), static_cast<std::size_t>(length));
    if (IsFailed(r)) {
        Host::Device::FilesChanged();  // a part may be written
    } else {
        Host::Device::KeepUsedBytes(rootFolder_, used, growth);
    }
    return r;
}

result File::Write(Base::ByteBuffer& buffer)
{
    result r = Write(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining());
    if (!IsFailed(r)) {
        buffer.SetPosition(buffer.GetLimit());
    }
    return r;
}

result File::Write(const Base::String& text)
{
    std::string utf8 = text.ToUtf8();
    return Write(utf8.data(), static_cast<int>(utf8.size()));
}

result File::Seek(FileSeekPosition position, long long offset)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    int whence = position == FILESEEKPOSITION_BEGIN     ? SEEK_SET
                 : position == FILESEEKPOSITION_CURRENT ? SEEK_CUR
                                                        : SEEK_END;
    if (position < FILESEEKPOSITION_BEGIN || position > FILESEEKPOSITION_END) {
        return Kwd::E_INVALID_ARG;
    }
    return ::lseek(fd_, offset, whence) < 0 ? ErrnoToResult(errno) : E_SUCCESS;
}

long long File::Tell() const { return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR); }

result File::Truncate(long long length)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    if (length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    Host::ResolvedPath where{hostPath_, rootFolder_, static_cast<Host::Root>(root_), false, {}, {}};
    r = CheckQuota(where, length - FileSize(fd_));
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep();
    }
    if (!IsFailed(r) && ::ftruncate(fd_, length) != 0) {
        r = ErrnoToResult(errno);
    }
    Host::Device::FilesChanged();
    return r;
}

result File::Flush()
{
    result r = CheckOpen();
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep();
    }
    if (!IsFailed(r) && ::fsync(fd_) != 0) {
        r = ErrnoToResult(errno);
    }
    return r;
}

result File::Remove(const Base::String& filePath)
{
    Host::ResolvedPath resolved;
    Fd folder;
    std::string name;
    result r = Host::Device::Resolve(filePath, true, resolved);
    if (!IsFailed(r)) {
        r = OpenParentBeneath(resolved, folder, name);
    }
    if (!IsFailed(r) && ::unlinkat(folder.Get(), name.c_str(), 0) != 0) {
        r = ErrnoToResult(errno);
    }
    Host::Device::FilesChanged();
    return r;
}

result File::Move(const Base::String& oldPath, const Base::String& newPath)
{
    MoveEnds move;
    result r = ResolveMove(oldPath, newPath, move);
    if (IsFailed(r)) {
        return r;
    }
    if (move.TargetExists()) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    // A move within one root's folder needs no room; across roots it is a copy.
    if (move.from.rootFolder != move.to.rootFolder) {
        struct stat info {};
        r = move.StatSource(info) ? CheckQuota(move.to, info.st_size) : ErrnoToResult(errno);
    }
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep();
    }
    return IsFailed(r) ? r : move.Rename();
}

result File::Copy(const Base::String& sourcePath, const Base::String& destinationPath, bool failIfExist)
{
    File source;
    result r = source.Construct(sourcePath, Base::String(L"r"));
    if (IsFailed(r)) {
        return r;
    }
    if (failIfExist && IsFileExist(destinationPath)) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    File destination;
    r = destination.Construct(destinationPath, Base::String(L"w"));
    std::vector<char> chunk(64 * 1024);
    for (int n; !IsFailed(r) && (n = source.Read(chunk.data(), static_cast<int>(chunk.size()))) > 0;) {
        r = destination.Write(chunk.data(), n);
    }
    if (!IsFailed(r) && GetLastResult() != Kwd::E_END_OF_FILE && GetLastResult() != E_SUCCESS) {
        r = GetLastResult();
    }
    if (IsFailed(r) && destination.fd_ >= 0) {
        Remove(destinationPath);
    }
    return r;
}

bool File::IsFileExist(const Base::String& filePath)
{
    Host::ResolvedPath resolved;
    Fd fd;
    return !IsFailed(Host::Device::Resolve(filePath, false, resolved)) &&
           !IsFailed(OpenBeneath(resolved, O_PATH, 0, fd));
}

result File::GetAttributes(const Base::String& filePath, FileAttributes& attributes)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(filePath, false, resolved);
    return IsFailed(r) ? r : ReadAttributes(resolved, attributes);
}

}  // namespace Kwd::Io
