#include "painter/bookclip_file.h"

#include <cstring>
#include <string>

#include "common/porting.h"
#include "ebase/tq_file.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter_hooks.h"
#include "painter/zoom.h"
#include "record_file.h"
#include "saved_position.h"
#include "rt/engine_context.h"

using namespace record_file;

namespace {

constexpr int kClipPathAt = 24;
constexpr int kClipNameAt = 1048;
constexpr int kClipSizeAt = 1304;
constexpr int kClipPositionAt = 1308;   // page, zoom, x, y, rotation, continuous, 0xFF
constexpr int kClipPositionBytes = 15;  // from the file size on
constexpr int kAllParts = 31;

std::string ClipDocument() { return std::string(getDocFileName() != nullptr ? getDocFileName() : ""); }

uint32_t DocumentSize(const std::string& doc)
{
    int size = 0;
    int time = 0;
    return !doc.empty() && TqGetFileInfo(doc.c_str(), &size, &time) != 0 ? static_cast<uint32_t>(size) : 0;
}

int ClipRecords(const FileBytes& file) { return file.size() / kBookClipRecordSize; }
uint8_t* ClipRecord(const FileBytes& file, int i) { return file.data() + kBookClipRecordSize * i; }
bool ClipSigned(const uint8_t* r) { return std::memcmp(r, kBookClipSignature, sizeof(kBookClipSignature)) == 0; }
bool OfDocument(const uint8_t* r, const std::string& doc) { return Field(r + kClipPathAt, kBookmarkPathSize) == doc; }
std::string ClipName(const uint8_t* r) { return Field(r + kClipNameAt, kBookClipNameSize); }

const char* ClipFileOf(const _tagFENNIKBOOKCLIP* clip)
{
    return clip != nullptr && clip->path[0] != 0 ? clip->path : getBookclipPath();
}
std::string NameOf(const _tagFENNIKBOOKCLIP* clip)
{
    return Field(reinterpret_cast<const uint8_t*>(clip->name), kBookClipNameSize);
}

// The 15 bytes from the file size on for the current position.
void PutClipPosition(uint8_t* r, const Painter* painter, uint32_t size)
{
    const bool sheet = IsSheetType(painter) != 0;
    PutBE32(r + kClipSizeAt, size);
    PutBE16(r + kClipPositionAt, static_cast<int32_t>(painter->curPage));
    PutBE16(r + kClipPositionAt + 2, painter->zoom);
    PutBE16(r + kClipPositionAt + 4, sheet ? painter->sheetTopRow : painter->ptView.x);
    PutBE16(r + kClipPositionAt + 6, sheet ? painter->sheetLeftCol : painter->ptView.y);
    r[kClipPositionAt + 8] = static_cast<uint8_t>((painter->rotation / 90) & 3);
    r[kClipPositionAt + 9] = painter->layout != nullptr && painter->layout->displayMode == 1 ? 1 : 0;
    r[kClipPositionAt + 10] = 0xFF;
}

void DecodeClip(const uint8_t* r, _BookMark_info* info)
{
    const int16_t page = BE16(r + kClipPositionAt);
    const int16_t zoom = BE16(r + kClipPositionAt + 2);
    const uint8_t quarter = r[kClipPositionAt + 8];
    info->found = 1;
    info->page = page <= 0 ? 1 : page;
    info->zoom = zoom < 0 ? 100 : zoom;
    info->continuous = r[kClipPositionAt + 9] != 0 ? 1 : 0;
    info->x = BE16(r + kClipPositionAt + 4);
    info->y = BE16(r + kClipPositionAt + 6);
    if (info->continuous == 0) {
        info->x = std::max<int16_t>(info->x, 0);
        info->y = std::max<int16_t>(info->y, 0);
    }
    info->rotation = static_cast<int16_t>(quarter > 3 ? 0 : quarter * 90);
}

// The file read; a file whose first record is not signed is emptied (false).
bool ReadClips(const char* path, FileBytes& file, bool& readable)
{
    const ReadResult read = ReadWhole(path, file);
    readable = read == ReadResult::Read || read == ReadResult::NoFile;
    if (read != ReadResult::Read) {
        return read == ReadResult::NoFile;
    }
    if (file.size() >= kBookClipRecordSize && !ClipSigned(ClipRecord(file, 0))) {
        WriteWhole(path, nullptr, 0);
        file.Resize(0);
        return false;
    }
    return true;
}

// The listings check every record's signature: a file with one unsigned record is emptied
// (false), as one whose first record is.
bool ReadSignedClips(const char* path, FileBytes& file, bool& readable)
{
    if (!ReadClips(path, file, readable)) {
        return false;
    }
    for (int i = 0; i < ClipRecords(file); ++i) {
        if (!ClipSigned(ClipRecord(file, i))) {
            WriteWhole(path, nullptr, 0);
            file.Resize(0);
            return false;
        }
    }
    return true;
}

int Find(const FileBytes& file, const std::string& doc, const std::string& name)
{
    for (int i = 0; i < ClipRecords(file); ++i) {
        if (OfDocument(ClipRecord(file, i), doc) && ClipName(ClipRecord(file, i)) == name) {
            return i;
        }
    }
    return -1;
}

bool RemoveRecord(const char* path, FileBytes& file, int i)
{
    const int n = ClipRecords(file);
    std::memmove(ClipRecord(file, i), ClipRecord(file, i + 1), static_cast<size_t>(kBookClipRecordSize) * (n - i - 1));
    return WriteWhole(path, file.data(), kBookClipRecordSize * (n - 1));
}

// A clip file read to be changed: Read, or the answer to give (nothing to do, bad file,
// unreadable).
enum class Change { Read, Nothing, BadFile, Unreadable };

Change ReadForChange(const char* path, FileBytes& file)
{
    bool readable = true;
    if (!ReadClips(path, file, readable)) {
        return readable ? Change::BadFile : Change::Unreadable;
    }
    return ClipRecords(file) == 0 ? Change::Nothing : Change::Read;
}

int ChangeAnswer(Change change)
{
    switch (change) {
        case Change::BadFile: return kBookClipBadFile;
        case Change::Unreadable: return kBookClipWriteFailed;
        default: return kBookClipWritten;
    }
}

const char* TransferFile(const _tagFENNIKBOOKCLIP* clip)
{
    return clip != nullptr && clip->path[0] != 0 ? clip->path : BGetBookclipPath();
}

int Rewrite(const char* path, const FileBytes& file, int records)
{
    return WriteWhole(path, file.data(), kBookClipRecordSize * records) ? kBookClipWritten : kBookClipWriteFailed;
}

// Every record of `doc` re-pointed to `to`.
int Repoint(const char* path, const std::string& doc, const std::string& to)
{
    FileBytes file;
    const Change change = ReadForChange(path, file);
    if (change != Change::Read) {
        return ChangeAnswer(change);
    }
    bool changed = false;
    for (int i = 0; i < ClipRecords(file); ++i) {
        if (OfDocument(ClipRecord(file, i), doc)) {
            PutField(ClipRecord(file, i) + kClipPathAt, kBookmarkPathSize, to);
            changed = true;
        }
    }
    return changed ? Rewrite(path, file, ClipRecords(file)) : kBookClipWritten;
}

// `extra` records appended to the `n` of the file, the oldest dropped past the limit: the
// records the file then holds.
int AppendRecords(Painter* painter, FileBytes& file, int n, const uint8_t* extra, int count)
{
    if (!file.Resize(kBookClipRecordSize * (n + count))) {
        return -1;
    }
    std::memcpy(ClipRecord(file, n), extra, static_cast<size_t>(kBookClipRecordSize) * count);
    n += count;
    while (n > kBookClipMaxRecords) {
        n = deleteFirstBookClipData(painter, file.data(), n);
    }
    return n;
}

bool KeepsNoPositions(const Painter* painter)
{
    return painter->doc == nullptr || (painter->doc->openFlags & 0xF) != 0;
}

}  // namespace

