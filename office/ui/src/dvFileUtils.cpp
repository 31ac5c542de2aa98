#include "ui/dvFileUtils.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/pl_results.h"
#include "common/plx.h"
#include "common/tqVoidArray.h"
#include "common/tqVoidList.h"
#include "framework/palCClassFactory.h"
#include "framework/palCFile.h"
#include "file_platform.h"
#include "middleware.h"
#include "pal/efIImage.h"
#include "result_words.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "ui/dvImageWidget.h"
#include "ui/dvImgManager.h"
#include "ui/dvResManager.h"
#include "ui/dvUtil.h"
#include "ui/dvWidget.h"

namespace {

struct ExtensionRow {
    const char* extension;
    int type;
};

// Searched in this order; a type's first row gives its default extension.
constexpr ExtensionRow kStandardTypes[] = {
    {".txt", kDvaFileText},     {".xls", kDvaFileXls},     {".doc", kDvaFileDoc},       {".hwp", kDvaFileHwp},
    {".pdf", kDvaFilePdf},      {".ppt", kDvaFilePpt},     {".docx", kDvaFileDocx},     {".xlsx", kDvaFileXlsx},
    {".pptx", kDvaFilePptx},    {".wmf", kDvaFileImage},   {".emf", kDvaFileImage},     {".tif", kDvaFileImage},
    {".tiff", kDvaFileImage},   {".zip", kDvaFileZip},     {".", kDvaFileOther},        {".htm", kDvaFileWebPage},
    {".html", kDvaFileWebPage}, {".mht", kDvaFileWebPage}, {".mhtml", kDvaFileWebPage},
};

constexpr ExtensionRow kExtendedTypes[] = {
    {".jpeg", kDvaFileImage},       {".jpg", kDvaFileImage},        {".bmp", kDvaFileImage},
    {".gif", kDvaFileImage},        {".png", kDvaFileImage},        {".wbmp", kDvaFileImage},
    {".pcx", kDvaFileImage},        {".wmf", kDvaFileImage},        {".emf", kDvaFileImage},
    {".tif", kDvaFileImage},        {".tiff", kDvaFileImage},       {".exe", kDvaFileProgram},
    {".com", kDvaFileProgram},      {".pkg", kDvaFileProgram},      {".apk", kDvaFileProgram},
    {".aac", kDvaFileAudio},        {".amr", kDvaFileAudio},        {".imy", kDvaFileAudio},
    {".mp3", kDvaFileAudio},        {".wma", kDvaFileAudio},        {".wav", kDvaFileAudio},
    {".ogg", kDvaFileAudio},        {".mid", kDvaFileAudio},        {".midi", kDvaFileAudio},
    {".m4a", kDvaFileAudio},        {".mmf", kDvaFileAudio},        {".avi", kDvaFileVideo},
    {".mp4", kDvaFileVideo},        {".mpg", kDvaFileVideo},        {".mkv", kDvaFileVideo},
    {".divx", kDvaFileVideo},       {".3gp", kDvaFileVideo},        {".3gpp", kDvaFileVideo},
    {".asf", kDvaFileVideo},        {".wmv", kDvaFileVideo},        {".m4v", kDvaFileVideo},
    {".ico", kDvaFileOtherPicture}, {".img", kDvaFileOtherPicture}, {".tga", kDvaFileOtherPicture},
    {".wpg", kDvaFileDrawing},      {".gul", kDvaFileDrawing},      {".vcf", kDvaFileContact},
    {".vcd", kDvaFileOther},        {".vcs", kDvaFileOther},        {".vmg", kDvaFileOther},
    {".vnt", kDvaFileOther},        {".", kDvaFileOther},
};

constexpr int kMaxExtensionCharacters = 5;
// Names "x (0)" to "x (9999)" are tried for a free one.
constexpr int kMaxUniqueTries = 10000;

template <size_t N>
int TypeIn(const ExtensionRow (&rows)[N], const char* extension)
{
    for (const ExtensionRow& row : rows) {
        if (std::strcmp(row.extension, extension) == 0) {
            return row.type;
        }
    }
    return -1;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

const char* LastSeparator(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (IsSeparator(*p)) {
            last = p;
        }
    }
    return last;
}

// The length of a folder path without one trailing "/".
size_t FolderLength(const char* folder)
{
    size_t n = std::strlen(folder);
    return n > 0 && folder[n - 1] == '/' ? n - 1 : n;
}

bool SameFolderText(const char* a, size_t an, const char* b, size_t bn)
{
    return an == bn && std::strncmp(a, b, an) == 0;
}

// --- the name order ---------------------------------------------------------------------

enum ByteClass { kHighByte = 2, kDigit = 3, kOther = 4, kLetter = 5 };

ByteClass ClassOf(uint8_t c)
{
    if (c >= 0x80) {
        return kHighByte;
    }
    if (c >= '0' && c <= '9') {
        return kDigit;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return kLetter;
    }
    return kOther;
}

// The value a character compares by at text[*at], and the bytes it takes: a letter without
// case, a lead byte of a multi-byte character with the bytes that follow it.
uint32_t CharacterValue(const uint8_t* text, size_t* at)
{
    uint8_t c = text[*at];
    ++*at;
    if (ClassOf(c) == kLetter) {
        return c > 0x60 ? c - 0x20 : c;
    }
    int follow = c >= 0xE0 ? 2 : c >= 0x80 ? 1 : 0;
    uint32_t value = c;
    for (; follow > 0 && text[*at] != '\0'; --follow) {
        value = value << 8 | text[*at];
        ++*at;
    }
    // A character cut short by the end compares as if its missing bytes were 0.
    return value << (8 * follow);
}

int CompareNumbers(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

const char* ExtensionOf(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot;
}

int CompareTypes(const _tagDVA_FILEINFO& a, const _tagDVA_FILEINFO& b)
{
    const char* ea = ExtensionOf(a.name);
    const char* eb = ExtensionOf(b.name);
    if ((ea == nullptr) != (eb == nullptr)) {
        return ea != nullptr ? -1 : 1;
    }
    const int byExtension = ea != nullptr ? dvFileUtils::qsortStr(ea, eb) : 0;
    return byExtension != 0 ? byExtension : dvFileUtils::qsortStr(a.name, b.name);
}

template <int Method, bool Ascending>
int CompareSlots(const void* a, const void* b)
{
    const auto& ea = **static_cast<_tagDVA_FILEINFO* const*>(a);
    const auto& eb = **static_cast<_tagDVA_FILEINFO* const*>(b);
    const int order = dvFileUtils::CompareEntries(ea, eb, Method);
    return Ascending ? order : -order;
}

using SlotCompare = int (*)(const void*, const void*);

SlotCompare ComparisonFor(int method, bool ascending)
{
    static constexpr SlotCompare kUp[] = {CompareSlots<0, true>, CompareSlots<1, true>, CompareSlots<2, true>,
                                          CompareSlots<3, true>};
    static constexpr SlotCompare kDown[] = {CompareSlots<0, false>, CompareSlots<1, false>, CompareSlots<2, false>,
                                            CompareSlots<3, false>};
    const int m = method >= 0 && method < dvFileUtilDef::kSortMethodCount ? method : 0;
    return ascending ? kUp[m] : kDown[m];
}

// Control characters too: the phone's FAT storage refuses them in long names, so a name
// holding a tab would be accepted here and fail on the device.
bool IsNameRefused(char c) { return static_cast<unsigned char>(c) < 0x20 || std::strchr("/*<>\\|\"?:", c) != nullptr; }

}  // namespace

// --- types and extensions ---------------------------------------------------------------

int dvFileUtils::GetExtension(tqcCString& text, const char* path)
{
    text.Empty();
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    if (dot == nullptr) {
        return 0;
    }
    for (const char* p = dot; *p != '\0'; ++p) {
        const char c = *p;
        text.Append(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
    }
    return 1;
}

int dvFileUtils::GetExtension(const char* path, char* out)
{
    out[0] = '\0';
    tqcCString extension;
    if (GetExtension(extension, path) == 0 || extension.GetLength() < 2 ||
        extension.GetLength() > kMaxExtensionCharacters + 1) {
        return 0;
    }
    std::memcpy(out, path + std::strlen(path) - extension.GetLength(), static_cast<size_t>(extension.GetLength()));
    out[extension.GetLength()] = '\0';
    return 1;
}

int dvFileUtils::GetFileType(const char* path, int extended)
{
    tqcCString extension;
    if (GetExtension(extension, path) == 0 || extension.GetLength() > kMaxExtensionCharacters + 1) {
        return kDvaFileOther;
    }
    int type = TypeIn(kStandardTypes, extension);
    if (type < 0 && extended != 0) {
        type = TypeIn(kExtendedTypes, extension);
    }
    return type < 0 ? kDvaFileOther : type;
}

const char* dvFileUtils::GetDefaultExtension(int type)
{
    for (const ExtensionRow& row : kStandardTypes) {
        if (row.type == type) {
            return row.extension;
        }
    }
    return "";
}

void dvFileUtils::GetDvFileInfo(const PAL_FILE_INFO& platform, _tagDVA_FILEINFO* entry)
{
    *entry = _tagDVA_FILEINFO{};
    std::strncpy(entry->name, platform.name, sizeof(entry->name) - 1);
    const bool folder = (platform.attributes & 2) != 0;
    entry->attribute = (folder ? kDvaFolder : 0) | ((platform.attributes & 4) != 0 ? kDvaReadOnly : 0);
    if (!folder) {
        entry->attribute |= static_cast<uint32_t>(GetFileType(entry->name, 1)) & kDvaTypeMask;
        entry->size = platform.size;
        GetExtension(entry->name, entry->extension);
    }
    entry->time = platform.modified;
}

// --- paths and names --------------------------------------------------------------------

int dvFileUtils::SplitFileNameAndPath(const char* path, char* name, int nameCapacity, char* folder, int folderCapacity)
{
    const char* separator = path != nullptr ? LastSeparator(path) : nullptr;
    if (separator == nullptr) {
        return 0;
    }
    const size_t folderBytes = static_cast<size_t>(separator - path);
    const size_t nameBytes = std::strlen(separator + 1);
    if (nameBytes + 1 > static_cast<size_t>(nameCapacity) || folderBytes + 2 > static_cast<size_t>(folderCapacity)) {
        return 0;
    }
    std::memcpy(name, separator + 1, nameBytes + 1);
    std::memmove(folder, path, folderBytes);
    folder[folderBytes] = '/';
    folder[folderBytes + 1] = '\0';
    return 1;
}

int dvFileUtils::ConcatFileNameAndPath(char* out, int capacity, const char* name, const char* folder)
{
    if (out == nullptr || name == nullptr || folder == nullptr || capacity <= 0) {
        return 0;
    }
    const size_t folderBytes = std::strlen(folder);
    const bool separated = folderBytes > 0 && IsSeparator(folder[folderBytes - 1]);
    const size_t nameBytes = std::strlen(name);
    const size_t total = folderBytes + (separated ? 0 : 1) + nameBytes;
    if (total + 1 > static_cast<size_t>(capacity)) {
        return 0;
    }
    // The name may lie in the caller's output buffer too: it moves first, then the folder.
    std::memmove(out + total - nameBytes, name, nameBytes + 1);
    std::memmove(out, folder, folderBytes);
    if (!separated) {
        out[folderBytes] = '/';
    }
    return 1;
}

void dvFileUtils::GetFileNameWithoutExtension(tqcCString& text, const char* name)
{
    const char* dot = std::strrchr(name, '.');
    text.Assign(name, dot != nullptr ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name)));
}

