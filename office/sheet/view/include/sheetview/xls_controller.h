// What the window adapter asks of the controller that takes the sheet's input and of the
// pointer handler (mouser) the controller picks for each press.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsComponent;
struct WindowType;

class xlsMouser {
public:
    virtual ~xlsMouser() = default;
    virtual bool down(int32_t x, int32_t y) = 0;
    virtual bool up(int32_t x, int32_t y) = 0;
    virtual bool move(int32_t x, int32_t y) = 0;
    virtual bool dblClk(int32_t x, int32_t y) = 0;
    // Whether moves without a pressed button reach it (hover).
    virtual bool wantMovesWithMouseUp() const { return false; }
};

class xlsController {
public:
    // The class number of a chart window's controller.
    static constexpr int kChartController = 102;

    virtual ~xlsController() = default;
    virtual int instanceof () const { return 0; }
    virtual xlsMouser* curMouser() = 0;
    virtual void pickMouser() = 0;
    virtual bool mouseDown(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseUp(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseMove(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseDblClk(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual void keyPressed(xlsComponent* component, unsigned code) = 0;
    virtual void keyReleased(xlsComponent* component, unsigned code) = 0;
    virtual void keyTyped(WindowType* window, BChar character) = 0;
    virtual void focusGained(xlsComponent*) {}
    virtual void focusLost(xlsComponent*) {}
    virtual void OnFocusInputField() {}
    // Ends the edit in progress without taking it.
    virtual void cancelEdit() {}
};
