#include "ui/dvSaveAs.h"

#include <cctype>
#include <cstring>
#include <new>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "file_platform.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileTypes.h"
#include "ui/dvFileUtils.h"
#include "ui/dvIME.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

constexpr int kSaveCodePage = 70;
constexpr const char* kNameEditId = "edittext_filename";
constexpr const char* kLocationId = "btn_location";

dvDocInfo* CurrentDocInfo()
{
    dvDocManager* documents = dvDocManager::instance();
    return documents != nullptr ? documents->GetDocInfo() : nullptr;
}

// The endings a saved name of that type may keep: the family's four-character one first.
struct Family {
    int types[2];
    const char* endings[2];
};
constexpr Family kFamilies[] = {
    {{kDvaFilePpt, kDvaFilePptx}, {".ppt", ".pptx"}},
    {{kDvaFileDoc, kDvaFileDocx}, {".doc", ".docx"}},
    {{kDvaFileXls, kDvaFileXlsx}, {".xls", ".xlsx"}},
};

const Family* FamilyOf(int type)
{
    for (const Family& family : kFamilies) {
        if (family.types[0] == type || family.types[1] == type) {
            return &family;
        }
    }
    return nullptr;
}

// The name ends in `ending`, letters in either case: "Letter.DOC" is a word document's name.
bool EndsIn(const tqcCString& name, const char* ending)
{
    const size_t n = std::strlen(ending);
    const size_t length = static_cast<size_t>(name.GetLength());
    if (length < n) {
        return false;
    }
    const char* tail = name.GetBuffer() + (length - n);
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != static_cast<unsigned char>(ending[i])) {
            return false;
        }
    }
    return true;
}

// The storage root the folder lies under; the phone's storage when none.
const char* RootOf(const char* folder)
{
    for (const char* root : {dvFileUtils::SDCARD_ROOT_PATH, dvFileUtils::INTERNAL_ROOT_PATH}) {
        if (std::strncmp(folder, root, std::strlen(root)) == 0) {
            return root;
        }
    }
    return dvFileUtils::LOCAL_ROOT_PATH;
}

}  // namespace

dvSaveAs::~dvSaveAs() { dvSaveAs::Destroy(); }

void dvSaveAs::Destroy()
{
    if (confirm_ != nullptr && !confirmed_) {
        ForgetSaveTarget();
    }
    dvMsgBox::Dismiss(confirm_);
    if (edit_ != nullptr) {
        edit_->SetOnEditEventListener(nullptr);
        edit_ = nullptr;
    }
    location_ = nullptr;
    ok_ = nullptr;
    parent_ = nullptr;
    dvForm::Destroy();
}

int dvSaveAs::Create(dvDocBase* parent)
{
    if (parent == nullptr || dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    parent_ = parent;
    char name[kFolderBytes] = {};
    if (const dvDocInfo* info = CurrentDocInfo()) {
        if (info->GetFilePath() == nullptr ||
            dvFileUtils::SplitFileNameAndPath(info->GetFilePath(), name, sizeof(name), folder_, sizeof(folder_)) == 0) {
            folder_[0] = '\0';
            name[0] = '\0';
        }
    }
    // The name, the location and the buttons lie in the content.
    dvViewGroup* view = GetContent();
    edit_ = view != nullptr ? dynamic_cast<dvEditTextWidget*>(view->FindWidgetById(kNameEditId)) : nullptr;
    if (edit_ != nullptr) {
        nameMaxLength_ = edit_->GetMaxLength();
        tqWString shown;
        dvFileUtils::StringToWString(shown, name, kSaveCodePage);
        const uint16_t none = 0;
        edit_->SetEditText(shown.IsEmpty() ? &none : shown.GetWStr());
        edit_->SetSelectRange(0, edit_->GetEditTextLen());
        edit_->SetOnEditEventListener(this);
    }
    location_ = view != nullptr ? dynamic_cast<dvTextWidget*>(view->FindWidgetById(kLocationId)) : nullptr;
    ShowLocation();
    if (dvViewGroup* buttons = view != nullptr ? view->FindViewGroupById("ok_cancel_view") : nullptr) {
        ok_ = buttons->FindWidgetById("ok");
        for (const char* id : {"ok", "cancel"}) {
            if (dvWidget* button = buttons->FindWidgetById(id)) {
                button->SetOnClickListener(this);
            }
        }
    }
    OnAfterTextChange(edit_);
    dvIME::PostFocusRequest(edit_);
    return 1;
}

void dvSaveAs::CloseWithoutParent()
{
    parent_ = nullptr;
    Close();
}

void dvSaveAs::ShowLocation()
{
    if (location_ == nullptr) {
        return;
    }
    tqWString shown;
    const bool converted = dvFileUtils::ResourceConvertPath(shown, folder_) != 0;
    location_->SetText(shown.GetWStr());
    location_->SetOnClickListener(converted ? this : nullptr);
}

void dvSaveAs::TypedName(tqcCString& name) const
{
    name.Empty();
    if (edit_ == nullptr || edit_->GetEditTextLen() == 0) {
        return;
    }
    auto* units = new (std::nothrow) uint16_t[static_cast<size_t>(edit_->GetEditTextLen()) + 1];
    if (units == nullptr) {
        return;
    }
    edit_->GetEditText(units);
    dvFileUtils::WStringToString(name, units, kSaveCodePage);
    delete[] units;
}

int dvSaveAs::MakeValidExtention(tqcCString* name)
{
    const dvDocInfo* info = CurrentDocInfo();
    if (name == nullptr || info == nullptr) {
        return 0;
    }
    const Family* family = FamilyOf(info->fileType);
    if (family != nullptr && name->GetLength() > 5 &&
        (EndsIn(*name, family->endings[0]) || EndsIn(*name, family->endings[1]))) {
        return 1;
    }
    const char* extension = dvFileUtils::GetDefaultExtension(info->fileType);
    const int before = name->GetLength();
    name->Append(extension);
    return name->GetLength() == before + static_cast<int>(std::strlen(extension)) ? 1 : 0;
}

int dvSaveAs::MakeSavePath(char* path, size_t capacity) const
{
    tqcCString name;
    TypedName(name);
    if (name.IsEmpty()) {
        return 0;
    }
    if (MakeValidExtention(&name) == 0) {
        return 0;
    }
    const int room = static_cast<int>(capacity < kFolderBytes ? capacity : kFolderBytes);
    return dvFileUtils::JoinFittingPath(path, room, name, folder_);
}

int dvSaveAs::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == nullptr || edit != edit_) {
        return 0;
    }
    tqcCString name;
    TypedName(name);
    char path[kFolderBytes];
    const bool fits = name.IsEmpty() || MakeSavePath(path, sizeof(path)) != 0;
    edit_->TakeMoreWhileFitting(fits, nameMaxLength_);
    const bool valid = !name.IsEmpty() && fits && dvFileUtils::CheckValidFileName(name) != 0;
    if (ok_ != nullptr) {
        ok_->SetEnable(valid ? 1 : 0);
    }
    return 1;
}

