#include "vorn_fs/commands.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <vector>

#include "fs/glue_oam.h"
#include "fs/qfat_volume_label.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ioctl.h"
#include "tools_common/command_line.h"
#include "tools_common/progress_bar.h"
#include "vorn_fs/session.h"
#include "vorn_fs/text.h"
#include "vorn_fs/trial_repair.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

int Report(std::ostream& err, const std::string& what, const std::string& path)
{
    err << "vorn-fs: " << what << ": " << path << ": " << ErrorText(qtl4_get_errno()) << "\n";
    return kExitFailure;
}

bool IsDirectory(const std::u16string& path)
{
    t_stat st{};
    return qtl4_stat(path.c_str(), &st) == 0 && QTL4_IS_DIR(st.st_mode);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FAT dates and times as "YYYY-MM-DD HH:MM".
std::string FatStamp(uint32_t packed)
{
    uint32_t date = packed >> 16, time = packed & 0xFFFF;
    char text[32];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u", (date >> 9) + 1980, (date >> 5) & 0xF, date & 0x1F,
                  time >> 11, (time >> 5) & 0x3F);
    return text;
}

void PrintEntry(std::ostream& out, const std::string& name, const t_stat& st, bool longFormat)
{
    if (longFormat)
        out << (QTL4_IS_DIR(st.st_mode) ? 'd' : '-') << ' ' << std::setw(10) << st.st_size << ' '
            << FatStamp(st.st_mtime) << ' ';
    out << name << (QTL4_IS_DIR(st.st_mode) ? "/" : "") << "\n";
}

int List(const CommandArgs& args, std::ostream& out, std::ostream& err)
{
    const bool longFormat = args.Has("-l");
    const std::string path = args.operands.empty() ? "/" : args[0];
    std::u16string api = ImageSession::ApiPath(path);
    t_stat st{};
    if (qtl4_stat(api.c_str(), &st) != 0)
        return Report(err, "ls", path);
    if (!QTL4_IS_DIR(st.st_mode)) {
        PrintEntry(out, BaseName(path), st, longFormat);
        return kExitOk;
    }
    t_DIR* dir = qtl4_opendir(api.c_str());
    if (dir == nullptr)
        return Report(err, "ls", path);
    while (t_dirent* e = qtl4_readdir_stat(dir, &st)) {
        std::string name = Utf16ToUtf8(e->d_name);
        if (name == "." || name == "..")
            continue;
        PrintEntry(out, name, st, longFormat);
    }
    int errnum = qtl4_get_errno();
    qtl4_closedir(dir);
    if (errnum != 0 && errnum != QTL4_ENOENT) {
        qtl4_set_errno(errnum);
        return Report(err, "ls", path);
    }
    return kExitOk;
}

int Get(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    std::u16string api = ImageSession::ApiPath(args[0]);
    // Read once from start to end: past the buffer cache, each run of clusters in one request.
    t_int32 fd = qtl4_open(api.c_str(), QTL4_O_RDONLY | QTL4_O_DIRECTIO);
    if (fd < 0)
        return Report(err, "get", args[0]);
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    if (!file) {
        qtl4_close(fd);
        err << "vorn-fs: get: cannot write '" << args[1] << "'\n";
        return kExitFailure;
    }
    std::vector<char> buf(kChunk);
    int status = kExitOk;
    for (;;) {
        t_int32 n = qtl4_read(fd, buf.data(), buf.size());
        if (n < 0) {
            status = Report(err, "get", args[0]);
            break;
        }
        if (n == 0)
            break;
        file.write(buf.data(), n);
    }
    qtl4_close(fd);
    if (status == kExitOk && !file.flush()) {
        err << "vorn-fs: get: cannot write '" << args[1] << "'\n";
        status = kExitFailure;
    }
    if (status != kExitOk) {
        // A failed copy leaves no half of the file behind.
        file.close();
        std::remove(args[1].c_str());
    }
    return status;
}

