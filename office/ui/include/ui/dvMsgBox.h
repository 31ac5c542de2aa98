// A modal message popup over a dimming void window, its buttons told to the view group that
// opened it.
#pragma once

#include <cstdint>

#include "ui/dvPopupWindow.h"

class dvMsgBox final : public dvPopupWindow {
public:
    dvMsgBox() = default;
    ~dvMsgBox() override = default;

    void Destroy() override {}

    using dvPopupWindow::Create;
    int Create(dvViewGroup* parent, const char* layoutId);

    // A shown box whose answers go to `parent`; with `keypad` 0 it hides the keypad as it opens.
    // Null (nothing left behind) when the layout could not be built.
    static dvMsgBox* open(dvViewGroup* parent, const char* layoutId, unsigned char keypad);
    // The box held in `slot` closed without telling its listeners anything more; the slot
    // emptied. Nothing for an empty slot.
    static void Dismiss(dvMsgBox*& slot);
    // The progress box with its cancel button over `parent`, showing `title`, its answers and
    // its dismissal told to the listeners given; null as open.
    static dvMsgBox* OpenProgress(dvViewGroup* parent, dvIPopupEventListener* answers,
                                  dvIDismissEventListener* dismissal, const uint16_t* title);
};