int dvSaveAs::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (&widget == ok_) {
        if (widget.IsEnabled()) {
            Save();
        }
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    if (&widget == location_) {
        OpenFolderChooser();
        return 1;
    }
    return 0;
}

void dvSaveAs::Save()
{
    tqcCString name;
    TypedName(name);
    char path[kFolderBytes];
    efIFileManager* files = ui_files::Manager();
    dvDocInfo* info = CurrentDocInfo();
    if (name.IsEmpty() || files == nullptr || info == nullptr || MakeSavePath(path, sizeof(path)) == 0) {
        return;
    }
    if (MakeValidExtention(&name) == 0) {
        return;
    }
    if (info->SetSaveFileName(name) == 0 || info->SetSaveFilePath(path) == 0) {
        // Half a target would send the save in place under the new name: none, and the form waits.
        ForgetSaveTarget();
        return;
    }
    if (!ui_files::Exists(path)) {
        Confirmed();
        return;
    }
    if (confirm_ != nullptr) {
        return;
    }
    confirm_ = dvMsgBox::open(this, "dvCommonConfirmMsgBox", 0);
    if (confirm_ != nullptr) {
        ui_strings::Show(confirm_->GetView(), "title", ui_strings::Get("SAVE_AS"));
        ui_strings::Show(confirm_->GetView(), "content", ui_strings::Get("SAVE_AS_CONFORM"));
        confirm_->SetPopupEventListener(this);
        confirm_->SetOnDismissListener(this);
    }
}

void dvSaveAs::Confirmed()
{
    confirmed_ = true;
    if (parent_ != nullptr) {
        parent_->PostMessage(kCommandMessage, dvDocBase::kCommandSaveAnyway, 0);
    }
    Close();
}

void dvSaveAs::ForgetSaveTarget()
{
    if (dvDocInfo* info = CurrentDocInfo()) {
        info->SetSaveFileName(nullptr);
        info->SetSaveFilePath(nullptr);
    }
}

int dvSaveAs::OnPopupPositive(const dvWidget& button)
{
    if (confirm_ == nullptr || confirm_->GetPositiveButton() != &button) {
        return 0;
    }
    Confirmed();
    return 1;
}

void dvSaveAs::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == confirm_) {
        confirm_ = nullptr;
        if (!confirmed_) {
            ForgetSaveTarget();
        }
    }
}

void dvSaveAs::OpenFolderChooser()
{
    if (location_ == nullptr) {
        return;
    }
    dvSelectFolder* chooser = dvSelectFolder::open(this, RootOf(folder_), this);
    if (chooser == nullptr) {
        return;
    }
    tqcCString shown;
    dvFileUtils::WStringToString(shown, location_->GetText(), kSaveCodePage);
    chooser->MoveFolder(shown);
}

int dvSaveAs::OnFolderSelected(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    if (path[0] != '\0') {
        char folder[kFolderBytes];
        // The chosen folder with its "/" must leave room in the buffer; one that does not is
        // not taken.
        if (dvFileUtils::ConcatFileNameAndPath(folder, sizeof(folder), "", path) != 0) {
            std::memcpy(folder_, folder, sizeof(folder_));
            ShowLocation();
            OnAfterTextChange(edit_);
        }
    }
    return 1;
}