// Writes the way the download's file-package writer does: create, seek to the end, 64 KiB
// writes, fsync, close.
int Put(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    std::ifstream file(args[0], std::ios::binary);
    if (!file) {
        err << "vorn-fs: put: cannot read '" << args[0] << "'\n";
        return kExitFailure;
    }
    std::string target = args[1];
    std::u16string api = ImageSession::ApiPath(target);
    if (target.back() == '/' || IsDirectory(api)) {
        target = (target.back() == '/' ? target : target + "/") + BaseName(args[0]);
        api = ImageSession::ApiPath(target);
    }
    t_int32 fd = qtl4_open(api.c_str(), QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_TRUNC | QTL4_O_NO_INIT_CLUSTER);
    if (fd < 0)
        return Report(err, "put", target);
    std::vector<char> buf(kChunk);
    int status = kExitOk;
    if (qtl4_lseek(fd, 0, SEEKFILE_END) < 0)
        status = Report(err, "put", target);
    while (status == kExitOk && file) {
        file.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        std::streamsize n = file.gcount();
        if (file.bad()) {
            err << "vorn-fs: put: cannot read '" << args[0] << "'\n";
            status = kExitFailure;
            break;
        }
        if (n <= 0)
            break;
        t_int32 w = qtl4_write(fd, buf.data(), static_cast<size_t>(n));
        if (w != n) {
            if (w >= 0)
                qtl4_set_errno(QTL4_ENOSPC);
            status = Report(err, "put", target);
        }
    }
    if (status == kExitOk && qtl4_fsync(fd) != 0)
        status = Report(err, "put", target);
    if (qtl4_close(fd) != 0 && status == kExitOk)
        status = Report(err, "put", target);
    // A failed copy leaves no half of the file behind, as a failed get does.
    if (status != kExitOk)
        qtl4_unlink(api.c_str());
    return status;
}

int MakeDir(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    return qtl4_mkdir(ImageSession::ApiPath(args[0]).c_str(), 0) == 0 ? kExitOk : Report(err, "mkdir", args[0]);
}

int Remove(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    return qtl4_unlink(ImageSession::ApiPath(args[0]).c_str()) == 0 ? kExitOk : Report(err, "rm", args[0]);
}

int RemoveDir(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    return qtl4_rmdir(ImageSession::ApiPath(args[0]).c_str()) == 0 ? kExitOk : Report(err, "rmdir", args[0]);
}

int Move(const CommandArgs& args, std::ostream&, std::ostream& err)
{
    std::string target = args[1];
    if (target.back() == '/' || IsDirectory(ImageSession::ApiPath(target)))
        target = (target.back() == '/' ? target : target + "/") + BaseName(args[0]);
    if (qtl4_rename(ImageSession::ApiPath(args[0]).c_str(), ImageSession::ApiPath(target).c_str()) != 0)
        return Report(err, "mv", args[0]);
    return kExitOk;
}

int DiskFree(const CommandArgs&, std::ostream& out, std::ostream& err)
{
    t_statfs st{};
    if (qtl4_statfs(u"/a/", &st) != 0)
        return Report(err, "df", "/");
    const char* type = st.f_type == FS_FAT32 ? "FAT32" : st.f_type == FS_FAT16 ? "FAT16" : "FAT";
    uint64_t total = static_cast<uint64_t>(st.f_blocks) * st.f_bsize,
             avail = static_cast<uint64_t>(st.f_bavail) * st.f_bsize;
    out << "type " << type << "\ncluster size " << st.f_bsize << "\nclusters " << st.f_blocks << "\nfree clusters "
        << st.f_bfree << "\nsize " << total << " bytes\nused " << total - avail << " bytes\navailable " << avail
        << " bytes\n";
    return kExitOk;
}

// The engine's long work (format, check) drawn as it goes, on stderr when that is a terminal.
class EngineProgress {
public:
    EngineProgress() : bar_(stderr) { OamSetProgressHook(&EngineProgress::Draw, this); }
    ~EngineProgress() { OamSetProgressHook(nullptr, nullptr); }
    EngineProgress(const EngineProgress&) = delete;
    EngineProgress& operator=(const EngineProgress&) = delete;
    // Ends the bar's line before a message follows.
    void Finish() { bar_.finish(); }

private:
    static void Draw(const char* psStep, uint32_t dwDone, uint32_t dwTotal, void* pSelf)
    {
        static_cast<EngineProgress*>(pSelf)->bar_.update(psStep, dwDone, dwTotal);
    }
    vorn::tools::ProgressBar bar_;
};

int UsageError(std::ostream& err, const std::string& complaint)
{
    err << "vorn-fs: " << complaint << "\nTry 'vorn-fs --help'.\n";
    return vorn::tools::kExitUsage;
}

