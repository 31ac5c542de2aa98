// The PC's side of upload mode: keyword packets out, raw chunks in. The phone marks no
// chunk's end on the serial byte stream, so the client knows each chunk's length from the
// range it asked for, as the phone cuts it.
#pragma once

#include "link.h"

#include <functional>
#include <optional>
#include <string>

namespace vorn::dload {

class UploadClient {
public:
    UploadClient(Link& link, double timeout_s) : link_(link), timeout_s_(timeout_s) {}

    // Reads START..END (inclusive) into `out`; "" or what went wrong. `progress` hears of
    // each chunk.
    std::string read_range(uint32_t start, uint32_t end, Bytes& out,
                           const std::function<void(uint64_t done, uint64_t total)>& progress = {});
    // Asks the phone to halt; nothing comes back.
    bool power_down();

private:
    std::string request_range(uint32_t start, uint32_t end);
    std::string expect(const char* keyword, const char* what);
    std::string read_piece(uint32_t start, uint32_t end, Bytes& out,
                           const std::function<void(uint64_t, uint64_t)>& progress, uint64_t done, uint64_t total);
    std::string read_chunk(uint32_t at, uint32_t want, Bytes& out);
    bool send_text(const std::string& text);

    Link& link_;
    double timeout_s_;
    std::optional<uint32_t> dump_size_;
};

// How many bytes the phone sends for a request at `at` with the range ending at `end`,
// the flash dump being `dump_size` bytes.
uint32_t upload_chunk_length(uint32_t at, uint32_t end, uint32_t dump_size);
bool upload_is_modem_ram(uint32_t addr);
// The answer's length for a pseudo-range (information, dump size, reset), or nothing.
std::optional<uint32_t> upload_special_length(uint32_t start, uint32_t end);

}  // namespace vorn::dload
