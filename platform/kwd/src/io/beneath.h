#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "kwd/host/device.h"

// Opening a platform path's host file without leaving its root. The names under the root's
// folder are taken one at a time, each opened relative to the folder before it and never
// followed as a link by the kernel: a link is read and its target walked the same way, so
// a link (or a chain of them, or ".." in one) that leads out of the root is refused with
// E_ILLEGAL_ACCESS, and one swapped in between two steps is never followed. A link whose
// target stays inside the root works; an absolute target must name the root's folder.
namespace Kwd::Io {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();

private:
    int fd_ = -1;
};

// Opens the path with open(2)'s `flags` and `mode`, links followed within the root. With
// `makeFolders` the folders on the way are made when missing.
result OpenBeneath(const Host::ResolvedPath& path, int flags, mode_t mode, Fd& out, bool makeFolders = false);

// The folder that holds the path's last name, and that name as written (a link there is the
// link itself: what removing or renaming acts on). The root itself has no name in a folder:
// E_ILLEGAL_ACCESS.
result OpenParentBeneath(const Host::ResolvedPath& path, Fd& folder, std::string& name);

// Like OpenParentBeneath, with links in the last name followed within the root: the folder
// and name of the file the path means, there or not.
result OpenTargetBeneath(const Host::ResolvedPath& path, Fd& folder, std::string& name);

// Makes the path's folders, its last name too, where missing.
result MakeFoldersBeneath(const Host::ResolvedPath& path);

// Visits the tree of `name` in `folder`, contents before the folder that holds them, links
// as links: `visit(folder, name, status)`; the first failure ends it.
result VisitTree(int folder, const std::string& name,
                 const std::function<result(int, const std::string&, const struct stat&)>& visit);

// A path with one more name.
Host::ResolvedPath Child(const Host::ResolvedPath& path, const std::string& name);

}  // namespace Kwd::Io
