// Copying and cloning a picture frame.
#include "sheetshapes/xls_shape_picture_frame.h"

void xlsShapePictureFrame::copy(const xlsObj* other, xlsCopyInfo* /*info*/)
{
    const auto* source = dynamic_cast<const xlsShapePictureFrame*>(other);
    if (source == nullptr || source == this) {
        return;
    }
    copyShape(*source, true, true);
}

xlsGRObject* xlsShapePictureFrame::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    return wholeClone(xlsCopied(new xlsShapePictureFrame(sheet), this, info));
}