// Formats with the engine's own layout: FAT32 unless asked otherwise or the volume is too
// small for it. The label is judged first, by the engine's own rule.
int MakeFs(const CommandArgs& args, std::ostream& out, std::ostream& err)
{
    auto value = [&args](const char* option) { return args.values.count(option) ? args.values.at(option) : ""; };
    const std::string fat = value("--fat"), label = value("--label"), cluster = value("--cluster-sectors");
    if (!fat.empty() && fat != "16" && fat != "32")
        return UsageError(err, vorn::tools::wants("--fat", "16 or 32", fat));
    std::optional<uint64_t> sectors = cluster.empty() ? 0 : vorn::tools::parse_whole_number(cluster, 1, 64);
    if (!sectors || (*sectors & (*sectors - 1)) != 0)
        return UsageError(err, vorn::tools::wants("--cluster-sectors", "a power of two from 1 to 64", cluster));
    std::u16string label16 = Utf8ToUtf16(label);
    if (label16.size() > 11)
        return UsageError(err, vorn::tools::wants("--label", "at most 11 characters", label));
    // The engine refuses a bad label with the same error as a volume too small for FAT32,
    // which would send the label on to FAT16 and be reported as that variant's failure.
    if (!label16.empty() && qfat_fs_de_isValidVolumeLabel(label16.c_str()) < 0) {
        err << "vorn-fs: mkfs: invalid volume label '" << label
            << "': a label has no dot and only characters a short file name may hold\n";
        return kExitFailure;
    }
    std::u16string variant = fat == "16" ? u"FAT16" : u"FAT32";
    t_fmt_param param{variant.data(), label.empty() ? nullptr : label16.data(), static_cast<t_uint32>(*sectors)};
    EngineProgress progress;
    t_int32 result = qtl4_format_ex(args.device.c_str(), u"KFATFS", &param);
    if (result != 0 && fat.empty() && qtl4_get_errno() == QTL4_EINVAL) {
        variant = u"FAT16";
        param.psFilesystem = variant.data();
        result = qtl4_format_ex(args.device.c_str(), u"KFATFS", &param);
    }
    progress.Finish();
    if (result != 0) {
        err << "vorn-fs: mkfs: the volume cannot be formatted as " << Utf16ToUtf8(variant)
            << (*sectors != 0 ? " with " + cluster + " sectors per cluster" : std::string()) << ": "
            << ErrorText(qtl4_get_errno()) << "\n";
        return kExitFailure;
    }
    out << "formatted as " << Utf16ToUtf8(variant) << "\n";
    return kExitOk;
}

// The directories under `path` that cannot be listed (a chain that loops or leaves the
// volume), as far as the walk reaches; at most `limit` of them.
void UnreadableDirectories(const std::string& path, int depth, size_t limit, std::vector<std::string>* found)
{
    constexpr int kDeepest = 64;
    if (found->size() >= limit || depth > kDeepest)
        return;
    t_DIR* dir = qtl4_opendir(ImageSession::ApiPath(path).c_str());
    if (dir == nullptr) {
        found->push_back(path);
        return;
    }
    std::vector<std::string> subdirectories;
    t_stat st{};
    qtl4_set_errno(0);
    while (t_dirent* e = qtl4_readdir_stat(dir, &st)) {
        std::string name = Utf16ToUtf8(e->d_name);
        if (QTL4_IS_DIR(st.st_mode) && name != "." && name != "..")
            subdirectories.push_back((path == "/" ? path : path + "/") + name);
    }
    const int errnum = qtl4_get_errno();
    qtl4_closedir(dir);
    if (errnum != 0 && errnum != QTL4_ENOENT)
        found->push_back(path);
    for (const std::string& sub : subdirectories)
        UnreadableDirectories(sub, depth + 1, limit, found);
}

// What 'fsck --repair' would do with the errors found, tried on a copy of the image; the
// NAND volume, which has no image file of its own, is not tried.
std::string WhatRepairWouldDo(const CommandArgs& args)
{
    const Trial trial = args.image.empty() ? Trial{TrialOutcome::kNotTried, {}} : TryRepairOnCopy(args.image);
    if (trial.outcome == TrialOutcome::kMended)
        return "the volume has errors; 'fsck --repair' mends them";
    if (trial.outcome == TrialOutcome::kNotTried)
        return "the volume has errors; 'fsck --repair' mends what it can and reports the rest";
    std::string text = "the volume has errors that 'fsck --repair' cannot mend";
    std::vector<std::string> unreadable;
    UnreadableDirectories("/", 0, 8, &unreadable);
    for (size_t i = 0; i < unreadable.size(); ++i)
        text += (i == 0 ? ": the directory " : ", the directory ") + unreadable[i] +
                (i + 1 == unreadable.size() ? " cannot be read (its chain loops or runs into another's)" : "");
    if (unreadable.empty() && !trial.why.empty())
        text += " (" + trial.why + ")";
    return text;
}

