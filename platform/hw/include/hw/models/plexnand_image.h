// What a Plexnand chip keeps across power cycles: its NAND array, the OTP block, and the
// plan of faults a test has laid on it. Both live in files, so a run in a child process
// and the test that started it see the same chip.
//
// The array file stores every byte inverted: an erased NAND byte is 0xFF, a hole in a
// sparse file reads 0, so a 512 MB die costs only the pages that were ever programmed,
// and an erase is a punched hole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::hw {

// How a program or erase that power loss cuts short leaves its block.
enum class CutMode : uint8_t {
    Done,     // the chip finished the operation before power went
    NotDone,  // power went before the cells changed
    Torn,     // half the page (or half the block) changed
};

struct PlexnandFaultPlan {
    static constexpr uint32_t kAnyPage = 0xFFFF;

    uint64_t ops = 0;                                            // programs and erases the chip has started so far
    std::set<uint32_t> factory_bad;                              // blocks marked bad at the factory: their erases fail
    std::set<uint32_t> bad_erase_blocks;                         // every erase of these blocks fails
    std::set<uint32_t> once_erase_blocks;                        // the next erase of these blocks fails
    std::set<std::pair<uint32_t, uint32_t>> bad_program_pages;   // (block, page or kAnyPage): always fail
    std::set<std::pair<uint32_t, uint32_t>> once_program_pages;  // (block, page or kAnyPage): next one fails
    std::set<uint64_t> failing_ops;                              // operation numbers (ops + 1 when started) that fail
    // (block, page): the next cache program of it fails, and the chip tells so only with the
    // die's next program, as the failure of the cache program's previous page.
    std::set<std::pair<uint32_t, uint32_t>> late_cache_pages;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> flips;  // (block, page, sector) -> bits
    std::optional<std::pair<uint64_t, CutMode>> cut;                     // power lost at that operation

    // Any fault or cut still to come; the count of operations aside.
    bool holds_faults() const;
    std::string serialize() const;
    static PlexnandFaultPlan parse(const std::string& text);
};

// What a run may do to the image's cells: change the file, or work on a private copy that
// vanishes with the run (the file and its plan stay as they were).
enum class ImageUse : uint8_t { Keep, Discard };

// One change to the cells, as recorded for a power-cut sweep: the sweep rebuilds the chip
// as it stood before any operation by replaying them, instead of running the software again.
struct PlexnandChange {
    uint64_t op = 0;  // the program or erase it belongs to (the plan's count of started ones)
    bool erase = false;
    uint32_t block = 0;
    uint32_t first = 0;         // program: first byte of the page; erase: first page
    uint32_t length = 0;        // program: bytes; erase: pages
    uint32_t page = 0;          // program only
    std::vector<uint8_t> data;  // program only
};

// Reads back, in order, the changes an image recorded.
class PlexnandChangeReader {
public:
    explicit PlexnandChangeReader(const std::string& path);
    ~PlexnandChangeReader();
    PlexnandChangeReader(const PlexnandChangeReader&) = delete;
    PlexnandChangeReader& operator=(const PlexnandChangeReader&) = delete;
    // The next change, or false at the end.
    bool next(PlexnandChange& change);

private:
    std::FILE* in_ = nullptr;
};

class PlexnandImage {
public:
    static constexpr uint32_t kBlocksPerDie = 2048;
    static constexpr uint32_t kPagesPerBlock = 64;
    static constexpr uint32_t kSectorsPerPage = 8;
    static constexpr uint32_t kMainBytes = 4096;
    static constexpr uint32_t kSpareBytes = 128;
    static constexpr uint32_t kPageBytes = kMainBytes + kSpareBytes;
    static constexpr uint32_t kOtpUidPage = 60;
    static constexpr uint32_t kOtpLockPage = 49;
    static constexpr uint32_t kOtpLockOffset = 0x800;  // byte of the lock word in the page's main area

    // Opens the image at `path`, creating a blank chip of `dies` dies when there is none;
    // an existing image keeps the die count it was made with. An empty path makes a
    // scratch chip that vanishes with this object.
    explicit PlexnandImage(const std::string& path, unsigned dies = 1, ImageUse use = ImageUse::Keep);
    ~PlexnandImage();
    PlexnandImage(const PlexnandImage&) = delete;
    PlexnandImage& operator=(const PlexnandImage&) = delete;

    const std::string& path() const { return path_; }
    unsigned dies() const { return dies_; }
    uint32_t blocks() const { return dies_ * kBlocksPerDie; }
    // The OTP block is addressed as the block after the array.
    uint32_t otp_block() const { return blocks(); }

    // One page as the cells hold it: 4,096 main bytes then 128 spare bytes.
    void read_page(uint32_t block, uint32_t page, uint8_t* out) const;
    // Programming can only clear bits: the cells become old AND data over [from, from+len).
    void program(uint32_t block, uint32_t page, const uint8_t* data, uint32_t from, uint32_t len);
    void erase_pages(uint32_t block, uint32_t first_page, uint32_t pages);
    bool page_blank(uint32_t block, uint32_t page) const;

    // From now on every change to the cells is appended to the file at `path`.
    void record_changes(const std::string& path);
    // Applies a recorded change as power loss in the middle of its operation leaves it:
    // whole, not at all, or its first half (of the page's bytes, of the block's pages).
    void apply(const PlexnandChange& change, CutMode how = CutMode::Done);

    // Copies the image at `from` with its plan to `to`, holes kept as holes.
    static void copy(const std::string& from, const std::string& to);

    // The 16-byte unique id burnt into the OTP block at the factory.
    static const uint8_t* factory_uid();

    PlexnandFaultPlan& plan() { return plan_; }
    const PlexnandFaultPlan& plan() const { return plan_; }
    // Writes the plan beside the image; every change a later run must see is saved.
    void save_plan() const;
    // Marks `block` bad as the factory does (bad mark in pages 0 and 1) and remembers it.
    void mark_factory_bad(uint32_t block);

private:
    uint64_t offset_of(uint32_t block, uint32_t page) const;
    void write_factory_otp();

    void record(const PlexnandChange& change);
    uint8_t* cells_at(uint64_t offset) const { return cells_ + offset; }

    std::string path_;
    unsigned dies_ = 1;
    int fd_ = -1;
    uint8_t* cells_ = nullptr;  // the private copy of ImageUse::Discard, mapped whole
    uint64_t cells_size_ = 0;
    int record_fd_ = -1;
    PlexnandFaultPlan plan_;
};

}  // namespace vorn::hw
