#include "ui/dvSheetList.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>

#include "engine_proxy.h"
#include "sheetmodel/xls_sheet_name.h"
#include "result_words.h"
#include "ui/dvFileUtils.h"
#include "ui/dvFormatControls.h"
#include "ui/dvListRows.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"
#include "ui_strings.h"

namespace {

// MovePage's kind that shows the page of a number.
constexpr int kShowSheetPage = 6;

// Whether the terminated name is one a workbook's sheet takes: a saved book with another does
// not open.
bool TakesTheName(const std::vector<uint16_t>& name)
{
    return !name.empty() && xlsSheetName::Takes(name.data(), name.size() - 1);
}

// The field's text, terminated.
std::vector<uint16_t> FieldText(const dvEditTextWidget& field)
{
    std::vector<uint16_t> text(static_cast<size_t>(field.GetEditTextLen()) + 1, 0);
    field.GetEditText(text.data());
    return text;
}

}  // namespace

// ---- sheet names -----------------------------------------------------------------------

std::vector<std::u16string> dvSheetNames::Load(evCompInterface* engine)
{
    int count = 0;
    if (engine == nullptr || !ui_result::Succeeded(engine->GetSheetCount(&count)) || count <= 0) {
        return {};
    }
    std::vector<std::array<char, kNameBytes>> buffers(static_cast<size_t>(count));
    std::vector<char*> names;
    for (auto& buffer : buffers) {
        buffer.fill('\0');
        names.push_back(buffer.data());
    }
    if (!ui_result::Succeeded(engine->GetSheetNameList(names.data()))) {
        return {};
    }
    std::vector<std::u16string> loaded;
    for (auto& buffer : buffers) {
        buffer.back() = '\0';
        tqWString wide;
        dvFileUtils::StringToWString(wide, buffer.data(), dvUtil::kUtf8CodePage);
        const uint16_t* units = wide.GetWStr();
        loaded.emplace_back(units != nullptr ? reinterpret_cast<const char16_t*>(units) : u"");
    }
    return loaded;
}

bool dvSheetNames::IsProtected(evCompInterface* engine, int index)
{
    _tagEV_SHEET_INFO info{};
    return engine != nullptr && engine->GetSheetInfo(&info, index) != 0 &&
           dvSheetInfoFields::From(info).isProtected != 0;
}

void dvSheetNames::Show(evCompInterface* engine, unsigned long index)
{
    if (engine != nullptr) {
        engine->MovePage(kShowSheetPage, static_cast<uint32_t>(index + 1));
    }
}

// ---- the sheet list --------------------------------------------------------------------

dvSheetList::~dvSheetList() { dvSheetList::Destroy(); }

evCompInterface* dvSheetList::Engine() const { return ui_engine::Proxy(); }

int dvSheetList::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    list_ = dynamic_cast<dvListView*>(GetContent());
    if (list_ == nullptr) {
        return 0;
    }
    LoadSheetList();
    return 1;
}

void dvSheetList::Destroy()
{
    CloseProgress();
    dvMsgBox::Dismiss(deleteBox_);
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
        list_ = nullptr;
    }
    dvForm::Destroy();
}

void dvSheetList::LoadSheetList()
{
    if (list_ == nullptr) {
        return;
    }
    list_->RemoveAllItem();
    evCompInterface* engine = Engine();
    const std::vector<std::u16string> names = dvSheetNames::Load(engine);
    sheetCount_ = static_cast<int>(names.size());
    for (size_t index = 0; index < names.size(); ++index) {
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout);
        if (row == nullptr) {
            break;
        }
        dvFormat::ShowText(row->FindWidgetById("title"), reinterpret_cast<const uint16_t*>(names[index].c_str()));
        if (dvWidget* protect = row->FindWidgetById("protect")) {
            protect->SetSelect(dvSheetNames::IsProtected(engine, static_cast<int>(index)) ? 1 : 0);
            protect->SetOnClickListener(this);
        }
        if (dvWidget* handle = row->FindWidgetById("move")) {
            handle->SetOnTouchListener(this);
        }
    }
    NumberLocks();
    list_->SetListEventListener(this);
    list_->RequestLayout(0);
}

void dvSheetList::NumberLocks()
{
    for (unsigned long index = 0; list_ != nullptr && index < list_->GetItemNum(); ++index) {
        if (dvWidget* protect = list_->GetItem(index)->FindWidgetById("protect")) {
            dvFormat::KeepAnswer(*protect, static_cast<long>(index));
        }
    }
}

dvWidget* dvSheetList::RowTitle(unsigned long index) const
{
    dvWidget* row = list_ != nullptr ? list_->GetItem(index) : nullptr;
    return row != nullptr ? row->FindWidgetById("title") : nullptr;
}

int dvSheetList::OnListItemSelected(const dvListItem& item)
{
    dvSheetNames::Show(Engine(), item.GetIndex());
    Close();
    return 1;
}

