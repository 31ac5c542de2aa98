// What the sheet painter keeps of one drawing object that reaches the visible area: its
// rectangle from the anchor, the part of it that shows, and the link to the next view.
#pragma once

#include <cstdint>

#include "sheetview/xls_window_dc.h"

class xlsGRObject;

class xlsGRObjView {
public:
    explicit xlsGRObjView(xlsGRObject* object) : m_object(object) {}
    xlsGRObjView(const xlsGRObjView&) = delete;
    xlsGRObjView& operator=(const xlsGRObjView&) = delete;

    xlsGRObject* getObject() const { return m_object; }
    xlsGRObjView* getNext() const { return m_next; }
    void setNext(xlsGRObjView* next) { m_next = next; }

    // The object's rectangle in view pixels and the part that shows (inclusive pixels); 0,
    // and nothing kept, while the user is still drawing the object out.
    int move(const xlsPixelRect& objectRect, const xlsPixelRect& visibleRect);
    const xlsPixelRect& getObjectRect() const { return m_objectRect; }
    const xlsPixelRect& getVisibleRect() const { return m_visibleRect; }
    // The widths (left, top, right, bottom) the object's outline reaches past its frame, in
    // the painter's context: asked of lines, rectangles, ovals, arcs and polygons, whose pen
    // is drawn across their edge; none for the others or without a context.
    static xlsPixelRect getStrokeMargins(xlsGRObject* object, xlsWndDC* dc, const xlsPixelRect& frame);
    // The margins at the last placement: what a move or a resize repaints besides the frame.
    const xlsPixelRect& getMarginRect() const { return m_marginRect; }
    void setMarginRect(const xlsPixelRect& margins) { m_marginRect = margins; }
    // The widths the drawing reaches past the frame at the last layout (arrowheads, callout
    // tails, the stroke's ends; as the painter clips the drawing): a move repaints them too.
    const xlsPixelRect& getReachRect() const { return m_reachRect; }
    void setReachRect(const xlsPixelRect& reach) { m_reachRect = reach; }
    // Whether the object lies in the frozen rows (columns): it is then laid out unscrolled.
    void setFrozen(bool rows, bool cols)
    {
        m_frozenRows = rows;
        m_frozenCols = cols;
    }
    bool isFrozenRows() const { return m_frozenRows; }
    bool isFrozenCols() const { return m_frozenCols; }
    void setScale(int zoom) { m_scale = zoom; }
    int getScale() const { return m_scale; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // An object that hides what lies under it (a chart, a control, a filled rectangle) is
    // left out of the selection's shade: true with the part of it that shows.
    bool excludeRectFromHighlight(xlsPixelRect& rect) const;

    // The body with its top-left at the context's origin: the brush fills the box and the
    // pen frames it, inside the context's clip.
    void draw(xlsWindowDC* dc, int32_t width, int32_t height) const;

private:
    xlsGRObject* m_object;
    xlsGRObjView* m_next = nullptr;
    xlsPixelRect m_objectRect;
    xlsPixelRect m_visibleRect;
    xlsPixelRect m_marginRect{0, 0, 0, 0};
    xlsPixelRect m_reachRect{0, 0, 0, 0};
    bool m_frozenRows = false;
    bool m_frozenCols = false;
    int m_scale = 100;
    bool m_visible = true;
};
