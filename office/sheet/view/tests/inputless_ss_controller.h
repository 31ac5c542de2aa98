// A sheet controller that takes no input: the tests of the controller's other services and
// of the actions derive from it.
#pragma once

#include <cstdint>

#include "sheetview/xls_ss_controller.h"

namespace view_testing {

class InputlessSSController : public xlsSSController {
public:
    using xlsSSController::xlsSSController;
    xlsMouser* curMouser() override { return nullptr; }
    void pickMouser() override {}
    bool mouseDown(xlsComponent*, int32_t, int32_t) override { return false; }
    bool mouseUp(xlsComponent*, int32_t, int32_t) override { return false; }
    bool mouseMove(xlsComponent*, int32_t, int32_t) override { return false; }
    bool mouseDblClk(xlsComponent*, int32_t, int32_t) override { return false; }
    int keyPressed(xlsComponent*, unsigned) override { return 0; }
    void keyReleased(xlsComponent*, unsigned) override {}
    void keyTyped(WindowType*, BChar) override {}
};

}  // namespace view_testing
