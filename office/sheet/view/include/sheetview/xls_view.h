// The base of every view of a model in a window: the model and window it binds, the
// controller that takes the window's input, the layout made again when asked for, the edit
// view mode the frame switches and the border a pointer handler drags.
#pragma once

#include <cstdint>

class xlsAdapter;
class xlsController;
class xlsModel;

class xlsView {
public:
    xlsView() = default;
    xlsView(const xlsView&) = delete;
    xlsView& operator=(const xlsView&) = delete;
    virtual ~xlsView() = default;

    // The model shown; not owned.
    xlsModel* getModel() const { return m_model; }
    // The window the view shows in, set by the window's init; null: the view is its own
    // window, always repaints and is never active. Not owned.
    void setAdapter(xlsAdapter* adapter) { m_adapter = adapter; }
    xlsAdapter* getAdapter() const { return m_adapter; }
    // The controller of the view's window, which the window keeps; null without one.
    xlsController* getController() const;

    // The view's parts placed in the window anew.
    virtual void layoutView() = 0;
    // A pending layout is made, once. Whether it was.
    virtual bool checkLayout();
    void SetNeedLayout() { m_layoutPending = true; }
    bool isLayoutPending() const { return m_layoutPending; }

    // The edit view mode: bit value 1 edit mode (selections shown), 4 panning.
    static constexpr int kEditMode = 1;
    static constexpr int kPanningMode = 4;
    int getEditViewMode() const { return m_editViewMode; }
    virtual void setEditViewMode(int mode) { m_editViewMode = mode; }
    bool isPanning() const { return (m_editViewMode & kPanningMode) != 0; }

    // The column (kind 1) or row (2) border being dragged at a pixel position; 0 none.
    static constexpr int kResizeColumn = 1;
    static constexpr int kResizeRow = 2;
    void setResizeBar(int kind, int32_t position)
    {
        m_resizeBarKind = kind;
        m_resizeBarPos = position;
    }
    int getResizeBarKind() const { return m_resizeBarKind; }
    int32_t getResizeBarPos() const { return m_resizeBarPos; }

protected:
    // A view of a kind of model takes its model through its own setter.
    void setModel(xlsModel* model) { m_model = model; }

private:
    xlsModel* m_model = nullptr;
    xlsAdapter* m_adapter = nullptr;
    bool m_layoutPending = false;
    int m_resizeBarKind = 0;
    int32_t m_resizeBarPos = 0;
    int m_editViewMode = kEditMode;
};
