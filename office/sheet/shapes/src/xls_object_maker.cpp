// The model's object maker: charts and pictures made as the shapes that draw them.
#include "sheetshapes/xls_object_maker.h"

#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_shape_picture_frame.h"

xlsGRObject* MakeSheetShapeObject(int type, xlsSheet* sheet)
{
    if (type == xlsGRObject::kChart) {
        return new xlsShapeChart(sheet);
    }
    if (type == xlsShape::kPictureFrame) {
        return new xlsShapePictureFrame(sheet);
    }
    return nullptr;
}

void RegisterSheetShapeObjects() { xlsGRObject::setObjectMaker(&MakeSheetShapeObject); }