const char* getBookclipPath()
{
    // Whether the document has a file of its own, not whether an open of it succeeds now: a
    // failed open would send the clip to the temporary file, which the close empties.
    const std::string doc = ClipDocument();
    return !doc.empty() && TqFileExist(doc.c_str()) != 0 ? BGetBookclipPath() : BGetBookclipTempPath();
}

int setBookClip(Painter* painter, const _tagFENNIKBOOKCLIP* clip)
{
    if (clip == nullptr || KeepsNoPositions(painter)) {
        return kBookClipRefused;
    }
    const char* path = getBookclipPath();
    const std::string doc = ClipDocument();
    FileBytes file;
    bool readable = true;
    ReadClips(path, file, readable);
    if (!readable) {
        return kBookClipWriteFailed;
    }
    int n = std::min(ClipRecords(file), kBookClipMaxRecords);
    const std::string name = NameOf(clip);
    FileBytes fresh;
    if (!fresh.Resize(kBookClipRecordSize)) {
        return kBookClipWriteFailed;
    }
    uint8_t* r = fresh.data();
    std::memcpy(r, kBookClipSignature, sizeof(kBookClipSignature));
    PutField(r + kClipPathAt, kBookmarkPathSize, doc);
    PutField(r + kClipNameAt, kBookClipNameSize, name);
    PutClipPosition(r, painter, DocumentSize(doc));
    for (int i = 0; i < n; ++i) {
        const uint8_t* old = ClipRecord(file, i);
        if (!OfDocument(old, doc)) {
            continue;
        }
        if (ClipName(old) == name) {
            return kBookClipSameName;
        }
        if (std::memcmp(old + kClipSizeAt, r + kClipSizeAt, kClipPositionBytes) == 0) {
            return kBookClipSamePosition;
        }
    }
    if (n == kBookClipMaxRecords) {
        n = deleteFirstBookClipData(painter, file.data(), n);
    }
    if (!file.Resize(kBookClipRecordSize * (n + 1))) {
        return kBookClipWriteFailed;
    }
    std::memcpy(ClipRecord(file, n), r, kBookClipRecordSize);
    return WriteWhole(path, file.data(), file.size()) ? kBookClipWritten : kBookClipWriteFailed;
}

