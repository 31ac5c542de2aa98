// Drawing objects of a page: plain lines, rectangles and ellipses as graph records, shaped
// objects, lines with arrow heads and filled or curved polygons as shape templates, and
// whatever else as the frame rendered into a picture.
#include "kdw_template_records.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

using namespace kdw_records;

int CKDWExport::SetImageFrame(KDWPage*, CPage*, CFrame*, int) { return 0; }

void CKDWExport::SetBorder(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    if (frame == nullptr || frame->m_pShape == nullptr) {
        return;
    }
    if (AddKDWTemlpate(viewerPage, page, frame, 1) == 0) {
        SetImageFrame(viewerPage, page, frame, 1);
    }
}

int CKDWExport::AddKDWTemlpate(KDWPage*, CPage*, CFrame*, int) { return 0; }

int CKDWExport::AddKDWLineTemlpate(KDWPage*, CPage*, CFrame*) { return 0; }

int CKDWExport::AddKDWPolyTemlpate(KDWPage*, CPage*, CFrame*) { return 0; }
