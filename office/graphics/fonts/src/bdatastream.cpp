#include "fonts/bdatastream.h"

#include <algorithm>
#include <new>
#include <vector>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "ebase/tq_text.h"

BDataStream::BDataStream() : buffer(new (std::nothrow) BBuffer), isBuffer(1) {}

BDataStream::BDataStream(BFile* source) : file(source) {}

BDataStream::BDataStream(const BArray<char>& name, const char* mode)
{
    // The 8-bit name is read as UTF-8, the porting layer's path encoding, and as Latin-1
    // only when it is not valid UTF-8.
    std::vector<uint16_t> units(name.size() + 1, 0);
    int n =
        FennikUTF8ToWideChar(name.data(), static_cast<int>(name.size()), units.data(), static_cast<int>(units.size()));
    BString path;
    if (n == static_cast<int>(
                 std::count_if(name.data(), name.data() + name.size(), [](char c) { return (c & 0xC0) != 0x80; }))) {
        path.setUnicodeCodes(units.data(), static_cast<uint32_t>(n));
    } else {
        path = BString::fromLatin1(name.data(), static_cast<int>(name.size()));
    }
    auto* opened = new (std::nothrow) BFile;
    if (opened == nullptr) {
        return;
    }
    if (opened->Open(path, mode) == 0) {
        delete opened;
        return;
    }
    file = opened;
    ownsFile = 1;
}

BDataStream::~BDataStream() { DropDevice(); }

void BDataStream::DropDevice()
{
    delete buffer;
    buffer = nullptr;
    if (ownsFile != 0) {
        delete file;
    }
    file = nullptr;
    ownsFile = 0;
    isBuffer = 0;
}

void BDataStream::setFile(BFile* source)
{
    DropDevice();
    file = source;
}

int BDataStream::seek(int position)
{
    if (isBuffer != 0) {
        return buffer != nullptr ? buffer->at(position) : 0;
    }
    return file != nullptr ? file->Seek(0, position) : 0;
}

int BDataStream::size()
{
    if (isBuffer != 0) {
        return buffer != nullptr ? buffer->size() : 0;
    }
    return file != nullptr ? file->GetLength() : 0;
}

int BDataStream::getch()
{
    uint8_t byte = 0xFF;
    if (isBuffer != 0) {
        int c = buffer != nullptr ? buffer->getch() : -1;
        return c < 0 ? 0xFF : c;
    }
    if (file != nullptr && file->Read(&byte, 1) == 1) {
        return byte;
    }
    return 0xFF;
}

int BDataStream::putch(int c)
{
    if (isBuffer != 0) {
        return buffer != nullptr ? buffer->putch(c) : -1;
    }
    if (file == nullptr) {
        return -1;
    }
    auto byte = static_cast<uint8_t>(c);
    return file->Write(1, &byte);
}

int BDataStream::writeRawBytes(const void* bytes, int n)
{
    if (isBuffer != 0) {
        return buffer != nullptr ? buffer->writeBlock(static_cast<const char*>(bytes), static_cast<uint32_t>(n)) : 0;
    }
    return file != nullptr ? file->Write(n, bytes) : 0;
}

BDataStream& BDataStream::readRawBytes(void* out, int n)
{
    if (isBuffer != 0 && buffer != nullptr) {
        buffer->readBlock(static_cast<char*>(out), static_cast<uint32_t>(n));
    } else if (isBuffer == 0 && file != nullptr) {
        file->Read(out, n);
    }
    return *this;
}

char* BDataStream::getValidBuffer(int& n)
{
    while (n > 0) {
        auto* block = static_cast<char*>(TqMalloc(n));
        if (block != nullptr) {
            return block;
        }
        n /= 2;
    }
    n = 0;
    return nullptr;
}

char* BDataStream::getValidBuffer(unsigned int& n)
{
    int wanted = static_cast<int>(std::min<unsigned int>(n, INT32_MAX));
    char* block = getValidBuffer(wanted);
    n = static_cast<unsigned int>(wanted);
    return block;
}

int BDataStream::copyBlock(BFile* source, int n)
{
    if (source == nullptr || n <= 0) {
        return source == nullptr ? -1 : 0;
    }
    int room = n;
    char* block = getValidBuffer(room);
    if (block == nullptr) {
        return -1;
    }
    int copied = 0;
    while (copied < n) {
        // Never more than is still missing, so bytes past n stay in the source.
        int want = std::min(room, n - copied);
        int got = source->Read(block, want);
        if (got <= 0) {
            break;
        }
        int put = writeRawBytes(block, got);
        if (put <= 0) {
            break;
        }
        copied += put;
        if (put < got) {
            break;
        }
    }
    TqFree(block);
    return copied < n ? -1 : copied;
}

int BDataStream::copyRawBytes(BFile* source, int n)
{
    if (isBuffer == 0) {
        return copyBlock(source, n);
    }
    if (source == nullptr || n <= 0) {
        return 0;
    }
    int room = n;
    char* block = getValidBuffer(room);
    if (block == nullptr) {
        return 0;
    }
    int copied = 0;
    while (copied < n) {
        int got = source->Read(block, std::min(room, n - copied));
        if (got <= 0 || writeRawBytes(block, got) != got) {
            break;
        }
        copied += got;
    }
    TqFree(block);
    return copied < n ? 0 : copied;
}

int BDataStream::copyRawBytes(BBuffer* source, int n)
{
    if (source == nullptr || n <= 0) {
        return 0;
    }
    int64_t available = static_cast<int64_t>(source->size()) - source->position();
    if (available < n) {
        return 0;
    }
    return writeRawBytes(source->buffer().data() + source->position(), n);
}

int BDataStream::copyRawBytes(BDataStream* source, int n)
{
    if (source == nullptr) {
        return 0;
    }
    if (source->isBuffer != 0) {
        return copyRawBytes(source->buffer, n);
    }
    return copyRawBytes(source->file, n);
}
