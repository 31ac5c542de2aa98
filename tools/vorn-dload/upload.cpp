#include "upload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vorn::dload {

namespace {

constexpr uint32_t kChunkMax = 0x40000, kModemChunkMax = 0x10000;
constexpr uint32_t kInfoStart = 0x01FFFFFC, kInfoEnd = 0x01FFFFFF, kInfoSize = 12;
constexpr uint32_t kDumpSizeStart = 0x01EEEFFC, kDumpSizeEnd = 0x01EEEFFF;
constexpr uint32_t kResetStart = 0x03FFFFFC, kResetEnd = 0x03FFFFFF;
constexpr uint32_t kFlashDump = 0xA0000000, kSwap = 0x50000000, kSwapEnd = 0xA5500000, kSwapSize = 0x5500000;
constexpr uint32_t kModemEnd = 0x02000000, kModemHigh = 0x91000000, kModemHighEnd = 0x92000000;

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

}  // namespace

std::optional<uint32_t> upload_special_length(uint32_t start, uint32_t end)
{
    if (start == kInfoStart && end == kInfoEnd)
        return kInfoSize;
    if (start == kDumpSizeStart && end == kDumpSizeEnd)
        return 4;
    if (start == kResetStart && end == kResetEnd)
        return 0;
    return std::nullopt;
}

bool upload_is_modem_ram(uint32_t addr) { return addr < kModemEnd || (addr >= kModemHigh && addr < kModemHighEnd); }

uint32_t upload_chunk_length(uint32_t at, uint32_t end, uint32_t dump_size)
{
    if (end < at)
        return 0;
    uint32_t n = uint32_t(std::min<uint64_t>(uint64_t(end) - at + 1, kChunkMax));
    if (at >= kFlashDump && at - kFlashDump < dump_size)
        return std::min(n, dump_size - (at - kFlashDump));
    if (at >= kSwap && at < kSwapEnd) {
        const uint32_t pos = at - kSwap;
        n = pos >= kSwapSize ? 0 : std::min(n, kSwapSize - pos);
        return n - n % 512;
    }
    if (upload_is_modem_ram(at))
        return std::min(n, kModemChunkMax);
    return n;
}

bool UploadClient::send_text(const std::string& text)
{
    Bytes packet(text.begin(), text.end());
    packet.push_back(0);
    return link_.send_all(packet);
}

std::string UploadClient::expect(const char* keyword, const char* what)
{
    const std::string want(keyword, std::strlen(keyword) + 1);
    const Bytes got = link_.receive_raw(want.size(), timeout_s_);
    if (std::string(got.begin(), got.end()) != want)
        return std::string("no \"") + keyword + "\" after " + what;
    return "";
}

std::string UploadClient::request_range(uint32_t start, uint32_t end)
{
    char text[16];
    if (!send_text("PrEaMbLe"))
        return "the phone's port closed";
    if (std::string e = expect("AcKnOwLeDgMeNt", "the preamble"); !e.empty())
        return e;
    for (uint32_t address : {start, end}) {
        std::snprintf(text, sizeof text, "%08X", address);
        if (!send_text(text))
            return "the phone's port closed";
        if (std::string e = expect("AcKnOwLeDgMeNt", text); !e.empty())
            return e;
    }
    return "";
}

std::string UploadClient::read_chunk(uint32_t at, uint32_t want, Bytes& out)
{
    if (!send_text("DaTaXfEr"))
        return "the phone's port closed";
    const Bytes chunk = link_.receive_raw(want, timeout_s_);
    out.insert(out.end(), chunk.begin(), chunk.end());
    if (chunk.size() != want)
        return "the phone sent " + std::to_string(chunk.size()) + " of " + std::to_string(want) + " bytes at " +
               hex(at) + ": the range is refused or the link was lost";
    return "";
}

std::string UploadClient::read_piece(uint32_t start, uint32_t end, Bytes& out,
                                     const std::function<void(uint64_t, uint64_t)>& progress, uint64_t done,
                                     uint64_t total)
{
    if (std::string e = request_range(start, end); !e.empty())
        return e;
    // The phone answers a pseudo-range once and stays on it.
    if (const std::optional<uint32_t> special = upload_special_length(start, end))
        return *special ? read_chunk(start, *special, out) : (send_text("DaTaXfEr") ? "" : "the phone's port closed");
    for (uint64_t at = start; at <= end;) {
        const uint32_t want = upload_chunk_length(uint32_t(at), end, dump_size_.value_or(0));
        if (want == 0)
            return "the phone has nothing to send at " + hex(uint32_t(at));
        if (std::string e = read_chunk(uint32_t(at), want, out); !e.empty())
            return e;
        at += want;
        if (progress)
            progress(done + (at - start), total);
    }
    if (!send_text("DaTaXfEr"))
        return "the phone's port closed";
    return expect("PoStAmBlE", "the range's last chunk");
}

std::string UploadClient::read_range(uint32_t start, uint32_t end, Bytes& out,
                                     const std::function<void(uint64_t, uint64_t)>& progress)
{
    if (end < start)
        return "the range ends before it starts";
    if (start >= kFlashDump && !dump_size_) {
        Bytes size;
        if (std::string e = read_piece(kDumpSizeStart, kDumpSizeEnd, size, {}, 0, 0); !e.empty())
            return e;
        dump_size_ = uint32_t(size[0]) | uint32_t(size[1]) << 8 | uint32_t(size[2]) << 16 | uint32_t(size[3]) << 24;
        // Past the dump the addresses are the processor's own again.
        if (uint64_t(start) - kFlashDump < *dump_size_ && uint64_t(end) - kFlashDump >= *dump_size_)
            return "the flash dump is " + std::to_string(*dump_size_) + " bytes: it ends at " +
                   hex(kFlashDump + *dump_size_ - 1);
    }
    const uint64_t total = uint64_t(end) - start + 1;
    // The modem's RAM comes through a 64 KB window: one range a window.
    const uint64_t piece = upload_is_modem_ram(start) ? kModemChunkMax : total;
    if (upload_special_length(start, end))
        return read_piece(start, end, out, progress, 0, total);
    for (uint64_t at = start, last; at <= end; at = last + 1) {
        last = std::min<uint64_t>(at + piece - 1, end);
        // A piece that happens to be a pseudo-range would be answered as one: it is cut short.
        if (upload_special_length(uint32_t(at), uint32_t(last)))
            last -= 2;
        if (std::string e = read_piece(uint32_t(at), uint32_t(last), out, progress, at - start, total); !e.empty())
            return e;
    }
    return "";
}

bool UploadClient::power_down() { return send_text("PoWeRdOwN"); }

}  // namespace vorn::dload
