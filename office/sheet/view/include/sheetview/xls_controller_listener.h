// What the sheet's controller tells its listeners about cell edits and drawing objects. The
// edit's start and end pass the text; a nonzero answer vetoes them.
#pragma once

class xlsCharBuffer;
class xlsGRObject;

class xlsControllerListener {
public:
    virtual ~xlsControllerListener() = default;
    virtual void cancelEdit() = 0;
    virtual int endEdit(xlsCharBuffer* text) = 0;
    virtual void objectClicked(xlsGRObject* object) = 0;
    virtual void objectDoubleClicked(xlsGRObject* object) = 0;
    virtual int startEdit(xlsCharBuffer* text) = 0;
};
