// The bullets and numbering form: a tab of bullet styles and a tab of numbering styles (with
// a restart switch), the style of the caret's paragraph chosen when it opens; "ok" sends the
// style chosen on the tab shown, none (255) when no style is.
#pragma once

#include "ui/dvFormatForm.h"

class dvTabView;

class dvBulletNumbering final : public dvFormatForm {
public:
    static constexpr const char* kLayout = "dvBulletNumbering";
    static constexpr int kStyles = 5;
    // The engine's kinds, and the style of no bullet or number.
    enum : int { kBullets = 0, kNumbering = 1, kNoStyle = 255 };

    using dvFormatForm::Create;
    // The tab and style of the caret's paragraph chosen; 0 without the view or its tabs.
    int Create(dvViewGroup* parent);
    // Shown, the form stays on the tab of the caret's paragraph (the tabs show their first).
    int ShowWindow(unsigned char show, unsigned char focus) override;
    // The style (1 to 5) of the first chosen style button of the tab, else 255.
    int ChosenStyle(int kind) const;
    dvTabView* GetTabs() const { return tabs_; }

private:
    void Apply() override;
    // The widget `id` of the kind's tab, or null.
    dvWidget* InTab(int kind, const char* id) const;

    dvTabView* tabs_ = nullptr;
    unsigned startTab_ = kBullets;
};
