#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "beneath.h"
#include "kwd/host/device.h"
#include "kwd/io/file_attributes.h"

// What every Io class does with a platform path and a host error.
namespace Kwd::Io {

result ErrnoToResult(int error);
// The two ends of a move, each name held in its folder within its root.
struct MoveEnds {
    Host::ResolvedPath from;
    Host::ResolvedPath to;
    Fd fromFolder;
    Fd toFolder;
    std::string fromName;
    std::string toName;

    // Within one root, the root's count as it was when the move was resolved, before its
    // target is looked for: a target made after that moves the change count, and the move
    // then forgets the count it would keep.
    Host::Device::UsedBytesReading before;

    bool TargetExists() const;
    // The source itself (a link as a link); false with errno set.
    bool StatSource(struct stat& info) const;
    result Rename() const;
};

// Resolves the two paths of a move for writing, the first failure answered, and takes the
// reading `before` of a move within one root.
result ResolveMove(const Base::String& oldPath, const Base::String& newPath, MoveEnds& move);

// The whole of the file the path means, links followed within its root.
result ReadFileBeneath(const Host::ResolvedPath& path, std::string& bytes);

// The attributes of what the path means, links followed within its root.
result ReadAttributes(const Host::ResolvedPath& path, FileAttributes& attributes);
// E_STORAGE_FULL when `growth` more bytes would take the path's root past its quota.
// `reading`, when given, gets the count the check used, for Device::KeepUsedBytes after.
result CheckQuota(const Host::ResolvedPath& path, long long growth, Host::Device::UsedBytesReading* reading = nullptr);

// Tells the device's count that its files changed: with what the change grew the root's
// files by (negative: freed), when that is known, the count read `before` it is kept on;
// else every kept count is forgotten. The device's change count after it (0: not kept).
std::uint64_t CountChange(const std::string& rootFolder, const Host::Device::UsedBytesReading& before,
                          std::optional<long long> growth);

// What a root's count holds of a file: its size, at each of its names (none once it is
// removed, two with a second hard link). Known only for a plain file with one name.
std::optional<long long> CountedBytes(const struct stat& info);

}  // namespace Kwd::Io
