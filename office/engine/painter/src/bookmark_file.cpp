#include "painter/bookmark_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/bookclip_file.h"
#include "painter/zoom.h"
#include "record_file.h"
#include "saved_position.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

using namespace record_file;

namespace {

constexpr char kBookmarkSignature[kBookmarkSignatureSize] = "Quenlith_info_file_V3.52";
constexpr char kLabelOpen[] = "<LABEL>";    // 7 bytes, no NUL
constexpr char kLabelClose[] = "</LABEL>";  // 8 bytes, no NUL
constexpr int kSizeAt = 1024;
constexpr int kPositionAt = 1032;  // zoom, x, y, page, rotation, continuous, 0xFF
constexpr int kLabelOpenAt = 1043;
constexpr int kLabelAt = 1050;
constexpr int kLabelCloseAt = 1306;
constexpr int kStoredMessageExt = 11;
constexpr int kNoSavedPositionForImages = 0x20;
constexpr uint16_t kImageFilterMode = 16;

bool HasSignature(const FileBytes& file)
{
    return file.size() >= kBookmarkSignatureSize &&
           std::memcmp(file.data(), kBookmarkSignature, kBookmarkSignatureSize) == 0;
}
int CompleteRecords(const FileBytes& file)
{
    return std::min((file.size() - kBookmarkSignatureSize) / kBookmarkRecordSize, kBookmarkMaxRecords);
}
uint8_t* Record(const FileBytes& file, int i) { return file.data() + kBookmarkSignatureSize + kBookmarkRecordSize * i; }
bool IsValidRecord(const uint8_t* r) { return r[0] != 0 && std::memcmp(r + kLabelCloseAt, kLabelClose, 8) == 0; }

void Empty(const char* path) { WriteWhole(path, nullptr, 0); }

std::string DocumentPath() { return std::string(getDocFileName() != nullptr ? getDocFileName() : ""); }

bool FileFacts(const std::string& path, uint32_t& size, uint32_t& time)
{
    int s = 0;
    int t = 0;
    if (path.empty() || TqGetFileInfo(path.c_str(), &s, &t) == 0) {
        return false;
    }
    size = static_cast<uint32_t>(s);
    time = static_cast<uint32_t>(t);
    return true;
}

bool SkipsPositions(const Painter* painter)
{
    if (Tqcontext.config.documentExtension == kStoredMessageExt) {
        return true;
    }
    const bool image = painter->filterMode == kImageFilterMode;
    return image && (Tqcontext.container.bookmarkType & kNoSavedPositionForImages) != 0;
}

bool Gate(const Painter* painter)
{
    return painter->doc != nullptr && (painter->doc->openFlags & 0xF) == 0 && !SkipsPositions(painter);
}

bool IsHtmlExtension() { return Tqcontext.config.documentExtension >= 7 && Tqcontext.config.documentExtension <= 10; }

// The 19 bytes from the file size on: size, time, zoom, x, y, page, rotation / 90,
// continuous, 0xFF.
void PutPosition(uint8_t* r, const Painter* painter, uint32_t size, uint32_t time)
{
    const bool html = IsHtmlExtension();
    const bool sheet = IsSheetType(painter) != 0;
    PutBE32(r + kSizeAt, html ? 0 : size);
    PutBE32(r + kSizeAt + 4, html ? 0 : time);
    PutBE16(r + kPositionAt, painter->zoom);
    PutBE16(r + kPositionAt + 2, html ? 0 : (sheet ? painter->sheetTopRow : painter->ptView.x));
    PutBE16(r + kPositionAt + 4, html ? 0 : (sheet ? painter->sheetLeftCol : painter->ptView.y));
    PutBE16(r + kPositionAt + 6, html ? 1 : static_cast<int32_t>(painter->curPage));
    r[kPositionAt + 8] = static_cast<uint8_t>(html ? 0 : (painter->rotation / 90) & 3);
    r[kPositionAt + 9] = painter->layout != nullptr && painter->layout->displayMode == 1 ? 1 : 0;
    r[kPositionAt + 10] = 0xFF;
}

void PutLabel(uint8_t* r, const std::string& label)
{
    std::memcpy(r + kLabelOpenAt, kLabelOpen, 7);
    PutField(r + kLabelAt, kBookmarkLabelSize, label);
    std::memcpy(r + kLabelCloseAt, kLabelClose, 8);
}

std::string FileNameLabel(const std::string& path, int index)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        char fallback[32];
        std::snprintf(fallback, sizeof(fallback), "LABEL %d", index);
        name = fallback;
    }
    return name;
}

