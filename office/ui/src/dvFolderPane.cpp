#include "ui/dvFolderPane.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/tqWString.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvImageWidget.h"
#include "ui/dvListView.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

// The storage roots a chooser's stack may start at, in the order a path is matched.
constexpr const char* kChooserRoots[] = {dvFileUtils::LOCAL_ROOT_PATH, dvFileUtils::SDCARD_ROOT_PATH,
                                         dvFileUtils::INTERNAL_ROOT_PATH, dvFileUtils::EXTERNAL_ROOT_PATH};

const char* ChooserRootOf(const char* path)
{
    for (const char* root : kChooserRoots) {
        // A protocol path names its storage first: a root found further in is part of a name.
        if (std::strncmp(path, root, std::strlen(root)) == 0) {
            return root;
        }
    }
    return nullptr;
}

}  // namespace

dvFolderPane::dvFolderPane(const char* root)
{
    if (root != nullptr && std::strlen(root) < sizeof(root_)) {
        std::strcpy(root_, root);
        Push(root_, static_cast<int>(std::strlen(root_)));
    }
}

dvFolderPane::~dvFolderPane() { Clear(); }

void dvFolderPane::Clear()
{
    dvFileUtils::ClearAllocatedListItems(folders_);
    dvFileUtils::ClearAllocatedListItems(paths_);
}

void dvFolderPane::SetList(dvListView* list, dvIListEventListener* listener)
{
    list_ = list;
    if (list_ != nullptr) {
        list_->SetListEventListener(listener);
    }
}

int dvFolderPane::Push(const char* path, int bytes)
{
    if (bytes < 0 || bytes >= kPathBytes) {
        return 0;
    }
    auto* buffer = static_cast<char*>(common_IHeapInl_Alloc(kPathBytes));
    if (buffer == nullptr) {
        return 0;
    }
    std::memcpy(buffer, path, static_cast<size_t>(bytes));
    buffer[bytes] = '\0';
    if (paths_.AddTail(buffer) == 0) {
        common_IHeapInl_Free(buffer);
        return 0;
    }
    return 1;
}

void dvFolderPane::Pop()
{
    // The root stays: ".." is not listed there.
    if (paths_.GetCount() > 1) {
        common_IHeapInl_Free(paths_.RemoveElementAt(paths_.GetCount() - 1));
    }
}

const char* dvFolderPane::GetCurrentPath() const
{
    auto& paths = const_cast<tqVoidList&>(paths_);
    return paths.GetCount() > 0 ? static_cast<const char*>(paths.ElementAt(paths.GetCount() - 1)) : nullptr;
}

const char* dvFolderPane::GetFolder(int index) const
{
    auto& folders = const_cast<tqVoidList&>(folders_);
    return index >= 0 && index < folders.GetCount() ? static_cast<const char*>(folders.ElementAt(index)) : nullptr;
}

void dvFolderPane::EmptyList()
{
    if (list_ != nullptr) {
        list_->RemoveAllItem();
        list_->RequestLayout(0);
    }
}

int dvFolderPane::SetListItems()
{
    dvFileUtils::ClearAllocatedListItems(folders_);
    EmptyList();
    dvFileNavigator* navigator = dvFileNavigator::instance();
    const char* current = GetCurrentPath();
    if (navigator == nullptr || current == nullptr || navigator->GetFolderList(folders_, current) == 0) {
        dvFileUtils::ClearAllocatedListItems(folders_);
        return 0;
    }
    if (list_ == nullptr) {
        return 0;
    }
    for (int i = 0; i < folders_.GetCount(); ++i) {
        const char* name = GetFolder(i);
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kRowLayout);
        if (row == nullptr) {
            return 0;
        }
        tqWString shown;
        dvFileUtils::StringToWString(shown, name, kDvaCodePage);
        if (auto* text = dynamic_cast<dvTextWidget*>(row->FindWidgetById("FileName"))) {
            text->SetText(shown.GetWStr());
        }
        const bool up = std::strcmp(name, kDvaUpName) == 0;
        dvFileUtils::SetIcon(kDvaFolder | (up ? kDvaUpEntry : 0),
                             dynamic_cast<dvImageWidget*>(row->FindWidgetById("Icon")), 1);
    }
    list_->RequestLayout(0);
    return 1;
}

int dvFolderPane::Select(unsigned long index)
{
    const char* name = GetFolder(static_cast<int>(index));
    const char* current = GetCurrentPath();
    if (name == nullptr || current == nullptr) {
        return 0;
    }
    if (std::strcmp(name, kDvaUpName) == 0) {
        Pop();
    } else {
        char path[kPathBytes];
        // A folder whose path would not fit the stack's buffers is not entered.
        if (dvFileUtils::ConcatFileNameAndPath(path, sizeof(path), name, current) == 0 ||
            Push(path, static_cast<int>(std::strlen(path))) == 0) {
            return 0;
        }
    }
    SetListItems();
    ToastCurrentPath();
    return 1;
}

void dvFolderPane::ToastCurrentPath() const
{
    tqWString shown;
    if (dvFileUtils::ResourceConvertPath(shown, GetCurrentPath()) != 0) {
        ui_strings::Toast(shown.GetWStr(), 0);
    }
}

int dvFolderPane::StandIn(const char* path)
{
    dvFileUtils::ClearAllocatedListItems(paths_);
    const char* root = path != nullptr ? ChooserRootOf(path) : nullptr;
    if (root == nullptr || !StackDownTo(path, root)) {
        // Where the path cannot be stood in, the chooser still offers its own root.
        dvFileUtils::ClearAllocatedListItems(paths_);
        if (root_[0] == '\0' || Push(root_, static_cast<int>(std::strlen(root_))) == 0) {
            dvFileUtils::ClearAllocatedListItems(folders_);
            EmptyList();
        } else {
            SetListItems();
        }
        return 0;
    }
    return SetListItems();
}

bool dvFolderPane::StackDownTo(const char* path, const char* root)
{
    const int length = static_cast<int>(std::strlen(path));
    const int rootLength = static_cast<int>(std::strlen(root));
    bool whole = Push(path, rootLength) != 0;
    for (int at = rootLength; whole && at < length; ++at) {
        if (path[at] == '/') {
            whole = Push(path, at) != 0;
        }
    }
    if (whole && length > rootLength && path[length - 1] != '/') {
        whole = Push(path, length) != 0;
    }
    return whole;
}
