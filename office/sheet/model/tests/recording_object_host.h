// A sheet controller for drawing objects' pointer tests: keys and pointer as set, the
// anchor kept as the device rectangle it was given, the selection as a list, and every
// inverted drawing logged.
#pragma once

#include <string>
#include <vector>

#include "sheetmodel/xls_gr_object_host.h"

namespace object_pointer_testing {

// A controller whose pane coordinates are the anchor's own: the anchor is kept as the
// device rectangle it was given, and every inverted frame is logged.
class RecordingObjectHost : public xlsGRObjectHost {
public:
    bool isShiftDown() const override { return shift; }
    bool isCtrlDown() const override { return ctrl; }
    bool isAltDown() const override { return alt; }
    bool isPointerDown() const override { return pointerDown; }
    int getZoom() const override { return zoom; }
    BRect getSheetBounds(const xlsGRObject*) override { return bounds; }
    BRect rangeToPos(const xlsGRObject*) override { return anchor; }
    void posToRange(xlsGRObject*, const BRect& rect) override { anchor = rect; }
    void pinPointToGrid(BPoint& p) override
    {
        p.x = p.x / 10 * 10;
        p.y = p.y / 10 * 10;
    }
    bool isObjectSelected(const xlsGRObject* o) const override { return Find(o) >= 0; }
    void addToSelection(xlsGRObject* o) override { selected.push_back(o); }
    void removeFromSelection(xlsGRObject* o) override { selected.erase(selected.begin() + Find(o)); }
    void setSelection(xlsGRObject* o) override { selected = {o}; }
    int getSelectedObjectCount() const override { return static_cast<int>(selected.size()); }
    void restoreCellSelection() override { ++cellSelections; }
    bool wantsInvertedMoves() const override { return inverted; }
    void setCursor(int c) override { cursor = c; }
    void beginInvert(bool solid, const BRect&) override { log += solid ? "[solid " : "[frame "; }
    void invertFrame(const BRect& r, int style, int twips) override
    {
        log += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + " s" + std::to_string(style) + " w" + std::to_string(twips);
    }
    void invertLine(const BPoint& from, const BPoint& to) override
    {
        log += "line " + std::to_string(from.x) + "," + std::to_string(from.y) + "-" + std::to_string(to.x) + "," +
               std::to_string(to.y) + ";";
    }
    void endInvert() override { log += "]"; }
    void invalidateView() override { ++invalidations; }
    void objectChanged(xlsGRObject*) override { ++changes; }
    void objectClicked(xlsGRObject* o) override { clicked = o; }
    void creationStarted(xlsGRObject*) override { ++creations; }

    bool shift = false, ctrl = false, alt = false, inverted = true, pointerDown = true;
    int zoom = 100;
    BRect bounds{0, 0, 10000, 10000};
    BRect anchor{100, 100, 200, 150};
    std::vector<xlsGRObject*> selected;
    int cellSelections = 0, cursor = -1, invalidations = 0, changes = 0, creations = 0;
    xlsGRObject* clicked = nullptr;
    std::string log;

private:
    int Find(const xlsGRObject* o) const
    {
        for (size_t i = 0; i < selected.size(); ++i) {
            if (selected[i] == o) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

}  // namespace object_pointer_testing