void Decode(const uint8_t* r, _BookMark_info* info)
{
    const int16_t zoom = BE16(r + kPositionAt);
    const int16_t page = BE16(r + kPositionAt + 6);
    const uint8_t quarter = r[kPositionAt + 8];
    info->found = 1;
    info->zoom = zoom < 0 ? 100 : zoom;
    info->x = BE16(r + kPositionAt + 2);
    info->y = BE16(r + kPositionAt + 4);
    info->page = page <= 0 ? 1 : page;
    info->rotation = static_cast<int16_t>(quarter > 3 ? 0 : quarter * 90);  // the view knows 0 to 270 only
    info->continuous = r[kPositionAt + 9] != 0 ? 1 : 0;
}

void Cache(Painter* painter, int count, int index)
{
    painter->bookmarkCount = static_cast<uint8_t>(std::clamp(count, 0, 255));
    painter->bookmarkIndex = static_cast<int8_t>(std::clamp(index, -1, 127));
}

}  // namespace

int setBookmarkInfo(Painter* painter, int save, const char* label)
{
    const char* path = TqGetBookmarkPath();
    const std::string doc = DocumentPath();
    if (!Gate(painter) || save == 0 || path == nullptr || doc.empty() || TqFileExist(doc.c_str()) == 0) {
        return 0;
    }
    FileBytes file;
    const ReadResult read = ReadWhole(path, file);
    if (read == ReadResult::NoMemory || read == ReadResult::Unreadable) {
        return 0;
    }
    if (!HasSignature(file)) {
        if (!file.Resize(kBookmarkSignatureSize)) {
            return 0;
        }
        std::memcpy(file.data(), kBookmarkSignature, kBookmarkSignatureSize);
    }
    int records = CompleteRecords(file);
    if (!file.Resize(kBookmarkSignatureSize + kBookmarkRecordSize * records)) {
        return 0;
    }
    std::string kept;
    int own = -1;
    for (int i = 0; i < records && own < 0; ++i) {
        if (Field(Record(file, i), kBookmarkPathSize) == doc) {
            own = i;
        }
    }
    if (own >= 0) {
        kept = Field(Record(file, own) + kLabelAt, kBookmarkLabelSize);
        std::memmove(Record(file, own), Record(file, own + 1),
                     static_cast<size_t>(kBookmarkRecordSize) * (records - own - 1));
    } else if (records == kBookmarkMaxRecords) {
        std::memmove(Record(file, 0), Record(file, 1), static_cast<size_t>(kBookmarkRecordSize) * (records - 1));
    } else {
        ++records;
        if (!file.Resize(kBookmarkSignatureSize + kBookmarkRecordSize * records)) {
            return 0;
        }
    }
    const int index = records - 1;
    uint8_t* r = Record(file, index);
    std::memset(r, 0, kBookmarkRecordSize);
    PutField(r, kBookmarkPathSize, doc);
    uint32_t size = 0;
    uint32_t time = 0;
    FileFacts(doc, size, time);
    PutPosition(r, painter, size, time);
    PutLabel(r, own >= 0 ? kept : (label != nullptr ? std::string(label) : FileNameLabel(doc, index)));
    Cache(painter, records, index);
    return WriteWhole(path, file.data(), file.size()) ? 1 : 0;
}

int getBookmarkInfo(Painter* painter, _BookMark_info* info)
{
    const char* path = TqGetBookmarkPath();
    if (SkipsPositions(painter) || path == nullptr || info == nullptr) {
        return 0;
    }
    FileBytes file;
    const ReadResult read = ReadWhole(path, file);
    if (read != ReadResult::Read) {
        return 0;
    }
    if (!HasSignature(file)) {
        Empty(path);
        return 0;
    }
    const std::string doc = DocumentPath();
    uint32_t size = 0;
    uint32_t time = 0;
    const bool facts = FileFacts(doc, size, time);
    const int records = CompleteRecords(file);
    int found = -1;
    for (int i = 0; i < records; ++i) {
        const uint8_t* r = Record(file, i);
        if (!IsValidRecord(r)) {
            Empty(path);
            return 0;
        }
        if (found < 0 && facts && Field(r, kBookmarkPathSize) == doc && BE32(r + kSizeAt) == size &&
            BE32(r + kSizeAt + 4) == time) {
            Decode(r, info);
            found = i;
        }
    }
    Cache(painter, std::clamp(records, 1, kBookmarkMaxRecords), found >= 0 ? found : records - 1);
    return 1;
}

int IsUsableBookmark(const char* path, int checkFile)
{
    const char* bookmarks = TqGetBookmarkPath();
    FileBytes file;
    if (path == nullptr || bookmarks == nullptr || ReadWhole(bookmarks, file) != ReadResult::Read ||
        !HasSignature(file)) {
        return 0;
    }
    uint32_t size = 0;
    uint32_t time = 0;
    const bool facts = FileFacts(path, size, time);
    for (int i = 0; i < CompleteRecords(file); ++i) {
        const uint8_t* r = Record(file, i);
        if (Field(r, kBookmarkPathSize) != path) {
            continue;
        }
        return checkFile == 0 || (facts && BE32(r + kSizeAt) == size && BE32(r + kSizeAt + 4) == time) ? 1 : 0;
    }
    return 0;
}

