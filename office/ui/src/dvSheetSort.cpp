#include "ui/dvSheetSort.h"

#include <new>

#include "engine_proxy.h"
#include "ui/dvFormatControls.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvWidget.h"
#include "ui_strings.h"

namespace {

// The buttons of each key slot: the key's and its order's.
constexpr const char* kKeyButtons[dvSheetSort::kKeys] = {"btn_primary", "btn_secondary", "btn_final"};
constexpr const char* kOrderButtons[dvSheetSort::kKeys] = {"btn_primary_comp", "btn_secondary_comp", "btn_final_comp"};
constexpr const char* kDirectionButton = "btn_direction";
constexpr const char* kShown = "selected_text";

// The range's fields: first row, first column, last row, last column.
int FirstRow(const _tagEV_RANGE& range) { return range.words[0]; }
int FirstColumn(const _tagEV_RANGE& range) { return range.words[1]; }

std::u16string StringOf(const char* id)
{
    const uint16_t* text = ui_strings::Get(id);
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

void Show(dvWidget* part, const std::u16string& text)
{
    dvFormat::ShowText(part, reinterpret_cast<const uint16_t*>(text.c_str()));
}

_tagEV_RANGE SortRange()
{
    _tagEV_RANGE range{};
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->GetSortRange(&range, 0);
    }
    return range;
}

}  // namespace

std::u16string dvSheetSort::ColumnLetters(int column)
{
    std::u16string letters(1, static_cast<char16_t>(u'A' + column % 26));
    while ((column = column / 26 - 1) >= 0) {
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + column % 26));
    }
    return letters;
}

std::u16string dvSheetSort::GetSortKeyText(const _tagEV_RANGE& range, int key, int byColumns)
{
    if (key == 0) {
        return StringOf("SORT_KEY_NONE");
    }
    if (byColumns != 0) {
        return StringOf("SORT_COLUMN") + ColumnLetters(FirstColumn(range) + key - 1);
    }
    const std::string row = std::to_string(FirstRow(range) + key);
    return StringOf("SORT_ROW") + std::u16string(row.begin(), row.end());
}

int dvSheetSort::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    range_ = SortRange();
    if (dvViewGroup* content = GetContent()) {
        for (int slot = 0; slot < kKeys; ++slot) {
            for (const char* id : {kKeyButtons[slot], kOrderButtons[slot]}) {
                if (dvWidget* button = content->FindWidgetById(id)) {
                    button->SetOnClickListener(this);
                }
            }
        }
        if (dvWidget* button = content->FindWidgetById(kDirectionButton)) {
            button->SetOnClickListener(this);
        }
    }
    if (dvViewGroup* view = GetView()) {
        if (dvViewGroup* buttons = view->FindViewGroupById("ok_cancel_view")) {
            for (const char* id : {"ok", "cancel"}) {
                if (dvWidget* button = buttons->FindWidgetById(id)) {
                    button->SetOnClickListener(this);
                }
            }
        }
    }
    ShowValues();
    return 1;
}

void dvSheetSort::ShowKey(int slot)
{
    Show(dvFormat::PartOf(GetContent(), kKeyButtons[slot], kShown), GetSortKeyText(range_, keys_[slot], byColumns_));
}

void dvSheetSort::ShowValues()
{
    for (int slot = 0; slot < kKeys; ++slot) {
        ShowKey(slot);
        dvFormat::ShowString(dvFormat::PartOf(GetContent(), kOrderButtons[slot], kShown),
                             descending_[slot] != 0 ? "SORT_DESC" : "SORT_ASC");
    }
    dvFormat::ShowString(dvFormat::PartOf(GetContent(), kDirectionButton, kShown),
                         byColumns_ != 0 ? "SORT_DIRECTION_TB" : "SORT_DIRECTION_LR");
}