int dvSheetList::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (!widget.IsID("move")) {
        return dvForm::OnWidgetTouchDown(widget, info);
    }
    dvWidget* row = dvListRows::RowOf(widget);
    if (row != &widget) {
        row->SetOnDragListener(this);
        row->StartDrag(info);
    }
    return 1;
}

int dvSheetList::OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo&)
{
    unsigned long from = 0, to = 0;
    if (target == nullptr || !dvListRows::IndexOf(dragged, from) || !dvListRows::IndexOf(*target, to) || from == to) {
        return 1;
    }
    SendEdit(kMoveSheet, nullptr, static_cast<uint16_t>(from), 1, static_cast<uint16_t>(to));
    list_->MoveItem(from, to);
    // Each lock names its row's sheet, where the rows stand now.
    NumberLocks();
    return 1;
}

int dvSheetList::OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo&)
{
    contextIndex_ = static_cast<int>(item.GetIndex());
    // A protected sheet keeps its name and its place in the book.
    if (dvSheetNames::IsProtected(Engine(), contextIndex_)) {
        return 1;
    }
    dvContextMenu* menu = dvListRows::OpenContextMenu(this, list_, item.GetIndex(), kContextMenu, this);
    dvViewGroup* items =
        menu != nullptr && menu->GetView() != nullptr ? menu->GetView()->FindViewGroupById("content") : nullptr;
    if (dvWidget* remove = items != nullptr ? items->FindWidgetById("delete") : nullptr) {
        remove->SetEnable(sheetCount_ > 1 ? 1 : 0);
    }
    return 1;
}

int dvSheetList::OnMenuClicked(const dvWidget& item)
{
    if (dvForm::OnMenuClicked(item) != 0) {
        return 1;
    }
    if (item.IsID("rename")) {
        auto* rename = new (std::nothrow) dvSheetRename;
        if (rename == nullptr || rename->Create(this) != 1) {
            delete rename;
            return 1;
        }
        if (auto* title = dynamic_cast<dvTextWidget*>(RowTitle(static_cast<unsigned long>(contextIndex_)))) {
            rename->SetText(title->GetText());
        }
        rename->ShowWindow(1, 1);
        rename->SetPopupEventListener(this);
        rename->SetOnDismissListener(this);
        rename_ = rename;
        renamePending_ = 1;
        return 1;
    }
    if (item.IsID("delete")) {
        dvMsgBox::Dismiss(deleteBox_);
        deleteBox_ = dvMsgBox::open(this, "dvDeleteConfirmMsgBox", 0);
        if (deleteBox_ != nullptr) {
            deleteBox_->SetPopupEventListener(this);
            deleteBox_->SetOnDismissListener(this);
        }
        return 1;
    }
    return 0;
}

int dvSheetList::OnPopupPositive(const dvWidget& button)
{
    dvForm::OnPopupPositive(button);
    if (deleteBox_ != nullptr && deleteBox_->GetPositiveButton() == &button && contextIndex_ >= 0) {
        SendEdit(kDeleteSheet, nullptr, static_cast<uint16_t>(contextIndex_), 0, 0);
        LoadSheetList();
    }
    // Only the rename popup's own field is taken for the name.
    const dvEditTextWidget* field = rename_ != nullptr ? rename_->GetField() : nullptr;
    if (renamePending_ != 0 && field != nullptr && dvFormat::AnswerOf(button) == reinterpret_cast<long>(field) &&
        contextIndex_ >= 0) {
        std::vector<uint16_t> name = FieldText(*field);
        char bytes[dvSheetNames::kNameBytes] = {};
        dvUtil::convertToMultiByte(name.data(), bytes, sizeof bytes, dvUtil::kUtf8CodePage);
        // The row keeps its name until the engine answers: it may refuse the new one.
        SendEdit(kRenameSheet, bytes, static_cast<uint16_t>(contextIndex_), 0, 0, std::move(name));
    }
    renamePending_ = 0;
    return 0;
}

int dvSheetList::OnWidgetClicked(const dvWidget& widget)
{
    if (!widget.IsID("protect")) {
        return dvForm::OnWidgetClicked(widget);
    }
    const int index = static_cast<int>(dvFormat::AnswerOf(widget, -1));
    ProtectIndexPage(index);
    // The lock shows what the sheet turns to; the tap goes no further (to its row).
    dvWidget* row = list_ != nullptr && index >= 0 ? list_->GetItem(static_cast<unsigned long>(index)) : nullptr;
    if (dvWidget* protect = row != nullptr ? row->FindWidgetById("protect") : nullptr) {
        protect->SetSelect(protect->IsSelected() ? 0 : 1);
    }
    return 1;
}

