// Office drawing picture records (BLIPs) in a Word file's stream: the record header, and the
// one reader that both the document's pictures and the exporter's deferred loaders use.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

class SvStream;
struct tagDrawTarget_Info;

// An Office drawing record header: version and instance, record type, record length.
struct CMSOFBH {
    static constexpr uint32_t kSize = 8;
    uint16_t verInst = 0;
    uint16_t fbt = 0;
    uint32_t cbLength = 0;

    // The header in the 8 bytes at `offset` of `bytes`.
    void setData(const uint8_t* bytes, uint32_t offset);
    uint16_t instance() const { return static_cast<uint16_t>(verInst >> 4); }
};

// Where a picture record's data lies.
struct PictureRecordData {
    uint16_t instance = 0;  // the picture kind: 0x46A JPEG, 0x6E0 PNG, 0x7A8 DIB, 0x216 WMF, …
    uint32_t start = 0;     // in the stream
    uint32_t length = 0;
};

// The data of the picture record at `offset`: false for a short read, a record that is not
// a picture, or a length below the record's own header or beyond the stream. The stream's
// position is left as it was.
bool FindPictureRecordData(SvStream& stream, int32_t offset, PictureRecordData& found);

// The record's data as a new TqMalloc block and its length; null for no stream, offset -1,
// an unreadable record, no data, or no memory. The stream's position is left as it was.
uint8_t* ReadPictureRecordRaw(SvStream* stream, int32_t offset, int32_t* length);

// The record's picture decoded by the image API, cropped and adjusted; null for what
// ReadPictureRecordRaw refuses and for metafiles when the target refuses them (mode 1).
// The stream's position is left as it was, also when an engine error passes through.
_tBITMAPINFOHEADER* ReadPictureRecordImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target, int32_t& size,
                                           double cropLeft, double cropTop, double cropRight, double cropBottom,
                                           int32_t brightness, int32_t contrast, int16_t colorControl);

// The size in bytes of a whole DIB from its header (header, palette, bit-field masks, rows
// rounded to whole bytes), in 64 bits; -1 for a negative width or a bit count outside 1 … 32.
int64_t PictureDIBSize(const _tBITMAPINFOHEADER* dib);
