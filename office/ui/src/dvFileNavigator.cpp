#include "ui/dvFileNavigator.h"

#include <strings.h>

#include <cstring>

#include "common/component_heap.h"
#include "common/tqVoidArray.h"
#include "file_platform.h"
#include "ui/dvConfig.h"
#include "ui/dvFileUtils.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvViewGroup.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"

namespace {

constexpr const char* kUpName = "..";
constexpr const char* kRoots[] = {dvFileUtils::LOCAL_ROOT_PATH, dvFileUtils::INTERNAL_ROOT_PATH,
                                  dvFileUtils::SDCARD_ROOT_PATH};

_tagDVA_FILEINFO* NewEntry(const _tagDVA_FILEINFO& from)
{
    auto* entry = static_cast<_tagDVA_FILEINFO*>(common_IHeapInl_Alloc(sizeof(_tagDVA_FILEINFO)));
    if (entry != nullptr) {
        *entry = from;
    }
    return entry;
}

char* NewPath(const char* text)
{
    auto* path = static_cast<char*>(common_IHeapInl_Alloc(kDvaPathLength));
    if (path != nullptr) {
        std::strncpy(path, text, kDvaPathLength - 1);
        path[kDvaPathLength - 1] = '\0';
    }
    return path;
}

// The index of the entry named `name` in the array, -1 when none.
int IndexOfName(tqVoidArray& array, const char* name)
{
    for (int i = 0; name != nullptr && i < array.GetSize(); ++i) {
        if (std::strcmp(static_cast<_tagDVA_FILEINFO*>(array.GetElement(i))->name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Appends copies of the list's entries to `to`; false when the heap refused one.
bool CopyEntries(tqVoidList& from, tqVoidList& to)
{
    for (const tqVoidList::Item* at = from.ItemAt(0); at != nullptr; at = at->next) {
        _tagDVA_FILEINFO* copy = NewEntry(*static_cast<const _tagDVA_FILEINFO*>(at->data));
        if (copy == nullptr || to.AddTail(copy) == 0) {
            common_IHeapInl_Free(copy);
            return false;
        }
    }
    return true;
}

int ViewTypeOf(int fileType)
{
    switch (fileType) {
        case kDvaFileXls:
        case kDvaFileXlsx: return kDvaViewSheet;
        case kDvaFileDoc:
        case kDvaFileDocx: return kDvaViewWord;
        case kDvaFilePpt:
        case kDvaFilePptx: return kDvaViewSlide;
        default: return kDvaViewViewer;
    }
}

void PostToMainFrame(uint32_t command)
{
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(dvViewGroup::kCommandMessage, command, 0);
    }
}

}  // namespace

dvFileNavigator::dvFileNavigator()
{
    if (dvConfig* config = dvConfig::instance()) {
        int method = 0;
        if (config->GetSettingValue(kDvaSortMethod, &method) != 0 && method >= 0 &&
            method < dvFileUtilDef::kSortMethodCount) {
            sortMethod_ = method;
        }
    }
}

dvFileNavigator::~dvFileNavigator()
{
    ClearEntries();
    for (tqVoidList& stack : stacks_) {
        dvFileUtils::ClearAllocatedListItems(stack);
    }
}

dvFileNavigator* dvFileNavigator::instance()
{
    return static_cast<dvFileNavigator*>(dvSingletonMgr::get(kUIFileNavigator));
}

int dvFileNavigator::Prepare()
{
    for (int i = 0; i < 3; ++i) {
        dvFileUtils::ClearAllocatedListItems(stacks_[i]);
        char* root = NewPath(kRoots[i]);
        if (root == nullptr || stacks_[i].AddTail(root) == 0) {
            common_IHeapInl_Free(root);
            return 0;
        }
    }
    location_ = kLocationLocal;
    ListUpMyFiles(GetCurrentFolder(), nullptr, 0);
    return 1;
}

const char* dvFileNavigator::GetCurrentFolder() const
{
    const auto* folder = static_cast<const char*>(Stack().GetLast());
    return folder != nullptr ? folder : kRoots[location_];
}

void dvFileNavigator::ClearEntries()
{
    dvFileUtils::ClearAllocatedListItems(folders_);
    dvFileUtils::ClearAllocatedListItems(files_);
}

int dvFileNavigator::ListUpMyFiles(const char* folder, const char* select, int selectAmongFiles)
{
    ClearEntries();
    if (folder == nullptr) {
        return -1;
    }
    tqVoidArray folders(16);
    tqVoidArray files(16);
    const auto* root = static_cast<const char*>(Stack().GetFirst());
    if (root != nullptr && strcasecmp(folder, root) != 0) {
        _tagDVA_FILEINFO up{};
        std::strcpy(up.name, kUpName);
        up.attribute = kDvaFolder | kDvaUpEntry;
        _tagDVA_FILEINFO* entry = NewEntry(up);
        if (entry == nullptr || folders.AppendElement(entry) == 0) {
            common_IHeapInl_Free(entry);
        }
    }
    tqVoidList read;
    dvFileUtils::ReadFolderEntries(folder, read);
    while (read.GetCount() > 0) {
        auto* entry = static_cast<_tagDVA_FILEINFO*>(read.RemoveElementAt(0));
        tqVoidArray& into = IsDvaFolder(*entry) ? folders : files;
        if (into.AppendElement(entry) == 0) {
            common_IHeapInl_Free(entry);
        }
    }
    const int folderIndex = selectAmongFiles == 0 ? IndexOfName(folders, select) : -1;
    const int fileIndex = selectAmongFiles != 0 ? IndexOfName(files, select) : -1;
    const int folderAt = dvFileUtils::MoveFileListItems(1, folders, folders_, sortMethod_, folderIndex, ascending_);
    const int fileAt = dvFileUtils::MoveFileListItems(0, files, files_, sortMethod_, fileIndex, ascending_);
    if (folderAt >= 0) {
        return folderAt;
    }
    return fileAt >= 0 ? folders_.GetCount() + fileAt : -1;
}

int dvFileNavigator::GetFileList(tqVoidList& list, int withFolders)
{
    return (withFolders == 0 || CopyEntries(folders_, list)) && CopyEntries(files_, list) ? 1 : 0;
}

int dvFileNavigator::GetFolderList(tqVoidList& list, const char* folder)
{
    efIFileManager* manager = ui_files::Manager();
    if (manager == nullptr || folder == nullptr) {
        return 0;
    }
    auto add = [&list](const char* name) {
        char* copy = NewPath(name);
        if (copy == nullptr || list.AddTail(copy) == 0) {
            common_IHeapInl_Free(copy);
            return false;
        }
        return true;
    };
    if (dvFileUtils::IsStorageRoot(folder) == 0 && !add(kUpName)) {
        return 0;
    }
    PAL_FILE_INFO info{};
    const ui_files::Listing listing;
    for (tqResult got = manager->GetFirstFile(folder, &info); ui_result::Succeeded(got);
         got = manager->GetNextFile(folder, &info)) {
        if ((info.attributes & 2) != 0 && !add(info.name)) {
            return 0;
        }
    }
    return 1;
}

int dvFileNavigator::Push(const char* path)
{
    char* copy = NewPath(path);
    if (copy == nullptr || std::strlen(path) >= kDvaPathLength || Stack().AddTail(copy) == 0) {
        common_IHeapInl_Free(copy);
        return 0;
    }
    return 1;
}

int dvFileNavigator::NavigateToRelativeFolder(const char* name)
{
    char path[kDvaPathLength];
    if (name == nullptr || dvFileUtils::ConcatFileNameAndPath(path, sizeof(path), name, GetCurrentFolder()) == 0 ||
        Push(path) == 0) {
        return 0;
    }
    ListUpMyFiles(GetCurrentFolder(), nullptr, 0);
    return 1;
}

int dvFileNavigator::NavigateToAbsoluteFolder(const char* path)
{
    char previous[kDvaPathLength];
    std::strcpy(previous, GetCurrentFolder());
    if (path == nullptr || Push(path) == 0) {
        return 0;
    }
    char name[kDvaNameLength] = {};
    char parent[kDvaPathLength];
    const size_t n = std::strlen(previous);
    if (n > 0 && previous[n - 1] == '/') {
        previous[n - 1] = '\0';
    }
    const bool named = dvFileUtils::SplitFileNameAndPath(previous, name, sizeof(name), parent, sizeof(parent)) != 0;
    ListUpMyFiles(GetCurrentFolder(), named ? name : nullptr, 0);
    return 1;
}

int dvFileNavigator::NavigateBack(int relist)
{
    if (Stack().GetCount() <= 1) {
        return 0;
    }
    common_IHeapInl_Free(Stack().RemoveElementAt(Stack().GetCount() - 1));
    if (relist != 0) {
        ListUpMyFiles(GetCurrentFolder(), nullptr, 0);
    }
    return 1;
}

void dvFileNavigator::RefreshList()
{
    ListUpMyFiles(GetCurrentFolder(), nullptr, 0);
    for (int i = 0; i < listeners_.GetCount(); ++i) {
        static_cast<dvIFileListEventListener*>(listeners_.ElementAt(i))->OnFileListChanged();
    }
}

void dvFileNavigator::SetMemoryLocationMode(int mode)
{
    if (mode < kLocationLocal || mode > kLocationMemoryCard) {
        return;
    }
    location_ = mode;
    RefreshList();
}

void dvFileNavigator::ChangeSortingMethod(int method)
{
    if (method == sortMethod_ || method < 0 || method >= dvFileUtilDef::kSortMethodCount) {
        return;
    }
    sortMethod_ = method;
    if (dvConfig* config = dvConfig::instance()) {
        config->SetSettingValue(kDvaSortMethod, method);
    }
    RefreshList();
}

int dvFileNavigator::Request(const char* path, const char* name, eRequest request, uint32_t command)
{
    if (path == nullptr || std::strlen(path) >= sizeof(currentPath_)) {
        return 0;
    }
    std::strcpy(currentPath_, path);
    std::strncpy(currentName_, name != nullptr ? name : "", sizeof(currentName_) - 1);
    currentName_[sizeof(currentName_) - 1] = '\0';
    request_ = request;
    PostToMainFrame(command);
    return 1;
}

int dvFileNavigator::OpenFile(const _tagDVA_FILEINFO& entry)
{
    char path[kDvaPathLength];
    if (IsDvaFolder(entry) ||
        dvFileUtils::ConcatFileNameAndPath(path, sizeof(path), entry.name, GetCurrentFolder()) == 0) {
        return 0;
    }
    return OpenFile(path, entry);
}

int dvFileNavigator::OpenFile(const char* path, const _tagDVA_FILEINFO& entry)
{
    if (IsDvaFolder(entry) || IsDvaUpEntry(entry)) {
        return 0;
    }
    currentEntry_ = entry;
    return Request(path, entry.name, kNavigatorOpen, kCommandOpen);
}

int dvFileNavigator::SetExtenralFile(const char* path)
{
    if (path == nullptr || std::strlen(path) >= sizeof(currentPath_)) {
        return 0;
    }
    std::strcpy(currentPath_, path);
    char folder[kDvaPathLength];
    if (dvFileUtils::SplitFileNameAndPath(path, currentName_, sizeof(currentName_), folder, sizeof(folder)) == 0) {
        std::strncpy(currentName_, path, sizeof(currentName_) - 1);
    }
    currentEntry_ = _tagDVA_FILEINFO{};
    std::strncpy(currentEntry_.name, currentName_, sizeof(currentEntry_.name) - 1);
    currentEntry_.attribute = static_cast<uint32_t>(dvFileUtils::GetFileType(path, 1)) & kDvaTypeMask;
    dvFileUtils::GetExtension(currentEntry_.name, currentEntry_.extension);
    return 1;
}

int dvFileNavigator::CreateFile(const char* name)
{
    static constexpr struct {
        const char* extension;
        uint8_t kind;
        int type;
    } kNewKinds[] = {{".doc", kDvaViewWord, kDvaFileDoc},    {".xls", kDvaViewSheet, kDvaFileXls},
                     {".ppt", kDvaViewSlide, kDvaFilePpt},   {".docx", kDvaViewWord, kDvaFileDocx},
                     {".xlsx", kDvaViewSheet, kDvaFileXlsx}, {".pptx", kDvaViewSlide, kDvaFilePptx}};
    if (name == nullptr ||
        dvFileUtils::ConcatFileNameAndPath(newFilePath_, sizeof(newFilePath_), name, GetCurrentFolder()) == 0) {
        return 0;
    }
    tqcCString extension;
    dvFileUtils::GetExtension(extension, name);
    newFileKind_ = kDvaViewViewer;
    currentEntry_ = _tagDVA_FILEINFO{};
    std::strncpy(currentEntry_.name, name, sizeof(currentEntry_.name) - 1);
    for (const auto& kind : kNewKinds) {
        if (extension == kind.extension) {
            newFileKind_ = kind.kind;
            currentEntry_.attribute = static_cast<uint32_t>(kind.type);
        }
    }
    return Request(newFilePath_, name, kNavigatorNew, kCommandNew);
}

int dvFileNavigator::CreateTemplate(const _tagDVA_FILEINFO& entry)
{
    static constexpr struct {
        const char* extension;
        uint8_t kind;
    } kTemplateKinds[] = {{".docx", kDvaViewWord}, {".doc", kDvaViewWord},   {".xlsx", kDvaViewSheet},
                          {".xls", kDvaViewSheet}, {".pptx", kDvaViewSlide}, {".ppt", kDvaViewSlide}};
    if (IsDvaFolder(entry) ||
        dvFileUtils::ConcatFileNameAndPath(templatePath_, sizeof(templatePath_), entry.name, kTemplateFolder) == 0) {
        return 0;
    }
    tqcCString extension;
    dvFileUtils::GetExtension(extension, entry.name);
    templateKind_ = kDvaViewViewer;
    for (const auto& kind : kTemplateKinds) {
        if (extension == kind.extension) {
            templateKind_ = kind.kind;
        }
    }
    char source[kDvaPathLength];
    if (dvFileUtils::ConcatFileNameAndPath(source, sizeof(source), entry.name, GetCurrentFolder()) == 0) {
        return 0;
    }
    currentEntry_ = entry;
    return Request(source, entry.name, kNavigatorTemplate, kCommandTemplate);
}

int dvFileNavigator::GetCurrentFileViewType() const { return ViewTypeOf(GetCurrentFileType()); }

void dvFileNavigator::AddListener(dvIFileListEventListener* listener)
{
    if (listener != nullptr && listeners_.IndexOf(listener) < 0) {
        listeners_.AddTail(listener);
    }
}

void dvFileNavigator::RemoveListener(dvIFileListEventListener* listener) { listeners_.RemoveElement(listener); }
