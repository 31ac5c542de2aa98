// The frame of a stored picture: a square outline with no text rectangle, the base object's
// hit test and no margins past its frame; it draws its line and the picture it shows
// (`xlsShape::draw`).
#pragma once

#include "sheetshapes/xls_shape.h"

class xlsShapePictureFrame : public xlsShape {
public:
    explicit xlsShapePictureFrame(xlsSheet* sheet) : xlsShape(sheet, kPicture) { setShapeType(kPictureFrame); }
    const char* className() const override { return "xlsShapePictureFrame"; }
};
