#include "ui/dvCreate.h"

#include <cstdio>
#include <new>

#include "ui/dvCreateTemplate.h"
#include "ui/dvFileManager.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvOpenCreated.h"

namespace {

struct NewKind {
    const char* id;
    const char* extension;
};
constexpr NewKind kNewKinds[] = {
    {"new_doc_97_2003", ".doc"}, {"new_doc_2007", ".docx"},     {"new_sheet_97_2003", ".xls"},
    {"new_sheet_2007", ".xlsx"}, {"new_slide_97_2003", ".ppt"}, {"new_slide_2007", ".pptx"},
};

}  // namespace

int dvCreate::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    parent_ = parent;
    dvViewGroup* content = GetContent();
    if (auto* list = dynamic_cast<dvListView*>(content)) {
        list->SetListEventListener(this);
    }
    dvFileNavigator* navigator = dvFileNavigator::instance();
    dvWidget* folder = content != nullptr ? content->FindWidgetById("new_folder") : nullptr;
    if (folder != nullptr && (navigator == nullptr || navigator->IsCapableMakeDir() == 0)) {
        folder->SetEnable(0);
    }
    return 1;
}

const char* dvCreate::ExtensionOf(const dvWidget& entry)
{
    for (const NewKind& kind : kNewKinds) {
        if (entry.IsID(kind.id)) {
            return kind.extension;
        }
    }
    return nullptr;
}

int dvCreate::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* entry = item.GetWidget();
    if (entry == nullptr || !entry->IsEnabled()) {
        return 0;
    }
    if (const char* extension = ExtensionOf(*entry)) {
        std::snprintf(name_, sizeof(name_), "%s%s", kDefaultName, extension);
        if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
            navigator->CreateFile(name_);
        }
    } else if (entry->IsID("from_template")) {
        dvOpenCreated(new (std::nothrow) dvCreateTemplate, parent_);
    } else if (entry->IsID("new_folder")) {
        if (auto* files = dynamic_cast<dvFileManager*>(parent_)) {
            files->CreateFolder();
        }
    } else {
        return 0;
    }
    Close();
    return 1;
}