int dvFileUtils::SetFileReName(const char* source, char* target, int capacity)
{
    if (source == nullptr || target == nullptr || capacity <= 0 ||
        std::strlen(source) >= static_cast<size_t>(capacity)) {
        return 0;
    }
    std::memcpy(target, source, std::strlen(source));
    return 1;
}

int dvFileUtils::IsSameDirectory(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && SameFolderText(a, FolderLength(a), b, FolderLength(b)) ? 1 : 0;
}

int dvFileUtils::IsInDirectory(const char* folder, const char* path)
{
    if (folder == nullptr || path == nullptr) {
        return 0;
    }
    const char* separator = LastSeparator(path);
    if (separator == nullptr) {
        return 0;
    }
    return SameFolderText(folder, FolderLength(folder), path, static_cast<size_t>(separator - path)) ? 1 : 0;
}

int dvFileUtils::IsSubDirectory(const char* folder, const char* path)
{
    if (folder == nullptr || path == nullptr) {
        return 0;
    }
    const size_t n = FolderLength(folder);
    const size_t pathBytes = FolderLength(path);
    if (pathBytes < n || std::strncmp(folder, path, n) != 0) {
        return 0;
    }
    return pathBytes == n || IsSeparator(path[n]) || (n > 0 && IsSeparator(folder[n - 1])) ? 1 : 0;
}

