#include "hw/models/plexnand_image.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace vorn::hw {

namespace {

[[noreturn]] void image_failure(const std::string& what)
{
    std::fprintf(stderr, "plexnand image: %s: %s\n", what.c_str(), std::strerror(errno));
    std::abort();
}

const char* cut_name(CutMode mode)
{
    switch (mode) {
        case CutMode::Done: return "done";
        case CutMode::NotDone: return "not-done";
        case CutMode::Torn: return "torn";
    }
    return "done";
}

// The image keeps cells inverted (erased cells read 0xFF from a sparse file's zeros). Every
// page read and program passes a page through this, so it goes a word at a time.
void invert(uint8_t* bytes, size_t count)
{
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= count; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        word = ~word;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < count; ++i)
        bytes[i] = uint8_t(~bytes[i]);
}

CutMode cut_mode(const std::string& name)
{
    if (name == "not-done")
        return CutMode::NotDone;
    if (name == "torn")
        return CutMode::Torn;
    return CutMode::Done;
}

std::string plan_path(const std::string& image) { return image + ".plan"; }

// A recorded change: its fields as little-endian words, then a program's bytes.
constexpr size_t kChangeHead = 8 + 1 + 4 * 4;

void put_le(uint8_t* at, uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint64_t get_le(const uint8_t* at, unsigned bytes)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value |= uint64_t{at[i]} << (8 * i);
    return value;
}

uint32_t cut_share(CutMode how, uint32_t whole)
{
    switch (how) {
        case CutMode::Done: return whole;
        case CutMode::NotDone: return 0;
        case CutMode::Torn: return whole / 2;
    }
    return whole;
}

}  // namespace

bool PlexnandFaultPlan::holds_faults() const
{
    // What the plan writes is all it holds: a field it did not write would not be kept.
    PlexnandFaultPlan none;
    none.ops = ops;
    return serialize() != none.serialize();
}

std::string PlexnandFaultPlan::serialize() const
{
    std::ostringstream out;
    out << "ops " << ops << '\n';
    for (uint32_t b : factory_bad)
        out << "factory-bad " << b << '\n';
    for (uint32_t b : bad_erase_blocks)
        out << "bad-erase " << b << '\n';
    for (uint32_t b : once_erase_blocks)
        out << "once-erase " << b << '\n';
    for (auto [b, p] : bad_program_pages)
        out << "bad-program " << b << ' ' << p << '\n';
    for (auto [b, p] : once_program_pages)
        out << "once-program " << b << ' ' << p << '\n';
    for (uint64_t n : failing_ops)
        out << "fail-op " << n << '\n';
    for (auto [b, p] : late_cache_pages)
        out << "late-cache " << b << ' ' << p << '\n';
    for (const auto& [where, bits] : flips)
        out << "flip " << std::get<0>(where) << ' ' << std::get<1>(where) << ' ' << std::get<2>(where) << ' ' << bits
            << '\n';
    if (cut)
        out << "cut " << cut->first << ' ' << cut_name(cut->second) << '\n';
    return out.str();
}

PlexnandFaultPlan PlexnandFaultPlan::parse(const std::string& text)
{
    PlexnandFaultPlan plan;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        uint64_t a = 0, b = 0, c = 0, d = 0;
        if (key == "ops") {
            words >> plan.ops;
        } else if (key == "factory-bad" && words >> a) {
            plan.factory_bad.insert(uint32_t(a));
        } else if (key == "bad-erase" && words >> a) {
            plan.bad_erase_blocks.insert(uint32_t(a));
        } else if (key == "once-erase" && words >> a) {
            plan.once_erase_blocks.insert(uint32_t(a));
        } else if (key == "bad-program" && words >> a >> b) {
            plan.bad_program_pages.insert({uint32_t(a), uint32_t(b)});
        } else if (key == "once-program" && words >> a >> b) {
            plan.once_program_pages.insert({uint32_t(a), uint32_t(b)});
        } else if (key == "fail-op" && words >> a) {
            plan.failing_ops.insert(a);
        } else if (key == "late-cache" && words >> a >> b) {
            plan.late_cache_pages.insert({uint32_t(a), uint32_t(b)});
        } else if (key == "flip" && words >> a >> b >> c >> d) {
            plan.flips[{uint32_t(a), uint32_t(b), uint32_t(c)}] = uint32_t(d);
        } else if (key == "cut" && words >> a) {
            std::string mode;
            words >> mode;
            plan.cut = std::make_pair(a, cut_mode(mode));
        }
    }
    return plan;
}

PlexnandChangeReader::PlexnandChangeReader(const std::string& path) : in_(std::fopen(path.c_str(), "rb"))
{
    if (!in_)
        image_failure("cannot read the changes in " + path);
}

PlexnandChangeReader::~PlexnandChangeReader()
{
    if (in_)
        std::fclose(in_);
}

