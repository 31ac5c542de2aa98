#include "ui/dvSheetNumber.h"

#include <iterator>
#include <new>
#include <string>

#include "ui/dvFormatControls.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvSheetEditor.h"
#include "ui/dvSheetFormatPickers.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvTextWidget.h"

namespace {

// The format's parameters the dialogs write.
constexpr int kDecimals = 1;
constexpr int kSeparator = 2;
constexpr int kCurrency = 3;
constexpr int kNegative = 4;
constexpr uint32_t kNegativeRed = 255;
constexpr uint32_t kNegativeWhite = 0xFFFFFF;

struct NegativeLook {
    const char* text;
    uint32_t colour;
};
constexpr NegativeLook kNegativeLooks[] = {{"NEGATIVE_NUMBER1", kNegativeRed},
                                           {"NEGATIVE_NUMBER1", kNegativeWhite},
                                           {"NEGATIVE_NUMBER2", kNegativeRed},
                                           {"NEGATIVE_NUMBER3", kNegativeWhite},
                                           {"NEGATIVE_NUMBER3", kNegativeRed}};

constexpr dvSheetFormatCopy::Row kNumberRows[] = {
    {"decimal", dvSheetNumber::kDecimalChooser, kDecimals},
    {"negnumber", dvSheetNumber::kNegativeChooser, kNegative},
};
constexpr dvSheetFormatCopy::Row kCurrencyRows[] = {
    {"decimal", dvSheetCurrency::kDecimalChooser, kDecimals},
    {"symbol", dvSheetCurrency::kSymbolChooser, kCurrency},
    {"negnumber", dvSheetCurrency::kNegativeChooser, kNegative},
};

// The currency symbols' texts by value: 1 and 2 stand crossed, as the symbol chooser answers.
constexpr const char* kSymbolTexts[] = {"CURRENCY_SYMBOL2", "CURRENCY_SYMBOL1", "CURRENCY_SYMBOL3",
                                        "CURRENCY_SYMBOL4", "CURRENCY_SYMBOL5", "CURRENCY_SYMBOL6"};

template <class Chooser>
dvPopupWindow* OpenOver(dvSheetEditor* editor)
{
    return dvOpenCreated(new (std::nothrow) Chooser, editor);
}

}  // namespace

int dvSheetFormatCopy::Create(dvSheetEditor* editor)
{
    if (editor == nullptr || dvPopupWindow::Create(editor, layoutId_, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    editor_ = editor;
    format_ = editor->GetSheetFormatInfo();
    for (int k = 0; k < rowCount_; ++k) {
        if (dvWidget* row = GetView()->FindWidgetById(rows_[k].id)) {
            row->SetOnClickListener(this);
        }
    }
    if (dvWidget* positive = GetPositiveButton()) {
        dvFormat::KeepAnswer(*positive, reinterpret_cast<long>(&format_));
    }
    ShowValues();
    return 1;
}

int dvSheetFormatCopy::Parameter(int index) const { return dvSheetFormatFields::From(format_).format[index]; }

void dvSheetFormatCopy::SetParameter(int index, int value)
{
    dvSheetFormatFields fields = dvSheetFormatFields::From(format_);
    fields.format[index] = static_cast<int16_t>(value);
    dvSheetFormatFields::PutFormat(format_, fields.format);
}

void dvSheetFormatCopy::ShowValues()
{
    const std::string places = std::to_string(Parameter(kDecimals));
    const std::u16string shown(places.begin(), places.end());
    dvFormat::ShowText(dvFormat::PartOf(GetView(), "decimal", "selected_text"),
                       reinterpret_cast<const uint16_t*>(shown.c_str()));
    auto* negative = dynamic_cast<dvTextWidget*>(dvFormat::PartOf(GetView(), "negnumber", "selected_text"));
    if (negative == nullptr) {
        return;
    }
    const int style = Parameter(kNegative);
    uint32_t colour = kNegativeWhite;
    if (style >= 0 && style < static_cast<int>(std::size(kNegativeLooks))) {
        dvFormat::ShowString(negative, kNegativeLooks[style].text);
        colour = kNegativeLooks[style].colour;
    }
    negative->SetTextColor(0, colour);
}

int dvSheetFormatCopy::OnWidgetClicked(const dvWidget& widget)
{
    for (int k = 0; k < rowCount_; ++k) {
        if (widget.IsID(rows_[k].id)) {
            if (dvPopupWindow* chooser = OpenChooser(rows_[k])) {
                chooser->SetPopupEventListener(this);
                open_ = &rows_[k];
            }
            return 1;
        }
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}

int dvSheetFormatCopy::OnPopupPositive(const dvWidget& button)
{
    if (open_ != nullptr) {
        SetParameter(open_->parameter, static_cast<int>(dvFormat::AnswerOf(button) & 0xFFFF));
    }
    open_ = nullptr;
    ShowValues();
    return 1;
}

// ---- number ----------------------------------------------------------------------------

dvSheetNumber::dvSheetNumber() : dvSheetFormatCopy(kLayout, kNumberRows, std::size(kNumberRows)) {}

int dvSheetNumber::Create(dvSheetEditor* editor)
{
    if (dvSheetFormatCopy::Create(editor) != 1) {
        return 0;
    }
    if (dvWidget* separator = GetView()->FindWidgetById("separator")) {
        separator->SetOnClickListener(this);
        separator->SetSelect(Parameter(kSeparator) != 0 ? 1 : 0);
    }
    return 1;
}

int dvSheetNumber::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("separator")) {
        // Told before it turns: the separator becomes what the button is about to show.
        SetParameter(kSeparator, widget.IsSelected() ? 0 : 1);
        return 0;
    }
    return dvSheetFormatCopy::OnWidgetClicked(widget);
}

dvPopupWindow* dvSheetNumber::OpenChooser(const Row& row)
{
    return row.chooser == kDecimalChooser ? OpenOver<dvSheetDecimal>(Editor()) : OpenOver<dvSheetNegative>(Editor());
}

// ---- currency --------------------------------------------------------------------------

dvSheetCurrency::dvSheetCurrency() : dvSheetFormatCopy(kLayout, kCurrencyRows, std::size(kCurrencyRows)) {}

const char* dvSheetCurrency::SymbolText(int symbol)
{
    return symbol >= 1 && symbol <= static_cast<int>(std::size(kSymbolTexts)) ? kSymbolTexts[symbol - 1] : "NONE";
}

void dvSheetCurrency::ShowValues()
{
    dvSheetFormatCopy::ShowValues();
    dvFormat::ShowString(dvFormat::PartOf(GetView(), "symbol", "selected_text"), SymbolText(Parameter(kCurrency)));
}

dvPopupWindow* dvSheetCurrency::OpenChooser(const Row& row)
{
    switch (row.chooser) {
        case kDecimalChooser: return OpenOver<dvSheetDecimal>(Editor());
        case kSymbolChooser: return OpenOver<dvSheetSymbol>(Editor());
        default: return OpenOver<dvSheetNegative>(Editor());
    }
}
