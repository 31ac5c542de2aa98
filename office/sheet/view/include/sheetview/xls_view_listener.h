// What a sheet view tells its listeners (the sheet frame's listener among them).
#pragma once

class xlsViewListener {
public:
    virtual ~xlsViewListener() = default;
    virtual void modified() = 0;
    virtual void objectGotFocus() = 0;
    virtual void objectLostFocus() = 0;
    virtual void selectionChanged() = 0;
    virtual void viewChanged() = 0;
    virtual void viewUpdate() = 0;
};