int getBookmarkCount(Painter* painter)
{
    if (Tqcontext.container.bookmarkInfoSaving != 0 && painter->bookmarkCount != 0) {
        return painter->bookmarkCount;
    }
    const char* path = TqGetBookmarkPath();
    FileBytes file;
    if (path == nullptr || ReadWhole(path, file) != ReadResult::Read) {
        return 0;
    }
    if (!HasSignature(file)) {
        Empty(path);
        return 0;
    }
    const int count = std::min(1 + CompleteRecords(file), kBookmarkMaxRecords);
    painter->bookmarkCount = static_cast<uint8_t>(count);
    return count;
}

int getBookmarkLabel(Painter* painter, int index, _tagFENNIKBOOKMARKLABEL* label)
{
    const int count = Tqcontext.container.bookmarkInfoSaving != 0 && painter->bookmarkCount != 0
                          ? painter->bookmarkCount
                          : getBookmarkCount(painter);
    if (label == nullptr || index < 0 || index >= count) {
        return -259;
    }
    const char* path = TqGetBookmarkPath();
    FileBytes file;
    const ReadResult read = path != nullptr ? ReadWhole(path, file) : ReadResult::NoFile;
    if (read == ReadResult::NoMemory) {
        return -1;
    }
    if (read == ReadResult::NoFile || read == ReadResult::Unreadable) {
        return -4;
    }
    if (read != ReadResult::Read || !HasSignature(file) || index >= CompleteRecords(file)) {
        return -4;
    }
    const uint8_t* r = Record(file, index);
    std::memset(label, 0, sizeof(*label));
    PutField(reinterpret_cast<uint8_t*>(label->path), kBookmarkPathSize, Field(r, kBookmarkPathSize));
    if (std::memcmp(r + kLabelOpenAt, kLabelOpen, 7) != 0) {
        return -4;
    }
    PutField(reinterpret_cast<uint8_t*>(label->label), kBookmarkLabelSize, Field(r + kLabelAt, kBookmarkLabelSize));
    return 1;
}

int removeBookmarkInfo(Painter* painter, int all, const char* path)
{
    const char* bookmarks = TqGetBookmarkPath();
    if (bookmarks == nullptr || (all == 0 && path == nullptr)) {
        return 0;
    }
    if (all != 0) {
        Cache(painter, 0, 0);
        return WriteWhole(bookmarks, reinterpret_cast<const uint8_t*>(kBookmarkSignature), kBookmarkSignatureSize) ? 1
                                                                                                                   : 0;
    }
    FileBytes file;
    if (ReadWhole(bookmarks, file) != ReadResult::Read || !HasSignature(file)) {
        return 0;
    }
    int records = CompleteRecords(file);
    for (int i = 0; i < records; ++i) {
        if (Field(Record(file, i), kBookmarkPathSize) == path) {
            std::memmove(Record(file, i), Record(file, i + 1),
                         static_cast<size_t>(kBookmarkRecordSize) * (records - i - 1));
            --records;
            break;
        }
    }
    Cache(painter, 1 + records, records);
    return WriteWhole(bookmarks, file.data(), kBookmarkSignatureSize + kBookmarkRecordSize * records) ? 1 : 0;
}

namespace {

constexpr uint16_t kTextFilterMode = 32;
constexpr int kFirstPageOnlyFrom = 7;  // HTML, MHT and stored messages open on page 1
constexpr int kFirstPageOnlyTo = 11;

bool Part(int parts, int bit) { return (parts & 1) != 0 || (parts & bit) != 0; }

void ApplyAfterRead(Painter* painter, const _BookMark_info& info, int parts)
{
    if (Part(parts, 0x04)) {
        painter->zoom = saved_position::BoundedZoom(painter, info.zoom);
    }
    if (Part(parts, 0x10)) {
        painter->rotation = info.rotation;
    }
    painter->zoomCenterX = painter->zoomCenterY = -1;
    if (!Part(parts, 0x08)) {
        return;
    }
    if (IsSheetType(painter) != 0) {
        painter->sheetTopRow = std::max<int32_t>(info.x, 0);
        painter->sheetLeftCol = std::max<int32_t>(info.y, 0);
        return;
    }
    painter->ptView = saved_position::OnPage(painter, info.x, info.y);
}

}  // namespace

