#include "ui/dvBulletNumbering.h"

#include "engine_proxy.h"
#include "ui/dvTabView.h"
#include "ui/evCompInterface.h"

namespace {

// Each kind's style buttons, styles 1 to 5 in order.
constexpr const char* kStyleButtons[2][dvBulletNumbering::kStyles] = {
    {"ico_bullet_02", "ico_bullet_03", "ico_bullet_04", "ico_bullet_05", "ico_bullet_06"},
    {"ico_number_02", "ico_number_03", "ico_number_04", "ico_number_05", "ico_number_06"},
};
constexpr const char* kNoneButton = "toolbar_icon_none";
constexpr const char* kRestart = "restart_numbering_button";

}  // namespace

int dvBulletNumbering::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr) {
        return 0;
    }
    tabs_ = dynamic_cast<dvTabView*>(ContentGroup());
    if (tabs_ == nullptr || tabs_->GetTab(kBullets) == nullptr || tabs_->GetTab(kNumbering) == nullptr) {
        return 0;
    }
    int kind = -1, style = -1;
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->GetBulletType_Editor(&kind, &style);
    }
    for (const int tab : {kBullets, kNumbering}) {
        if (dvWidget* none = InTab(tab, kNoneButton)) {
            none->SetSelect(1);
        }
    }
    const bool known = (kind == kBullets || kind == kNumbering) && style >= 1 && style <= kStyles;
    if (known) {
        if (dvWidget* button = InTab(kind, kStyleButtons[kind][style - 1])) {
            button->SetSelect(1);
        }
    }
    startTab_ = kind == kNumbering ? kNumbering : kBullets;
    tabs_->SelectTab(startTab_);
    ListenTo({});
    return 1;
}

int dvBulletNumbering::ShowWindow(unsigned char show, unsigned char focus)
{
    const int shown = dvFormatForm::ShowWindow(show, focus);
    if (show != 0 && tabs_ != nullptr) {
        tabs_->SelectTab(startTab_);
    }
    return shown;
}

dvWidget* dvBulletNumbering::InTab(int kind, const char* id) const
{
    dvViewGroup* tab = tabs_ != nullptr ? tabs_->GetTab(static_cast<unsigned>(kind)) : nullptr;
    return tab != nullptr ? tab->FindWidgetById(id) : nullptr;
}

int dvBulletNumbering::ChosenStyle(int kind) const
{
    for (int k = 0; k < kStyles; ++k) {
        const dvWidget* button = InTab(kind, kStyleButtons[kind][k]);
        if (button != nullptr && button->IsSelected()) {
            return k + 1;
        }
    }
    return kNoStyle;
}

void dvBulletNumbering::Apply()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    if (tabs_->GetSelectTab() == kNumbering) {
        const dvWidget* restart = InTab(kNumbering, kRestart);
        const uint8_t again = restart != nullptr && restart->IsSelected() ? 1 : 0;
        engine->BulletNumbering(kNumbering, ChosenStyle(kNumbering), again);
    } else {
        engine->BulletNumbering(kBullets, ChosenStyle(kBullets), 0);
    }
}
