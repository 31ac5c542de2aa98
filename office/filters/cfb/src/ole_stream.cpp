#include "cfb/ole_stream.h"

#include <algorithm>
#include <cstring>

#include "cfb/load_ole_file.h"
#include "rt/mem_pool.h"

SvOleStream::SvOleStream(const char* name, LoadOleFile* reader, int type, int streamSize)
    : owner(reader), streamName{}, streamType(static_cast<uint32_t>(type)), size(streamSize)
{
    std::strncpy(streamName, name, sizeof(streamName) - 1);
}

SvOleStream::SvOleStream(const char* name, int capacity)
    : owner(new LoadOleFile()), streamName{}, streamType(0), size(0), ownsReader(true)
{
    std::strncpy(streamName, name, sizeof(streamName) - 1);
    // The block is taken at once so that writes up to `capacity` do not grow it.
    if (capacity > 0) {
        const char nothing = 0;
        owner->at(static_cast<uint32_t>(capacity - 1));
        owner->writeBlock(&nothing, 1);
        owner->at(0);
    }
}

SvOleStream::~SvOleStream()
{
    if (ownsReader) {
        delete owner;
    }
}

void SvOleStream::addBlock(uint32_t offset, uint32_t length)
{
    if (!blocks.empty() && RunEnd(static_cast<uint32_t>(blocks.size() - 1)) == offset) {
        blocks.back().length += length;
    } else {
        blocks.push_back({offset, length});
    }
}

void SvOleStream::TrimToRuns()
{
    uint64_t covered = 0;
    for (const BlockSize& run : blocks) {
        covered += run.length;
    }
    if (covered < static_cast<uint32_t>(size)) {
        size = static_cast<int32_t>(covered);
    }
}

uint32_t SvOleStream::Seek(uint32_t target)
{
    if (blocks.empty()) {
        return 0;
    }
    uint32_t start = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        currentRun = static_cast<int32_t>(i);
        if (target < start + blocks[i].length) {
            owner->at(blocks[i].offset + (target - start));
            return target;
        }
        start += blocks[i].length;
    }
    owner->at(RunEnd(static_cast<uint32_t>(blocks.size() - 1)));
    return start;
}

uint32_t SvOleStream::Tell() const
{
    const uint32_t p = owner->at();
    uint32_t start = 0;
    for (const BlockSize& run : blocks) {
        if (p >= run.offset && p < run.offset + run.length) {
            return start + (p - run.offset);
        }
        start += run.length;
    }
    return start;
}

uint32_t SvOleStream::getPhysicalTell(uint32_t target) const
{
    uint32_t start = 0;
    for (const BlockSize& run : blocks) {
        if (target < start + run.length) {
            return run.offset + (target - start);
        }
        start += run.length;
    }
    return blocks.empty() ? 0 : blocks.back().offset + blocks.back().length;
}

uint32_t SvOleStream::Read(void* buffer, uint32_t count)
{
    auto* out = static_cast<char*>(buffer);
    uint32_t total = 0;
    if (count == 0) {
        return 0;
    }
    while (total < count) {
        if (currentRun < 0 || static_cast<size_t>(currentRun) >= blocks.size()) {
            SetError(LoadOleFile::kOleStreamRead);
            return total;
        }
        const uint32_t end = RunEnd(static_cast<uint32_t>(currentRun));
        const uint32_t p = owner->at();
        const uint32_t remaining = count - total;
        if (p > end) {
            return total;
        }
        const uint32_t n = static_cast<uint64_t>(p) + remaining < end ? remaining : end - p;
        const uint32_t got = n == 0 ? 0 : owner->readBlock(out + total, n);
        if (got == 0) {
            SetError(LoadOleFile::kOleStreamRead);
            return total;
        }
        total += got;
        if (owner->at() < end) {
            continue;
        }
        if (static_cast<size_t>(currentRun) + 1 >= blocks.size()) {
            return total;  // the end of the stream
        }
        ++currentRun;
        owner->at(blocks[static_cast<size_t>(currentRun)].offset);
    }
    return total;
}

bool SvOleStream::IsEof() const { return blocks.empty() || owner->at() == blocks.back().offset + blocks.back().length; }

uint32_t SvOleStream::GetError() { return owner->GetError(); }

void SvOleStream::SetError(uint32_t code) { owner->SetError(code); }

void SvOleStream::ShortRead() { SetError(LoadOleFile::kOleStreamRead); }

uint16_t SvOleStream::readChar()
{
    std::memset(scratch, 0, sizeof(scratch));
    if (Read(scratch, 2) != 2) {
        ShortRead();
    }
    return static_cast<uint16_t>(scratch[0] | scratch[1] << 8);
}

void SvOleStream::Read16BitString(BString& text)
{
    uint32_t count = 0;
    *this >> count;
    // Never more characters than the stream has left.
    const uint32_t left = (Size() - std::min(Size(), Tell())) / 2;
    if (count == 0) {
        return;
    }
    if (count > left) {
        ShortRead();
        count = left;
    }
    std::vector<BChar> units(count);
    for (uint32_t i = 0; i < count; ++i) {
        units[i] = BChar(readChar());
    }
    text = BString(units.data(), count);
}

void SvOleStream::Read8BitString(BString& text)
{
    uint16_t count = 0;
    *this >> count;
    if (count == 0) {
        return;
    }
    std::vector<char> bytes(count);
    const uint32_t got = Read(bytes.data(), count);
    if (got < count) {
        ShortRead();
    }
    text = BString::fromLatin1(bytes.data(), static_cast<int>(got));
}

uint32_t SvOleStream::Write(const char* source, uint32_t length)
{
    const uint32_t p = owner->at();
    const uint32_t put = owner->writeBlock(source, length);
    if (put == 0) {
        return 0;
    }
    size += static_cast<int32_t>(put);
    addBlock(p, put);
    return put;
}