uint32_t SetBookmarkInfo_Painter(Painter* painter, _BookMark_info** infoOut, int beforeRead)
{
    const int extension = Tqcontext.config.documentExtension;
    if (extension >= kFirstPageOnlyFrom && extension <= kFirstPageOnlyTo) {
        painter->curPage = 1;
    }
    if (!Gate(painter) || Tqcontext.container.bookmarkInfoSaving == 0 || infoOut == nullptr) {
        return painter->curPage;
    }
    const int parts = getBookmarkType();
    if (beforeRead == 0) {
        if (*infoOut != nullptr && (*infoOut)->found != 0) {
            ApplyAfterRead(painter, **infoOut, parts);
        }
        return painter->curPage;
    }
    if (*infoOut == nullptr) {
        *infoOut = KDWNew<_BookMark_info>();
    }
    _BookMark_info* info = *infoOut;
    if (info == nullptr || getBookmarkInfo(painter, info) == 0 || info->found == 0) {
        return painter->curPage;
    }
    if (Part(parts, 0x02) && !(extension >= kFirstPageOnlyFrom && extension <= kFirstPageOnlyTo)) {
        painter->curPage = saved_position::BoundedPage(info->page);
    }
    if (painter->filterMode == kTextFilterMode && Part(parts, 0x10)) {
        painter->rotation = info->rotation;
    }
    return painter->curPage;
}

int applyBookmarkInfo(Painter* painter, int apply, FennikResultCallback)
{
    if (apply == 0 || painter->doc == nullptr || IsUsableBookmark(DocumentPath().c_str(), 1) == 0) {
        return 0;
    }
    _BookMark_info info;
    if (getBookmarkInfo(painter, &info) == 0 || info.found == 0) {
        return 0;
    }
    return applyBookmark(painter, &info, getBookmarkType());
}

int setBookmarkLabel(Painter* painter, const _tagFENNIKBOOKMARKLABEL* label, int withPosition)
{
    constexpr int kNothingToLabel = -259;
    if (painter->doc == nullptr || (painter->doc->openFlags & 0xF) != 0) {
        return 0;
    }
    if (SkipsPositions(painter)) {
        return -3;
    }
    const char* path = TqGetBookmarkPath();
    const std::string doc = DocumentPath();
    if (path == nullptr) {
        return -4;
    }
    const std::string text =
        label != nullptr ? Field(reinterpret_cast<const uint8_t*>(label->label), kBookmarkLabelSize) : "";
    const std::string named =
        label != nullptr ? Field(reinterpret_cast<const uint8_t*>(label->path), kBookmarkPathSize) : "";
    const std::string target = named.empty() ? doc : named;
    const bool ownDocument = target == doc;
    if (target.empty()) {
        return -4;
    }
    FileBytes file;
    const ReadResult read = ReadWhole(path, file);
    if (read == ReadResult::NoMemory) {
        return -1;
    }
    if (read == ReadResult::Unreadable) {
        return -4;
    }
    if (read == ReadResult::Read && !HasSignature(file)) {
        Empty(path);
    }
    if (!HasSignature(file)) {
        if (withPosition == 0) {
            return kNothingToLabel;
        }
        if (!file.Resize(kBookmarkSignatureSize)) {
            return -1;
        }
        std::memcpy(file.data(), kBookmarkSignature, kBookmarkSignatureSize);
    }
    int records = CompleteRecords(file);
    if (!file.Resize(kBookmarkSignatureSize + kBookmarkRecordSize * records)) {
        return -1;
    }
    int index = -1;
    for (int i = 0; i < records && index < 0; ++i) {
        if (Field(Record(file, i), kBookmarkPathSize) == target) {
            index = i;
        }
    }
    const bool positioned = withPosition != 0 && ownDocument;
    if (index < 0) {
        if (!positioned) {
            return kNothingToLabel;
        }
        if (records == kBookmarkMaxRecords) {
            std::memmove(Record(file, 0), Record(file, 1), static_cast<size_t>(kBookmarkRecordSize) * (records - 1));
        } else if (!file.Resize(kBookmarkSignatureSize + kBookmarkRecordSize * ++records)) {
            return -1;
        }
        index = records - 1;
        std::memset(Record(file, index), 0, kBookmarkRecordSize);
        PutField(Record(file, index), kBookmarkPathSize, target);
    }
    uint8_t* r = Record(file, index);
    if (positioned) {
        uint32_t size = 0;
        uint32_t time = 0;
        FileFacts(doc, size, time);
        PutPosition(r, painter, size, time);
    }
    const size_t slash = target.rfind('/');
    PutLabel(r, !text.empty() ? text : (slash == std::string::npos ? target : target.substr(slash + 1)));
    if (!WriteWhole(path, file.data(), file.size())) {
        return -4;
    }
    Cache(painter, records, records - 1);
    return 1;
}
