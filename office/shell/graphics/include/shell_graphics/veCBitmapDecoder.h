// Picture decoders: one per call, reference counted, reading a framework stream into a
// veCBitmap. PNG is the only format with a decoder.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "shell_graphics/palCStream.h"

class veCBitmap;

class veCBitmapDecoder : public common_IHeapOpInline {
public:
    veCBitmapDecoder() = default;
    veCBitmapDecoder(const veCBitmapDecoder&) = delete;
    veCBitmapDecoder& operator=(const veCBitmapDecoder&) = delete;
    virtual ~veCBitmapDecoder() = default;

    // 0x40000000 with the bitmap handed out (the decoder keeps no reference).
    virtual tqResult IDecode(efIStreamObject* stream, uint32_t length, uint32_t* consumed, veCBitmap** out) = 0;
    // 1 with the picture's size from its header, else 0.
    virtual int IGetSize(efIStreamObject* stream, uint32_t length, tq_tagSIZE* size) = 0;
    virtual int SkipFirstFrame() { return 1; }
    virtual int DecodeFrame() { return 1; }
    int AddRef() { return ++references_; }
    // Destroys the decoder at zero.
    int Release();
    virtual void ISetTargetSize(tq_tagSIZE size) { targetSize_ = size; }
    // Whether the bitmap's pixel store is made in one block.
    void SetStreamCreation(uint8_t whole) { streamCreation_ = whole; }

protected:
    int references_ = 1;
    uint8_t streamCreation_ = 1;
    tq_tagSIZE targetSize_{0, 0};
};
