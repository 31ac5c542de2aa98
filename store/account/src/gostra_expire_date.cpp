#include "account/gostra_expire_date.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "kwd/base/numbers.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr wchar_t kMonthName[] = L"monthName";

int ParsedOrMinusOne(const String& text)
{
    int value = -1;
    return IsFailed(Kwd::Base::Integer::Parse(text, value)) ? -1 : value;
}

void Replace(Kwd::Ui::Controls::EditField& field, const wchar_t* text)
{
    field.SetText(String(text));
    field.RequestRedraw(true);
}

}  // namespace

GostraExpireDate::GostraExpireDate()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_EXPIRY_DATE");
}

GostraExpireDate::~GostraExpireDate()
{
    WipeField(month_);
    WipeField(year_);
}

result GostraExpireDate::Load() { return month_ != nullptr ? month_->ShowKeypad() : E_FAILURE; }

result GostraExpireDate::CreateFooterItem() { return AddFooterItem(*this, kSave, L"IDS_VENDRA_SK_SAVE"); }

result GostraExpireDate::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    String caption = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_DATE");
    caption.Append(L" (");
    caption.Append(GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_MMYYYY"));
    caption.Append(L")");
    Kwd::Ui::Controls::Label* label =
        AddLabel(*scrollPanel_, Rectangle(25, 100, ClientRect().width - 50, 36), caption, 36);
    if (label == nullptr) {
        return E_FAILURE;
    }
    label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_BOTTOM);
    layoutY_ = 100 + 36 + 2;
    month_ = AddDateField(25, layoutY_, 2);
    if (month_ == nullptr) {
        return E_FAILURE;
    }
    month_->SetName(String(kMonthName));
    month_->AddTextEventListener(*this);
    month_->AddFocusEventListener(*this);
    year_ = AddDateField(25 + month_->GetWidth(), layoutY_, 4);
    return year_ != nullptr ? E_SUCCESS : E_FAILURE;
}

Kwd::Ui::Controls::EditField* GostraExpireDate::AddDateField(int x, int y, int limit)
{
    FieldSpec spec{Rectangle(x, y, 215, 68), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NUMBER, nullptr, limit,
                   L"IDS_VENDRA_SK_SAVE"};
    spec.numeric = true;
    return AddEditField(*scrollPanel_, spec, *this);
}

void GostraExpireDate::OnTextValueChanged(const Kwd::Ui::Control& source)
{
    if (&source != month_) {
        return;
    }
    const String text = month_->GetText();
    const int value = ParsedOrMinusOne(text);
    if (text.GetLength() == 2 && value < 1) {
        Replace(*month_, L"01");
    } else if (value > 12) {
        Replace(*month_, L"12");
    }
}

void GostraExpireDate::OnFocusLost(const Kwd::Ui::Control& source)
{
    if (month_ == nullptr || source.GetName() != String(kMonthName) || month_->GetTextLength() == 0) {
        return;
    }
    const int value = ParsedOrMinusOne(month_->GetText());
    if (value <= 0) {
        Replace(*month_, L"01");
    } else if (value >= 13) {
        Replace(*month_, L"12");
    }
}

void GostraExpireDate::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kKeypadConfirm:
        case kSave: Save(); return;
        case kKeypadBack: HideKeypadAndLeave(nullptr); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraExpireDate::Save()
{
    if (month_ == nullptr || year_ == nullptr) {
        return;
    }
    // A save without leaving the month field keeps the month in range all the same.
    OnFocusLost(*month_);
    if (year_->GetTextLength() == 0 || month_->GetTextLength() == 0) {
        Kwd::Ui::Controls::EditField* empty = month_->GetTextLength() == 0 ? month_ : year_;
        ShowInformationBox(L"IDS_VENDRA_POP_INVALID_DATE");
        empty->ShowKeypad();
        return;
    }
    int year = 0;
    int month = 0;
    Kwd::Base::Integer::Parse(year_->GetText(), year);
    Kwd::Base::Integer::Parse(month_->GetText(), month);
    String yearText;
    yearText.Append(year);
    String monthText;
    monthText.Append(month);
    WriteBackToLowerForm(*this, {{VP_CARD_EXPIRY_YEAR, yearText}, {VP_CARD_EXPIRY_MONTH, monthText}}, kSaved);
}
