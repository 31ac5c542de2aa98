#include "vorn_fs/trial_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools_common/run_command.h"
#include "vorn_fs/session.h"

namespace {

// Copies [at, end) of one file to the same place in another through a buffer, as files on
// different file systems must be.
bool CopyThroughBuffer(int in, int out, off_t at, off_t end)
{
    std::vector<char> buffer(size_t{1} << 20);
    while (at < end) {
        const auto want = static_cast<size_t>(std::min<off_t>(end - at, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(in, buffer.data(), want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(out, buffer.data() + put, static_cast<size_t>(got - put), at + put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            put += n;
        }
        at += got;
    }
    return true;
}

// Copies [at, end) to the same place: in the kernel, which may share the blocks, when both
// files are on one file system, through a buffer when they are not.
bool CopyRange(int in, int out, off_t at, off_t end)
{
    while (at < end) {
        off_t target = at;
        const ssize_t n = ::copy_file_range(in, &at, out, &target, static_cast<size_t>(end - at), 0);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (n == 0)
            return false;  // the image grew shorter under us
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        return CopyThroughBuffer(in, out, at, end);
    }
    return true;
}

// Copies the file's data into `out` and leaves its holes holes, so that a large, mostly
// empty image costs what it holds.
bool CopySparse(const std::string& from, int out)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    bool ok = in >= 0 && ::fstat(in, &st) == 0 && ::ftruncate(out, st.st_size) == 0;
    for (off_t data = 0; ok && data < st.st_size;) {
        data = ::lseek(in, data, SEEK_DATA);
        if (data < 0) {
            ok = errno == ENXIO;  // nothing but a hole to the end
            break;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > st.st_size)
            hole = st.st_size;
        ok = CopyRange(in, out, data, hole);
        data = hole;
    }
    if (in >= 0)
        ::close(in);
    return ok;
}

std::string ThisTool()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// A file under the temporary directory with no name, so that nothing of it is left however
// this process ends, reached by the tool run again through its descriptor, which it
// inherits. Closed when done with.
class ScratchCopy {
public:
    ScratchCopy()
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
        if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
            // A file system without unnamed files: the name goes as soon as the file is open.
            std::string pattern = folder + "/vorn-fs-XXXXXX";
            fd_ = ::mkstemp(pattern.data());
            if (fd_ >= 0)
                ::unlink(pattern.c_str());
        }
    }
    ~ScratchCopy()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    int Descriptor() const { return fd_; }
    // The copy's path in this process and in those it starts.
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};

// What a failed run of this tool said, without its name and the command's.
std::string Complaint(const std::string& err)
{
    std::string text = err.substr(0, err.find('\n'));
    const std::string prefix = "vorn-fs: fsck: ";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

}  // namespace

Trial TryRepairOnCopy(const std::string& imageArg)
{
    std::string image, partition;
    ImageSession::SplitImageArg(imageArg, &image, &partition);
    const std::string tool = ThisTool();
    ScratchCopy copy;
    if (tool.empty() || copy.Descriptor() < 0 || !CopySparse(image, copy.Descriptor()))
        return {TrialOutcome::kNotTried, {}};
    // The second repair finds nothing when the first mended everything, and writes nothing.
    const std::string repair =
        vorn::tools::shell_quoted(tool) + " " + vorn::tools::shell_quoted(copy.Path() + partition) + " fsck --repair";
    const vorn::tools::CommandOutcome first = vorn::tools::run_command(repair, vorn::tools::StandardError::kKeptApart);
    if (first.exit_code != 0)
        return {TrialOutcome::kNotMended, Complaint(first.err)};
    const vorn::tools::CommandOutcome second = vorn::tools::run_command(repair, vorn::tools::StandardError::kKeptApart);
    if (second.exit_code != 0 || second.out != "clean\n")
        return {TrialOutcome::kNotMended, second.exit_code != 0 ? Complaint(second.err) : std::string()};
    return {TrialOutcome::kMended, {}};
}
