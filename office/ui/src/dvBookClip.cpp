#include "ui/dvBookClip.h"

#include <cstring>
#include <new>
#include <string>

#include "common/tqWString.h"
#include "engine_proxy.h"
#include "result_words.h"
#include "ui/dvAppMain.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvUtil.h"
#include "ui_strings.h"

namespace {

constexpr size_t kInitialRecords = 5;
// The name field's length: its UTF-8 fits the record's name at four bytes a character.
constexpr int kNameUnits = (kBookClipNameSize - 1) / 4;
constexpr const char* kDefaultName = "BOOKCLIPE_TEXT";

// The toast of each refused result; a result the engine adds beyond them (its file could
// not be written or read) is told as a clip not saved.
const char* ResultText(int result)
{
    switch (result) {
        case dvBookClip::kNoMemory: return "NOT_ENOUGH_MEMORY";
        case dvBookClip::kDuplicate: return "BOOKCLIP_DUPLICATE";
        case dvBookClip::kOverwrite: return "BOOKCLIP_OVERWRITE";
        case dvBookClip::kOverflow: return "BOOKCLIP_OVERFLOW";
        default: return "BOOKCLIP_FAILED";
    }
}

// The name of the engine's clip `index` into `clip`: true when one came. The name is what
// tells: the interface's result word does not say whether it read one, and a clip gone
// stale comes back without a name.
bool ReadName(evCompInterface* engine, int index, _tagFENNIKBOOKCLIP& clip)
{
    clip.name[0] = '\0';
    engine->GetBookClipName(index, &clip);
    clip.name[sizeof clip.name - 1] = '\0';
    return clip.name[0] != '\0';
}

void HideKeypad()
{
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->SendMessage(dvAppMain::kHideKeypadMessage, 0, 0);
    }
}

}  // namespace

dvBookClip::~dvBookClip() { dvBookClip::Destroy(); }

void dvBookClip::Destroy()
{
    deleteQuestion_.Close();
    std::vector<_tagEVBOOKCLIP>().swap(records_);
    list_ = nullptr;
    edit_ = nullptr;
    dvForm::Destroy();
}

int dvBookClip::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* layer = GetView() != nullptr ? GetView()->FindViewGroupById("bookclip_edit_layer") : nullptr;
    edit_ = layer != nullptr ? dynamic_cast<dvEditTextWidget*>(layer->FindWidgetById("bookclip_edit_text")) : nullptr;
    if (edit_ == nullptr) {
        return 0;
    }
    edit_->SetMaxLength(kNameUnits);
    if (dvWidget* add = layer->FindWidgetById("bookclip_add")) {
        add->SetOnClickListener(this);
    }
    list_ = dynamic_cast<dvListView*>(GetContent());
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
    records_.reserve(kInitialRecords);
    LoadBookClip();
    return 1;
}

const _tagEVBOOKCLIP* dvBookClip::GetRecord(int position) const
{
    return position >= 0 && position < GetRecordCount() ? &records_[static_cast<size_t>(position)] : nullptr;
}

int dvBookClip::EngineCount()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return 0;
    }
    _tagFENNIKBOOKCLIP file{};
    std::strcpy(file.path, kClipFile);
    int count = 0;
    engine->GetBookClipCount(&count, &file);
    return count > 0 ? count : 0;
}

void dvBookClip::SortBookClip()
{
    records_.clear();
    evCompInterface* engine = ui_engine::Proxy();
    const int count = EngineCount();
    for (int index = 0; engine != nullptr && index < count; ++index) {
        _tagEVBOOKCLIP record{};
        std::strcpy(record.clip.path, kClipFile);
        record.engineIndex = index;
        if (!ReadName(engine, index, record.clip)) {
            continue;
        }
        // Insertion in byte order after its equals: the engine's order among them stays.
        auto at = records_.end();
        while (at != records_.begin() && std::strcmp((at - 1)->clip.name, record.clip.name) > 0) {
            --at;
        }
        records_.insert(at, record);
    }
}

void dvBookClip::AddListItems()
{
    if (list_ == nullptr) {
        return;
    }
    for (size_t position = 0; position < records_.size(); ++position) {
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout);
        if (row == nullptr) {
            break;
        }
        uint16_t shown[kBookClipNameSize] = {};
        dvUtil::convertUTF8ToUnicode(records_[position].clip.name, shown, kBookClipNameSize);
        if (auto* name = dynamic_cast<dvTextWidget*>(row->FindWidgetById("bookclip_name"))) {
            name->SetText(shown);
        }
        if (dvWidget* remove = row->FindWidgetById("bookclip_delete")) {
            auto* place = new (std::nothrow) dvListItem;
            if (place != nullptr) {
                place->SetIndex(position);
            }
            remove->SetUserData(place);
            remove->SetOnClickListener(this);
        }
    }
    list_->RequestLayout(0);
    list_->UpdateWindow();
}

