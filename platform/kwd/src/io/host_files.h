#pragma once

#include <sys/stat.h>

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

    bool TargetExists() const;
    // The source itself (a link as a link); false with errno set.
    bool StatSource(struct stat& info) const;
    result Rename() const;
};

// Resolves the two paths of a move for writing, the first failure answered.
result ResolveMove(const Base::String& oldPath, const Base::String& newPath, MoveEnds& move);

// The whole of the file the path means, links followed within its root.
result ReadFileBeneath(const Host::ResolvedPath& path, std::string& bytes);

// The attributes of what the path means, links followed within its root.
result ReadAttributes(const Host::ResolvedPath& path, FileAttributes& attributes);
// E_STORAGE_FULL when `growth` more bytes would take the path's root past its quota.
// `reading`, when given, gets the count the check used, for Device::KeepUsedBytes after.
result CheckQuota(const Host::ResolvedPath& path, long long growth, Host::Device::UsedBytesReading* reading = nullptr);

}  // namespace Kwd::Io
