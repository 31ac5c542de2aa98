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

// The number format's parameters.
constexpr int kDecimals = 1;
constexpr int kSeparator = 2;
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

}  // namespace

int dvSheetNumber::Create(dvSheetEditor* editor)
{
    if (editor == nullptr || dvPopupWindow::Create(editor, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    editor_ = editor;
    format_ = editor->GetSheetFormatInfo();
    for (const char* id : {"decimal", "separator", "negnumber"}) {
        if (dvWidget* row = GetView()->FindWidgetById(id)) {
            row->SetOnClickListener(this);
        }
    }
    if (dvWidget* separator = GetView()->FindWidgetById("separator")) {
        separator->SetSelect(Parameter(kSeparator) != 0 ? 1 : 0);
    }
    if (dvWidget* positive = GetPositiveButton()) {
        dvFormat::KeepAnswer(*positive, reinterpret_cast<long>(&format_));
    }
    ShowValues();
    return 1;
}

int dvSheetNumber::Parameter(int index) const { return dvSheetFormatFields::From(format_).format[index]; }

void dvSheetNumber::SetParameter(int index, int value)
{
    dvSheetFormatFields fields = dvSheetFormatFields::From(format_);
    fields.format[index] = static_cast<int16_t>(value);
    dvSheetFormatFields::PutFormat(format_, fields.format);
}

void dvSheetNumber::ShowValues()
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

int dvSheetNumber::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("separator")) {
        // Told before it turns: the separator becomes what the button is about to show.
        SetParameter(kSeparator, widget.IsSelected() ? 0 : 1);
        return 0;
    }
    if (widget.IsID("decimal") || widget.IsID("negnumber")) {
        const bool decimal = widget.IsID("decimal");
        dvPopupWindow* chooser =
            decimal ? static_cast<dvPopupWindow*>(dvOpenCreated(new (std::nothrow) dvSheetDecimal, editor_))
                    : dvOpenCreated(new (std::nothrow) dvSheetNegative, editor_);
        if (chooser != nullptr) {
            chooser->SetPopupEventListener(this);
            chooser_ = decimal ? kDecimalChooser : kNegativeChooser;
        }
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}

int dvSheetNumber::OnPopupPositive(const dvWidget& button)
{
    const int value = static_cast<int>(dvFormat::AnswerOf(button) & 0xFFFF);
    if (chooser_ == kDecimalChooser) {
        SetParameter(kDecimals, value);
    } else if (chooser_ == kNegativeChooser) {
        SetParameter(kNegative, value);
    }
    chooser_ = kNoChooser;
    ShowValues();
    return 1;
}
