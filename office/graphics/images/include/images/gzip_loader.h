// A byte source over gzip-compressed picture data in memory or in an open file, read
// through the engine's gzip streams.
#pragma once

#include <cstdint>

#include "ebase/tq_gzio.h"
#include "images/image_loader.h"

class CGZipLoader : public CImageLoader {
public:
    ~CGZipLoader() override;
    // A read stream over `size` bytes at `data` (the offset is only recorded); 0 with the
    // error word -1 when it cannot be set up.
    int InitLoader(uint8_t* data, int32_t offset, int32_t size);
    // A read stream over the file from `offset`; the file stays the caller's.
    int InitLoader(TqFILE* file, int32_t offset, int32_t size);

    int CheckByte(const uint8_t*, int) override { return 0; }
    int seek(int offset, int origin) override;
    int Read(void* buffer, int count) override;
    // Little-endian as stored, whatever the byte-order flag says; getChar gives -1 at the end.
    int readShort() override;
    int readInt() override;
    int getChar() override;
    int getPos() override;
    int GetLoaderType() override { return kGZipLoader; }
    void SetStartOffset(int) override {}

private:
    int ReadLittleEndian(int count);

    gz_stream* stream_ = nullptr;
};
