#include "dvFileTarget.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/pl_file.h"
#include "file_platform.h"

namespace {

// Beside the target, so that the renames stay within its folder; a user's own file of such a
// name is never taken: the first free of "NAME.dvpart", "NAME.1.dvpart" … is used.
constexpr const char* kTemporarySuffix = ".dvpart";
constexpr const char* kOlderSuffix = ".dvold";
constexpr int kNameTries = 16;
// Each write under way keeps a record in the application's own folder, on storage before the
// temporary file it names is made: a header, the target, the temporary file; once the new
// file is whole, a last line appended names where the older target steps aside. So the next
// start knows every file a cut left: without that line the temporary file goes, with it
// the replacement is finished or undone.
constexpr const char* kRecordStem = "./VantorFileReplace";
constexpr const char* kRecordSuffix = ".dat";
constexpr char kRecordHeader[] = "dvFileTarget replace 2\n";
constexpr size_t kRecordHeaderBytes = sizeof(kRecordHeader) - 1;

using Path = char[kDvaPathLength];

// `stem` + `suffix`, or with ".N" between them for the `n`th try; false when it does not fit.
bool Candidate(Path& out, const char* stem, const char* suffix, int n)
{
    const int length = n == 0 ? std::snprintf(out, sizeof(out), "%s%s", stem, suffix)
                              : std::snprintf(out, sizeof(out), "%s.%d%s", stem, n, suffix);
    return length >= 0 && length < static_cast<int>(sizeof(out));
}

// The first candidate no file or folder holds.
bool FreeName(Path& out, const char* stem, const char* suffix)
{
    for (int n = 0; n < kNameTries; ++n) {
        if (!Candidate(out, stem, suffix, n)) {
            return false;
        }
        if (!ui_files::Exists(out)) {
            return true;
        }
    }
    return false;
}

bool WriteWhole(palCFile* file, const void* data, uint32_t size)
{
    uint32_t written = 0;
    return ui_result::Succeeded(file->Write(data, size, &written)) && written == size;
}

bool WriteLine(palCFile* file, const char* line)
{
    return WriteWhole(file, line, static_cast<uint32_t>(std::strlen(line))) && WriteWhole(file, "\n", 1);
}

// The record at `path` made (`mode` "wb") or added to ("ab") with `lines`, on storage before
// this returns true.
bool WriteRecord(const char* path, const char* mode, std::initializer_list<const char*> lines)
{
    tqSmartPTR record;
    palCFile* file = ui_files::Open(record, path, mode);
    bool written = file != nullptr && (mode[0] != 'w' || WriteWhole(file, kRecordHeader, kRecordHeaderBytes));
    for (const char* line : lines) {
        written = written && WriteLine(file, line);
    }
    written = written && ui_result::Succeeded(file->Sync());
    ui_files::Close(record);
    return written && ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(path));
}

// Whether there was a file at `path` to remove.
bool RemoveIfThere(const char* path)
{
    efIFileManager* files = ui_files::Manager();
    if (files == nullptr || !ui_files::Exists(path)) {
        return false;
    }
    files->Remove(path);
    return true;
}

void RemoveRecord(const char* path)
{
    if (RemoveIfThere(path)) {
        pl_IFileMgr_SyncFolderOf(path);
    }
}

// A record's names, as far as its lines are whole.
struct Record {
    Path target;
    Path temporary;
    Path older;
    int names = 0;
};

Record ReadRecord(const char* path)
{
    Record record;
    tqSmartPTR held;
    palCFile* file = ui_files::Open(held, path, "rb");
    char bytes[kRecordHeaderBytes + 3 * kDvaPathLength + 1] = {};
    uint32_t read = 0;
    const bool got = file != nullptr && ui_result::Succeeded(file->Read(bytes, sizeof(bytes) - 1, &read));
    ui_files::Close(held);
    if (!got || read < kRecordHeaderBytes || std::memcmp(bytes, kRecordHeader, kRecordHeaderBytes) != 0) {
        return record;
    }
    char* names[] = {record.target, record.temporary, record.older};
    const char* at = bytes + kRecordHeaderBytes;
    const char* const end = bytes + read;
    for (char* name : names) {
        const auto* line = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (line == nullptr || line == at || static_cast<size_t>(line - at) >= sizeof(Path)) {
            break;
        }
        std::memcpy(name, at, static_cast<size_t>(line - at));
        name[line - at] = '\0';
        ++record.names;
        at = line + 1;
    }
    return record;
}

