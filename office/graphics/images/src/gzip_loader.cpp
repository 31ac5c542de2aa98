#include "images/gzip_loader.h"

#include "rt/engine_context.h"

CGZipLoader::~CGZipLoader()
{
    if (stream_ != nullptr) {
        fennik_gzclose(stream_);
    }
}

int CGZipLoader::InitLoader(uint8_t* data, int32_t offset, int32_t size)
{
    startOffset = offset;
    end = size;
    stream_ = fennik_gzopenMem(data, size, "rb");
    if (stream_ == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return 1;
}

int CGZipLoader::InitLoader(TqFILE* file, int32_t offset, int32_t size)
{
    startOffset = offset;
    end = size;
    if (file == nullptr || TqFileSeek(file, offset, 0) != 0 || (stream_ = fennik_gzopenFile(file, "rb")) == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return 1;
}

int CGZipLoader::seek(int offset, int origin) { return static_cast<int>(fennik_gzseek(stream_, offset, origin)); }

int CGZipLoader::Read(void* buffer, int count)
{
    if (stream_ == nullptr || count <= 0) {
        return 0;
    }
    int got = fennik_gzread(stream_, buffer, static_cast<unsigned>(count));
    if (got < count) {
        endFlag = 1;
    }
    return got < 0 ? 0 : got;
}

int CGZipLoader::ReadLittleEndian(int count)
{
    uint8_t bytes[4] = {};
    if (Read(bytes, count) < count) {
        return -1;
    }
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    }
    return static_cast<int>(value);
}

int CGZipLoader::readShort() { return ReadLittleEndian(2); }

int CGZipLoader::readInt() { return ReadLittleEndian(4); }

int CGZipLoader::getChar() { return ReadLittleEndian(1); }

int CGZipLoader::getPos() { return stream_ == nullptr ? 0 : static_cast<int>(fennik_gztell(stream_)); }
