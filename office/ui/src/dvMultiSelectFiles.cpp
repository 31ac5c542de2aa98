#include "ui/dvMultiSelectFiles.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "ui/dvFileUtils.h"
#include "ui/dvLayout.h"
#include "ui/dvMsgBox.h"
#include "ui/dvMyFiles.h"
#include "ui_strings.h"

namespace {

constexpr const char* kCheckButton = "CheckButton";
constexpr const char* kSelectAll = "selectall_btn";
constexpr const char* kButtonGroup = "back_view";
constexpr const char* kTickableRow = "ListItem";

}  // namespace

dvMultiSelectFiles::~dvMultiSelectFiles() { dvMultiSelectFiles::Destroy(); }

int dvMultiSelectFiles::CreateForm(dvViewGroup* parent, const char* layout)
{
    if (dvForm::Create(parent, layout) != 1 || GetContent() == nullptr) {
        return 0;
    }
    dvViewGroup* buttons = GetView()->FindViewGroupById(kButtonGroup);
    if (buttons == nullptr) {
        return 0;
    }
    for (const char* const* id = ActionIds(); *id != nullptr; ++id) {
        if (dvWidget* button = buttons->FindWidgetById(*id)) {
            button->SetOnClickListener(this);
        }
    }
    if (dvWidget* all = buttons->FindWidgetById(kSelectAll)) {
        all->SetOnClickListener(this);
    }
    return 1;
}

int dvMultiSelectFiles::CreateForm(dvViewGroup* parent, const char* layout, const char* listId, tqVoidList* entries)
{
    if (CreateForm(parent, layout) != 1) {
        return 0;
    }
    auto* list = dynamic_cast<dvListView*>(GetContent()->FindViewGroupById(listId));
    if (list == nullptr) {
        return 0;
    }
    UseList(list, entries);
    return 1;
}

void dvMultiSelectFiles::Destroy()
{
    // An operation still running would report to a form that is gone.
    if (dvFileOperator* running = dvFileOperator::instance()) {
        running->Abandon(this);
    }
    CloseProgressDialog();
    common_IHeapInl_Free(selection_);
    selection_ = nullptr;
    selectionSize_ = 0;
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
        list_ = nullptr;
    }
    entries_ = nullptr;
    dvForm::Destroy();
}

void dvMultiSelectFiles::UseList(dvListView* list, tqVoidList* entries)
{
    if (list_ != nullptr && list_ != list) {
        list_->SetListEventListener(nullptr);
    }
    list_ = list;
    entries_ = entries;
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
}

void dvMultiSelectFiles::FreeEntries()
{
    if (entries_ != nullptr) {
        dvFileUtils::ClearAllocatedListItems(*entries_);
    }
}

const _tagDVA_FILEINFO* dvMultiSelectFiles::GetEntry(int index) const
{
    return entries_ != nullptr && index >= 0 && index < entries_->GetCount()
               ? static_cast<const _tagDVA_FILEINFO*>(entries_->ElementAt(index))
               : nullptr;
}

dvWidget* dvMultiSelectFiles::GetButton(const char* id) const
{
    dvViewGroup* buttons = GetView() != nullptr ? GetView()->FindViewGroupById(kButtonGroup) : nullptr;
    return buttons != nullptr ? buttons->FindWidgetById(id) : nullptr;
}

dvWidget* dvMultiSelectFiles::CheckButtonOf(const dvWidget& row) { return row.FindWidgetById(kCheckButton); }

int dvMultiSelectFiles::AllCount() const
{
    int count = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        count += CountsForAll(*GetEntry(i)) ? 1 : 0;
    }
    return count;
}

// --- the list ---------------------------------------------------------------------------

int dvMultiSelectFiles::SetListItems()
{
    if (list_ != nullptr) {
        list_->RemoveAllItem();
    }
    common_IHeapInl_Free(selection_);
    selection_ = nullptr;
    selectionSize_ = 0;
    ticked_ = 0;
    allSelected_ = false;
    FreeEntries();
    SetButtons();
    if (list_ == nullptr || entries_ == nullptr) {
        return 0;
    }
    FetchEntries(*entries_);
    const bool withExtension = dvMyFiles::ShowsExtensions();
    int whole = 1;
    for (int i = 0; i < entries_->GetCount(); ++i) {
        const _tagDVA_FILEINFO& entry = *GetEntry(i);
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, RowLayout(entry));
        if (row == nullptr) {
            whole = 0;
            break;
        }
        dvMyFiles::FillRow(*row, entry, withExtension, 0);
        if (dvWidget* check = CheckButtonOf(*row)) {
            check->SetOnClickListener(this);
            check->SetEnable(1);
            check->SetSelectable(1);
        }
    }
    selectionSize_ = entries_->GetCount();
    selection_ = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<size_t>(selectionSize_) + 1));
    if (selection_ == nullptr) {
        selectionSize_ = 0;
    } else {
        std::memset(selection_, 0, static_cast<size_t>(selectionSize_) + 1);
    }
    SetButtons();
    list_->RequestLayout(0);
    list_->UpdateWindow();
    return whole;
}

void dvMultiSelectFiles::SetButtons()
{
    for (const char* const* id = ActionIds(); *id != nullptr; ++id) {
        if (dvWidget* button = GetButton(*id)) {
            button->SetEnable(ticked_ > 0 && MayAct(*button) ? 1 : 0);
        }
    }
    if (dvWidget* all = GetButton(kSelectAll)) {
        all->SetEnable(list_ != nullptr && list_->GetItemNum() > 0 ? 1 : 0);
    }
}