int getBookClipCount(Painter*, const _tagFENNIKBOOKCLIP* clip)
{
    if (clip == nullptr) {
        return 0;
    }
    FileBytes file;
    bool readable = true;
    if (!ReadSignedClips(ClipFileOf(clip), file, readable)) {
        return 0;
    }
    const std::string doc = ClipDocument();
    int count = 0;
    for (int i = 0; i < ClipRecords(file); ++i) {
        count += OfDocument(ClipRecord(file, i), doc) ? 1 : 0;
    }
    return count;
}

int getBookClipName(Painter* painter, int index, _tagFENNIKBOOKCLIP* clip, int keepStale)
{
    if (clip == nullptr || index < 0) {
        return 1;
    }
    const char* path = ClipFileOf(clip);
    FileBytes file;
    bool readable = true;
    if (!ReadSignedClips(path, file, readable)) {
        return readable ? kBookClipBadFile : kBookClipWriteFailed;
    }
    const std::string doc = ClipDocument();
    const int wanted = index + painter->bookClipSkip;
    for (int i = 0, seen = 0; i < ClipRecords(file); ++i) {
        const uint8_t* r = ClipRecord(file, i);
        if (!OfDocument(r, doc) || seen++ != wanted) {
            continue;
        }
        PutField(reinterpret_cast<uint8_t*>(clip->name), kBookClipNameSize, ClipName(r));
        const bool stale = BE32(r + kClipSizeAt) != DocumentSize(doc) ||
                           BE16(r + kClipPositionAt) > static_cast<int32_t>(getTotalPages());
        if (keepStale == 0 && stale) {
            RemoveRecord(path, file, i);
            ++painter->bookClipSkip;
            std::memset(clip, 0, sizeof(*clip));
        }
        return 0;
    }
    return 0;
}