int dvFileUtils::GetUniquePath(char* out, int capacity, const char* folder, const char* name, int isFolder)
{
    if (ConcatFileNameAndPath(out, capacity, name, folder) == 0) {
        return 0;
    }
    if (!ui_files::Exists(out)) {
        return 1;
    }
    tqcCString base;
    const char* extension = "";
    if (isFolder != 0) {
        base = name;
    } else {
        GetFileNameWithoutExtension(base, name);
        const char* dot = std::strrchr(name, '.');
        extension = dot != nullptr ? dot : "";
    }
    char candidate[kDvaNameLength];
    for (int n = 0; n < kMaxUniqueTries; ++n) {
        if (std::snprintf(candidate, sizeof(candidate), "%s (%d)%s", base.GetBuffer(), n, extension) >=
                static_cast<int>(sizeof(candidate)) ||
            ConcatFileNameAndPath(out, capacity, candidate, folder) == 0) {
            return 0;
        }
        if (!ui_files::Exists(out)) {
            return 1;
        }
    }
    return 0;
}

int dvFileUtils::IsStorageRoot(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    for (const char* root : {LOCAL_ROOT_PATH, SDCARD_ROOT_PATH, INTERNAL_ROOT_PATH}) {
        if (strcasecmp(path, root) == 0) {
            return 1;
        }
    }
    return 0;
}