// A replacement cut between its renames: the new file is whole (it reached storage before
// the older file's place was recorded), else the older one goes back.
bool PutUnderItsName(const Record& record)
{
    efIFileManager* files = ui_files::Manager();
    if (!ui_files::Exists(record.target) && !ui_result::Succeeded(files->Rename(record.temporary, record.target))) {
        files->Rename(record.older, record.target);
    }
    return ui_files::Exists(record.target);
}

// What the record at `path` left is put right; false when its target is still missing (the
// record stays for the next start). A record without its temporary file's name was cut
// before that file was made; one without the older file's place, before anything was
// renamed: its temporary file may be cut short and goes.
bool Replay(const char* path)
{
    const Record record = ReadRecord(path);
    if (record.names == 3 && !PutUnderItsName(record)) {
        return false;
    }
    if (record.names >= 2) {
        RemoveIfThere(record.temporary);
    }
    if (record.names == 3) {
        RemoveIfThere(record.older);
        pl_IFileMgr_SyncFolderOf(record.target);
    }
    return true;
}

}  // namespace

void dvFileTarget::Recover()
{
    if (ui_files::Manager() == nullptr) {
        return;
    }
    Path record;
    for (int n = 0; n < kNameTries && Candidate(record, kRecordStem, kRecordSuffix, n); ++n) {
        if (ui_files::Exists(record) && Replay(record)) {
            RemoveRecord(record);
        }
    }
}

bool dvFileTarget::Open(const char* target)
{
    Abandon();
    // A folder in the target's place is not a file to replace: set aside, it would be left
    // under another name.
    if (target == nullptr || std::strlen(target) >= sizeof(target_) || ui_files::IsFolder(target) ||
        !FreeName(temporary_, target, kTemporarySuffix) || !FreeName(record_, kRecordStem, kRecordSuffix)) {
        temporary_[0] = '\0';
        record_[0] = '\0';
        return false;
    }
    std::strcpy(target_, target);
    // Named on storage before it exists, the temporary file is never left unknown.
    if (!WriteRecord(record_, "wb", {target_, temporary_}) || ui_files::Open(file_, temporary_, "wb") == nullptr) {
        // A failed open may still have made the file.
        Abandon();
        return false;
    }
    return true;
}

bool dvFileTarget::Write(const void* data, int size)
{
    auto* file = static_cast<palCFile*>(static_cast<efIFileObject*>(file_.Get()));
    if (file == nullptr || size < 0) {
        return false;
    }
    uint32_t written = 0;
    return size == 0 || (ui_result::Succeeded(file->Write(data, static_cast<uint32_t>(size), &written)) &&
                         written == static_cast<uint32_t>(size));
}

bool dvFileTarget::Commit()
{
    auto* file = static_cast<palCFile*>(static_cast<efIFileObject*>(file_.Get()));
    efIFileManager* files = ui_files::Manager();
    Path older;
    if (file == nullptr || files == nullptr || !FreeName(older, target_, kOlderSuffix)) {
        Abandon();
        return false;
    }
    const bool flushed = ui_result::Succeeded(file->Sync());
    ui_files::Close(file_);
    // An older target steps aside until the new file's name has reached storage; the record
    // lets the next start put one of them back under the name should power fail between.
    if (!flushed || !WriteRecord(record_, "ab", {older})) {
        Abandon();
        return false;
    }
    const bool replacing = ui_files::Exists(target_);
    if (replacing && !ui_result::Succeeded(files->Rename(target_, older))) {
        Abandon();
        return false;
    }
    if (!ui_result::Succeeded(files->Rename(temporary_, target_))) {
        if (replacing) {
            files->Rename(older, target_);
        }
        Abandon();
        return false;
    }
    temporary_[0] = '\0';
    if (!ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(target_))) {
        files->Remove(target_);
        if (replacing) {
            files->Rename(older, target_);
        }
        Abandon();
        return false;
    }
    if (replacing) {
        files->Remove(older);
    }
    Abandon();
    return true;
}

void dvFileTarget::Abandon()
{
    ui_files::Close(file_);
    if (temporary_[0] != '\0') {
        RemoveIfThere(temporary_);
    }
    temporary_[0] = '\0';
    if (record_[0] != '\0') {
        RemoveRecord(record_);
    }
    record_[0] = '\0';
}
