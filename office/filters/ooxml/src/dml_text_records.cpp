// The body properties own their text warp's adjust values, whose record is the geometry's.
#include "ooxml/dml_geometry.h"
#include "ooxml/dml_text_records.h"

CTqDMLTextBodyProperty::CTqDMLTextBodyProperty() = default;
CTqDMLTextBodyProperty::~CTqDMLTextBodyProperty() = default;
