// What a chart element offers the selection: its handles, its kind and the model object the
// user edits when it is selected. The plain interface selects nothing.
#pragma once

class xlsObj;
class xlsRgn;

class xlsSelectable {
public:
    virtual ~xlsSelectable() = default;
    virtual void getSelectionRgn(xlsRgn& /*region*/) {}
    virtual int getSelectionType() const { return -1; }
    virtual xlsObj* getSelectedItem() const { return nullptr; }
    virtual bool isSelectable() const { return false; }
};
