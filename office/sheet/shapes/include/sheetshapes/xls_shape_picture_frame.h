// The frame of a stored picture: a square outline with no text rectangle, the base object's
// hit test and no margins past its frame; it draws its line and the picture it shows
// (`xlsShape::draw`).
#pragma once

#include "sheetshapes/xls_shape.h"

class xlsShapePictureFrame : public xlsShape {
public:
    explicit xlsShapePictureFrame(xlsSheet* sheet) : xlsShape(sheet, kPicture) { setShapeType(kPictureFrame); }
    const char* className() const override { return "xlsShapePictureFrame"; }
    // The picture is the fill's stored-picture index: a copy shows the same picture, and
    // decodes it again at its first paint.
    using xlsGRObject::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;
    using xlsGRObject::clone;
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const override;
};