// --- text for the lists -----------------------------------------------------------------

void dvFileUtils::GetTimeString(tqcCString& text, uint32_t time)
{
    PAL_TIME local{};
    efIMiddleware* table = ui_middleware::Table();
    text.Empty();
    if (table == nullptr || !ui_result::Succeeded(table->LocalTime(time, &local))) {
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d.%02d.%02d", local.year + 1900, local.month + 1, local.day);
    text = buffer;
}

void dvFileUtils::GetSizeString(tqcCString& text, uint32_t size)
{
    char buffer[32];
    if (size < 1024) {
        std::snprintf(buffer, sizeof(buffer), "%uBytes", size);
        text = buffer;
        return;
    }
    struct Unit {
        int shift;
        uint32_t divisor;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{10, 10, "KB"}, {20, 10240, "MB"}, {30, 10485760, "GB"}};
    const Unit& unit = size < (1u << 20) ? kUnits[0] : size < (1u << 30) ? kUnits[1] : kUnits[2];
    const uint32_t whole = size >> unit.shift;
    // Hundredths of the unit; the last remainders would read 100 to 102.
    uint32_t hundredths = (size & ((1u << unit.shift) - 1)) / unit.divisor;
    hundredths = hundredths > 99 ? 99 : hundredths;
    char number[16];
    std::snprintf(number, sizeof(number), "%u", whole);
    if (whole < 10) {
        std::snprintf(buffer, sizeof(buffer), "%s.%02u%s", number, hundredths, unit.name);
    } else if (whole < 100) {
        // One decimal: the tenths, not the hundredths read as tenths.
        std::snprintf(buffer, sizeof(buffer), "%s.%01u%s", number, hundredths / 10, unit.name);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%s%s", number, unit.name);
    }
    text = buffer;
}

void dvFileUtils::GetFileInfoWString(tqWString& text, const _tagDVA_FILEINFO& entry, int dateOnly)
{
    text.Empty();
    if (IsDvaUpEntry(entry)) {
        return;
    }
    tqcCString line;
    GetTimeString(line, entry.time);
    if (dateOnly == 0) {
        tqcCString size;
        GetSizeString(size, entry.size);
        line += "  ";
        line += size;
    }
    StringToWString(text, line, 70);
}

void dvFileUtils::SetImageByName(const char* drawableId, dvImageWidget* widget)
{
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    if (widget == nullptr || resources == nullptr || images == nullptr) {
        return;
    }
    dvDrawableData* record = resources->GetDrawableDataByID(drawableId);
    if (record == nullptr) {
        return;
    }
    for (int state = 0; state < kDvStateCount; ++state) {
        dvDrawable drawable;
        images->LoadDrawable(record, &drawable);
        const uint32_t background = widget->GetBGColor(state);
        widget->SetDrawRes(state, drawable);
        widget->SetBGColor(state, background);
    }
}

void dvFileUtils::SetIcon(uint32_t attribute, dvImageWidget* widget, int isFolder)
{
    static constexpr struct {
        int type;
        const char* drawable;
    } kIcons[] = {{kDvaFileText, "ico_file_txt"},   {kDvaFileXls, "ico_file_sheet"}, {kDvaFileDoc, "ico_file_word"},
                  {kDvaFileHwp, "ico_file_hwp"},    {kDvaFilePdf, "ico_file_pdf"},   {kDvaFilePpt, "ico_file_ppt"},
                  {kDvaFileDocx, "ico_file_docx"},  {kDvaFileXlsx, "ico_file_xlsx"}, {kDvaFilePptx, "ico_file_pptx"},
                  {kDvaFileImage, "ico_file_img"},  {kDvaFileZip, "ico_file_zip"},   {kDvaFileAudio, "ico_file_audio"},
                  {kDvaFileVideo, "ico_file_video"}};
    const char* drawable = "ico_file_etc";
    if (isFolder != 0) {
        drawable = (attribute & kDvaUpEntry) != 0 ? "ico_file_folder_up" : "ico_file_folder";
    } else {
        for (const auto& icon : kIcons) {
            if (static_cast<uint32_t>(icon.type) == (attribute & kDvaTypeMask)) {
                drawable = icon.drawable;
            }
        }
    }
    SetImageByName(drawable, widget);
}

// --- names ------------------------------------------------------------------------------

int dvFileUtils::CheckValidFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == ' ' || name[0] == '.') {
        return 0;
    }
    for (const char* p = name; *p != '\0'; ++p) {
        if (IsNameRefused(*p)) {
            return 0;
        }
    }
    return 1;
}

