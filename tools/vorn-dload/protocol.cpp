#include "vorn_dload/protocol.h"

#include "base/le_bytes.h"

#include <algorithm>
#include <array>

namespace vorn::dload {

namespace {

constexpr uint8_t kFlag = 0x7E, kEscape = 0x7D, kMask = 0x20;
constexpr uint16_t kFcsSeed = 0xFFFF, kFcsGood = 0xF0B8;

// clang-format off
constexpr const char* kResponseNames[] = {
    "ACK", "NAK_INVALID_FCS", "NAK_INVALID_DEST", "NAK_INVALID_LEN", "NAK_EARLY_END", "NAK_TOO_LARGE",
    "NAK_INVALID_CMD", "NAK_FAILED", "NAK_WRONG_IID", "NAK_BAD_VPP", "NAK_OP_NOT_PERMITTED", "NAK_INVALID_ADDR",
    "NAK_VERIFY_FAILED", "NAK_NO_SEC_CODE", "NAK_BAD_SEC_CODE", "NAK_FLASH_ERROR", "NAK_INVALID_CONTENT",
};
// clang-format on

void put_stuffed(Bytes& out, uint8_t byte)
{
    if (byte == kFlag || byte == kEscape) {
        out.push_back(kEscape);
        byte ^= kMask;
    }
    out.push_back(byte);
}

void append_le16(Bytes& out, uint16_t value)
{
    out.resize(out.size() + 2);
    le16_put(&out[out.size() - 2], value);
}

void append_le32(Bytes& out, uint32_t value)
{
    out.resize(out.size() + 4);
    le32_put(&out[out.size() - 4], value);
}

void put_text(Bytes& out, const std::string& text, size_t field)
{
    for (size_t i = 0; i < field; ++i)
        out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

}  // namespace

// The FCS of each byte value, so that a frame costs one lookup a byte: the tool checks
// and frames megabytes per image.
constexpr std::array<uint16_t, 256> kFcsTable = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        uint16_t fcs = uint16_t(value);
        for (int bit = 0; bit < 8; ++bit)
            fcs = (fcs & 1) ? uint16_t((fcs >> 1) ^ 0x8408) : uint16_t(fcs >> 1);
        table[value] = fcs;
    }
    return table;
}();

uint16_t fcs16_update(uint16_t fcs, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        fcs = uint16_t((fcs >> 8) ^ kFcsTable[(fcs ^ data[i]) & 0xFF]);
    return fcs;
}

uint16_t frame_fcs(const Bytes& payload) { return uint16_t(~fcs16_update(kFcsSeed, payload.data(), payload.size())); }

Bytes encode_frame(uint8_t frame_number, const Bytes& payload)
{
    Bytes out{kFlag, frame_number};
    out.reserve(payload.size() + payload.size() / 64 + 8);
    for (uint8_t b : payload)
        put_stuffed(out, b);
    uint8_t fcs[2];
    le16_put(fcs, frame_fcs(payload));
    for (uint8_t b : fcs)
        put_stuffed(out, b);
    out.push_back(kFlag);
    return out;
}

std::vector<Frame> FrameDecoder::feed(const uint8_t* data, size_t size)
{
    std::vector<Frame> frames;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        switch (state_) {
            case State::Idle:
                if (b == kFlag)
                    state_ = State::Number;
                break;
            case State::Number:
                if (b == kFlag)
                    break;  // back-to-back flags: still between frames
                current_ = {};
                current_.number = b;
                body_.clear();
                state_ = State::Body;
                break;
            case State::Body:
                if (b == kEscape) {
                    state_ = State::Escape;
                } else if (b == kFlag) {
                    current_.fcs_ok =
                        body_.size() >= 2 && fcs16_update(kFcsSeed, body_.data(), body_.size()) == kFcsGood;
                    if (body_.size() >= 2)
                        body_.resize(body_.size() - 2);
                    current_.payload = body_;
                    frames.push_back(current_);
                    state_ = State::Idle;
                } else {
                    body_.push_back(b);
                }
                break;
            case State::Escape:
                body_.push_back(b ^ kMask);
                state_ = State::Body;
                break;
        }
    }
    return frames;
}

const char* response_name(uint8_t code)
{
    return code < std::size(kResponseNames) ? kResponseNames[code] : "unknown response";
}

bool is_ack(const Frame& frame) { return frame.fcs_ok && frame.payload == Bytes{kCmdAck}; }

std::optional<uint8_t> nak_code(const Frame& frame)
{
    if (!frame.fcs_ok || frame.payload.size() != 5 || frame.payload[0] == 0)
        return std::nullopt;
    return frame.payload[0];
}

Bytes cmd_info() { return {kCmdInfo}; }
Bytes cmd_set_debug_level(uint8_t level) { return {0x71, level}; }
Bytes cmd_lock() { return {0xC0}; }
Bytes cmd_format() { return {0xF0}; }
Bytes cmd_reset(bool back_to_download) { return {0x90, uint8_t(back_to_download ? 1 : 0)}; }
Bytes cmd_debug() { return {kCmdDebug}; }

Bytes cmd_security(const Bytes& record)
{
    Bytes out{0x80};
    out.insert(out.end(), record.begin(), record.end());
    out.resize(1 + kHostRecordSize, 0);
    return out;
}

Bytes cmd_erase(uint32_t address, uint32_t length, const Bytes& certificate)
{
    Bytes out{0xEE};
    append_le32(out, address);
    append_le32(out, length);
    out.insert(out.end(), certificate.begin(), certificate.end());
    out.resize(1 + 8 + kCertificateSize, 0);
    return out;
}

Bytes cmd_write(uint32_t address, const uint8_t* data, uint16_t length, uint8_t command)
{
    Bytes out{command};
    append_le32(out, address);
    append_le16(out, length);
    out.insert(out.end(), data, data + length);
    return out;
}

Bytes host_record(const std::string& computer, const std::string& location, uint8_t major, uint8_t minor,
                  uint8_t release, uint32_t date)
{
    Bytes out;
    put_text(out, computer, 16);
    put_text(out, location, 16);
    Bytes version(16, 0);
    version[0] = 0xFD;
    version[2] = major;
    version[3] = minor;
    version[4] = release;
    out.insert(out.end(), version.begin(), version.end());
    append_le32(out, 0x0100007Fu);  // 127.0.0.1
    append_le32(out, 0);
    append_le32(out, date);
    return out;
}

}  // namespace vorn::dload
