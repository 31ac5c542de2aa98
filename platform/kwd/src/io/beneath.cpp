#include "beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "host_files.h"

namespace Kwd::Io {

Fd::~Fd()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        Fd old(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int Fd::Release()
{
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// As the kernel counts them before it gives up on a path.
constexpr int kMaxLinks = 40;
// Names found swapped between an open and the look that follows it: a walk taking one again
// and again ends, however long another process keeps swapping.
constexpr int kMaxRetakes = 10000;

// The names still to walk are kept last first, so that taking the next one, or putting one
// back in front, is at the vector's end.
using Pending = std::vector<std::string>;

void PushNamesInFront(std::string_view text, Pending& names)
{
    for (std::size_t end = text.size();;) {
        std::size_t slash = text.rfind('/', end == 0 ? 0 : end - 1);
        if (end == 0 || slash == std::string_view::npos) {
            names.emplace_back(text.substr(0, end));
            return;
        }
        names.emplace_back(text.substr(slash + 1, end - slash - 1));
        end = slash;
    }
}

// One walk down a path: the folders opened so far (the boundary first) and the names left.
class Walk {
public:
    explicit Walk(const Host::ResolvedPath& path) : boundary_(path.boundary)
    {
        folders_.reserve(8);
        pending_.reserve(8);
        PushNamesInFront(path.relative, pending_);
    }

    result Start()
    {
        int fd = ::open(boundary_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return ErrnoToResult(errno);
        }
        folders_.emplace_back(fd);
        return E_SUCCESS;
    }

    // Opens every folder but the last name's, making them when asked. Each name is opened
    // once as whatever it is at that moment and only then looked at, so a swap between two
    // steps cannot make the walk take a folder for a link or the other way round.
    result ToLastName(bool makeFolders)
    {
        for (;;) {
            result r = SkipDots();
            if (IsFailed(r) || pending_.size() <= 1) {
                return r;
            }
            std::string name = std::move(pending_.back());
            pending_.pop_back();
            Fd entry;
            struct stat info {};
            r = OpenEntry(name, entry, info);
            if (r == Kwd::E_FILE_NOT_FOUND && !entry.IsOpen() && makeFolders &&
                (::mkdirat(Folder(), name.c_str(), 0755) == 0 || errno == EEXIST)) {
                pending_.push_back(std::move(name));
                continue;
            }
            if (IsFailed(r)) {
                return r;
            }
            if (S_ISDIR(info.st_mode)) {
                folders_.push_back(std::move(entry));
                continue;
            }
            r = S_ISLNK(info.st_mode) ? FollowOpenedLink(entry.Get()) : ErrnoToResult(ENOTDIR);
            if (IsFailed(r)) {
                return r;
            }
        }
    }

    // Opens the last name, following it while it is a link.
    result OpenLast(int flags, mode_t mode, bool makeFolders, Fd& out)
    {
        for (;;) {
            result r = ToLastName(makeFolders);
            if (IsFailed(r)) {
                return r;
            }
            std::string name = pending_.empty() ? "." : pending_.back();
            int fd = ::openat(Folder(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
            int error = errno;
            // A path-only open takes a link itself rather than failing on it.
            if (fd >= 0 && (flags & O_PATH) && IsLink(fd)) {
                ::close(fd);
                fd = -1;
                error = ELOOP;
            }
            if (fd >= 0) {
                out = Fd(fd);
                return E_SUCCESS;
            }
            if ((error != ELOOP && error != ENOTDIR) || pending_.empty()) {
                return ErrnoToResult(error);
            }
            pending_.pop_back();
            r = FollowLink(name, error);
            if (IsFailed(r)) {
                return r;
            }
        }
    }

    // Follows the last name while it is a link, ending at the folder and name of what it
    // means, there or not.
    result ToTarget()
    {
        for (;;) {
            result r = ToLastName(false);
            if (IsFailed(r) || pending_.empty()) {
                return r;
            }
            struct stat info {};
            if (::fstatat(Folder(), pending_.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(info.st_mode)) {
                return E_SUCCESS;
            }
            std::string name = std::move(pending_.back());
            pending_.pop_back();
            r = FollowLink(name, ELOOP);
            if (IsFailed(r)) {
                return r;
            }
        }
    }

    Fd TakeFolder() { return std::move(folders_.back()); }
    std::string LastName() const { return pending_.empty() ? std::string() : pending_.back(); }

private:
    int Folder() const { return folders_.back().Get(); }

    static bool IsLink(int fd)
    {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode);
    }

    // Takes "" and "." away and climbs for "..", never above the boundary.
    result SkipDots()
    {
        while (!pending_.empty()) {
            const std::string& name = pending_.back();
            if (name == "..") {
                if (folders_.size() == 1) {
                    return Kwd::E_ILLEGAL_ACCESS;
                }
                folders_.pop_back();
            } else if (!name.empty() && name != ".") {
                break;
            }
            pending_.pop_back();
        }
        return E_SUCCESS;
    }

    // Opens `name` in the current folder as itself, a link included, and tells what it is.
    result OpenEntry(const std::string& name, Fd& entry, struct stat& info) const
    {
        entry = Fd(::openat(Folder(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.IsOpen() || ::fstat(entry.Get(), &info) != 0) {
            return ErrnoToResult(errno);
        }
        return E_SUCCESS;
    }

    // Follows `name` in the current folder, which an open refused as a link (ELOOP) or as no
    // folder (ENOTDIR): the link there now is read from its own opening. When it is no link,
    // it was swapped in between and is taken again as what it is now (no link followed, so
    // none counted), unless it is what `failure` says.
    result FollowLink(const std::string& name, int failure)
    {
        Fd entry;
        struct stat info {};
        result r = OpenEntry(name, entry, info);
        if (IsFailed(r) || S_ISLNK(info.st_mode)) {
            return IsFailed(r) ? r : FollowOpenedLink(entry.Get());
        }
        if (failure == ELOOP || S_ISDIR(info.st_mode)) {
            if (++retakes_ > kMaxRetakes) {
                return ErrnoToResult(ELOOP);
            }
            pending_.push_back(name);
            return E_SUCCESS;
        }
        return ErrnoToResult(failure);
    }

    // Puts the target of the opened link `link` in front of the names left.
    result FollowOpenedLink(int link)
    {
        if (++links_ > kMaxLinks) {
            return ErrnoToResult(ELOOP);
        }
        std::vector<char> target(PATH_MAX + 1);
        ssize_t length = ::readlinkat(link, "", target.data(), target.size() - 1);
        if (length < 0) {
            return ErrnoToResult(errno);
        }
        std::string text(target.data(), static_cast<std::size_t>(length));
        if (!text.empty() && text[0] == '/') {
            result r = FromBoundary(text);
            if (IsFailed(r)) {
                return r;
            }
        }
        PushNamesInFront(text, pending_);
        return E_SUCCESS;
    }

    // An absolute target: the part under the boundary, walked from the boundary itself. The
    // boundary is named by its real path or as the host named it, which may pass a link (a
    // device folder reached through one): the walk starts from what was opened either way.
    result FromBoundary(std::string& text)
    {
        char* real = ::realpath(boundary_.c_str(), nullptr);
        if (real == nullptr) {
            return ErrnoToResult(errno);
        }
        std::string realFolder = real;
        std::free(real);
        std::string written = std::filesystem::path(boundary_).lexically_normal().string();
        for (std::string folder : {realFolder, written}) {
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            if (!folder.empty() && folder.front() == '/' && text.compare(0, folder.size(), folder) == 0 &&
                (text.size() == folder.size() || text[folder.size()] == '/')) {
                text.erase(0, folder.size());
                folders_.resize(1);
                return E_SUCCESS;
            }
        }
        return Kwd::E_ILLEGAL_ACCESS;
    }

    const std::string& boundary_;  // the path's, which outlives the walk
    std::vector<Fd> folders_;
    Pending pending_;
    int links_ = 0;
    int retakes_ = 0;
};

}  // namespace

result OpenBeneath(const Host::ResolvedPath& path, int flags, mode_t mode, Fd& out, bool makeFolders)
{
    Walk walk(path);
    result r = walk.Start();
    return IsFailed(r) ? r : walk.OpenLast(flags, mode, makeFolders, out);
}

namespace {

// The folder and name the walk ends at, links in the last name followed or not.
result FolderAndName(const Host::ResolvedPath& path, bool followLast, Fd& folder, std::string& name)
{
    Walk walk(path);
    result r = walk.Start();
    if (!IsFailed(r)) {
        r = followLast ? walk.ToTarget() : walk.ToLastName(false);
    }
    if (!IsFailed(r) && walk.LastName().empty()) {
        r = Kwd::E_ILLEGAL_ACCESS;
    }
    if (!IsFailed(r)) {
        folder = walk.TakeFolder();
        name = walk.LastName();
    }
    return r;
}

}  // namespace

result OpenParentBeneath(const Host::ResolvedPath& path, Fd& folder, std::string& name)
{
    return FolderAndName(path, false, folder, name);
}

result OpenTargetBeneath(const Host::ResolvedPath& path, Fd& folder, std::string& name)
{
    return FolderAndName(path, true, folder, name);
}

result MakeFoldersBeneath(const Host::ResolvedPath& path)
{
    Host::ResolvedPath within = Child(path, ".");
    Walk walk(within);
    result r = walk.Start();
    if (!IsFailed(r)) {
        r = walk.ToLastName(true);
    }
    return r;
}

result VisitTree(int folder, const std::string& name,
                 const std::function<result(int, const std::string&, const struct stat&)>& visit)
{
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return ErrnoToResult(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
        if (listing == nullptr) {
            result r = ErrnoToResult(errno);
            if (fd >= 0) {
                ::close(fd);
            }
            return r;
        }
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(listing)) {
            std::string child = entry->d_name;
            if (child != "." && child != "..") {
                names.push_back(child);
            }
        }
        result r = E_SUCCESS;
        for (std::size_t i = 0; i < names.size() && !IsFailed(r); ++i) {
            r = VisitTree(::dirfd(listing), names[i], visit);
        }
        ::closedir(listing);
        if (IsFailed(r)) {
            return r;
        }
    }
    return visit(folder, name, info);
}

Host::ResolvedPath Child(const Host::ResolvedPath& path, const std::string& name)
{
    Host::ResolvedPath child = path;
    child.host += "/" + name;
    child.relative += (child.relative.empty() ? "" : "/") + name;
    return child;
}

}  // namespace Kwd::Io
