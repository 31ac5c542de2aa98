#include "music/util/device_util.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/telephony/sim_info.h"
#include "music/util/log.h"

namespace Util {

namespace {

constexpr const char* kUtilTag = "Util";

template <typename Read>
int SimCode(Read read)
{
    Kwd::Telephony::SimInfo sim;
    if (IsFailed(sim.Construct())) {
        return -1;
    }
    return read(sim);
}

// The entries of a folder, or null (logged) when it cannot be read.
std::unique_ptr<Kwd::Io::DirEnumerator> ReadFolder(const Kwd::Base::String& path, Kwd::result& r)
{
    Kwd::Io::Directory folder;
    r = folder.Construct(path);
    std::unique_ptr<Kwd::Io::DirEnumerator> entries(IsFailed(r) ? nullptr : folder.ReadN());
    if (entries == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kUtilTag, "Directory create Failed...\n");
    }
    return entries;
}

Kwd::Base::String Child(const Kwd::Base::String& folder, const Kwd::Base::String& name)
{
    Kwd::Base::String path(folder);
    path.Append("/");
    path.Append(name);
    return path;
}

}  // namespace

int GetMccFromSIM()
{
    return SimCode([](const Kwd::Telephony::SimInfo& sim) { return sim.GetMcc(); });
}

int GetMncFromSIM()
{
    return SimCode([](const Kwd::Telephony::SimInfo& sim) { return sim.GetMnc(); });
}

Kwd::result CopyDirectory(Kwd::Base::String source, Kwd::Base::String target)
{
    MUSIC_LOG(LOGTYPE_INFO, kUtilTag, "Copy directory -> source=%ls : target=%ls\n", source.GetPointer(),
              target.GetPointer());
    Kwd::Io::Directory probe;
    if (IsFailed(probe.Construct(source))) {
        MUSIC_LOG(LOGTYPE_ERROR, kUtilTag, "Source Directory doesn't exist.(%ls)\n", source.GetPointer());
        return Kwd::E_FAILURE;
    }
    Kwd::Io::Directory existing;
    if (IsFailed(existing.Construct(target)) && IsFailed(Kwd::Io::Directory::Create(target, true))) {
        MUSIC_LOG(LOGTYPE_ERROR, kUtilTag, "Target Directory creation Failure.(%ls)\n", target.GetPointer());
        return Kwd::E_FAILURE;
    }
    Kwd::result r = E_SUCCESS;
    auto entries = ReadFolder(source, r);
    if (entries == nullptr) {
        return IsFailed(r) ? r : E_SUCCESS;
    }
    while (!IsFailed(entries->MoveNext())) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        Kwd::Base::String name = entry->GetName();
        Kwd::Base::String from = Child(source, name);
        Kwd::Base::String to = Child(target, name);
        if (entry->IsDirectory()) {
            if (name == Kwd::Base::String(".") || name == Kwd::Base::String("..")) {
                continue;
            }
            MUSIC_LOG(LOGTYPE_DETAIL, kUtilTag, "%ls : Directory\n", from.GetPointer());
            if (CopyDirectory(from, to) == Kwd::E_FAILURE) {
                break;
            }
            continue;
        }
        Kwd::Io::FileAttributes held;
        if (IsFailed(Kwd::Io::File::GetAttributes(to, held))) {
            Kwd::Io::File::Copy(from, to, false);
            MUSIC_LOG(LOGTYPE_DETAIL, kUtilTag, "File doesn't exist(%ls) : copy file O\n", to.GetPointer());
        } else if (held.GetLastModifiedTime() < entry->GetLastModifiedTime()) {
            Kwd::Io::File::Copy(from, to, false);
            MUSIC_LOG(LOGTYPE_DETAIL, kUtilTag, "File exist(%ls) : copy file O\n", to.GetPointer());
        } else {
            MUSIC_LOG(LOGTYPE_DETAIL, kUtilTag, "File exist(%ls) : copy file X\n", to.GetPointer());
        }
    }
    return E_SUCCESS;
}

Kwd::result DeleteAllFiles(Kwd::Base::String path)
{
    if (path.GetLength() > 0 && path.ToUtf8().back() == '/') {
        path.Remove(path.GetLength() - 1, 1);
    }
    Kwd::result r = E_SUCCESS;
    auto entries = ReadFolder(path, r);
    if (entries == nullptr) {
        return r;
    }
    while (!IsFailed(entries->MoveNext())) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        if (entry->IsDirectory() || entry->IsHidden() || entry->IsReadOnly() || entry->IsSystemFile() ||
            !entry->IsNormalFile()) {
            continue;
        }
        Kwd::Base::String file = Child(path, entry->GetName());
        Kwd::result removed = Kwd::Io::File::Remove(file);
        if (IsFailed(removed)) {
            MUSIC_LOG(LOGTYPE_ERROR, kUtilTag, "Remove File Error:%ls - error:%s\n", file.GetPointer(),
                      GetErrorMessage(removed));
        } else {
            MUSIC_LOG(LOGTYPE_DETAIL, kUtilTag, "Remove File OK:%ls\n", file.GetPointer());
        }
    }
    return E_SUCCESS;
}

int ManageFolder(Kwd::Base::String path, int keep, int)
{
    if (path.IsEmpty()) {
        return 1;
    }
    Kwd::result r = E_SUCCESS;
    auto entries = ReadFolder(path, r);
    if (entries == nullptr) {
        return 1;
    }
    // Newest first; among equal times the later enumerated first.
    std::vector<std::pair<Kwd::Base::DateTime, Kwd::Base::String>> files;
    while (!IsFailed(entries->MoveNext())) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        if (entry->IsDirectory()) {
            continue;
        }
        Kwd::Base::String file = Child(path, entry->GetName());
        Kwd::Io::FileAttributes attributes;
        if (IsFailed(Kwd::Io::File::GetAttributes(file, attributes))) {
            continue;
        }
        auto at = files.begin();
        while (at != files.end() && attributes.GetLastModifiedTime() < at->first) {
            ++at;
        }
        files.insert(at, {attributes.GetLastModifiedTime(), file});
    }
    for (std::size_t i = keep > 0 ? static_cast<std::size_t>(keep) : 0; i < files.size(); ++i) {
        Kwd::Io::File::Remove(files[i].second);
    }
    return 0;
}

bool ReadWholeFile(const Kwd::Base::String& path, std::string& bytes)
{
    bytes.clear();
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, Kwd::Base::String("r")))) {
        return false;
    }
    char chunk[4096];
    int got = 0;
    while ((got = file.Read(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return Kwd::GetLastResult() == Kwd::E_END_OF_FILE;
}

}  // namespace Util
