// The application's main frame: the first form, on whose queue the deferred closing of
// forms, popups and panels runs.
#pragma once

#include "ui/dvForm.h"

class dvMainFrame final : public dvForm {
public:
    static constexpr uint32_t kRotationEffectEnded = 0x300008;

    // The end of the turn's effect repaints the active form whole; the keypad's requests go to
    // the input method.
    tqResult OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2) override;
    // The keypad's state, text and action key go to the input method.
    tqResult OnSystemMessage(uint32_t code, uint32_t param1, uint32_t param2) override;
    // Close (the value is the window's sequence number): the open form or popup with that
    // number is deleted, never the main frame itself; 1 when one was.
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
};
