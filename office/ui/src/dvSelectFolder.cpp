#include "ui/dvSelectFolder.h"

#include "common/plx.h"
#include "result_words.h"
#include "ui/dvFileUtils.h"

dvSelectFolder::dvSelectFolder() : dvSelectFolder(dvFileUtils::LOCAL_ROOT_PATH) {}

dvSelectFolder::dvSelectFolder(const char* root) : pane_(root) {}

dvSelectFolder::~dvSelectFolder() { dvSelectFolder::Destroy(); }

int dvSelectFolder::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    auto* list = content != nullptr ? dynamic_cast<dvListView*>(content->FindViewGroupById("folder_list")) : nullptr;
    if (list == nullptr) {
        return 0;
    }
    pane_.SetList(list, this);
    if (SetListItems() == 0) {
        return 0;
    }
    return ListenToButtons() ? 1 : 0;
}

void dvSelectFolder::Destroy()
{
    if (pane_.GetList() != nullptr) {
        pane_.SetList(nullptr, nullptr);
    }
    pane_.Clear();
    dvForm::Destroy();
}

int dvSelectFolder::MoveFolder(const char* path)
{
    char converted[dvFolderPane::kPathBytes];
    const tqResult result =
        path != nullptr ? plx_IResource_ConvertProtocolPath(path, sizeof(converted), converted) : 0x80000000u;
    if (!ui_result::Succeeded(result)) {
        return static_cast<int>(result);
    }
    ForgetChoice();
    return pane_.StandIn(converted);
}
