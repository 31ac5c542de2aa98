#include "ui/dvSettings.h"

#include <new>

#include "open_form.h"
#include "ui/dvAbout.h"
#include "ui/dvSlideButton.h"

namespace {

struct SwitchRow {
    EDVA_SETTING_MODE mode;
    const char* row;
    bool rowIsSwitch;
};

constexpr SwitchRow kRows[] = {
    {kDvaCreateBackup, "create_backup_file", false},
    {kDvaShowExtension, "display_file_extensions", false},
    {kDvaPivotLock, "pivot_lock", true},
};

}  // namespace

dvSettings::~dvSettings() { dvSettings::Destroy(); }

void dvSettings::Destroy()
{
    for (Switch& entry : switches_) {
        delete entry.button;
        entry = Switch{};
    }
    dvForm::Destroy();
}

dvWidget* dvSettings::SwitchWidget(dvViewGroup* content, const char* row, bool rowIsSwitch)
{
    dvWidget* widget = content != nullptr ? content->FindWidgetById(row) : nullptr;
    return widget != nullptr && !rowIsSwitch ? widget->FindWidgetById("toggle") : widget;
}

int dvSettings::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    for (const SwitchRow& row : kRows) {
        dvWidget* widget = SwitchWidget(content, row.row, row.rowIsSwitch);
        // The pivot lock's switch is kept without its widget: its setting is still the one
        // the platform is told of.
        if (widget == nullptr && row.mode != kDvaPivotLock) {
            continue;
        }
        auto* button = new (std::nothrow) dvSlideButton;
        if (button == nullptr) {
            continue;
        }
        button->Create(widget, kKnob);
        button->SetOnClickListener(this);
        switches_[row.mode] = Switch{button, widget};
    }
    if (dvWidget* about = content != nullptr ? content->FindWidgetById("about") : nullptr) {
        about->SetOnClickListener(this);
    }
    for (const SwitchRow& row : kRows) {
        ShowValue(row.mode);
    }
    return 1;
}

dvSlideButton* dvSettings::GetSwitch(EDVA_SETTING_MODE mode) const
{
    return mode >= 0 && mode < kSwitchCount ? switches_[mode].button : nullptr;
}

void dvSettings::ShowValue(EDVA_SETTING_MODE mode)
{
    uint8_t value = 0;
    dvConfig* config = dvConfig::instance();
    if (switches_[mode].button != nullptr && config != nullptr && config->GetSettingValue(mode, &value) == 1) {
        switches_[mode].button->SetSelect(value != 0 ? 1 : 0);
    }
}

void dvSettings::Flip(EDVA_SETTING_MODE mode)
{
    dvConfig* config = dvConfig::instance();
    uint8_t value = 0;
    if (config == nullptr || config->GetSettingValue(mode, &value) != 1) {
        return;
    }
    config->SetSettingValue(mode, static_cast<uint8_t>(value != 0 ? 0 : 1));
    ShowValue(mode);
    if (mode == kDvaPivotLock) {
        // The same hand-over the start makes of the stored value.
        config->AdaptConfig();
    }
}

int dvSettings::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    for (const SwitchRow& row : kRows) {
        if (switches_[row.mode].widget == &widget) {
            Flip(row.mode);
            return 1;
        }
    }
    if (!widget.IsID("about")) {
        return 0;
    }
    ui_forms::OpenShown<dvAbout>(this);
    return 1;
}
