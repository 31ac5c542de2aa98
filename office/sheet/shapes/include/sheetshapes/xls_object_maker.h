// The sheet's drawing objects made as the classes that draw them: a chart object with its
// chart, a picture object that draws its stored picture.
#pragma once

class xlsGRObject;
class xlsSheet;

// The object of `type` as `xlsSheet::createObj` takes it (5 a chart, 75 a picture), null for
// the types the model makes itself.
xlsGRObject* MakeSheetShapeObject(int type, xlsSheet* sheet);
// Installs MakeSheetShapeObject as the model's object maker; once is enough.
void RegisterSheetShapeObjects();