int dvFileUtils::CheckValidFolderName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == ' ') {
        return 0;
    }
    for (const char* p = name; *p != '\0'; ++p) {
        if (IsNameRefused(*p) || *p == '.') {
            return 0;
        }
    }
    return 1;
}

int dvFileUtils::ResourceConvertPath(tqWString& text, const char* path)
{
    text.Empty();
    char platform[kPalPathArea];
    if (path == nullptr || !ui_result::Succeeded(plx_IResource_ConvertPath(path, sizeof(platform), platform))) {
        return 0;
    }
    StringToWString(text, platform, 51);
    return 1;
}

int dvFileUtils::CheckValidPathLen(const char* path)
{
    if (path == nullptr) {
        return 1;
    }
    tqWString shown;
    return ResourceConvertPath(shown, path) != 0 && shown.SizeOf() < static_cast<uint32_t>(kMaxShownPath) ? 1 : 0;
}

int dvFileUtils::JoinFittingPath(char* out, int capacity, const char* name, const char* folder)
{
    return ConcatFileNameAndPath(out, capacity, name, folder) != 0 && CheckValidPathLen(out) != 0 ? 1 : 0;
}

// --- folders ----------------------------------------------------------------------------

bool dvFileUtils::ReadFolderEntries(const char* folder, tqVoidList& entries, bool* leftOut, Entries which)
{
    efIFileManager* files = ui_files::Manager();
    if (files == nullptr || folder == nullptr) {
        return false;
    }
    PAL_FILE_INFO info{};
    const ui_files::Listing listing;
    tqResult got = ui_files::GetFirstEntry(*files, folder, &info, which == Entries::kEvery);
    for (; ui_result::Succeeded(got); got = files->GetNextFile(folder, &info)) {
        auto* entry = static_cast<_tagDVA_FILEINFO*>(common_IHeapInl_Alloc(sizeof(_tagDVA_FILEINFO)));
        if (entry == nullptr || entries.AddTail(entry) == 0) {
            common_IHeapInl_Free(entry);
            ClearAllocatedListItems(entries);
            return false;
        }
        GetDvFileInfo(info, entry);
    }
    if (leftOut != nullptr) {
        *leftOut = got == pl::kListingShort;
    }
    return true;
}