bool PlexnandChangeReader::next(PlexnandChange& change)
{
    uint8_t head[kChangeHead];
    if (std::fread(head, 1, sizeof head, in_) != sizeof head)
        return false;
    change.op = get_le(head, 8);
    change.erase = head[8] != 0;
    change.block = uint32_t(get_le(head + 9, 4));
    change.first = uint32_t(get_le(head + 13, 4));
    change.length = uint32_t(get_le(head + 17, 4));
    change.page = uint32_t(get_le(head + 21, 4));
    change.data.assign(change.erase ? 0 : change.length, 0);
    return std::fread(change.data.data(), 1, change.data.size(), in_) == change.data.size();
}

PlexnandImage::PlexnandImage(const std::string& path, unsigned dies, ImageUse use)
    : path_(path), dies_(dies == 2 ? 2 : 1)
{
    std::ifstream existing;
    if (!path_.empty())
        existing.open(plan_path(path_));
    const bool fresh = !existing.is_open();
    if (!fresh) {
        std::stringstream text;
        text << existing.rdbuf();
        std::string first;
        std::getline(text, first);
        if (first.rfind("dies ", 0) == 0)
            dies_ = first == "dies 2" ? 2 : 1;
        std::string rest((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        plan_ = PlexnandFaultPlan::parse(rest);
    }
    if (path_.empty())
        fd_ = ::open("/tmp", O_TMPFILE | O_RDWR, 0600);
    else
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | (fresh ? O_TRUNC : 0), 0644);
    if (fd_ < 0)
        image_failure("cannot open " + path_);
    const off_t size = off_t(offset_of(otp_block() + 1, 0));
    if (ftruncate(fd_, size) != 0)
        image_failure("cannot size " + path_);
    if (fresh) {
        write_factory_otp();
        save_plan();
    }
    if (use == ImageUse::Discard) {
        cells_size_ = uint64_t(size);
        void* cells = mmap(nullptr, cells_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_NORESERVE, fd_, 0);
        if (cells == MAP_FAILED)
            image_failure("cannot map " + path_);
        cells_ = static_cast<uint8_t*>(cells);
    }
}

PlexnandImage::~PlexnandImage()
{
    if (cells_)
        munmap(cells_, cells_size_);
    if (record_fd_ >= 0)
        ::close(record_fd_);
    if (fd_ >= 0)
        ::close(fd_);
}

uint64_t PlexnandImage::offset_of(uint32_t block, uint32_t page) const
{
    return (uint64_t{block} * kPagesPerBlock + page) * kPageBytes;
}

void PlexnandImage::read_page(uint32_t block, uint32_t page, uint8_t* out) const
{
    if (cells_)
        std::memcpy(out, cells_at(offset_of(block, page)), kPageBytes);
    size_t done = cells_ ? kPageBytes : 0;
    while (done < kPageBytes) {
        ssize_t n = ::pread(fd_, out + done, kPageBytes - done, off_t(offset_of(block, page) + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            image_failure("cannot read " + path_);
        done += size_t(n);
    }
    invert(out, kPageBytes);
}

void PlexnandImage::program(uint32_t block, uint32_t page, const uint8_t* data, uint32_t from, uint32_t len)
{
    uint8_t cells[kPageBytes];
    read_page(block, page, cells);
    // A program only clears bits: the cells keep what they held and-ed with the data.
    uint8_t* stored = cells + from;
    for (uint32_t i = 0; i < len; ++i)
        stored[i] &= data[i];
    invert(stored, len);
    if (record_fd_ >= 0)
        record({plan_.ops, false, block, from, len, page, std::vector<uint8_t>(data, data + len)});
    if (cells_)
        std::memcpy(cells_at(offset_of(block, page) + from), stored, len);
    else if (::pwrite(fd_, stored, len, off_t(offset_of(block, page) + from)) != ssize_t(len))
        image_failure("cannot write " + path_);
}

void PlexnandImage::erase_pages(uint32_t block, uint32_t first_page, uint32_t pages)
{
    if (record_fd_ >= 0)
        record({plan_.ops, true, block, first_page, pages, 0, {}});
    const off_t at = off_t(offset_of(block, first_page));
    const off_t length = off_t(uint64_t{pages} * kPageBytes);
    if (cells_) {
        std::memset(cells_at(uint64_t(at)), 0, size_t(length));
        return;
    }
    if (fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, length) == 0)
        return;
    std::vector<uint8_t> zeros(size_t(length), 0);
    if (::pwrite(fd_, zeros.data(), zeros.size(), at) != ssize_t(zeros.size()))
        image_failure("cannot erase in " + path_);
}

bool PlexnandImage::page_blank(uint32_t block, uint32_t page) const
{
    uint8_t cells[kPageBytes];
    read_page(block, page, cells);
    for (uint8_t c : cells)
        if (c != 0xFF)
            return false;
    return true;
}

void PlexnandImage::copy(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
        image_failure("cannot copy " + from + " to " + to);
    const off_t size = ::lseek(in, 0, SEEK_END);
    if (ftruncate(out, size) != 0)
        image_failure("cannot size " + to);
    std::vector<uint8_t> chunk(1 << 20);
    for (off_t at = ::lseek(in, 0, SEEK_DATA); at >= 0 && at < size;) {
        const off_t hole = ::lseek(in, at, SEEK_HOLE);
        for (off_t pos = at; pos < hole;) {
            const size_t n = size_t(std::min<off_t>(hole - pos, off_t(chunk.size())));
            if (::pread(in, chunk.data(), n, pos) != ssize_t(n) || ::pwrite(out, chunk.data(), n, pos) != ssize_t(n))
                image_failure("cannot copy " + from);
            pos += off_t(n);
        }
        at = ::lseek(in, hole, SEEK_DATA);
    }
    ::close(in);
    ::close(out);
    std::ifstream plan_in(plan_path(from), std::ios::binary);
    std::ofstream plan_out(plan_path(to), std::ios::binary | std::ios::trunc);
    plan_out << plan_in.rdbuf();
}

void PlexnandImage::record_changes(const std::string& path)
{
    if (record_fd_ >= 0)
        ::close(record_fd_);
    record_fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (record_fd_ < 0)
        image_failure("cannot record changes in " + path);
}

void PlexnandImage::record(const PlexnandChange& change)
{
    std::vector<uint8_t> bytes(kChangeHead);
    put_le(&bytes[0], change.op, 8);
    bytes[8] = change.erase ? 1 : 0;
    put_le(&bytes[9], change.block, 4);
    put_le(&bytes[13], change.first, 4);
    put_le(&bytes[17], change.length, 4);
    put_le(&bytes[21], change.page, 4);
    bytes.insert(bytes.end(), change.data.begin(), change.data.end());
    if (::write(record_fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        image_failure("cannot record a change of " + path_);
}

void PlexnandImage::apply(const PlexnandChange& change, CutMode how)
{
    const uint32_t share = cut_share(how, change.length);
    if (share == 0)
        return;
    if (change.erase)
        erase_pages(change.block, change.first, share);
    else
        program(change.block, change.page, change.data.data(), change.first, share);
}

const uint8_t* PlexnandImage::factory_uid()
{
    static const uint8_t uid[16] = {0x3C, 0x91, 0x07, 0xE4, 0x5A, 0x12, 0xB8, 0x6F,
                                    0x20, 0xD3, 0x44, 0x9E, 0x71, 0x0B, 0xC6, 0x58};
    return uid;
}

void PlexnandImage::write_factory_otp()
{
    // The id page: a marker in sector 0's spare, then the id in even bytes of a 32-byte
    // half whose complement follows it.
    uint8_t page[kPageBytes];
    std::memset(page, 0xFF, sizeof page);
    for (uint32_t i = 0; i < 32; ++i)
        page[i] = (i % 2 == 0) ? factory_uid()[i / 2] : uint8_t(i);
    for (uint32_t i = 0; i < 32; ++i)
        page[32 + i] = uint8_t(~page[i]);
    page[kMainBytes + 4] = 0x55;
    page[kMainBytes + 6] = 0xAA;
    program(otp_block(), kOtpUidPage, page, 0, kPageBytes);
}

// The plan is saved at every program and erase (its count of operations is what a power
// cut is placed by), so saving must cost little. The run may end at any moment, so the
// file must never be seen half written: a plan that fits in one page is rewritten in place
// by one write, padded with blanks to the length it had; a longer one goes to a new file
// that replaces it.
void PlexnandImage::save_plan() const
{
    if (path_.empty() || cells_)
        return;
    constexpr size_t kInPlaceLimit = 4096;
    const std::string target = plan_path(path_);
    std::string text = "dies " + std::to_string(dies_) + '\n' + plan_.serialize();
    if (text.size() <= kInPlaceLimit) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && uint64_t(st.st_size) <= kInPlaceLimit) {
            text.resize(std::max<size_t>(text.size(), size_t(st.st_size)), ' ');
            const bool written = ::pwrite(fd, text.data(), text.size(), 0) == ssize_t(text.size());
            ::close(fd);
            if (!written)
                image_failure("cannot write " + target);
            return;
        }
        if (fd >= 0)
            ::close(fd);
    }
    const std::string temp = target + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        if (!out)
            image_failure("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        image_failure("cannot replace " + target);
}

void PlexnandImage::mark_factory_bad(uint32_t block)
{
    const uint8_t mark[2] = {0x00, 0x00};
    for (uint32_t page = 0; page < 2; ++page)
        program(block, page, mark, kMainBytes, 2);
    plan_.factory_bad.insert(block);
    save_plan();
}

}  // namespace vorn::hw
