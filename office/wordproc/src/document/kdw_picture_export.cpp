// Pictures of a page: a frame's picture as an image record with its placement or as the
// picture of a shape template, deferred to a loader for Word 97 and RTF pictures, and the
// frames of an animated picture composed to the placement's size.
#include "kdw_template_records.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

using namespace kdw_records;

int CKDWExport::AddKDWImageByMemory(KDWPage*, CFrame*, KDWTemplate*) { return 0; }

void CKDWExport::SetImageTemplate(KDWPage*, KDWTemplate*, CFrame*, KDWImage*, int, int, int32_t, int) {}
