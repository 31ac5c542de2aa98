// The controller of the interactive sheet view: besides key and pointer input, the format
// painter (the formats of one range painted onto the next range the user selects) and the
// copying of drawing objects between sheets, which the frame's clipboard uses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_controller.h"

class xlsCopyInfo;
class xlsGRObject;
class xlsSelection;
class xlsSheet;
class xlsSSView;

// A place in the sheet's pixels at 100 % and 96 dots an inch, from the sheet's corner.
struct xlsSheetPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class xlsSSController : public xlsController {
public:
    // Reported codes: the format painter needs exactly one selected range; the sheet takes
    // no more drawing objects.
    static constexpr int kNeedsOneRange = 14;
    static constexpr int kObjectListFull = 36;
    // The copy of formats only.
    static constexpr int kCopyFormats = 4;
    // A paint from a click onto more than this many positions...
    static constexpr int64_t kClickPositions = 99;
    // ...stops when more than this many of them hold no cell.
    static constexpr int64_t kClickEmptyPositions = 100;

    explicit xlsSSController(xlsSSView* view) : m_view(view) {}
    xlsSSView* getView() const { return m_view; }

    // Whether protection is on for any selected sheet (the view's own when none is marked):
    // what refuses commands that change cells.
    bool isSelectedSheetProtected() const;

    // ---- the format painter (xls_format_painter.cpp) ----
    // Armed with a copy of the one selected range; anything else reports kNeedsOneRange.
    void startFormatPaint();
    void cancelFormatPaint() override { m_formatSource.reset(); }
    bool isFormatPainting() const { return m_formatSource != nullptr; }
    const xlsTRange* getFormatSource() const { return m_formatSource.get(); }
    // Paints the source's formats onto the selected range of every selected sheet and
    // disarms. A click onto a large stretch of empty cells does not paint: the user most
    // likely picked a whole row or column by mistake.
    void doFormatPaint(bool fromClick);

    // ---- drawing objects between sheets (xls_object_copies.cpp) ----
    // A copy of the object added to the sheet, placed by its anchor's pixels (byRange) or
    // moved by (dx, dy) sheet pixels; null when the object cannot be copied or the sheet
    // has no identifier left.
    xlsGRObject* copy(xlsSheet* sheet, xlsGRObject* object, bool byRange, int32_t dx, int32_t dy, xlsCopyInfo* info);
    // The smallest left and top of the selected ranges and drawing objects; (0, 0) when
    // nothing is selected.
    xlsSheetPoint getSelectionOffset();
    // The selected objects copied into the target, the group moved to start at its corner.
    void copySelectedObjectsToSheet(xlsSheet* target);
    // Every object of the source copied into the view's sheet at the selection, the copies
    // selected: 1, or 0 when the source has none.
    int copyAllObjectsFromSheet(xlsSheet* source);

protected:
    // The selected sheets, the view's own when none is marked.
    std::vector<xlsSheet*> getSelectedSheets() const;
    // The source's cells copied onto the target on every selected sheet in the mode (4 the
    // formats only): the actions' copy, which the controller taking the sheet's input gives.
    virtual void copyRange(const xlsTRange& target, const xlsTRange& source, int mode) = 0;

private:
    xlsSelection* Selection() const;
    // Whether the click paint onto the target should stop: too many empty positions.
    bool TooManyEmptyPositions(const xlsTRange& target, const std::vector<xlsSheet*>& sheets) const;

    xlsSSView* m_view;
    std::unique_ptr<xlsTRange> m_formatSource;
};
