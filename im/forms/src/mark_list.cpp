#include "imforms/mark_list.h"

#include "form_parts.h"
#include "imforms/ui_base_form.h"

using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

MarkList::~MarkList() = default;

void MarkList::SetPictures(Bitmap* unchecked, Bitmap* checked, Bitmap* stripBackground)
{
    unchecked_ = unchecked;
    checked_ = checked;
    stripBackground_ = stripBackground;
}

void MarkList::LoadPictures(UIBaseForm& form, Bitmap*& unchecked, Bitmap*& checked, Bitmap*& stripBackground)
{
    unchecked = form.GetBitmapN(String(L"COMMON/00_check_bg.png"), 52, 52, false);
    checked = form.GetBitmapN(String(L"COMMON/check_50_50.png"), 52, 52, false);
    stripBackground = form.GetBitmapN(String(L"COMMON/00_select_popup_bg.9.png"), 482, 40, false);
    SetPictures(unchecked, checked, stripBackground);
}

void MarkList::Rebuild(Form& form, ICustomItemEventListener& listener, const std::function<void(bool)>& build)
{
    const bool all = AllMarked();
    const std::vector<bool> marks = RowMarks();
    if (list_ != nullptr) {
        list_->RemoveCustomItemEventListener(listener);
    }
    form.RemoveAllControls();
    Forget();
    build(all);
    RestoreMarks(marks);
}

void MarkList::Build(Form& form, ICustomItemEventListener& listener, bool wide, const Look& look,
                     const String& emptyText, const std::vector<String>& rows, bool allMarked)
{
    width_ = wide ? 800 : 480;
    int height = 0;
    list_ = new CustomList();
    list_->Construct(Rectangle(0, height, width_, wide ? 274 : 576), CUSTOM_LIST_STYLE_MARK, true);
    list_->SetTextOfEmptyList(emptyText);
    list_->AddCustomItemEventListener(listener);
    texts_.assign(1, form_parts::Text("IDS_IM_BODY_SELECT_ALL"));
    texts_.insert(texts_.end(), rows.begin(), rows.end());
    allFormat_ = form_parts::TextAndBoxFormat(wide, look.allSize, look.allNormal, look.allFocus);
    list_->AddItem(*form_parts::TextAndBoxRow(*allFormat_, texts_[0], allMarked ? checked_ : unchecked_), 0);
    list_->SetItemChecked(0, false);
    height += 100;
    rowFormat_.reset();
    if (!rows.empty()) {
        rowFormat_ = form_parts::TextAndBoxFormat(wide, look.rowSize, look.rowNormal, look.rowFocus);
    }
    height += wide ? 174 : 476;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list_->AddItem(*form_parts::TextAndBoxRow(*rowFormat_, rows[i], unchecked_), static_cast<int>(i));
    }
    strip_ = new Label();
    strip_->Construct(Rectangle(0, height, width_, 38), String());
    RefreshStrip();
    form.AddControl(*strip_);
    form.AddControl(*list_);
    if (allMarked) {
        list_->SetItemChecked(0, true);
    }
}

void MarkList::Forget()
{
    list_ = nullptr;
    strip_ = nullptr;
}

int MarkList::MarkedCount() const { return list_ != nullptr ? form_parts::MarkedRows(*list_) : 0; }

Kwd::Graphics::Bitmap* MarkList::StripBitmap()
{
    const int marked = MarkedCount();
    if (footer_ != nullptr) {
        footer_->SetItemEnabled(0, marked >= 1);
    }
    stripText_ = form_parts::SelectionText(marked);
    return form_parts::SelectionStripBitmap(stripBackground_, stripText_, width_);
}

void MarkList::RefreshStrip()
{
    std::unique_ptr<Bitmap> strip(StripBitmap());
    if (strip_ != nullptr && strip) {
        strip_->SetBackgroundBitmap(*strip);
    }
}

void MarkList::SetRowBox(int row, bool checked)
{
    if (list_ == nullptr || row < 0 || row >= list_->GetItemCount() || row >= static_cast<int>(texts_.size())) {
        return;
    }
    const CustomListItemFormat* format = row == 0 ? allFormat_.get() : rowFormat_.get();
    if (format == nullptr) {
        return;
    }
    list_->SetItemAt(
        row,
        *form_parts::TextAndBoxRow(*format, texts_[static_cast<std::size_t>(row)], checked ? checked_ : unchecked_),
        list_->GetItemIdAt(row));
}

void MarkList::SetAll(bool marked)
{
    for (int row = 1; list_ != nullptr && row < list_->GetItemCount(); ++row) {
        SetRowBox(row, marked);
        list_->SetItemChecked(row, marked);
    }
    RefreshStrip();
}

void MarkList::Toggled(int index)
{
    if (list_ == nullptr) {
        return;
    }
    if (index == 0) {
        const bool all = list_->IsItemChecked(0);
        SetAllBox(all);
        SetAll(all);
        return;
    }
    SetRowBox(index, list_->IsItemChecked(index));
    const bool all = MarkedCount() == list_->GetItemCount() - 1;
    list_->SetItemChecked(0, all);
    SetAllBox(all);
    RefreshStrip();
}

std::vector<bool> MarkList::RowMarks() const
{
    std::vector<bool> marks;
    for (int row = 1; list_ != nullptr && row < list_->GetItemCount(); ++row) {
        marks.push_back(list_->IsItemChecked(row));
    }
    return marks;
}

bool MarkList::AllMarked() const { return list_ != nullptr && list_->GetItemCount() > 0 && list_->IsItemChecked(0); }

void MarkList::RestoreMarks(const std::vector<bool>& marks)
{
    for (int row = 1; list_ != nullptr && row < list_->GetItemCount() && row - 1 < static_cast<int>(marks.size());
         ++row) {
        const bool marked = marks[static_cast<std::size_t>(row - 1)];
        SetRowBox(row, marked);
        list_->SetItemChecked(row, marked);
    }
    RefreshStrip();
}
