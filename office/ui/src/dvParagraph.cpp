#include "ui/dvParagraph.h"

#include "engine_proxy.h"
#include "result_words.h"
#include "ui/dvFormatControls.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"

namespace {

// The alignment buttons in the order "ok" looks at them, with their engine codes.
constexpr struct {
    const char* button;
    int32_t alignment;
} kAlignments[] = {{"alignment_left", 0}, {"alignment_center", 2}, {"alignment_right", 1}, {"alignment_justify", 3}};
// The record's words of the values, from the alignment on.
constexpr int kFirstWord = 2;
// The cell alignment the form leaves alone, and the range toast's kind.
constexpr int kNoCellAlignment = -1;
constexpr unsigned char kWrappedToast = 1;

}  // namespace

const dvParagraph::Field dvParagraph::kFieldTable[kFields] = {
    {"edittext_left", &Values::left, -100, 100},
    {"edittext_right", &Values::right, -100, 100},
    {"edittext_first_line", &Values::firstLine, -100, 100},
    {"edittext_line_spacing", &Values::lineSpacing, 0, 500},
    {"edittext_before_paragraph", &Values::before, 0, 500},
    {"edittext_after_paragraph", &Values::after, 0, 500},
};

dvParagraph::Values dvParagraph::Values::FromRecord(const _tagEV_GUI_SET_PARAATT_INFO& record)
{
    const int32_t* w = record.words + kFirstWord;
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
}

dvParagraph::~dvParagraph() { dvParagraph::Destroy(); }

void dvParagraph::Destroy()
{
    for (dvEditTextWidget*& field : fields_) {
        if (field != nullptr) {
            field->SetOnEditEventListener(nullptr);
        }
        field = nullptr;
    }
    dvFormatForm::Destroy();
}

int dvParagraph::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr) {
        return 0;
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        _tagEV_GUI_SET_PARAATT_INFO record{};
        if (ui_result::Succeeded(engine->GetParaAttInfo_Editor(&record))) {
            values_ = Values::FromRecord(record);
        }
    }
    for (const auto& entry : kAlignments) {
        if (dvWidget* button = Content(entry.button)) {
            button->SetSelect(entry.alignment == values_.alignment ? 1 : 0);
        }
    }
    ListenTo({"alignment_left", "alignment_center", "alignment_right", "alignment_justify"});
    for (int k = 0; k < kFields; ++k) {
        fields_[k] = dynamic_cast<dvEditTextWidget*>(Content(kFieldTable[k].id));
        if (fields_[k] == nullptr) {
            continue;
        }
        dvFormat::MakeNumeric(fields_[k], kFieldTable[k].minimum, kFieldTable[k].maximum, this);
        dvFormat::WriteNumber(fields_[k], values_.*kFieldTable[k].value);
    }
    return 1;
}

bool dvParagraph::FieldsFilled() const
{
    for (const dvEditTextWidget* field : fields_) {
        if (field != nullptr && field->GetEditTextLen() == 0) {
            return false;
        }
    }
    return true;
}

int dvParagraph::OnAfterTextChange(dvEditTextWidget*)
{
    dvViewGroup* buttons = GetView()->FindViewGroupById("ok_cancel_view");
    if (dvWidget* ok = buttons != nullptr ? buttons->FindWidgetById("ok") : nullptr) {
        ok->SetEnable(FieldsFilled() ? 1 : 0);
    }
    return 1;
}

int dvParagraph::OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE)
{
    for (int k = 0; k < kFields; ++k) {
        if (fields_[k] == edit) {
            dvFormat::ToastRange(kFieldTable[k].minimum, kFieldTable[k].maximum, kWrappedToast);
        }
    }
    return 1;
}

int dvParagraph::OnWidgetClicked(const dvWidget& widget)
{
    // A disabled button's click (an empty field) is not an answer.
    if (widget.IsID("ok") && !FieldsFilled()) {
        return 1;
    }
    return dvFormatForm::OnWidgetClicked(widget);
}

int32_t dvParagraph::ChosenAlignment() const
{
    for (const auto& entry : kAlignments) {
        const dvWidget* button = Content(entry.button);
        if (button != nullptr && button->IsSelected()) {
            return entry.alignment;
        }
    }
    return values_.alignment;
}

void dvParagraph::Apply()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    Values sent = values_;
    sent.alignment = ChosenAlignment();
    for (int k = 0; k < kFields; ++k) {
        if (fields_[k] != nullptr) {
            sent.*kFieldTable[k].value = dvFormat::NumberIn(fields_[k]);
        }
    }
    engine->SetParaAttribute(kNoCellAlignment, sent.alignment, sent.left, sent.right, 0, sent.firstLine,
                             sent.spacingKind, sent.lineSpacing, sent.before, sent.after);
}