bool dvFileUtils::WalkFolder(const char* folder, FolderVisit visit, void* context, LeftOut leftOut, Entries which)
{
    tqVoidList entries;
    bool someLeftOut = false;
    bool ok = ReadFolderEntries(folder, entries, &someLeftOut, which) && !(someLeftOut && leftOut == LeftOut::kFails);
    char path[kDvaPathLength];
    for (const tqVoidList::Item* at = entries.ItemAt(0); ok && at != nullptr; at = at->next) {
        const auto& entry = *static_cast<const _tagDVA_FILEINFO*>(at->data);
        const bool fits = ConcatFileNameAndPath(path, sizeof(path), entry.name, folder) != 0;
        ok = visit(context, fits ? path : nullptr, entry);
    }
    ClearAllocatedListItems(entries);
    return ok;
}

uint32_t dvFileUtils::GetFolderSize(const char* folder)
{
    // A total past 32 bits stays at the most they hold: wrapped, it would read small.
    uint32_t total = 0;
    auto add = [&total](const char* path, const _tagDVA_FILEINFO& entry) {
        const uint32_t size = !IsDvaFolder(entry) ? entry.size : path != nullptr ? GetFolderSize(path) : 0;
        total = size > UINT32_MAX - total ? UINT32_MAX : total + size;
        return true;
    };
    WalkFolder(folder, add, LeftOut::kPassedOver);
    return total;
}

// --- conversion -------------------------------------------------------------------------

void dvFileUtils::StringToWString(tqWString& wide, const char* text, int codePage)
{
    wide.Empty();
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    uint16_t* units = dvUtil::convertToUnicodeAlloc(text, codePage);
    if (units != nullptr) {
        wide = units;
        common_IHeapInl_Free(units);
    }
}

void dvFileUtils::WStringToString(tqcCString& text, const uint16_t* wide, int codePage)
{
    text.Empty();
    if (wide == nullptr || wide[0] == 0) {
        return;
    }
    char* bytes = dvUtil::convertToMultiByteAlloc(wide, codePage);
    if (bytes != nullptr) {
        text = bytes;
        common_IHeapInl_Free(bytes);
    }
}