int getBookClipInfo(Painter*, const _tagFENNIKBOOKCLIP* clip, _BookMark_info* info)
{
    if (clip == nullptr || info == nullptr) {
        return 0;
    }
    info->found = 0;
    FileBytes file;
    bool readable = true;
    if (!ReadClips(ClipFileOf(clip), file, readable)) {
        return readable ? 0 : 1;
    }
    const int i = Find(file, ClipDocument(), NameOf(clip));
    if (i >= 0) {
        DecodeClip(ClipRecord(file, i), info);
    }
    return 1;
}

int deleteBookClipData(Painter*, const _tagFENNIKBOOKCLIP* clip)
{
    if (clip == nullptr) {
        return 0;
    }
    const char* path = ClipFileOf(clip);
    FileBytes file;
    bool readable = true;
    if (!ReadClips(path, file, readable)) {
        return readable ? kBookClipBadFile : 0;
    }
    const int i = Find(file, ClipDocument(), NameOf(clip));
    if (i >= 0) {
        RemoveRecord(path, file, i);
    }
    return 0;
}

int applyBookClip(Painter* painter, const char* name, const char* clipFile, FennikResultCallback)
{
    if (name == nullptr) {
        return 0;
    }
    _tagFENNIKBOOKCLIP clip{};
    PutField(reinterpret_cast<uint8_t*>(clip.name), kBookClipNameSize, name);
    PutField(reinterpret_cast<uint8_t*>(clip.path), kBookmarkPathSize, clipFile != nullptr ? clipFile : "");
    _BookMark_info info;
    if (getBookClipInfo(painter, &clip, &info) == 0 || info.found == 0) {
        return 0;  // a name not in the file moves nowhere
    }
    if (info.page > static_cast<int32_t>(getTotalPages())) {
        deleteBookClipData(painter, &clip);
        return kBookClipPageGone;
    }
    return applyBookmark(painter, &info, kAllParts);
}

int applyBookmark(Painter* painter, const _BookMark_info* info, int parts)
{
    const auto part = [&](int bit) { return (parts & 1) != 0 || (parts & bit) != 0; };
    uint32_t page = painter->curPage;
    if (part(0x02)) {
        page = saved_position::BoundedPage(info->page);
    }
    painter->curPage = page;
    if (readPage_Painter(painter, &page, nullptr) == nullptr) {
        return 0;
    }
    SetInitialZoom_Painter(painter);
    if (part(0x04)) {
        painter->zoom = saved_position::BoundedZoom(painter, info->zoom);
    }
    if (part(0x10)) {
        painter->rotation = info->rotation;
    }
    if (part(0x08)) {
        if (IsSheetType(painter) != 0) {
            painter->sheetTopRow = std::max<int32_t>(info->x, 0);
            painter->sheetLeftCol = std::max<int32_t>(info->y, 0);
        } else {
            painter->ptView = saved_position::OnPage(painter, info->x, info->y);
        }
    }
    makePagePixmap_Painter(painter, 0);
    return 1;
}

int deleteBookClipforfile(Painter*, const _tagFENNIKBOOKCLIP* clip, const char* path)
{
    if (path == nullptr) {
        return kBookClipWritten;
    }
    const char* file = TransferFile(clip);
    FileBytes bytes;
    const Change change = ReadForChange(file, bytes);
    if (change != Change::Read) {
        return ChangeAnswer(change);
    }
    int kept = 0;
    for (int i = 0; i < ClipRecords(bytes); ++i) {
        if (!OfDocument(ClipRecord(bytes, i), path)) {
            std::memmove(ClipRecord(bytes, kept++), ClipRecord(bytes, i), kBookClipRecordSize);
        }
    }
    return kept == ClipRecords(bytes) ? kBookClipWritten : Rewrite(file, bytes, kept);
}

int moveBookclipforFile(Painter*, const _tagFENNIKBOOKCLIP* clip, const char* oldPath, const char* newPath)
{
    if (oldPath == nullptr || newPath == nullptr) {
        return kBookClipWritten;
    }
    return Repoint(TransferFile(clip), oldPath, newPath);
}