void dvBookClip::LoadBookClip()
{
    if (list_ != nullptr) {
        list_->RemoveAllItem();
    }
    // The proposal counts the stored clips, so they are read before it.
    SortBookClip();
    UpdateEditTextString();
    AddListItems();
}

void dvBookClip::UpdateEditTextString()
{
    if (edit_ == nullptr) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(records_.size());
    for (const _tagEVBOOKCLIP& record : records_) {
        names.emplace_back(record.clip.name);
    }
    tqWString proposal;
    if (ui_strings::NextNumberedName(proposal, ui_strings::Get(kDefaultName), names)) {
        edit_->SetEditText(proposal.GetWStr());
    }
}

int dvBookClip::GetBookClipName(uint16_t* buffer, int capacity) const
{
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    buffer[0] = 0;
    if (edit_ == nullptr || edit_->GetEditTextLen() >= capacity) {
        return 0;
    }
    edit_->GetEditText(buffer);
    int length = edit_->GetEditTextLen();
    dvUtil::uniStrTrim(buffer, &length);
    return length;
}

int dvBookClip::AddBookClip()
{
    uint16_t typed[kNameUnits + 1] = {};
    _tagEVBOOKCLIP request{};
    if (GetBookClipName(typed, kNameUnits + 1) == 0 ||
        dvUtil::convertToMultiByte(typed, request.clip.name, sizeof request.clip.name, dvUtil::kUtf8CodePage) == 0) {
        HideKeypad();
        return 0;
    }
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return 0;
    }
    std::strcpy(request.clip.path, kClipFile);
    request_ = request;
    int result = kNoMemory;
    engine->SetBookClip(&request_.clip, &result);
    if (result == kAdded) {
        LoadBookClip();
    } else {
        ui_strings::ToastOf(ResultText(result), 1, kToastMilliseconds);
    }
    // A taken name is typed again: the keypad stays for it.
    if (result != kDuplicate) {
        HideKeypad();
    }
    return result == kAdded ? 1 : 0;
}

bool dvBookClip::NameRequest(int position)
{
    evCompInterface* engine = ui_engine::Proxy();
    const _tagEVBOOKCLIP* record = GetRecord(position);
    if (engine == nullptr || record == nullptr || position >= EngineCount()) {
        return false;
    }
    request_ = _tagEVBOOKCLIP{};
    std::strcpy(request_.clip.path, kClipFile);
    request_.engineIndex = record->engineIndex;
    return ReadName(engine, record->engineIndex, request_.clip);
}

int dvBookClip::ApplyBookClip(int position)
{
    if (!NameRequest(position)) {
        return 0;
    }
    return ui_result::Succeeded(ui_engine::Proxy()->ApplyBookClip(&request_.clip)) ? 1 : 0;
}

int dvBookClip::RemoveBookClip(int position)
{
    if (!NameRequest(position)) {
        return 0;
    }
    ui_engine::Proxy()->DeleteBookClip(&request_.clip);
    if (list_ != nullptr) {
        list_->RemoveItem(static_cast<unsigned long>(position));
        list_->RequestLayout(0);
        list_->UpdateWindow();
    }
    SortBookClip();
    UpdateEditTextString();
    return 1;
}

int dvBookClip::OnListItemSelected(const dvListItem& item)
{
    ApplyBookClip(static_cast<int>(item.GetIndex()));
    Close();
    return 1;
}

int dvBookClip::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("bookclip_add")) {
        AddBookClip();
        return 1;
    }
    if (!widget.IsID("bookclip_delete")) {
        return 0;
    }
    deleteQuestion_.Ask(this, widget);
    return 1;
}

int dvBookClip::OnPopupPositive(const dvWidget& button)
{
    const long position = deleteQuestion_.TakeYes(button);
    if (position >= 0) {
        RemoveBookClip(static_cast<int>(position));
    }
    return position >= 0 ? 1 : 0;
}

int dvBookClip::OnPopupNegative(const dvWidget& button) { return deleteQuestion_.TakeNo(button) ? 1 : 0; }

void dvBookClip::OnViewGroupDismiss(const dvViewGroup& group) { deleteQuestion_.OnDismissed(group); }
