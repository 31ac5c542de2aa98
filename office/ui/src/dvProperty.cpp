#include "ui/dvProperty.h"

#include <new>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvImageWidget.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

constexpr int kPropertyTimeOnly = 1;

// The kinds' texts by type byte.
constexpr const char* kPropertyKinds[] = {
    "FILE_EXTENSION_TXT", "FILE_EXTENSION_XLS", "FILE_EXTENSION_DOC",  "FILE_EXTENSION_HTML", "FILE_EXTENSION_HWP",
    "FILE_EXTENSION_PDF", "FILE_EXTENSION_PPT", "FILE_EXTENSION_DOCX", "FILE_EXTENSION_XLSX", "FILE_EXTENSION_PPTX",
    "UNSUPPORT_FILE",     "FILE_EXTENSION_IMG", "FILE_EXTENSION_ZIP",  "FILE_EXTENSION_EXE",  "UNSUPPORT_FILE",
    "UNSUPPORT_FILE",     "UNSUPPORT_FILE",     "UNSUPPORT_FILE",      "UNSUPPORT_FILE",      "UNSUPPORT_FILE",
    "UNSUPPORT_FILE",
};

void ShowPropertyWide(dvViewGroup& row, const char* widgetId, const tqWString& text)
{
    if (auto* widget = dynamic_cast<dvTextWidget*>(row.FindWidgetById(widgetId))) {
        widget->SetText(text.GetWStr());
    }
}

void ShowPropertyNarrow(dvViewGroup& row, const char* widgetId, const char* text)
{
    tqWString wide;
    dvFileUtils::StringToWString(wide, text, kDvaCodePage);
    ShowPropertyWide(row, widgetId, wide);
}

// A row with its title text and its content.
void ShowPropertyRow(dvViewGroup& row, const char* title, const tqWString& content)
{
    ui_strings::Show(&row, "PropertyTitle", ui_strings::Get(title));
    ShowPropertyWide(row, "PropertyContent", content);
}

}  // namespace

dvProperty* dvProperty::open(dvViewGroup* parent, const _tagDVA_FILEINFO* entry)
{
    return dvOpenCreated(new (std::nothrow) dvProperty(entry), parent);
}

const char* dvProperty::KindText(uint32_t attribute)
{
    if ((attribute & kDvaFolder) != 0) {
        return "CONTEXT_FOLDER";
    }
    // The read-only bit says nothing of the kind: the type byte alone picks the text.
    const uint32_t type = attribute & kDvaTypeMask;
    return type < sizeof(kPropertyKinds) / sizeof(kPropertyKinds[0]) ? kPropertyKinds[type] : nullptr;
}

int dvProperty::Create(dvViewGroup* parent)
{
    if (entry_ == nullptr || dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    if (content == nullptr) {
        return 0;
    }
    if (dvViewGroup* row = content->FindViewGroupById("PropertyName")) {
        ShowName(*row);
    }
    if (dvViewGroup* row = content->FindViewGroupById("PropertyType")) {
        const char* kind = KindText(entry_->attribute);
        const uint16_t* text = kind != nullptr ? ui_strings::Get(kind) : nullptr;
        tqWString shown;
        if (text != nullptr) {
            shown = text;
        }
        ShowPropertyRow(*row, "CHART_TYPE", shown);
    }
    dvFileNavigator* navigator = dvFileNavigator::instance();
    if (dvViewGroup* row = content->FindViewGroupById("PropertyLocation")) {
        tqWString shown;
        dvFileUtils::ResourceConvertPath(shown, navigator != nullptr ? navigator->GetCurrentFolder() : nullptr);
        ShowPropertyRow(*row, "LOCATION", shown);
    }
    if (dvViewGroup* row = content->FindViewGroupById("PropertySize")) {
        ShowSize(*row);
    }
    if (dvViewGroup* row = content->FindViewGroupById("PropertyModified")) {
        tqWString shown;
        dvFileUtils::GetFileInfoWString(shown, *entry_, kPropertyTimeOnly);
        ShowPropertyRow(*row, "CONTEXT_MODIFIED", shown);
    }
    return 1;
}

void dvProperty::ShowName(dvViewGroup& row) const
{
    const bool folder = IsDvaFolder(*entry_);
    dvFileUtils::SetIcon(entry_->attribute, dynamic_cast<dvImageWidget*>(row.FindWidgetById("FileIcon")),
                         folder ? 1 : 0);
    if (folder) {
        ShowPropertyNarrow(row, "FileName", entry_->name);
        return;
    }
    tqcCString base;
    dvFileUtils::GetFileNameWithoutExtension(base, entry_->name);
    ShowPropertyNarrow(row, "FileName", base);
}

void dvProperty::ShowSize(dvViewGroup& row) const
{
    uint32_t size = entry_->size;
    if (IsDvaFolder(*entry_)) {
        dvFileNavigator* navigator = dvFileNavigator::instance();
        char path[kDvaPathLength];
        size = navigator != nullptr && dvFileUtils::ConcatFileNameAndPath(path, sizeof(path), entry_->name,
                                                                          navigator->GetCurrentFolder()) != 0
                   ? dvFileUtils::GetFolderSize(path)
                   : 0;
    }
    tqcCString text;
    dvFileUtils::GetSizeString(text, size);
    tqWString shown;
    dvFileUtils::StringToWString(shown, text, kDvaCodePage);
    ShowPropertyRow(row, "SORT_BY_SIZE", shown);
}