efIImage* dvFileUtils::createDIBitmap(int width, int height, int bitsPerPixel, void* pixels)
{
    void* made = nullptr;
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr || !ui_result::Succeeded(framework->CreateInstance(4111, &made)) || made == nullptr) {
        return nullptr;
    }
    auto* image = static_cast<efIImage*>(static_cast<common_IUnknown*>(made));
    PAL_DIB_INFO info{width, height, bitsPerPixel, pixels, 0, nullptr, 0, nullptr};
    if (!ui_result::Succeeded(image->CreateDIBits(&info, 0, kDibLinkPixels))) {
        image->Release();
        return nullptr;
    }
    return image;
}

// --- listings ---------------------------------------------------------------------------

int dvFileUtils::qsortStr(const char* a, const char* b)
{
    const auto* ta = reinterpret_cast<const uint8_t*>(a);
    const auto* tb = reinterpret_cast<const uint8_t*>(b);
    size_t i = 0;
    size_t j = 0;
    while (ta[i] != '\0' && tb[j] != '\0') {
        const ByteClass ca = ClassOf(ta[i]);
        const ByteClass cb = ClassOf(tb[j]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        const int order = CompareNumbers(CharacterValue(ta, &i), CharacterValue(tb, &j));
        if (order != 0) {
            return order;
        }
    }
    return ta[i] != '\0' ? 1 : tb[j] != '\0' ? -1 : 0;
}

int dvFileUtils::CompareEntries(const _tagDVA_FILEINFO& a, const _tagDVA_FILEINFO& b, int method)
{
    int order = 0;
    switch (method) {
        case dvFileUtilDef::kSortDate: order = CompareNumbers(a.time, b.time); break;
        case dvFileUtilDef::kSortSize: order = CompareNumbers(a.size, b.size); break;
        case dvFileUtilDef::kSortType: return CompareTypes(a, b);
        default: break;
    }
    // Equal dates or sizes fall back to the names, so that a listing's order is the same
    // every time (the quick sort keeps no order of its own).
    return order != 0 ? order : qsortStr(a.name, b.name);
}

int dvFileUtils::MoveFileListItems(int isFolderList, tqVoidArray& array, tqVoidList& list, int method, int index,
                                   int ascending)
{
    const int count = array.GetSize();
    void* marked = index >= 0 && index < count ? array.GetElement(index) : nullptr;
    auto** slots =
        count > 0 ? static_cast<void**>(common_IHeapInl_Alloc(count * static_cast<int>(sizeof(void*)))) : nullptr;
    if (slots != nullptr) {
        for (int i = 0; i < count; ++i) {
            slots[i] = array.GetElement(i);
        }
        const int first = isFolderList != 0 && IsDvaUpEntry(*static_cast<_tagDVA_FILEINFO*>(slots[0])) ? 1 : 0;
        efIMiddleware* table = ui_middleware::Table();
        if (count - first > 1 && table != nullptr) {
            table->Qsort(slots + first, static_cast<size_t>(count - first), sizeof(void*),
                         ComparisonFor(method, ascending != 0));
        }
    }
    int position = -1;
    for (int i = 0; i < count; ++i) {
        void* entry = slots != nullptr ? slots[i] : array.GetElement(i);
        if (list.AddTail(entry) == 0) {
            common_IHeapInl_Free(entry);
            continue;
        }
        if (entry == marked) {
            position = list.GetCount() - 1;
        }
    }
    common_IHeapInl_Free(slots);
    array.ClearBuffer();
    return position;
}

void dvFileUtils::ClearAllocatedListItems(tqVoidList& list)
{
    while (list.GetCount() > 0) {
        common_IHeapInl_Free(list.RemoveElementAt(0));
    }
}

void dvFileUtils::ClearAllocatedArrayItems(tqVoidArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i) {
        common_IHeapInl_Free(array.GetElement(i));
    }
    array.ClearBuffer();
}
