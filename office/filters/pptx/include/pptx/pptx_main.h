// The PPTX save of the editable presentation: nothing for an unchanged document onto its own
// file, a byte copy for an unchanged PPTX saved elsewhere, the opened package re-written for a
// changed PPTX, and a package written from scratch for everything else, zipped into a
// temporary beside the target that replaces the target by one rename only once it is whole.
#pragma once

#include <vector>

#include "ebase/bstring.h"

class CFennikImage;
class FennikDoc;
class TqSaveTemporary;

class CPptxMain {
public:
    // The document type of a presentation opened from, or made as, a PPTX package.
    static constexpr int32_t kPptxType = 20;

    // `doc` saved as a PPTX package at `target`: 1, or 0 with the document's result word
    // -1, -16 or -17 and the target as it was. `saveEvent` is the UI's save event record.
    int convertBwptoPptx(FennikDoc& doc, const BString& target, const void* saveEvent);
    // The document's own file copied byte for byte into `temporary` and renamed over the
    // target; the document then is the target's. 1, or 0 with the result word -16 (no
    // temporary), -1 (no memory) or -17 (the copy or the rename failed).
    int copyOrgFile(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary);
    // Nothing is to be read again after a PPTX save: 1.
    int setDataInfoAfterFileSave(const BString& target, std::vector<CFennikImage*>* pictures);

private:
    int writeOverSource(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary, const void* saveEvent);
    int writeFromScratch(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary, const void* saveEvent);
};

// The engine's PPTX save of slide documents, registered in the document's writer table.
void RegisterPptxWriter();
