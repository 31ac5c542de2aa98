// The picture side of the drawing export: the picture store entry and the picture record of
// a picture of the document, and the copies of an original file or stream into the output.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bstring.h"

class BDataStream;
class CImageAttr;
class CImageObject;
class FennikDoc;
class SvStream;

// The picture record's type and instance for a picture type of the document's table (1
// JPEG, 3 PNG, 10 WMF, 11 EMF, others DIB).
struct MSBlipRecordKind {
    uint16_t type;
    uint16_t instance;
    bool metafile;
};
MSBlipRecordKind BlipRecordKindOf(int imageType);

// The picture's 16-byte identifier: the MD4 digest of its bytes; false when the picture
// has no bytes to read.
bool GetPictureIdentifier(const CImageAttr* picture, uint8_t identifier[16]);

// A new 36-byte picture store entry (TqMalloc; the caller frees it) for the document's
// picture (its type, bytes and use count) at `delayOffset` of the delay stream; null when
// memory is short or the picture has no bytes.
uint8_t* createFBSEAtom(const CImageAttr* picture, unsigned long delayOffset);
// A copy of the frame's picture as a store entry holds it: JPEG, PNG, WMF and EMF as they
// are, any other type decoded and encoded again as PNG. Null when the frame has no bytes or
// they do not decode (the frame is then kept as an empty one).
std::unique_ptr<CImageAttr> StoredPicture(FennikDoc& doc, const CImageObject& frame);
// The picture record written to `out`: the bytes written, 0 when the picture has no bytes
// or a write fails (the caller reports it).
uint32_t createImageData(BDataStream* out, const CImageAttr* picture);

// Copies the stream from its start into `out` in blocks, yielding between them: 1, or 0
// when a read or a write fails or memory is short.
int copyOriginalData(SvStream* in, BDataStream* out);
// The file at `source` copied into `temporary`, which then takes the place of `target`
// by a rename over it (the target stays as it was when any step fails): 1 on success, else
// -16 (the temporary file cannot be made), -17 (a write or the rename failed) or -1.
int copyOrgFile(const BString& source, const BString& target, const BString& temporary);