void dvSheetSort::OpenPicker(Picker kind)
{
    dvSheetPicker* picker = nullptr;
    if (kind >= kPrimaryKey && kind <= kFinalKey) {
        picker = dvOpenCreated(new (std::nothrow) dvSheetSortKey, this, byColumns_);
    } else if (kind == kDirection) {
        picker = dvOpenCreated(new (std::nothrow) dvSheetSortDirection, this);
    } else {
        picker = dvOpenCreated(new (std::nothrow) dvSheetSortComp, this);
    }
    if (picker != nullptr) {
        picker->SetPopupEventListener(this);
        picker_ = kind;
    }
}

int dvSheetSort::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("ok")) {
        ApplySort();
        Close();
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    for (int slot = 0; slot < kKeys; ++slot) {
        if (widget.IsID(kKeyButtons[slot])) {
            OpenPicker(static_cast<Picker>(kPrimaryKey + slot));
            return 1;
        }
        if (widget.IsID(kOrderButtons[slot])) {
            OpenPicker(static_cast<Picker>(kPrimaryOrder + slot));
            return 1;
        }
    }
    if (widget.IsID(kDirectionButton)) {
        OpenPicker(kDirection);
        return 1;
    }
    return 0;
}

int dvSheetSort::OnPopupPositive(const dvWidget& button)
{
    dvForm::OnPopupPositive(button);
    const long choice = dvFormat::AnswerOf(button);
    if (picker_ >= kPrimaryKey && picker_ <= kFinalKey) {
        const int slot = picker_ - kPrimaryKey;
        keys_[slot] = static_cast<int>(choice);
        ShowKey(slot);
    } else if (picker_ == kDirection) {
        const int byColumns = choice == 0 ? 1 : 0;
        if (byColumns != byColumns_) {
            // Keys name columns or rows: a new direction starts over from its first one.
            byColumns_ = byColumns;
            keys_[0] = 1;
            keys_[1] = keys_[2] = 0;
            ShowValues();
        }
    } else if (picker_ >= kPrimaryOrder && picker_ <= kFinalOrder) {
        const int slot = picker_ - kPrimaryOrder;
        descending_[slot] = choice != 0 ? 1 : 0;
        ShowValues();
    }
    picker_ = kNoPicker;
    return 1;
}

void dvSheetSort::ApplySort()
{
    int sent[kKeys];
    for (int slot = 0; slot < kKeys; ++slot) {
        sent[slot] = descending_[slot] != 0 ? -keys_[slot] : keys_[slot];
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->SheetSort(static_cast<uint8_t>(byColumns_), sent[0], sent[1], sent[2]);
    }
}

// ---- pickers ---------------------------------------------------------------------------

int dvSheetSortKey::Create(dvViewGroup* parent, int byColumns)
{
    if (dvSheetPicker::Create(parent, kLayout) != 1) {
        return 0;
    }
    if (dvViewGroup* title = GetTitle()) {
        dvFormat::ShowString(title->FindWidgetById("title"), byColumns != 0 ? "SELECT_COLUMN" : "SELECT_ROW");
    }
    const _tagEV_RANGE range = SortRange();
    // The range's fields: last row, last column after the first ones.
    const int count = byColumns != 0 ? range.words[3] - range.words[1] + 1 : range.words[2] - range.words[0] + 1;
    for (int key = 0; key <= count; ++key) {
        auto* item = new (std::nothrow) dvListItem;
        if (item == nullptr) {
            break;
        }
        item->SetParam(key, 0);
        Show(GetList()->AddItem(item, kItemLayout), dvSheetSort::GetSortKeyText(range, key, byColumns));
    }
    GetList()->RequestLayout(0);
    return 1;
}

int dvSheetSortKey::OnListItemSelected(const dvListItem& item)
{
    return Choose(item, static_cast<long>(item.GetIndex()));
}

int dvSheetSortComp::OnListItemSelected(const dvListItem& item) { return ChooseByPlace(item, {"asc", "desc"}); }

int dvSheetSortDirection::OnListItemSelected(const dvListItem& item) { return ChooseByPlace(item, {"dir1", "dir2"}); }
