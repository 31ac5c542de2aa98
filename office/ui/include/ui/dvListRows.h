// What the lists of rows with handles and context menus share (the sheet list): the row a
// widget of a row belongs to, and a row's context menu placed beside it, above the row when
// it stands in the lower half of the list and below its top otherwise.
#pragma once

class dvContextMenu;
class dvIMenuEventListener;
class dvListView;
class dvViewGroup;
class dvWidget;

namespace dvListRows {

// The index of the row `widget` is (or lies in the layout of); false for a widget of no row.
bool IndexOf(const dvWidget& widget, unsigned long& index);
// The row widget whose layout holds `widget`, or the widget itself.
dvWidget* RowOf(const dvWidget& widget);
// The context menu `layoutId` over `owner` beside the row `index` of `list`; null as open.
dvContextMenu* OpenContextMenu(dvViewGroup* owner, dvListView* list, unsigned long index, const char* layoutId,
                               dvIMenuEventListener* listener);

}  // namespace dvListRows
