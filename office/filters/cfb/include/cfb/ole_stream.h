// SvOleStream: one stream of a compound file, a list of contiguous byte runs in the file or
// image of its reader. It has no position of its own: the reader's byte position and the
// current run are the stream's position, so every stream of a reader shares it and a
// caller that reads two by turns seeks the one it reads.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/sv_stream.h"

class LoadOleFile;

// One run: `length` bytes at `offset` in the file.
struct BlockSize {
    uint32_t offset;
    uint32_t length;
};

class SvOleStream : public SvStream {
public:
    SvOleStream(const char* name, LoadOleFile* reader, int type, int size);
    // A stream over a new memory block of `size` bytes of its own reader, for Write.
    SvOleStream(const char* name, int size);
    ~SvOleStream() override;

    void addBlock(uint32_t offset, uint32_t length);
    // The new logical position.
    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() const override;
    uint32_t getPhysicalTell(uint32_t position) const;
    uint32_t Read(void* buffer, uint32_t count) override;
    bool IsEof() const override;
    uint32_t Size() const override { return static_cast<uint32_t>(size); }
    uint32_t GetError();
    void SetError(uint32_t code);

    uint16_t readChar();
    void Read16BitString(BString& text);
    void Read8BitString(BString& text);
    uint32_t Write(const char* source, uint32_t length);

    const char* name() const { return streamName; }
    uint32_t type() const { return streamType; }
    const std::vector<BlockSize>& runs() const { return blocks; }
    LoadOleFile* reader() const { return owner; }
    // The bytes the runs cover: a stream never claims more than that.
    void TrimToRuns();

protected:
    void ShortRead() override;

private:
    uint32_t RunEnd(uint32_t index) const { return blocks[index].offset + blocks[index].length; }

    LoadOleFile* owner;
    char streamName[32];
    uint32_t streamType;
    int32_t size;
    int32_t currentRun = 0;
    uint8_t scratch[8] = {};
    uint16_t word = 0;
    bool ownsReader = false;
    std::vector<BlockSize> blocks;
};
