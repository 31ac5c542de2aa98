#include "ui/dvInsertChart.h"

#include <iterator>
#include <new>
#include <vector>

#include "engine/ev_comp_obj.h"
#include "engine_proxy.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFormatControls.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvUtil.h"
#include "ui/dvWidget.h"

namespace {

constexpr const char* kTypeIds[dvInsertChart::kTypes] = {"chart_01", "chart_02", "chart_03", "chart_04"};
// The settings behind "more", shown and hidden together; the last three are the legend
// drop-down's parts.
constexpr const char* kOptionIds[] = {"chart_title", "edittext_title",  "x_axis", "edittext_x_axis",
                                      "y_axis",      "edittext_y_axis", "legend", "btn_legend"};
constexpr const char* kDropDownParts[] = {"dropdown_main", "selected_text", "dropdown"};
constexpr const char* kLegendTexts[] = {"CHART_NO_LEGEND", "CHART_ON_LEFT", "CHART_ON_TOP", "CHART_ON_RIGHT",
                                        "CHART_ON_BOTTOM"};
constexpr const char* kLegendIds[] = {"no_legend", "on_left", "on_top", "on_right", "on_bottom"};
// SheetInsertChart's word after the range: the chart made of the range, series in columns.
constexpr uint16_t kChartOfRange = 1;
// The room for a title in UTF-8: the engine keeps what fits its record.
constexpr int kTitleBytes = 1024;

// The field's text in UTF-8.
std::vector<char> Utf8Of(const dvWidget* widget)
{
    std::vector<char> bytes(kTitleBytes, '\0');
    if (const auto* field = dynamic_cast<const dvEditTextWidget*>(widget)) {
        std::vector<uint16_t> text(static_cast<size_t>(field->GetEditTextLen()) + 1, 0);
        field->GetEditText(text.data());
        dvUtil::convertToMultiByte(text.data(), bytes.data(), kTitleBytes, dvUtil::kUtf8CodePage);
    }
    bytes.back() = '\0';
    return bytes;
}

}  // namespace

const char* dvInsertChart::LegendText(int16_t position)
{
    return position >= 0 && position < static_cast<int16_t>(std::size(kLegendTexts)) ? kLegendTexts[position] : nullptr;
}

int dvInsertChart::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr || GetContent() == nullptr) {
        return 0;
    }
    content_ = GetContent();
    for (const char* id : {"chart_01", "chart_02", "chart_03", "chart_04", "more", "btn_legend"}) {
        if (dvWidget* button = content_->FindWidgetById(id)) {
            button->SetOnClickListener(this);
        }
    }
    dvViewGroup* bar = GetView()->FindViewGroupById("ok_cancel_view");
    for (const char* id : {"ok", "cancel"}) {
        if (dvWidget* button = bar != nullptr ? bar->FindWidgetById(id) : nullptr) {
            button->SetOnClickListener(this);
        }
    }
    SetChart(0);
    ShowOptions(false);
    SetLegend(legend_);
    return 1;
}

void dvInsertChart::SetChart(int type)
{
    for (int k = 0; k < kTypes; ++k) {
        if (dvWidget* button = content_ != nullptr ? content_->FindWidgetById(kTypeIds[k]) : nullptr) {
            button->SetSelect(k == type ? 1 : 0);
        }
    }
}

int dvInsertChart::ChartType() const
{
    for (int k = 0; k < kTypes; ++k) {
        const dvWidget* button = content_ != nullptr ? content_->FindWidgetById(kTypeIds[k]) : nullptr;
        if (button != nullptr && button->IsSelected()) {
            return k;
        }
    }
    return 0;
}

void dvInsertChart::SetField(const char* id, const uint16_t* text)
{
    auto* field = content_ != nullptr ? dynamic_cast<dvEditTextWidget*>(content_->FindWidgetById(id)) : nullptr;
    if (field != nullptr && text != nullptr) {
        field->SetEditText(text);
    }
}

void dvInsertChart::SetTiltle(const uint16_t* text) { SetField("edittext_title", text); }
void dvInsertChart::SetXAxis(const uint16_t* text) { SetField("edittext_x_axis", text); }
void dvInsertChart::SetYAxis(const uint16_t* text) { SetField("edittext_y_axis", text); }

void dvInsertChart::SetLegend(int16_t position)
{
    legend_ = position;
    static const uint16_t kNoText[] = {0};
    dvWidget* shown = dvFormat::PartOf(content_, "btn_legend", "selected_text");
    if (const char* text = LegendText(position)) {
        dvFormat::ShowString(shown, text);
    } else {
        dvFormat::ShowText(shown, kNoText);
    }
}

void dvInsertChart::ShowOptions(bool shown)
{
    optionsShown_ = shown;
    dvViewGroup* view = content_;
    if (view == nullptr) {
        return;
    }
    for (const char* id : kOptionIds) {
        if (dvWidget* widget = view->FindWidgetById(id)) {
            widget->SetVisible(shown ? 1 : 0);
        }
    }
    for (const char* part : kDropDownParts) {
        if (dvWidget* widget = dvFormat::PartOf(view, "btn_legend", part)) {
            widget->SetVisible(shown ? 1 : 0);
        }
    }
    view->RequestLayout(0);
}

void dvInsertChart::SendChart()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    _tagEV_SHEET_CELL_INFO cells{};
    engine->GetCellInfo(&cells);
    const dvSheetRange selected = dvSheetCellFields::From(cells).selected;
    _tagEV_RANGE range{};
    range.words[0] = selected.row1;
    range.words[1] = selected.col1;
    range.words[2] = selected.row2;
    range.words[3] = selected.col2;
    const std::vector<char> title = Utf8Of(content_->FindWidgetById("edittext_title"));
    const std::vector<char> xTitle = Utf8Of(content_->FindWidgetById("edittext_x_axis"));
    const std::vector<char> yTitle = Utf8Of(content_->FindWidgetById("edittext_y_axis"));
    engine->SheetInsertChart(static_cast<uint16_t>(ChartType()), range, kChartOfRange, title.data(), xTitle.data(),
                             yTitle.data(), static_cast<uint16_t>(legend_));
}

int dvInsertChart::OnWidgetClicked(const dvWidget& widget)
{
    for (int k = 0; k < kTypes; ++k) {
        if (widget.IsID(kTypeIds[k])) {
            SetChart(k);
            return 1;
        }
    }
    if (widget.IsID("more")) {
        ShowOptions(!optionsShown_);
    } else if (widget.IsID("btn_legend")) {
        if (dvLegend* legend = dvOpenCreated(new (std::nothrow) dvLegend, this)) {
            legend->SetPopupEventListener(this);
        }
    } else if (widget.IsID("ok")) {
        SendChart();
        Close();
    } else if (widget.IsID("cancel")) {
        Close();
    } else {
        return dvForm::OnWidgetClicked(widget);
    }
    return 1;
}

int dvInsertChart::OnPopupPositive(const dvWidget& button)
{
    SetLegend(static_cast<int16_t>(dvFormat::AnswerOf(button, legend_)));
    return 1;
}

int dvLegend::OnListItemSelected(const dvListItem& item)
{
    dvWidget* row = item.GetWidget();
    if (row == nullptr) {
        return 0;
    }
    for (size_t k = 0; k < std::size(kLegendIds); ++k) {
        if (row->IsID(kLegendIds[k])) {
            if (dvUserData* data = row->GetUserData()) {
                data->SetParam(static_cast<long>(k), 0);
            }
            break;
        }
    }
    ClosePositive(*row);
    return 1;
}
