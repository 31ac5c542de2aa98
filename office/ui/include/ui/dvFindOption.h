// The find bars' options: match case and whole word, each flip told to the bar that opened
// it, and, where replacing is allowed and the sheet shown is not protected, the toggle that
// switches to the other bar.
#pragma once

#include "ui/dvPopupWindow.h"

class dvFindOption : public dvPopupWindow {
public:
    static constexpr const char* kLayout = "dvFindOption";
    static constexpr const char* kReplaceLayout = "dvFindReplaceOption";
    static constexpr const char* kArrowDrawable = "toolbar_depth_bg_arrow_up";

    explicit dvFindOption(dvViewGroup* owner) : owner_(owner) {}

    using dvPopupWindow::Create;
    // Over `parent`, its arrow pointing up at `x`, the toggles "case", "word" and "replace" set
    // to the given states; closed by a touch outside. 0 when the popup could not be made.
    int Create(dvViewGroup* parent, int x, unsigned char matchCase, unsigned char wholeWord,
               unsigned char replaceAllowed, unsigned char replaceOn);
    // The popup's buttons first; "case" and "word" flip and tell the owner the new state
    // (commands 12 and 13); "replace" asks the owner for the other bar (command 15) and closes.
    int OnWidgetClicked(const dvWidget& widget) override;

private:
    // 1 for a workbook whose current sheet is protected.
    static int IsProtectedSheet();
    void SetToggle(const char* id, unsigned char on) const;
    void TellOwner(int command, unsigned int value) const;

    dvViewGroup* owner_ = nullptr;
};
