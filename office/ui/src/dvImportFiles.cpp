#include "ui/dvImportFiles.h"

#include <initializer_list>

#include "common/tqWString.h"
#include "ui/dvFileUtils.h"
#include "ui_strings.h"

namespace {

constexpr const char* kImportActions[] = {"import_btn", nullptr};

}  // namespace

dvImportFiles::~dvImportFiles() { dvImportFiles::Destroy(); }

int dvImportFiles::Create(dvViewGroup* parent)
{
    if (CreateForm(parent, kLayout) != 1) {
        return 0;
    }
    if (auto* tabs = dynamic_cast<dvTabView*>(GetContent())) {
        for (int tab : {kInternalTab, kExternalTab}) {
            lists_[tab] = tabs->GetTabList(static_cast<unsigned>(tab));
        }
        tabs->SetTabEventListener(this);
    }
    UseList(lists_[kInternalTab], &entries_[kInternalTab]);
    return 1;
}

void dvImportFiles::Destroy()
{
    if (auto* tabs = dynamic_cast<dvTabView*>(GetContent())) {
        tabs->SetTabEventListener(nullptr);
    }
    const bool made = GetView() != nullptr;
    dvMultiSelectFiles::Destroy();
    for (tqVoidList& entries : entries_) {
        dvFileUtils::ClearAllocatedListItems(entries);
    }
    dvFileNavigator* navigator = dvFileNavigator::instance();
    if (made && navigator != nullptr && navigator->GetMemoryLocationMode() != dvFileNavigator::kLocationLocal) {
        navigator->SetMemoryLocationMode(dvFileNavigator::kLocationLocal);
    }
}

const char* const* dvImportFiles::ActionIds() const { return kImportActions; }

int dvImportFiles::OnTabChanged(const dvWidget& tab)
{
    const bool internal = tab.IsID("tabitem_internal");
    if (!internal && !tab.IsID("tabitem_external")) {
        return 0;
    }
    tab_ = internal ? kInternalTab : kExternalTab;
    UseList(lists_[tab_], &entries_[tab_]);
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->SetMemoryLocationMode(internal ? dvFileNavigator::kLocationInternal
                                                  : dvFileNavigator::kLocationMemoryCard);
    }
    SetListItems();
    return 1;
}

void dvImportFiles::FetchEntries(tqVoidList& entries)
{
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->GetFileList(entries, 1);
    }
}

const char* dvImportFiles::RowLayout(const _tagDVA_FILEINFO& entry) const
{
    if (IsDvaUpEntry(entry)) {
        return "dvFileManager_FolderItem";
    }
    return IsDvaFolder(entry) ? "dvManageFiles_FolderItem" : "dvManageFiles_ListItem";
}

int dvImportFiles::OnListItemSelected(const dvListItem& item)
{
    const _tagDVA_FILEINFO* entry = GetEntry(static_cast<int>(item.GetIndex()));
    dvFileNavigator* navigator = dvFileNavigator::instance();
    if (entry == nullptr || navigator == nullptr || !IsDvaFolder(*entry)) {
        return 0;
    }
    // The entry is freed by the rebuild: the navigator is done with its name first.
    const int moved =
        IsDvaUpEntry(*entry) ? navigator->NavigateBack(1) : navigator->NavigateToRelativeFolder(entry->name);
    SetListItems();
    tqWString shown;
    if (moved != 0 && dvFileUtils::ResourceConvertPath(shown, navigator->GetCurrentFolder()) != 0) {
        ui_strings::Toast(shown.GetWStr(), 0);
    }
    return 1;
}

void dvImportFiles::OnAction(const dvWidget&) { dvSelectFolder::open(this, dvFileUtils::LOCAL_ROOT_PATH, this); }

int dvImportFiles::OnFolderSelected(const char* path)
{
    ImportTo(path);
    return 1;
}

void dvImportFiles::ImportTo(const char* folder) { CopyTickedTo(dvFileOperator::kOperateImport, folder); }
