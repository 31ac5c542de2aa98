// A controller and mouser for the window's tests: every call written down as "down 3,4",
// "mouseUp 5,6", "key 46", and what they answer set by the test.
#pragma once

#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetview/xls_controller.h"

namespace view_testing {

class RecordingController : public xlsController, public xlsMouser {
public:
    int instanceof () const override { return classNumber; }
    xlsMouser* curMouser() override { return this; }
    void pickMouser() override { ++picks; }
    bool mouseDown(xlsComponent*, int32_t x, int32_t y) override { return Note("mouseDown", x, y); }
    bool mouseUp(xlsComponent*, int32_t x, int32_t y) override { return Note("mouseUp", x, y); }
    bool mouseMove(xlsComponent*, int32_t x, int32_t y) override { return Note("mouseMove", x, y); }
    bool mouseDblClk(xlsComponent*, int32_t x, int32_t y) override { return Note("mouseDblClk", x, y); }
    int keyPressed(xlsComponent*, unsigned code) override
    {
        calls.push_back("key " + std::to_string(code));
        return 1;
    }
    void keyReleased(xlsComponent*, unsigned code) override { calls.push_back("keyUp " + std::to_string(code)); }
    void keyTyped(WindowType*, BChar c) override { calls.push_back("typed " + std::to_string(c.unicode)); }
    void focusGained(xlsComponent*) override { calls.push_back("focus"); }
    void focusLost(xlsComponent*) override { calls.push_back("blur"); }
    void cancelEdit() override { calls.push_back("cancelEdit"); }
    void cancelFormatPaint() override { calls.push_back("cancelFormatPaint"); }
    bool down(int32_t x, int32_t y) override { return Note("down", x, y) && mouserAgrees; }
    bool up(int32_t x, int32_t y) override { return Note("up", x, y) && mouserAgrees; }
    bool move(int32_t x, int32_t y) override { return Note("move", x, y) && mouserAgrees; }
    bool dblClk(int32_t x, int32_t y) override { return Note("dblClk", x, y) && mouserAgrees; }
    bool wantMovesWithMouseUp() const override { return hover; }
    bool isEditing() const override { return editing; }
    bool isEditingFormula() const override { return editing && formula; }
    void setEditText(const BString& text) override
    {
        std::string utf8(text.length() * 4 + 1, '\0');
        const int n = FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.unicode()),
                                           static_cast<int>(text.length()), utf8.data(), static_cast<int>(utf8.size()));
        utf8.resize(static_cast<size_t>(n));
        calls.push_back("text " + utf8);
    }
    void setEditSelection(int start, int end) override
    {
        calls.push_back("caret " + std::to_string(start) + "," + std::to_string(end));
    }
    bool endEdit(bool commit, bool asArray) override
    {
        calls.push_back(std::string("endEdit") + (commit ? " commit" : " cancel") + (asArray ? " array" : ""));
        editing = false;
        return true;
    }

    bool Note(const char* what, int32_t x, int32_t y)
    {
        calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    std::vector<std::string> calls;
    int picks = 0;
    int classNumber = 0;
    bool mouserAgrees = true;
    bool hover = false;
    bool editing = false;  // a cell edit runs until it is ended
    bool formula = false;  // ...and edits a formula
};

}  // namespace view_testing
