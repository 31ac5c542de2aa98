#include "model/kdw_data.h"

#include <algorithm>

void KDWBodyReader::Text(BString& s, uint32_t n)
{
    if (n == 0 || !Fits(n, 2)) {
        return;
    }
    stream_->Read(s, n);
    consumed_ += 2 * n;
}

char* KDWBodyReader::Bytes(uint32_t n)
{
    if (n == 0) {
        return nullptr;
    }
    if (!Fits(n, 1)) {
        Skip(n);
        return nullptr;
    }
    auto* bytes = static_cast<char*>(TqMalloc(static_cast<int>(n)));
    if (bytes == nullptr) {
        Skip(n);
        return nullptr;
    }
    uint32_t got = static_cast<uint32_t>(std::max(stream_->Read(bytes, n), 0));
    std::fill(bytes + got, bytes + n, 0);
    consumed_ += n;
    return bytes;
}

void KDWBodyReader::Skip(uint32_t n)
{
    consumed_ += std::min(n, Left());
    stream_->Seek(start_ + consumed_);
}

void KDWReflowData::AddReflowData(int32_t rx, int32_t ry, int32_t rw, int32_t rh)
{
    if (reflowRect == nullptr) {
        reflowRect = static_cast<int32_t*>(TqMalloc(4 * sizeof(int32_t)));
        if (reflowRect == nullptr) {
            return;
        }
    }
    reflowRect[0] = rx;
    reflowRect[1] = ry;
    reflowRect[2] = rw;
    reflowRect[3] = rh;
}
