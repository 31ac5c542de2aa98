#include "ui/dvRecentFiles.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "file_platform.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMyFiles.h"
#include "ui/dvRecentFileManager.h"

dvRecentFiles::~dvRecentFiles()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
    }
    dvFileUtils::ClearAllocatedListItems(entries_);
    dvFileUtils::ClearAllocatedListItems(paths_);
}

int dvRecentFiles::GetRecentFileCount() { return dvRecentFileManager::GetRecentFileCount(); }

const _tagDVA_FILEINFO* dvRecentFiles::GetEntry(int index) const
{
    auto& entries = const_cast<tqVoidList&>(entries_);
    return index >= 0 && index < entries.GetCount() ? static_cast<const _tagDVA_FILEINFO*>(entries.ElementAt(index))
                                                    : nullptr;
}

const char* dvRecentFiles::GetPath(int index) const
{
    auto& paths = const_cast<tqVoidList&>(paths_);
    return index >= 0 && index < paths.GetCount() ? static_cast<const char*>(paths.ElementAt(index)) : nullptr;
}

int dvRecentFiles::ShowRecentFiles()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
    const int listed = ListUpRecentFiles();
    SetListItems(&entries_, 0);
    return listed;
}

int dvRecentFiles::ClearHistory()
{
    dvRecentFileManager::ClearRecentFiles();
    return ShowRecentFiles();
}

void dvRecentFiles::ClearFileList()
{
    dvFileUtils::ClearAllocatedListItems(entries_);
    dvFileUtils::ClearAllocatedListItems(paths_);
    if (list_ != nullptr) {
        list_->RemoveAllItem();
    }
}

bool dvRecentFiles::AddFileItem(const _tagDVA_FILEINFO& entry, const char* path)
{
    auto* copy = static_cast<_tagDVA_FILEINFO*>(common_IHeapInl_Alloc(sizeof(_tagDVA_FILEINFO)));
    auto* where = static_cast<char*>(common_IHeapInl_Alloc(std::strlen(path) + 1));
    if (copy == nullptr || where == nullptr || entries_.AddTail(copy) == 0) {
        common_IHeapInl_Free(copy);
        common_IHeapInl_Free(where);
        return false;
    }
    if (paths_.AddTail(where) == 0) {
        common_IHeapInl_Free(entries_.RemoveElementAt(entries_.GetCount() - 1));
        common_IHeapInl_Free(where);
        return false;
    }
    *copy = entry;
    std::strcpy(where, path);
    return true;
}

int dvRecentFiles::ListUpRecentFiles()
{
    ClearFileList();
    tqVoidList records;
    efIFileManager* manager = ui_files::Manager();
    if (dvRecentFileManager::GetRecentFileList(&records) == 0 || manager == nullptr) {
        for (int i = 0; i < records.GetCount(); ++i) {
            delete static_cast<dvRecentFileItem*>(records.ElementAt(i));
        }
        return 0;
    }
    bool heapRefused = false;
    for (int i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<dvRecentFileItem*>(records.ElementAt(i));
        PAL_FILE_INFO info{};
        // A file gone since, or a folder now under its name, is not listed.
        if (!heapRefused && ui_result::Succeeded(manager->GetInfo(record->path, &info)) && (info.attributes & 2) == 0) {
            char name[kDvaNameLength];
            char folder[kDvaPathLength];
            if (dvFileUtils::SplitFileNameAndPath(record->path, name, sizeof(name), folder, sizeof(folder)) != 0) {
                std::strcpy(info.name, name);
            }
            _tagDVA_FILEINFO entry{};
            dvFileUtils::GetDvFileInfo(info, &entry);
            heapRefused = !AddFileItem(entry, record->path);
        }
        delete record;
    }
    return entries_.GetCount() > 0 ? 1 : 0;
}

int dvRecentFiles::SetListItems(tqVoidList* entries, unsigned char dateOnly)
{
    if (list_ == nullptr || entries == nullptr) {
        return 0;
    }
    list_->RemoveAllItem();
    const bool withExtension = dvMyFiles::ShowsExtensions();
    int whole = 1;
    for (const tqVoidList::Item* at = entries->ItemAt(0); at != nullptr; at = at->next) {
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kRowLayout);
        if (row == nullptr) {
            whole = 0;
            break;
        }
        dvMyFiles::FillRow(*row, *static_cast<const _tagDVA_FILEINFO*>(at->data), withExtension, dateOnly);
    }
    list_->RequestLayout(0);
    list_->UpdateWindow();
    return whole;
}

int dvRecentFiles::OnListItemSelected(const dvListItem& item)
{
    const int index = static_cast<int>(item.GetIndex());
    const _tagDVA_FILEINFO* entry = GetEntry(index);
    dvFileNavigator* navigator = dvFileNavigator::instance();
    return entry != nullptr && navigator != nullptr ? navigator->OpenFile(GetPath(index), *entry) : 0;
}
