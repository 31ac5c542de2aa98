// The sheet editor's chart form: the chart type (column, bar, pie, line), and, behind "more",
// the chart's title, the axes' titles and the legend's position (chosen in the legend popup);
// "ok" makes the chart of the selected cells. The editor fills it to edit a chart.
#pragma once

#include <cstdint>

#include "ui/dvChooserPopup.h"
#include "ui/dvForm.h"

class dvInsertChart : public dvForm {
public:
    static constexpr const char* kLayout = "dvInsertChart";
    static constexpr int kTypes = 4;
    static constexpr int16_t kLegendRight = 3;

    using dvForm::Create;
    // 0 when the form could not be made.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;
    // The legend popup's answer: its position.
    int OnPopupPositive(const dvWidget& button) override;

    // The type button `type` (0 to 3) selected alone; another type selects none.
    void SetChart(int type);
    void SetTiltle(const uint16_t* text);
    void SetXAxis(const uint16_t* text);
    void SetYAxis(const uint16_t* text);
    // The legend at `position`, shown (a position without a name shows no text).
    void SetLegend(int16_t position);

    // The type of the first selected type button, 0 with none.
    int ChartType() const;
    int16_t GetLegend() const { return legend_; }
    bool OptionsShown() const { return optionsShown_; }
    // The resource string of a legend position, null for a position without one.
    static const char* LegendText(int16_t position);

private:
    void ShowOptions(bool shown);
    void SetField(const char* id, const uint16_t* text);
    void SendChart();

    dvViewGroup* content_ = nullptr;
    int16_t legend_ = kLegendRight;
    bool optionsShown_ = false;
};

// The legend's positions: "no_legend" 0, "on_left" 1, "on_top" 2, "on_right" 3, "on_bottom" 4.
class dvLegend final : public dvChooserPopup {
public:
    static constexpr const char* kLayout = "dvLegend";
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent) { return dvChooserPopup::Create(parent, kLayout); }
    int OnListItemSelected(const dvListItem& item) override;
};
