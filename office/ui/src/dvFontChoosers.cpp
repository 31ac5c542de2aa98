#include "ui/dvFontChoosers.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "engine_proxy.h"
#include "ui/dvFormatControls.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui_strings.h"

namespace {

// The text of a chooser's row, null for none.
const uint16_t* RowText(const dvListItem& item)
{
    const auto* row = dynamic_cast<const dvTextWidget*>(item.GetWidget());
    return row != nullptr ? row->GetText() : nullptr;
}

// The positions by item: the item, its left mark, its text, the style bits.
constexpr struct {
    const char* item;
    const char* mark;
    const char* text;
    int position;
} kPositions[] = {
    {"super", "left_super", "POSITION_SUPER", 1},
    {"normal", "left_normal", "FONT_NORMAL", 0},
    {"sub", "left_sub", "POSITION_SUB", 2},
};

}  // namespace

void dvFontChooser::SetResult(const uint16_t* text, int number)
{
    int k = 0;
    for (; text != nullptr && text[k] != 0 && k < kResultUnits; ++k) {
        result_[k] = text[k];
    }
    result_[k] = 0;
    number_ = number;
}

void dvFontChooser::SizeText(int size, uint16_t (&text)[kResultUnits + 1])
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d pt", size);
    size_t k = 0;
    for (; digits[k] != '\0'; ++k) {
        text[k] = static_cast<uint8_t>(digits[k]);
    }
    text[k] = 0;
}

void dvFontChooser::SetSizeResult(int size)
{
    uint16_t text[kResultUnits + 1];
    SizeText(size, text);
    SetResult(text, size);
}

int dvFontFace::Create(dvViewGroup* parent)
{
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    LoadFontFaceList();
    return 1;
}

void dvFontFace::LoadFontFaceList()
{
    evCompInterface* engine = ui_engine::Proxy();
    short count = 0;
    if (engine == nullptr || GetList() == nullptr || engine->GetUseFontCount(&count) == 0 || count <= 0) {
        return;
    }
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<char*> names;
    for (short k = 0; k < count; ++k) {
        buffers.emplace_back(new (std::nothrow) char[kNameBytes]());
        if (buffers.back() == nullptr) {
            return;
        }
        names.push_back(buffers.back().get());
    }
    if (engine->GetUseFontNames(names.data()) == 0) {
        return;
    }
    for (char* name : names) {
        name[kNameBytes - 1] = '\0';
        uint16_t shown[kNameBytes] = {};
        dvUtil::convertUTF8ToUnicode(name, shown, kNameBytes);
        if (auto* row = dynamic_cast<dvTextWidget*>(GetList()->AddItem(new (std::nothrow) dvListItem, kItemLayout))) {
            row->SetText(shown);
        }
    }
    GetList()->RequestLayout(0);
}

int dvFontFace::OnListItemSelected(const dvListItem& item)
{
    SetResult(RowText(item), 0);
    Close();
    return 1;
}

int dvFontSize::Create(dvViewGroup* parent)
{
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    LoadFontSizeList();
    return 1;
}

void dvFontSize::Destroy()
{
    if (others_ != nullptr) {
        others_->SetPopupEventListener(nullptr);
        others_->SetOnDismissListener(nullptr);
        others_->Close();
        others_ = nullptr;
    }
    dvChooserPopup::Destroy();
}

void dvFontSize::LoadFontSizeList()
{
    dvListView* list = GetList();
    if (list == nullptr) {
        return;
    }
    for (const int size : kSizes) {
        auto* item = new (std::nothrow) dvListItem;
        if (item != nullptr) {
            item->SetParam(size, 0);
        }
        if (auto* row = dynamic_cast<dvTextWidget*>(list->AddItem(item, kItemLayout))) {
            uint16_t text[kResultUnits + 1];
            SizeText(size, text);
            row->SetText(text);
        }
    }
    if (auto* row = dynamic_cast<dvTextWidget*>(list->AddItem(new (std::nothrow) dvListItem, kItemLayout))) {
        dvFormat::ShowString(row, "OTHERS");
    }
    list->RequestLayout(0);
}

int dvFontSize::OnListItemSelected(const dvListItem& item)
{
    const unsigned long index = item.GetIndex();
    if (index < kOthersItem) {
        long size = 0, unused = 0;
        item.GetParam(size, unused);
        SetResult(RowText(item), static_cast<int>(size));
        Close();
        return 1;
    }
    if (index > kOthersItem) {
        Close();
        return 1;
    }
    if (others_ != nullptr) {
        return 1;
    }
    auto* others = new (std::nothrow) dvOthers;
    if (others == nullptr || others->Create(GetOpener()) != 1) {
        delete others;
        return 1;
    }
    others_ = others;
    others_->SetPopupEventListener(this);
    others_->SetOnDismissListener(this);
    others_->ShowWindow(1, 1);
    return 1;
}

// The custom size's popup is let go when it goes (its close is deferred).
int dvFontSize::OnPopupPositive(const dvWidget& button)
{
    SetSizeResult(static_cast<int>(dvFormat::AnswerOf(button)));
    Close();
    return 1;
}

int dvFontSize::OnPopupNegative(const dvWidget&)
{
    Close();
    return 1;
}

void dvFontSize::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == others_) {
        others_ = nullptr;
    }
}

int dvOthers::Create(dvViewGroup* parent)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    edit_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById("edit_font_size"));
    if (edit_ == nullptr) {
        return 0;
    }
    edit_->SetEditMode(kNumericEdit);
    edit_->SetMaxValue(kMaximum);
    edit_->SetMinValue(kMinimum);
    edit_->SetOnEditEventListener(this);
    if (dvWidget* positive = GetPositiveButton()) {
        positive->SetEnable(0);
    }
    return 1;
}

int dvOthers::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (dvWidget* positive = GetPositiveButton(); positive != nullptr && edit == edit_) {
        positive->SetEnable(dvFormat::NumberIn(edit_) >= kMinimum ? 1 : 0);
    }
    return 1;
}

int dvOthers::OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE)
{
    dvFormat::ToastRange(kMinimum, kMaximum, 0);
    return 1;
}

int dvOthers::OnWidgetClicked(const dvWidget& widget)
{
    dvWidget* positive = GetPositiveButton();
    if (&widget == positive) {
        // A disabled button's click (a size below the minimum) is not an answer.
        const int size = dvFormat::NumberIn(edit_);
        if (size < kMinimum || size > kMaximum) {
            return 1;
        }
        dvFormat::KeepAnswer(*positive, size);
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}

void dvOthers::SetSize(int size) { dvFormat::WriteNumber(edit_, size); }

int dvFontPosition::Create(dvViewGroup* parent)
{
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    SetMenuListData();
    return 1;
}

void dvFontPosition::SetMenuListData()
{
    for (unsigned long i = 0; GetList() != nullptr && i < GetList()->GetItemNum(); ++i) {
        dvWidget* item = ItemAt(i);
        for (const auto& position : kPositions) {
            if (item == nullptr || !item->IsID(position.item)) {
                continue;
            }
            if (dvWidget* mark = item->FindWidgetById(position.mark)) {
                mark->SetVisible(1);
            }
            tqWString shown;
            const uint16_t open[] = {'(', '%', 's', ')', 0};
            ui_strings::Format(shown, open, ui_strings::Get(position.text));
            dvFormat::ShowText(item->FindWidgetById("right"), shown.GetWStr());
        }
    }
}

int dvFontPosition::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    for (const auto& position : kPositions) {
        if (row != nullptr && row->IsID(position.item)) {
            SetResult(ui_strings::Get(position.text), position.position);
        }
    }
    Close();
    return 1;
}
