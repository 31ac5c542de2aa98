#include "ui/dvSelectFolder.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "common/plx.h"
#include "ui/dvFileUtils.h"
#include "result_words.h"

bool ListenToFolderButtons(dvForm& form, dvIClickEventListener* listener)
{
    dvViewGroup* bottom = form.GetView() != nullptr ? form.GetView()->FindViewGroupById("bottom_layout") : nullptr;
    dvViewGroup* buttons = bottom != nullptr ? bottom->FindViewGroupById("bottom_button_layout") : nullptr;
    if (buttons == nullptr) {
        return false;
    }
    for (const char* id : {"bottom_select_button", "bottom_back_button"}) {
        if (dvWidget* button = buttons->FindWidgetById(id)) {
            button->SetOnClickListener(listener);
        }
    }
    return true;
}

dvSelectFolder::dvSelectFolder() : dvSelectFolder(dvFileUtils::LOCAL_ROOT_PATH) {}

dvSelectFolder::dvSelectFolder(const char* root) : pane_(root) {}

dvSelectFolder::~dvSelectFolder() { dvSelectFolder::Destroy(); }

dvSelectFolder* dvSelectFolder::open(dvViewGroup* parent, const char* root, dvIFolderSelectedEventListener* listener)
{
    auto* chooser = new (std::nothrow) dvSelectFolder(root);
    if (chooser == nullptr) {
        return nullptr;
    }
    chooser->SetFolderSelectedListener(listener);
    if (chooser->Create(parent) != 1) {
        delete chooser;
        return nullptr;
    }
    chooser->ShowWindow(1, 1);
    return chooser;
}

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
    return ListenToFolderButtons(*this, this) ? 1 : 0;
}

void dvSelectFolder::Destroy()
{
    if (pane_.GetList() != nullptr) {
        pane_.SetList(nullptr, nullptr);
    }
    pane_.Clear();
    dvForm::Destroy();
}

int dvSelectFolder::SetListItems()
{
    chosen_[0] = '\0';
    return pane_.SetListItems();
}

int dvSelectFolder::MoveFolder(const char* path)
{
    char converted[dvFolderPane::kPathBytes];
    const tqResult result =
        path != nullptr ? plx_IResource_ConvertProtocolPath(path, sizeof(converted), converted) : 0x80000000u;
    if (!ui_result::Succeeded(result)) {
        return static_cast<int>(result);
    }
    chosen_[0] = '\0';
    return pane_.StandIn(converted);
}

int dvSelectFolder::OnListItemSelected(const dvListItem& item)
{
    chosen_[0] = '\0';
    return pane_.Select(item.GetIndex());
}

int dvSelectFolder::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("bottom_select_button")) {
        const char* current = pane_.GetCurrentPath();
        if (current == nullptr) {
            return 1;
        }
        std::strcpy(chosen_, current);
        if (listener_ != nullptr && listener_->OnFolderSelected(chosen_) != 0) {
            Close();
        }
        return 1;
    }
    if (widget.IsID("bottom_back_button")) {
        Close();
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}
