#include <cstring>

#include "yx/base/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int symbolValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

// ---- Base64 output ----

YxResult YxBase64OutputStream::write(const unsigned char* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        pending_[pendingCount_++] = bytes[i];
        if (pendingCount_ == 3) {
            const YxResult result = flush();
            if (yx::failed(result))
                return result;
        }
    }
    return yx::kOk;
}

YxResult YxBase64OutputStream::flushBuffer()
{
    if (pendingCount_ == 0)
        return yx::kOk;
    const unsigned b0 = pending_[0], b1 = pendingCount_ > 1 ? pending_[1] : 0, b2 = pendingCount_ > 2 ? pending_[2] : 0;
    unsigned char group[4] = {
        static_cast<unsigned char>(kAlphabet[b0 >> 2]),
        static_cast<unsigned char>(kAlphabet[(b0 & 3) << 4 | b1 >> 4]),
        static_cast<unsigned char>(pendingCount_ > 1 ? kAlphabet[(b1 & 0x0F) << 2 | b2 >> 6] : '='),
        static_cast<unsigned char>(pendingCount_ > 2 ? kAlphabet[b2 & 0x3F] : '='),
    };
    YxResult result = target_->write(group, 4);
    if (yx::failed(result))
        return result;
    pendingCount_ = 0;
    if (lineLength_ != 0) {
        linePosition_ += 4;
        if (linePosition_ >= lineLength_) {
            result = target_->write(reinterpret_cast<const unsigned char*>("\r\n"), 2);
            linePosition_ = 0;
        }
    }
    return result;
}

YxResult YxBase64OutputStream::flush()
{
    const YxResult result = flushBuffer();
    return yx::failed(result) ? result : target_->flush();
}

uint32_t YxBase64OutputStream::getEncodedSize(uint32_t length, uint32_t lineLength)
{
    const uint32_t characters = static_cast<uint32_t>((uint64_t{length} + 2) / 3 * 4);
    if (lineLength == 0)
        return characters;
    const uint32_t line = (lineLength + 3) / 4 * 4;
    return characters + 2 * (characters / line);
}

// ---- Base64 input ----

YxResult YxBase64InputStream::fillBuffer()
{
    int symbols[4];
    int present = 0;
    while (present < 4) {
        unsigned char c;
        const YxResult result = source_->readByte(&c);
        if (result == yx::kNotEnoughData)
            break;
        if (yx::failed(result))
            return result;
        const int v = symbolValue(c);
        if (v >= 0)
            symbols[present++] = v;
    }
    decodedCount_ = 0;
    position_ = 0;
    if (present >= 2)
        decoded_[decodedCount_++] = static_cast<unsigned char>(symbols[0] << 2 | symbols[1] >> 4);
    if (present >= 3)
        decoded_[decodedCount_++] = static_cast<unsigned char>((symbols[1] & 0x0F) << 4 | symbols[2] >> 2);
    if (present >= 4)
        decoded_[decodedCount_++] = static_cast<unsigned char>((symbols[2] & 3) << 6 | symbols[3]);
    return yx::kOk;
}

template <typename Deliver>
YxResult YxBase64InputStream::take(uint32_t count, uint32_t* moved, Deliver deliver)
{
    uint32_t done = 0;
    while (done < count) {
        if (position_ == decodedCount_) {
            const YxResult result = fillBuffer();
            if (yx::failed(result)) {
                if (moved)
                    *moved = done;
                return result;
            }
            if (decodedCount_ == 0)
                break;
        }
        const uint32_t n = count - done < decodedCount_ - position_ ? count - done : decodedCount_ - position_;
        deliver(done, decoded_ + position_, n);
        position_ += n;
        done += n;
    }
    if (moved)
        *moved = done;
    return done == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxBase64InputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    return take(count, got,
                [buffer](uint32_t at, const unsigned char* from, uint32_t n) { std::memcpy(buffer + at, from, n); });
}

YxResult YxBase64InputStream::skip(uint32_t count, uint32_t* skipped)
{
    return take(count, skipped, [](uint32_t, const unsigned char*, uint32_t) {});
}