int dvMultiSelectFiles::IndexOf(const dvWidget& button) const
{
    const dvLayout* body = button.GetParentLayout();
    const dvWidget* row = body != nullptr ? body->GetParentWidget() : nullptr;
    const auto* item = row != nullptr ? dynamic_cast<const dvListItem*>(row->GetUserData()) : nullptr;
    const int index = item != nullptr ? static_cast<int>(item->GetIndex()) : -1;
    return index < selectionSize_ ? index : -1;
}

void dvMultiSelectFiles::ProcessToggleButton(dvWidget* button)
{
    const int index = button != nullptr ? IndexOf(*button) : -1;
    if (index < 0 || selection_ == nullptr) {
        return;
    }
    const uint8_t state = button->IsSelected() ? 0 : 1;
    button->SetSelect(state);
    if (selection_[index] != state) {
        selection_[index] = state;
        ticked_ += state != 0 ? 1 : -1;
    }
    if (ticked_ == AllCount()) {
        allSelected_ = true;
    } else if (ticked_ == 0) {
        allSelected_ = false;
    }
    SetButtons();
}

void dvMultiSelectFiles::SelectAll(unsigned char state)
{
    if (selection_ != nullptr) {
        std::memset(selection_, state != 0 ? 1 : 0, static_cast<size_t>(selectionSize_));
    }
    int count = 0;
    for (unsigned long i = 0; list_ != nullptr && i < list_->GetItemNum(); ++i) {
        dvWidget* row = list_->GetItem(i);
        dvWidget* check = row != nullptr && row->IsID(kTickableRow) ? CheckButtonOf(*row) : nullptr;
        if (check != nullptr && check->IsSelectable()) {
            check->SetSelect(state != 0 ? 1 : 0);
            ++count;
        }
    }
    ticked_ = state != 0 ? count : 0;
    allSelected_ = state != 0;
    SetButtons();
}

bool dvMultiSelectFiles::IsActionId(const dvWidget& widget) const
{
    for (const char* const* id = ActionIds(); *id != nullptr; ++id) {
        if (widget.IsID(*id)) {
            return true;
        }
    }
    return false;
}

int dvMultiSelectFiles::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID(kCheckButton)) {
        ProcessToggleButton(const_cast<dvWidget*>(&widget));
        return 1;
    }
    if (widget.IsID(kSelectAll)) {
        if (widget.IsEnabled()) {
            SelectAll(allSelected_ ? 0 : 1);
        }
        return 1;
    }
    if (IsActionId(widget)) {
        if (ticked_ > 0 && widget.IsEnabled()) {
            OnAction(widget);
        }
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}

// --- the operation ----------------------------------------------------------------------

bool dvMultiSelectFiles::IsInCurrentFolder(const char* folder)
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    return navigator != nullptr && folder != nullptr &&
           dvFileUtils::IsSameDirectory(folder, navigator->GetCurrentFolder()) != 0;
}

char* dvMultiSelectFiles::FullPath(const _tagDVA_FILEINFO& entry)
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    char path[kDvaPathLength];
    if (navigator == nullptr ||
        dvFileUtils::ConcatFileNameAndPath(path, sizeof(path), entry.name, navigator->GetCurrentFolder()) == 0) {
        return nullptr;
    }
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(std::strlen(path) + 1));
    if (copy != nullptr) {
        std::strcpy(copy, path);
    }
    return copy;
}

bool dvMultiSelectFiles::MakeCopyItems(tqVoidList& items) const
{
    const bool whole = EachUsedTicked([&items](char* source, const _tagDVA_FILEINFO& entry) {
        auto* item = static_cast<_tagDVA_COPYITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_COPYITEM)));
        if (item == nullptr || items.AddTail(item) == 0) {
            common_IHeapInl_Free(item);
            common_IHeapInl_Free(source);
            return false;
        }
        *item = _tagDVA_COPYITEM{source, nullptr, entry, 0};
        return true;
    });
    if (!whole) {
        FreeCopyItems(items);
    }
    return whole;
}

void dvMultiSelectFiles::FreeCopyItems(tqVoidList& items)
{
    while (items.GetCount() > 0) {
        dvFileOperator::FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(items.RemoveElementAt(0)));
    }
}

bool dvMultiSelectFiles::Start(int operation, void* a, void* b)
{
    dvFileOperator* operator_ = dvFileOperator::instance();
    return operator_ != nullptr && operator_->StartCommand(operation, a, b, this, this) == 1;
}

bool dvMultiSelectFiles::CopyTickedTo(int operation, const char* folder)
{
    tqVoidList items;
    if (folder == nullptr || !MakeCopyItems(items)) {
        return false;
    }
    // The operator copies the items; these are freed whatever it answered.
    const bool started = Start(operation, const_cast<char*>(folder), &items);
    if (started) {
        OpenProgressDialog(ui_strings::Get("COPYING_FILES"));
    }
    FreeCopyItems(items);
    return started;
}

void dvMultiSelectFiles::OpenProgressDialog(const uint16_t* title)
{
    CloseProgressDialog();
    progress_ = dvMsgBox::OpenProgress(this, this, this, title);
}

void dvMultiSelectFiles::CloseProgressDialog() { dvMsgBox::Dismiss(progress_); }

int dvMultiSelectFiles::OnPopupNegative(const dvWidget& button)
{
    if (progress_ == nullptr || progress_->GetNegativeButton() != &button) {
        return 0;
    }
    if (dvFileOperator* operator_ = dvFileOperator::instance()) {
        operator_->CancelCommand();
    }
    return 1;
}

int dvMultiSelectFiles::OnFileOperateFinished(int operation, int status, tqVoidList*)
{
    CloseProgressDialog();
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->RefreshList();
    }
    if (RebuildsAfterOperation()) {
        SetListItems();
    }
    operation_ = operation;
    status_ = status;
    Close();
    return 1;
}

void dvMultiSelectFiles::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == progress_) {
        progress_ = nullptr;
    }
}
