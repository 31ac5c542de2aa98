// The delete lists a package run ends with: "/a/Debug/PfsDeleteList.txt" removes single
// files and empty folders, "/a/Debug/_CSC_FsDeleteList.ini" whole trees. Both are UTF-8
// lines ended by CR LF, package paths mapped onto the volumes as the entries' paths are.
#include "Qtl4PfsInternal.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_bootloader.h"

namespace {

constexpr char16_t kDeleteList[] = u"/a/Debug/PfsDeleteList.txt";
constexpr char16_t kCscDeleteList[] = u"/a/Debug/_CSC_FsDeleteList.ini";
constexpr uint32_t kLineStep = 258;  // a package path and its CR

enum class Line { Read, End, TooLong, Failed };

// One line at a time from the position after the previous one.
class ListReader {
public:
    explicit ListReader(const char16_t* pPath) : fd_(qtl4_open(pPath, QTL4_O_RDONLY)) {}
    ~ListReader()
    {
        if (fd_ >= 0)
            (void)qtl4_close(fd_);
    }
    bool opened() const { return fd_ >= 0; }

    Line next(char (&line)[kLineStep + 1])
    {
        if (qtl4_lseek(fd_, int(pos_), 0) < 0)
            return Line::Failed;
        const int32_t n = qtl4_read(fd_, line, kLineStep);
        if (n < 0)
            return Line::Failed;
        if (n == 0)
            return Line::End;
        int32_t end = 0;
        while (end < n && line[end] != '\n')
            ++end;
        if (end == n && n == int32_t(kLineStep))
            return Line::TooLong;
        pos_ += uint32_t(end < n ? end + 1 : end);
        if (end > 0 && line[end - 1] == '\r')
            --end;
        line[end] = 0;
        return Line::Read;
    }

private:
    int32_t fd_;
    uint32_t pos_ = 0;
};

const char* skip_blanks(const char* s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    return s;
}

// The line's place on the volumes; false for a line that names none.
bool volume_path(const char* line, char16_t* pDst)
{
    char16_t package[kLineStep + 1];
    return WmConvert2PCode(package, sizeof package, reinterpret_cast<const uint8_t*>(line)) &&
           PfsGetVolumePath(package, pDst, PFS_PATH_CHARS);
}

bool is_dot_entry(const char16_t* name)
{
    return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

uint32_t length16(const char16_t* s)
{
    uint32_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// Removes a folder (empty) or a file and logs the outcome; `removed` is the log's remark on
// success.
bool remove_entry(const char16_t* pPath, bool dir, const char* removed)
{
    if ((dir ? qtl4_rmdir(pPath) : qtl4_unlink(pPath)) != 0) {
        PfsLog(pPath, dir ? " [ERR:dir remove fail]" : " [ERR:file remove fail]");
        return false;
    }
    PfsLog(pPath, removed);
    return true;
}

constexpr char kDirDeleted[] = " [DELETE:DIR] - directory deleted.";
constexpr char kFileDeleted[] = " [DELETE:FILE] - file deleted.";

// The folder at `path` and everything below it, depth first with one folder open at a
// time: the first entry of the folder is taken, removed or entered, and the folder read
// again, so no listing runs while its folder changes.
bool PfsDeleteDirEntryRecursively(char16_t* path)
{
    const uint32_t top = length16(path);
    uint32_t len = top;
    for (;;) {
        t_DIR* dir = qtl4_opendir(path);
        if (dir == nullptr)
            return false;
        t_stat st{};
        t_dirent* entry = nullptr;
        while ((entry = qtl4_readdir_stat(dir, &st)) != nullptr && is_dot_entry(entry->d_name)) {
        }
        char16_t name[256] = {};
        if (entry != nullptr)
            for (uint32_t i = 0; i < 255 && entry->d_name[i] != 0; ++i)
                name[i] = entry->d_name[i];
        (void)qtl4_closedir(dir);
        if (entry == nullptr) {
            if (!remove_entry(path, true, kDirDeleted))
                return false;
            if (len == top)
                return true;
            while (len > top && path[len - 1] != u'/')
                --len;
            path[--len] = 0;
            continue;
        }
        const uint32_t nameLen = length16(name);
        if (len + 1 + nameLen >= PFS_PATH_CHARS)
            return false;
        path[len] = u'/';
        for (uint32_t i = 0; i <= nameLen; ++i)
            path[len + 1 + i] = name[i];
        len += 1 + nameLen;
        if (QTL4_IS_DIR(st.st_mode))
            continue;
        if (!remove_entry(path, false, kFileDeleted))
            return false;
        len -= 1 + nameLen;
        path[len] = 0;
    }
}

// Runs each line of a list through `act`; false at the first line that fails.
template <typename Act>
bool for_each_line(const char16_t* pList, Act act)
{
    ListReader reader(pList);
    if (!reader.opened())
        return false;
    char line[kLineStep + 1];
    for (;;) {
        switch (reader.next(line)) {
            case Line::End: return true;
            case Line::TooLong: PfsLogText("a delete list line is longer than a path"); return false;
            case Line::Failed: return false;  // the rest of the list unread is no success
            case Line::Read:
                if (!act(line))
                    return false;
        }
    }
}

}  // namespace

bool PfsDeleteFile()
{
    t_stat st{};
    if (qtl4_stat(kDeleteList, &st) < 0) {
        if (PfsEntryAt(kDeleteList) != PfsEntry::Missing)
            return false;
        PfsLogText("PfsDeleteList.txt is not exist so default list is created.");
        return PfsCreateFile(kDeleteList);
    }
    if (st.st_size == 0) {
        PfsLogText("PfsDeleteList.txt is 0 size.");
        return true;
    }
    return for_each_line(kDeleteList, [](const char* line) {
        char16_t path[PFS_PATH_CHARS];
        if (*line == 0 || !volume_path(line, path))
            return true;
        switch (PfsEntryAt(path)) {
            case PfsEntry::Missing: return true;
            case PfsEntry::Unknown: return false;
            case PfsEntry::Folder: return remove_entry(path, true, " [deleted]");
            case PfsEntry::File: return remove_entry(path, false, " [deleted]");
        }
        return false;
    });
}

bool PfsDeleteAllContentsRecursively()
{
    switch (PfsEntryAt(kCscDeleteList)) {
        case PfsEntry::Missing: return true;
        case PfsEntry::Unknown: return false;
        default: break;
    }
    return for_each_line(kCscDeleteList, [](const char* line) {
        const char* text = skip_blanks(line);
        char16_t path[PFS_PATH_CHARS];
        if (*text == 0 || *text == ';' || !volume_path(text, path))
            return true;
        switch (PfsEntryAt(path)) {
            case PfsEntry::Missing:
                PfsLog(path, " [ERROR:NOT FOUND ENTRY] __PfsDeleteAllContentsRecursively -qtl4_stat failed.");
                return true;
            case PfsEntry::Unknown: return false;
            case PfsEntry::Folder: return PfsDeleteDirEntryRecursively(path);
            case PfsEntry::File: return remove_entry(path, false, kFileDeleted);
        }
        return false;
    });
}
