// An image view on a byte stream: lines of a stride, a start position, line iteration,
// source lines written with nearest-neighbour scaling, shifts and a single-colour test.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "shell_graphics/palCStream.h"

constexpr ECLSID kClassImageStream = 4141;

struct PAL_IMAGESTREAM_INFO {
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    uint32_t startX;
    uint32_t startLine;
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t bitsPerPixel;
};

class efIImageStreamObject : public common_IUnknown {
public:
    virtual tqResult ISetStartPos(int x, int line, int bytesPerPixel, unsigned char** first) = 0;
    virtual tqResult IGetLineFirst(unsigned char** line) = 0;
    virtual tqResult IGetLineNext(unsigned char** line) = 0;
    virtual tqResult IGetLine(int index, unsigned char** line) = 0;
    virtual tqResult IGetInfo(PAL_IMAGESTREAM_INFO* info) = 0;
    virtual tqResult ICreate(tq_tagSIZE source, tq_tagSIZE destination, int bitsPerPixel, void* buffer,
                             unsigned char whole, int sourceX, int sourceY) = 0;
    virtual tqResult ICreate(int width, int height, int bitsPerPixel, void* buffer, unsigned char whole) = 0;
    virtual tqResult IsOneColor(unsigned int& color, unsigned char* answer) = 0;
    virtual tqResult IShiftImage(int a, int b, int c, int d) = 0;
    virtual tqResult IWriteLine(int sourceLine, int byteCount, unsigned char* bytes, unsigned char orMode) = 0;
    virtual tqResult IWriteEnd() = 0;
    virtual tqResult IGetRefreshState(unsigned char* state) = 0;
    virtual tqResult ISetRefreshState(unsigned char state) = 0;
};

class palCImageStream final : public efIImageStreamObject {
public:
    palCImageStream();
    ~palCImageStream() override;

    tqResult AddRef() override { return stream_.AddRef(); }
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult ISetStartPos(int x, int line, int bytesPerPixel, unsigned char** first) override;
    tqResult IGetLineFirst(unsigned char** line) override;
    tqResult IGetLineNext(unsigned char** line) override;
    tqResult IGetLine(int index, unsigned char** line) override;
    tqResult IGetInfo(PAL_IMAGESTREAM_INFO* info) override;
    tqResult ICreate(tq_tagSIZE source, tq_tagSIZE destination, int bitsPerPixel, void* buffer, unsigned char whole,
                     int sourceX, int sourceY) override;
    // Refuses a stride that does not fit 16 bits or a store beyond 2^31 bytes.
    tqResult ICreate(int width, int height, int bitsPerPixel, void* buffer, unsigned char whole) override;
    tqResult IsOneColor(unsigned int& color, unsigned char* answer) override;
    tqResult IShiftImage(int a, int b, int c, int d) override;
    tqResult IWriteLine(int sourceLine, int byteCount, unsigned char* bytes, unsigned char orMode) override;
    tqResult IWriteEnd() override;
    tqResult IGetRefreshState(unsigned char* state) override;
    tqResult ISetRefreshState(unsigned char state) override
    {
        refresh_ = state;
        return kStreamOk;
    }

    // Bytes a line holds at a width and depth (0 for depths without a layout).
    static uint32_t StrideFor(uint32_t width, uint32_t bitsPerPixel);
    uint8_t* GetLine(int index);
    // The start x offset (x bytes a pixel) and line; the first line.
    uint8_t* SetStartPos(int x, int line, int bytesPerPixel);
    uint8_t* GetLineFirst();
    uint8_t* GetLineNext();
    palCStream& Stream() { return stream_; }
    tq_tagSIZE GetSourceSize() const
    {
        return {static_cast<int32_t>(sourceWidth_), static_cast<int32_t>(sourceHeight_)};
    }
    // c < a: left by a; a < c: right by c; else b < d: down by d; d < b: up by b.
    void ShiftImage(int a, int b, int c, int d);
    void ShiftUp(int k);
    void ShiftDown(int k);
    void ShiftLeft(int k);
    void ShiftRight(int k);

private:
    bool MakeIndexTable();
    void WriteLine(int sourceLine, int byteCount, const uint8_t* bytes, bool orMode);
    void FreeTables();
    void ShiftRows(int from, int to, int count, int step);
    void ShiftPixels(int k, bool left);

    palCStream stream_;
    uint32_t sourceWidth_ = 0, sourceHeight_ = 0;
    uint32_t width_ = 0, height_ = 0;
    uint16_t sourceStride_ = 0;
    uint16_t stride_ = 0;
    uint16_t bitsPerPixel_ = 0;
    uint16_t startX_ = 0;
    uint16_t startLine_ = 0;
    int32_t xPhase_ = 0, yPhase_ = 0;
    int32_t xScale_ = 0, yScale_ = 0;
    int32_t sourceX_ = 0, sourceY_ = 0;
    uint16_t* xTable_ = nullptr;
    uint16_t* yTable_ = nullptr;
    uint8_t refresh_ = 0;
    int cursor_ = 0;
};