int copyBookclipforFile(Painter* painter, const _tagFENNIKBOOKCLIP* clip, const char* path, const char* newPath)
{
    if (path == nullptr || newPath == nullptr) {
        return kBookClipWritten;
    }
    const char* file = TransferFile(clip);
    FileBytes bytes;
    const Change change = ReadForChange(file, bytes);
    if (change != Change::Read) {
        return ChangeAnswer(change);
    }
    const int n = ClipRecords(bytes);
    FileBytes copies;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!OfDocument(ClipRecord(bytes, i), path)) {
            continue;
        }
        if (!copies.Resize(kBookClipRecordSize * (count + 1))) {
            return kBookClipWriteFailed;
        }
        std::memcpy(ClipRecord(copies, count), ClipRecord(bytes, i), kBookClipRecordSize);
        PutField(ClipRecord(copies, count) + kClipPathAt, kBookmarkPathSize, newPath);
        ++count;
    }
    if (count == 0) {
        return kBookClipWritten;
    }
    const int records = AppendRecords(painter, bytes, n, copies.data(), count);
    return records < 0 ? kBookClipWriteFailed : Rewrite(file, bytes, records);
}

int changeBookclipFileNameforFile(Painter*, const char* oldPath, const char* newPath)
{
    if (oldPath == nullptr || newPath == nullptr) {
        return 1;
    }
    return Repoint(BGetBookclipTempPath(), oldPath, newPath);
}

int appendBookclipInfo(Painter* painter)
{
    const char* temporary = BGetBookclipTempPath();
    FileBytes moved;
    const Change fromTemporary = ReadForChange(temporary, moved);
    if (fromTemporary != Change::Read) {
        return fromTemporary == Change::Unreadable ? 0 : 1;
    }
    const char* path = BGetBookclipPath();
    FileBytes file;
    const Change toFile = ReadForChange(path, file);
    if (toFile == Change::Unreadable) {
        return 0;
    }
    const int n = ClipRecords(file);
    const int records = AppendRecords(painter, file, n, moved.data(), ClipRecords(moved));
    // The clip file holds them before the temporary file lets them go.
    if (records < 0 || Rewrite(path, file, records) != kBookClipWritten) {
        return 0;
    }
    return deleteTempBookclipData();
}

int deleteTempBookclipData()
{
    const char* temporary = BGetBookclipTempPath();
    if (TqFileExist(temporary) == 0) {
        return 1;
    }
    return WriteWhole(temporary, nullptr, 0) ? 1 : 0;
}

int updateBookclipInfo(Painter*, const _tagFENNIKBOOKCLIP* clip, uint32_t size)
{
    if (clip == nullptr) {
        return kBookClipWritten;
    }
    const char* path = ClipFileOf(clip);
    FileBytes file;
    const Change change = ReadForChange(path, file);
    if (change != Change::Read) {
        return ChangeAnswer(change);
    }
    const int i = Find(file, ClipDocument(), NameOf(clip));
    if (i < 0) {
        return kBookClipWritten;
    }
    PutBE32(ClipRecord(file, i) + kClipSizeAt, size);
    return Rewrite(path, file, ClipRecords(file));
}

void updateBookclip(Painter* painter)
{
    const std::string doc = ClipDocument();
    const uint32_t size = DocumentSize(doc);
    if (doc.empty() || size == painter->docSizeAtOpen) {
        return;
    }
    const char* path = getBookclipPath();
    FileBytes file;
    if (ReadForChange(path, file) != Change::Read) {
        return;
    }
    bool changed = false;
    for (int i = 0; i < ClipRecords(file); ++i) {
        if (OfDocument(ClipRecord(file, i), doc)) {
            PutBE32(ClipRecord(file, i) + kClipSizeAt, size);
            changed = true;
        }
    }
    if (changed) {
        Rewrite(path, file, ClipRecords(file));
    }
}

void recordDocumentSize_Painter(Painter* painter) { painter->docSizeAtOpen = DocumentSize(ClipDocument()); }

int deleteFirstBookClipData(Painter*, uint8_t* buffer, int count)
{
    if (buffer == nullptr || count <= 0) {
        return 0;
    }
    std::memmove(buffer, buffer + kBookClipRecordSize, static_cast<size_t>(kBookClipRecordSize) * (count - 1));
    return count - 1;
}

int getBookmarkType() { return Tqcontext.container.bookmarkType; }