void dvSheetList::ProtectIndexPage(int index)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr || index < 0) {
        return;
    }
    int current = -1;
    if (ui_result::Succeeded(engine->GetCurrentSheetIndex(&current)) && current == index) {
        engine->SheetProtection();
        return;
    }
    dvSheetNames::Show(engine, static_cast<unsigned long>(index));
    CloseProgress();
    progressBox_ = dvMsgBox::open(this, "dvCommonProgressMsgBox", 0);
    if (progressBox_ != nullptr) {
        progressBox_->SetOnDismissListener(this);
        ui_strings::Show(progressBox_->GetView(), "title", ui_strings::Get("PROGRESS_PROCESSING"));
    }
}

void dvSheetList::SendEdit(int kind, const char* name, uint16_t index, uint16_t count, uint16_t to,
                           std::vector<uint16_t> title)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return;
    }
    // Remembered before it is sent: the engine answers inside the call when it is idle. A
    // request it refused brings no answer, so its edit is still the newest one.
    sent_.push_back({kind, index, std::move(title)});
    if (!ui_result::Succeeded(engine->SheetEdit(kind, name, index, count, to, 0)) && !sent_.empty()) {
        sent_.pop_back();
    }
}

void dvSheetList::OnSheetEdited(int result)
{
    if (sent_.empty()) {
        return;
    }
    const SentEdit edit = std::move(sent_.front());
    sent_.pop_front();
    if (edit.kind == kRenameSheet && result == 1) {
        dvFormat::ShowText(RowTitle(edit.row), edit.title.data());
    }
}

void dvSheetList::OnSetPage()
{
    // Told while the engine is still answering the move, which takes no request before it
    // returns: the protection follows as soon as it has.
    if (progressBox_ != nullptr) {
        PostMessage(kCommandMessage, kProtectShownSheet, 0);
    }
}

int dvSheetList::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (command != kProtectShownSheet) {
        return dvForm::OnCommand(command, value);
    }
    if (progressBox_ != nullptr) {
        if (evCompInterface* engine = Engine()) {
            engine->SheetProtection();
        }
        CloseProgress();
    }
    return 1;
}

void dvSheetList::CloseProgress() { dvMsgBox::Dismiss(progressBox_); }

void dvSheetList::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == progressBox_) {
        progressBox_ = nullptr;
    } else if (&group == deleteBox_) {
        deleteBox_ = nullptr;
    } else if (&group == rename_) {
        rename_ = nullptr;
        renamePending_ = 0;
    }
}

// ---- the viewer's sheet picker ---------------------------------------------------------

int dvSheetList_Popup::Create(dvViewGroup* parent)
{
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    const std::vector<std::u16string> names = dvSheetNames::Load(ui_engine::Proxy());
    sheetCount_ = static_cast<int>(names.size());
    for (const std::u16string& name : names) {
        dvFormat::ShowText(GetList()->AddItem(new (std::nothrow) dvListItem, kItemLayout),
                           reinterpret_cast<const uint16_t*>(name.c_str()));
    }
    GetList()->RequestLayout(0);
    return 1;
}

int dvSheetList_Popup::OnListItemSelected(const dvListItem& item)
{
    dvSheetNames::Show(ui_engine::Proxy(), item.GetIndex());
    Close();
    return 1;
}

// ---- renaming --------------------------------------------------------------------------

dvSheetRename::~dvSheetRename() { dvSheetRename::Destroy(); }

void dvSheetRename::Destroy()
{
    if (field_ != nullptr) {
        field_->SetOnEditEventListener(nullptr);
        field_ = nullptr;
    }
    dvPopupWindow::Destroy();
}

int dvSheetRename::Create(dvViewGroup* parent)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    field_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById("edittext_rename"));
    if (field_ == nullptr) {
        return 0;
    }
    field_->SetMaxLength(static_cast<uint32_t>(xlsSheetName::kMostUnits));
    field_->SetOnEditEventListener(this);
    EnablePositive();
    return 1;
}

void dvSheetRename::SetText(const uint16_t* text)
{
    if (field_ != nullptr && text != nullptr) {
        field_->SetEditText(text);
        EnablePositive();
    }
}

bool dvSheetRename::HoldsAName() const { return field_ != nullptr && TakesTheName(FieldText(*field_)); }

void dvSheetRename::EnablePositive()
{
    if (dvWidget* positive = GetPositiveButton()) {
        positive->SetEnable(HoldsAName() ? 1 : 0);
    }
}

int dvSheetRename::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == field_) {
        EnablePositive();
    }
    return 1;
}

int dvSheetRename::OnWidgetClicked(const dvWidget& widget)
{
    dvWidget* positive = GetPositiveButton();
    if (&widget == positive && field_ != nullptr) {
        if (!HoldsAName()) {
            return 1;  // no name, or one a sheet cannot take, is no answer
        }
        dvFormat::KeepAnswer(*positive, reinterpret_cast<long>(field_));
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
