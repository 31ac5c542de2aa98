#include "ui/dvBookmark.h"

#include <new>
#include <string>

#include "common/tqWString.h"
#include "engine_proxy.h"
#include "framework/proxy_pal.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvEditor.h"
#include "ui/dvIME.h"
#include "ui/dvMsgBox.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"
#include "ui_strings.h"

namespace {

constexpr const char* kBookmarkDefaultName = "BOOKMARK_TEXT";
// The name field's length: its UTF-8 (three bytes at most a unit) fits the engine's name area.
constexpr int kBookmarkNameUnits = static_cast<int>((evcomp::kBookmarkNameArea - 1) / 3);

std::vector<uint16_t> Utf16Of(const std::string& name)
{
    std::vector<uint16_t> units(name.size() + 1, 0);
    dvUtil::convertUTF8ToUnicode(name.c_str(), units.data(), static_cast<int>(units.size()));
    return units;
}

}  // namespace

dvBookmark::~dvBookmark() { dvBookmark::Destroy(); }

void dvBookmark::Destroy()
{
    deleteQuestion_.Close();
    names_.clear();
    list_ = nullptr;
    edit_ = nullptr;
    dvForm::Destroy();
}

int dvBookmark::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* layer = GetView() != nullptr ? GetView()->FindViewGroupById("bookmark_edit_layer") : nullptr;
    edit_ = layer != nullptr ? dynamic_cast<dvEditTextWidget*>(layer->FindWidgetById("bookmark_edit_text")) : nullptr;
    if (edit_ == nullptr) {
        return 0;
    }
    edit_->SetMaxLength(kBookmarkNameUnits);
    if (dvWidget* add = layer->FindWidgetById("bookmark_add")) {
        add->SetOnClickListener(this);
    }
    list_ = dynamic_cast<dvListView*>(GetContent());
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
    LoadBookmark();
    return 1;
}

int dvBookmark::EngineCount() const
{
    evCompInterface* engine = ui_engine::Proxy();
    int count = 0;
    if (engine != nullptr) {
        engine->GetBookmarkCount_Editor(&count);
    }
    return count > 0 ? count : 0;
}

void dvBookmark::AddRow(const std::string& name)
{
    names_.push_back(name);
    dvWidget* row = list_ != nullptr ? list_->AddItem(new (std::nothrow) dvListItem, kItemLayout) : nullptr;
    if (row == nullptr) {
        return;
    }
    if (auto* shown = dynamic_cast<dvTextWidget*>(row->FindWidgetById("bookmark_name"))) {
        shown->SetText(Utf16Of(name).data());
    }
    if (dvWidget* remove = row->FindWidgetById("bookmark_delete")) {
        if (auto* place = new (std::nothrow) dvListItem) {
            place->SetIndex(names_.size() - 1);
            remove->SetUserData(place);
        }
        remove->SetOnClickListener(this);
    }
}

void dvBookmark::LoadBookmark()
{
    names_.clear();
    if (list_ != nullptr) {
        list_->RemoveAllItem();
    }
    evCompInterface* engine = ui_engine::Proxy();
    const int count = EngineCount();
    std::vector<std::string> found;
    for (int index = 0; engine != nullptr && index < count; ++index) {
        char name[kNameBytes] = {};
        engine->GetBookmarkInfo_Editor(index, name);
        name[kNameBytes - 1] = '\0';
        if (name[0] != '\0') {
            found.emplace_back(name);
        }
    }
    for (const std::string& name : found) {
        AddRow(name);
    }
    UpdateDefaultName();
    if (list_ != nullptr) {
        list_->RequestLayout(0);
        list_->UpdateWindow();
    }
}

void dvBookmark::UpdateDefaultName()
{
    tqWString proposal;
    if (edit_ != nullptr && ui_strings::NextNumberedName(proposal, ui_strings::Get(kBookmarkDefaultName), names_)) {
        edit_->SetEditText(proposal.GetWStr());
    }
}

bool dvBookmark::Listed(const uint16_t* name) const
{
    for (const std::string& listed : names_) {
        if (proxy_pal_wstricmp(Utf16Of(listed).data(), name) == 0) {
            return true;
        }
    }
    return false;
}

bool dvBookmark::AddBookmark()
{
    const auto* editor = dynamic_cast<const dvEditor*>(GetParentWindow());
    if (editor == nullptr || dvStatusChecker(editor->GetZADInfo(), editor->GetObjectType()).CanInsertWithCaret() == 0) {
        ui_strings::ToastOf("BOOKMARK_ADD_ERROR", 1, kToastMilliseconds);
        return false;
    }
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr || edit_->GetEditTextLen() == 0 || edit_->GetEditTextLen() > kBookmarkNameUnits) {
        return false;
    }
    uint16_t typed[kBookmarkNameUnits + 1] = {};
    edit_->GetEditText(typed);
    if (Listed(typed)) {
        ui_strings::ToastOf("BOOK_MARK_EXISTS", 0, kToastMilliseconds);
        return false;
    }
    char name[evcomp::kBookmarkNameArea] = {};
    dvUtil::convertToMultiByte(typed, name, sizeof name, dvUtil::kUtf8CodePage);
    engine->BookmarkEditor(kAdd, name);
    AddRow(name);
    if (list_ != nullptr) {
        list_->RequestLayout(0);
        list_->UpdateWindow();
    }
    UpdateDefaultName();
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->SendMessage(dvIME::kHideKeypad, 0, 0);
    }
    return true;
}

int dvBookmark::OnListItemSelected(const dvListItem& item)
{
    const size_t position = item.GetIndex();
    evCompInterface* engine = ui_engine::Proxy();
    if (engine != nullptr && position < names_.size()) {
        engine->BookmarkEditor(kGoTo, names_[position].c_str());
    }
    Close();
    return 1;
}

int dvBookmark::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("bookmark_add")) {
        AddBookmark();
        return 1;
    }
    if (!widget.IsID("bookmark_delete")) {
        return 0;
    }
    deleteQuestion_.Ask(this, widget);
    return 1;
}

void dvBookmark::RemoveRow(size_t position)
{
    if (position >= names_.size()) {
        return;
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->BookmarkEditor(kDelete, names_[position].c_str());
    }
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(position));
    if (list_ != nullptr) {
        list_->RemoveItem(static_cast<unsigned long>(position));
        list_->RequestLayout(0);
        list_->UpdateWindow();
    }
    UpdateDefaultName();
}

int dvBookmark::OnPopupPositive(const dvWidget& button)
{
    const long position = deleteQuestion_.TakeYes(button);
    if (position >= 0) {
        RemoveRow(static_cast<size_t>(position));
    }
    return position >= 0 ? 1 : 0;
}

int dvBookmark::OnPopupNegative(const dvWidget& button) { return deleteQuestion_.TakeNo(button) ? 1 : 0; }

void dvBookmark::OnViewGroupDismiss(const dvViewGroup& group) { deleteQuestion_.OnDismissed(group); }
