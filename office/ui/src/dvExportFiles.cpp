#include "ui/dvExportFiles.h"

#include "ui/dvExportSelectFolder.h"
#include "ui/dvFileUtils.h"

namespace {

constexpr const char* kExportActions[] = {"export_btn", nullptr};

}  // namespace

dvExportFiles::~dvExportFiles() { dvExportFiles::Destroy(); }

int dvExportFiles::Create(dvViewGroup* parent)
{
    if (CreateForm(parent, kLayout, "exportfile_list", &entries_) != 1) {
        return 0;
    }
    SetListItems();
    return 1;
}

void dvExportFiles::Destroy()
{
    dvMultiSelectFiles::Destroy();
    dvFileUtils::ClearAllocatedListItems(entries_);
}

const char* const* dvExportFiles::ActionIds() const { return kExportActions; }

bool dvExportFiles::MayAct(const dvWidget&) const
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    return navigator != nullptr && navigator->IsCapableWriteFile() != 0;
}

void dvExportFiles::FetchEntries(tqVoidList& entries)
{
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->GetFileList(entries, 0);
    }
}

const char* dvExportFiles::RowLayout(const _tagDVA_FILEINFO& entry) const
{
    return IsDvaFolder(entry) ? "dvFileManager_FolderItem" : "dvManageFiles_ListItem";
}

void dvExportFiles::OnAction(const dvWidget&) { dvExportSelectFolder::open(this, this); }

int dvExportFiles::OnFolderSelected(const char* path)
{
    ExportTo(path);
    return 1;
}

void dvExportFiles::ExportTo(const char* folder) { CopyTickedTo(dvFileOperator::kOperateExport, folder); }
