// Picture frames the import filters and the editor add to the document.
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"

CImageObject* FennikDoc::AddImageObject(CFennikImage*, tagImageOpenStruct*) { return nullptr; }