// A check alone first: a clean volume is never written. With --repair the findings are
// mended; without, the tool says whether the repair would mend them all.
int CheckFs(const CommandArgs& args, std::ostream& out, std::ostream& err)
{
    EngineProgress progress;
    t_int32 checked = qtl4_chkdsk(args.device.c_str(), u"KFATFS", QTL4_CHKDSK_CHECK_ONLY);
    progress.Finish();
    if (checked == 0) {
        out << "clean\n";
        return kExitOk;
    }
    if (qtl4_get_errno() != QTL4_ECORRUPT)
        return Report(err, "fsck", "/");
    if (!args.Has("--repair")) {
        err << "vorn-fs: fsck: " << WhatRepairWouldDo(args) << "\n";
        return kExitFailure;
    }
    t_int32 repaired = qtl4_chkdsk(args.device.c_str(), u"KFATFS", QTL4_CHKDSK_REPAIR);
    progress.Finish();
    if (repaired != 0) {
        err << "vorn-fs: fsck: the volume cannot be repaired: " << ErrorText(qtl4_get_errno()) << "\n";
        return kExitFailure;
    }
    out << "errors repaired\n";
    return kExitOk;
}

// The volume's sectors as they are, through the mounted volume, so that the standard tools
// can judge a volume they cannot reach themselves (one behind the phone's flash layers).
int Export(const CommandArgs& args, std::ostream& out, std::ostream& err)
{
    t_logical_device_info info{};
    if (qtl4_ioctl(args.device.c_str(), QTL4_IOCTL_LDEV_STAT, &info) != 0)
        return Report(err, "export", "/");
    std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
    if (!file) {
        err << "vorn-fs: export: cannot write '" << args[0] << "'\n";
        return kExitFailure;
    }
    constexpr uint32_t kSectors = kChunk / 512;
    std::vector<uint8_t> buffer(kChunk);
    vorn::tools::ProgressBar bar(stderr);
    for (uint32_t at = 0; at < info.dwSectorCount; at += kSectors) {
        const uint32_t n = std::min(kSectors, info.dwSectorCount - at);
        t_ldev_ioctl request{at, n, buffer.data()};
        if (qtl4_ioctl(args.device.c_str(), QTL4_IOCTL_LDEV_READ_SECTOR, &request) != 0)
            return Report(err, "export", "/");
        file.write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(n) * 512);
        bar.update(args[0], at + n, info.dwSectorCount);
    }
    bar.finish();
    if (!file.flush()) {
        err << "vorn-fs: export: cannot write '" << args[0] << "'\n";
        return kExitFailure;
    }
    out << info.dwSectorCount << " sectors exported\n";
    return kExitOk;
}

const std::vector<Command> kCommands = {
    {"ls", "[-l] [PATH]", "list a directory (or show one file)", {"-l"}, 0, 1, ImageUse::kRead, List},
    {"get", "PATH FILE", "copy a file out of the volume into FILE", {}, 2, 2, ImageUse::kRead, Get},
    {"put", "FILE PATH", "copy FILE into the volume (into PATH if it is a directory)", {}, 2, 2, ImageUse::kWrite, Put},
    {"mkdir", "PATH", "make a directory", {}, 1, 1, ImageUse::kWrite, MakeDir},
    {"rm", "PATH", "remove a file", {}, 1, 1, ImageUse::kWrite, Remove},
    {"rmdir", "PATH", "remove an empty directory", {}, 1, 1, ImageUse::kWrite, RemoveDir},
    {"mv", "PATH NEWPATH", "rename or move a file or directory", {}, 2, 2, ImageUse::kWrite, Move},
    {"df", "", "show the volume's size and free space", {}, 0, 0, ImageUse::kRead, DiskFree},
    {"export",
     "FILE",
     "copy the whole volume, sector by sector, into the image FILE",
     {},
     1,
     1,
     ImageUse::kRead,
     Export},
    {"mkfs",
     "[--fat 16|32] [--label L] [--cluster-sectors N]",
     "make a new, empty volume (FAT32 where it fits, else FAT16)",
     {},
     0,
     0,
     ImageUse::kDevice,
     MakeFs,
     {"--fat", "--label", "--cluster-sectors"}},
    {"fsck",
     "[--repair]",
     "check the volume; with --repair mend what is found",
     {"--repair"},
     0,
     0,
     ImageUse::kRead,
     CheckFs,
     {},
     "--repair"},
};

}  // namespace

const Command* FindCommand(const std::string& name)
{
    for (const Command& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

const std::vector<Command>& AllCommands() { return kCommands; }

bool Writes(const Command& command, const CommandArgs& args)
{
    return command.use != ImageUse::kRead || (command.writingFlag != nullptr && args.Has(command.writingFlag));
}
