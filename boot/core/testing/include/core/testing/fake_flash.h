// A NAND-like flash behind the boot core's flash byte-address calls, for the tests of
// secure boot, download and the operating system's launch: units erase to 0xFF, programming only clears bits, the
// page-wise record area takes only page-aligned writes, and any unit (or, for writes and reads, any page) can be made
// to fail its writes, reads or erases. It also stands in for the OEM services the download writer calls itself (the
// block layer's page write, and the low-level driver's reads, writes and erases of physical blocks, which here are the
// units themselves), the NAND information and the code-image load.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class FakeFlash {
public:
    static constexpr uint32_t kUnitSize = 0x40000, kPageSize = 0x1000;
    static constexpr uint32_t kEnd = 0x1F500000;
    static constexpr uint32_t kPageWiseStart = 0x1EC00000;

    static FakeFlash& the();
    void reset();

    std::vector<uint8_t> bytes(uint32_t addr, uint32_t n);
    // Sets bytes as a test scene, bypassing the programming rule.
    void put(uint32_t addr, const std::vector<uint8_t>& data);
    bool is_erased(uint32_t addr, uint32_t n);

    uint32_t read(uint8_t* buffer, uint32_t addr, uint32_t n);
    uint32_t write(const uint8_t* buffer, uint32_t addr, uint32_t n);
    uint32_t erase(uint16_t unit, uint32_t count);

    std::set<uint32_t> failing_write_units;
    std::set<uint32_t> failing_write_pages;  // 4 KB pages, by address: a write that touches one fails
    std::set<uint32_t> failing_read_units;
    std::set<uint32_t> failing_read_pages;  // 4 KB pages, by address: a read that touches one fails, until erased
    std::set<uint32_t> failing_erase_units;
    uint32_t corrupt_reads = 0;             // this many reads return one bit flipped
    std::optional<uint32_t> corrupt_at;     // the flipped bit's address (default: the middle of the read)
    std::map<uint32_t, uint32_t> erases;    // per unit
    std::vector<uint32_t> write_addresses;  // every write, in order
    uint32_t programs_over_data = 0;        // writes that reached bytes not erased since they were last written

    std::optional<std::array<uint8_t, 16>> uid;
    std::optional<std::array<uint8_t, 20>> product_number;
    std::function<uint32_t()> load_code;  // the code image into RAM for its check
    bool real_code_load = false;          // or the boot loader's own load from this flash

private:
    std::vector<uint8_t>& unit(uint32_t index);
    static bool touches_page(const std::set<uint32_t>& pages, uint32_t addr, uint32_t n);
    template <typename F>
    static void for_each_piece(uint32_t addr, uint32_t length, F f);
    template <typename F>
    void for_each_run(uint32_t addr, uint32_t length, F f);
    const uint8_t* stored_unit(uint32_t index) const;
    template <typename F>
    void for_each_stored_run(uint32_t addr, uint32_t length, F f) const;
    void copy_out(uint32_t addr, uint32_t n, uint8_t* out) const;
    std::map<uint32_t, std::vector<uint8_t>> units_;
};
