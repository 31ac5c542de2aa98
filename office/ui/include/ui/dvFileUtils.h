// What every file screen shares about files: types by extension, paths and names, sizes and
// dates as text, icons, the order of a listing, name checks and code-page conversion.
// Paths are protocol paths: a storage root, then names separated by "/".
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileTypes.h"

class tqVoidArray;
class tqVoidList;
class dvImageWidget;
class efIImage;
struct PAL_FILE_INFO;

class dvFileUtilDef {
public:
    enum eSortMethod : int { kSortName = 0, kSortDate = 1, kSortSize = 2, kSortType = 3, kSortMethodCount = 4 };
};

class dvFileUtils {
public:
    // The phone's document storage: the only one written in place.
    static constexpr const char* LOCAL_ROOT_PATH = "hom:///";
    static constexpr const char* SDCARD_ROOT_PATH = "sdc:///";
    static constexpr const char* EXTERNAL_ROOT_PATH = "sdc:///";
    static constexpr const char* INTERNAL_ROOT_PATH = "loc:///";

    // --- types and extensions
    // The type of the name's extension; the extended table (media, programs, ...) only when
    // `extended` is set.
    static int GetFileType(const char* path, int extended);
    // The first standard extension of the type ("" when none).
    static const char* GetDefaultExtension(int type);
    // The text from the last "." on, lower-cased; 0 when there is none.
    static int GetExtension(tqcCString& text, const char* path);
    // The extension of 1 to 5 characters with its "." into out (kDvaExtensionLength bytes);
    // 0, and out empty, otherwise.
    static int GetExtension(const char* path, char* out);
    // The entry's record from the platform's, its type found with the extended table.
    static void GetDvFileInfo(const PAL_FILE_INFO& platform, _tagDVA_FILEINFO* entry);

    // --- paths and names
    // Divides at the last "/" or "\": the name after it, the folder before it plus "/".
    // 0 without a separator, or when a part does not fit its buffer (nothing written).
    static int SplitFileNameAndPath(const char* path, char* name, int nameCapacity, char* folder, int folderCapacity);
    // Folder, "/" unless it ends in one, then the name, into out of `capacity` bytes (out
    // may be the folder itself); 0, out untouched, when the path would not fit.
    static int ConcatFileNameAndPath(char* out, int capacity, const char* name, const char* folder);
    // The name up to its last ".".
    static void GetFileNameWithoutExtension(tqcCString& text, const char* name);
    // Copies the source's characters to the start of the cleared target of `capacity`
    // bytes, without a terminator: the target's own ends the name. 0, target untouched,
    // when the name would reach the target's last byte.
    static int SetFileReName(const char* source, char* target, int capacity);
    static int IsInDirectory(const char* folder, const char* path);
    static int IsSameDirectory(const char* a, const char* b);
    // Whether path is the folder or lies below it.
    static int IsSubDirectory(const char* folder, const char* path);
    // folder + name, or when that exists the first free "name (n)" (a folder) or
    // "base (n).ext" (a file), n from 0; 0 when no name fits `capacity`.
    static int GetUniquePath(char* out, int capacity, const char* folder, const char* name, int isFolder);
    // Whether path is one of the storage roots (case-insensitive).
    static int IsStorageRoot(const char* path);

    // --- text for the lists
    static void GetTimeString(tqcCString& text, uint32_t time);
    static void GetSizeString(tqcCString& text, uint32_t size);
    static void GetFileInfoWString(tqWString& text, const _tagDVA_FILEINFO& entry, int dateOnly);
    static void SetIcon(uint32_t attribute, dvImageWidget* widget, int isFolder);
    static void SetImageByName(const char* drawableId, dvImageWidget* widget);

    // --- names
    static int CheckValidFileName(const char* name);
    static int CheckValidFolderName(const char* name);
    // The path as shown is shorter than kMaxShownPath characters; a null path passes.
    static int CheckValidPathLen(const char* path);
    // Folder and name joined into out (ConcatFileNameAndPath) when the path fits both out's
    // `capacity` and the shown-path limit; 0 otherwise.
    static int JoinFittingPath(char* out, int capacity, const char* name, const char* folder);
    static constexpr int kMaxShownPath = 200;
    static int ResourceConvertPath(tqWString& text, const char* path);

    // --- folders
    // The folder's entries (component-heap records, platform order), read whole before
    // anyone walks further: the platform lists one folder at a time. False, the list
    // emptied, when the heap refuses. `leftOut`, when given, tells whether the platform left
    // entries out that it cannot give (their paths too long for it); the rest are listed.
    // `which` says whether hidden entries come too: the list shown leaves them out, an
    // operation (copy, move, delete, a folder's size) carries every entry.
    enum class Entries : uint8_t { kShown, kEvery };
    static bool ReadFolderEntries(const char* folder, tqVoidList& entries, bool* leftOut = nullptr,
                                  Entries which = Entries::kShown);
    // What a walk hands each entry: its full path, null when that would not fit
    // kDvaPathLength (each walker decides what such an entry costs it); false stops the walk.
    using FolderVisit = bool (*)(void* context, const char* path, const _tagDVA_FILEINFO& entry);
    // What a walk makes of an entry the platform left out: a copy, move or delete would lose
    // it and fails; a search or a size goes on without it, as the listing shows.
    enum class LeftOut : uint8_t { kFails, kPassedOver };
    // Visits the folder's entries in platform order. False when the folder could not be
    // read whole (nothing visited; an entry left out by the platform counts when `leftOut`
    // says it fails), or a visit stopped the walk.
    static bool WalkFolder(const char* folder, FolderVisit visit, void* context, LeftOut leftOut, Entries which);
    template <typename Visit>
    static bool WalkFolder(const char* folder, Visit& visit, LeftOut leftOut = LeftOut::kFails,
                           Entries which = Entries::kEvery)
    {
        return WalkFolder(
            folder,
            [](void* context, const char* path, const _tagDVA_FILEINFO& entry) {
                return (*static_cast<Visit*>(context))(path, entry);
            },
            &visit, leftOut, which);
    }
    // The sizes of the files below the folder, at most UINT32_MAX; a sub-folder that cannot
    // be read, or whose path does not fit, counts as empty.
    static uint32_t GetFolderSize(const char* folder);

    // --- conversion (code page 70 the locale's, 51 UTF-8); failure gives an empty string
    static void StringToWString(tqWString& wide, const char* text, int codePage);
    static void WStringToString(tqcCString& text, const uint16_t* wide, int codePage);

    // A platform image (class id 4111) over the caller's pixels; null on failure.
    static efIImage* createDIBitmap(int width, int height, int bitsPerPixel, void* pixels);

    // --- listings
    // Sorts the array's entries (a folder list keeps a leading ".." in front), appends them
    // to the list in that order and returns where the entry that was at `index` went (-1
    // when none). The array is left empty; the list owns the entries.
    static int MoveFileListItems(int isFolderList, tqVoidArray& array, tqVoidList& list, int method, int index,
                                 int ascending);
    static int qsortStr(const char* a, const char* b);
    // Order of two entries by a method, ascending.
    static int CompareEntries(const _tagDVA_FILEINFO& a, const _tagDVA_FILEINFO& b, int method);

    // Frees component-heap blocks held by a list or array and empties it.
    static void ClearAllocatedListItems(tqVoidList& list);
    static void ClearAllocatedArrayItems(tqVoidArray& array);
};
