// Secure boot end to end on the simulated phone: a NAND image made by the image builder
// holds the test operating system with its certificates signed by keys of the `openssl`
// command, and mainboot, trusting one of them, boots it with the secure-boot fuses burnt
// or left open. A genuine image ends in the jump to its entry; anything else stops the
// boot, without a word, once the code is loaded and before any jump.
#include "core/testing/openssl_tool.h"

#include "core/HalvoPakroB.h"
#include "core/NandFlashVLX.h"
#include "core/dloadloader.h"
#include "core/SecCrypto.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "base/le_bytes.h"
#include "hw/models/fixed_words.h"
#include "vorn_mkflash/flash_image.h"
#include "hw/boot_log_probe.h"
#include "hw/phone.h"
#include "hw/scene.h"
#include "hw/models/plexnand.h"
#include "hw/models/plexnand_image.h"
#include "os_image/test_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using openssl_tool::Bytes;
using openssl_tool::RsaKey;
using vorn::hw::Board;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;

constexpr bool kStarts = true, kStops = false;

std::string scratch(const std::string& name)
{
    return ::testing::TempDir() + "secboot-run-" + name + "-" + std::to_string(getpid()) + ".img";
}

void remove_image(const std::string& path)
{
    std::remove(path.c_str());
    std::remove((path + ".plan").c_str());
}

// Made once per test program: the keys, the test operating system and a NAND image that
// holds it with certificates signed by the trusted key.
struct SignedImage {
    openssl_tool::WorkDir dir;
    RsaKey trusted = openssl_tool::make_key(dir, "trusted");
    RsaKey stranger = openssl_tool::make_key(dir, "stranger");
    os_image::TestOs os = os_image::build_test_os();
    Bytes verified = os_image::verified_ram(os);
    vorn::mkflash::Certificates genuine = certificates(trusted, code());
    std::string nand = scratch("signed");

    SignedImage()
    {
        vorn::mkflash::ImageContents contents;
        contents.os_image = os.image;
        contents.certificates = genuine;
        EXPECT_EQ(vorn::mkflash::build_flash_image(nand, contents, {}), "");
    }
    ~SignedImage() { remove_image(nand); }

    const Bytes& code() const { return verified; }

    vorn::mkflash::Certificates certificates(const RsaKey& key, const Bytes& code_in_ram) const
    {
        vorn::mkflash::Certificates certs;
        EXPECT_EQ(vorn::mkflash::sign_certificates(key.pem, code_in_ram, &certs), "");
        return certs;
    }

    static SignedImage& get()
    {
        static SignedImage image;
        return image;
    }
};

// Bytes a case puts over the signed image, each in its own erased unit.
struct FlashPatch {
    uint32_t addr;
    Bytes bytes;
};

// A copy of the signed image with `patches` written through the phone's flash layers.
std::string patched_copy(const std::string& name, const std::vector<FlashPatch>& patches)
{
    const std::string path = scratch(name);
    vorn::hw::PlexnandImage::copy(SignedImage::get().nand, path);
    if (patches.empty())
        return path;
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    setup.prepare = [path](Board& board) { board.get<vorn::hw::Plexnand>().attach_image(path); };
    const RunResult r = phone.run(setup, [&patches](Board& board) {
        bool written = Flash_Init(0) == 0;
        for (const FlashPatch& p : patches)
            written = written && Flash_Erase(uint16_t(p.addr / SECBOOT_UNIT_SIZE), 1) == 0 &&
                      Flash_Write_Data(p.bytes.data(), p.addr, uint32_t(p.bytes.size())) == 0;
        board.end_run(written ? RunEnd::Returned : RunEnd::Halted, "");
    });
    EXPECT_EQ(r.end, RunEnd::Returned) << "patching " << name << ": " << r.detail;
    return path;
}

// mainboot on `nand`, switched on with its power key, trusting the test's key as its
// development key (as scripts/run configures the release build), fuses as `fused` says.
RunResult boot(const std::string& nand, bool fused)
{
    static tagSecRSAPublicKey trusted;
    RsaKey& key = SignedImage::get().trusted;
    trusted = {uint16_t(key.exponent.size()), key.exponent.data(), uint16_t(key.modulus.size()), key.modulus.data()};
    vorn::hw::RunSetup setup;
    setup.prepare = [nand, fused](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand);
        board.get<vorn::hw::FuseBlock>().set_secure_key(fused ? std::array<uint32_t, 4>{0x5EC0B007u, 0, 0, 0x1u}
                                                              : std::array<uint32_t, 4>{});
        vorn::hw::apply_scene(board, {});
    };
    setup.after_load = [](Board&, const std::function<void*(const char*)>& symbol) {
        *static_cast<tagSecRSAPublicKey*>(symbol("stDevelopmentPublicKey")) = trusted;
    };
    setup.probe_symbols = {vorn::hw::kBootLogBuffer, vorn::hw::kBootLogIndex, "secureMode", "guCodeLoadComplete"};
    vorn::hw::Phone phone;
    return phone.boot(MAINBOOT_PATH, setup);
}

Bytes with_word(Bytes cert, uint32_t offset, uint32_t value)
{
    le32_put(cert.data() + offset, value);
    return cert;
}

Bytes with_flipped_byte(Bytes bytes, uint32_t offset)
{
    bytes[offset] ^= 0x01;
    return bytes;
}

// The marker page of a phone that has kept version records, with no record behind it.
Bytes marker_page_alone()
{
    Bytes page(SECBOOT_PAGE_SIZE, 0xFF);
    le32_put(page.data(), SECBOOT_MARKER_WORD0);
    le32_put(page.data() + 4, SECBOOT_MARKER_WORD1);
    return page;
}

std::vector<FlashPatch> code_certificate(Bytes cert) { return {{SECBOOT_CODE_CERT_ADDR, std::move(cert)}}; }

// The operating system's image as flash holds it, changed by `change`, as patches of the
// units that differ.
std::vector<FlashPatch> image_with(const std::function<void(Bytes&)>& change)
{
    const Bytes before = SignedImage::get().os.image;
    Bytes image = before;
    change(image);
    std::vector<FlashPatch> patches;
    for (size_t unit = 0; unit < image.size(); unit += SECBOOT_UNIT_SIZE) {
        const size_t end = std::min(image.size(), unit + SECBOOT_UNIT_SIZE);
        if (std::equal(image.begin() + long(unit), image.begin() + long(end), before.begin() + long(unit)))
            continue;
        Bytes bytes(SECBOOT_UNIT_SIZE, 0xFF);
        std::copy(image.begin() + long(unit), image.begin() + long(end), bytes.begin());
        patches.push_back({OS_IMAGE_FLASH_ADDR + uint32_t(unit), std::move(bytes)});
    }
    return patches;
}

const os_image::PlacedSegment& segment_of(os_image::SegmentKind kind)
{
    const auto& segments = SignedImage::get().os.segments;
    return *std::find_if(segments.begin(), segments.end(), [kind](const auto& s) { return s.kind == kind; });
}

// Where a field of a segment's program header lies in the image file.
uint32_t program_header(os_image::SegmentKind kind, uint32_t field)
{
    const auto& segments = SignedImage::get().os.segments;
    const size_t index = size_t(&segment_of(kind) - segments.data());
    return le32_get(SignedImage::get().os.image.data() + 28) + uint32_t(index) * 32 + field;
}

constexpr uint32_t kEntry = 24, kSegmentType = 0, kSegmentOffset = 4, kSegmentVaddr = 8, kSegmentPaddr = 12,
                   kSegmentFileSize = 16, kSegmentMemSize = 20;

uint32_t full_block_field(uint32_t block, uint32_t field)
{
    return os_image::kCompressionHeaderNandpos + PAKROB_FULL_BLOCK_OFFSET + block * PAKROB_FULL_BLOCK_SIZE + field;
}

// An image whose plain segment lies outside the range its certificate covers, with the
// entry pointed into it: everything the digest covers is genuine.
std::vector<FlashPatch> plain_segment_outside_the_signed_range(SignedImage& s, uint32_t entry)
{
    constexpr uint32_t kOutside = 0x44000000u;
    const os_image::PlacedSegment& plain = segment_of(os_image::SegmentKind::Plain);
    std::vector<FlashPatch> patches = image_with([&](Bytes& image) {
        le32_put(image.data() + kEntry, entry == 0 ? kOutside : entry);
        le32_put(image.data() + program_header(os_image::SegmentKind::Plain, kSegmentVaddr), kOutside);
        le32_put(image.data() + program_header(os_image::SegmentKind::Plain, kSegmentPaddr), kOutside);
        image[plain.elf.offset] ^= 0xFF;
    });
    const Bytes covered(s.verified.begin(), s.verified.begin() + long(plain.elf.paddr - os_image::kCodeVaddr));
    patches.push_back({SECBOOT_CODE_CERT_ADDR, s.certificates(s.trusted, covered).code});
    return patches;
}

struct Case {
    const char* what;
    std::function<std::vector<FlashPatch>(SignedImage&)> patches;
    bool starts;  // jumps to the operating system; otherwise stops before any jump
};

const Case kCases[] = {
    {"genuine image", [](SignedImage&) { return std::vector<FlashPatch>{}; }, kStarts},
    {"one byte of the checked code changed",
     [](SignedImage& s) {
         // The code differs from the code that was signed in the last byte it covers.
         const Bytes changed = with_flipped_byte(s.code(), uint32_t(s.code().size() - 1));
         return code_certificate(s.certificates(s.trusted, changed).code);
     },
     kStops},
    {"certificate signed by another key",
     [](SignedImage& s) { return code_certificate(s.certificates(s.stranger, s.code()).code); }, kStops},
    {"unsigned image: no certificate record",
     [](SignedImage&) { return code_certificate(Bytes(SECBOOT_CERT_SIZE, 0xFF)); }, kStops},
    {"certificate record without its magic",
     [](SignedImage& s) { return code_certificate(with_word(s.genuine.code, CERT_BINARY_MAGIC, 0)); }, kStops},
    {"certificate record with a damaged digest block",
     [](SignedImage& s) { return code_certificate(with_flipped_byte(s.genuine.code, CERT_HASH + 30)); }, kStops},
    {"certificate record covering less than 1,024 bytes",
     [](SignedImage& s) { return code_certificate(with_word(s.genuine.code, CERT_HASH_AREA_LEN, 1000)); }, kStops},
    {"certificate record covering more than the RAM holds",
     [](SignedImage& s) { return code_certificate(with_word(s.genuine.code, CERT_HASH_AREA_LEN, 0x20000000u)); },
     kStops},
    {"a changed plain segment outside the signed range, the entry pointed into it",
     [](SignedImage& s) { return plain_segment_outside_the_signed_range(s, 0); }, kStops},
    {"a changed plain segment outside the signed range, the entry at the signed code",
     [](SignedImage& s) { return plain_segment_outside_the_signed_range(s, os_image::kCodeVaddr); }, kStops},
    {"version records damaged",
     [](SignedImage&) {
         return std::vector<FlashPatch>{{SECBOOT_VERSION_AREA_ADDR, marker_page_alone()}};
     },
     kStops},
};

// Every case on a phone whose fuses say `fused`. Secure boot itself never reads the
// fuses: an open phone checks its images exactly as a secure one does.
void run_cases(bool fused)
{
    SignedImage& image = SignedImage::get();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string nand = patched_copy(fused ? "fused" : "open", c.patches(image));
        const RunResult r = boot(nand, fused);
        remove_image(nand);
        const std::string log = vorn::hw::boot_log_of(r);
        EXPECT_EQ(r.word("secureMode"), fused ? 1u : 0u) << "the fuses as the boot loader read them";
        EXPECT_EQ(r.word("guCodeLoadComplete"), 1u) << "the checks come after the code is loaded\n" << log;
        if (c.starts) {
            ASSERT_EQ(r.end, RunEnd::Jump) << r.detail << "\n" << log;
            EXPECT_EQ(r.jump()->entry, image.os.entry);
            continue;
        }
        EXPECT_EQ(r.end, RunEnd::Halted) << r.detail << "\n" << log;
        EXPECT_FALSE(r.jump()) << "no jump";
        EXPECT_EQ(log.find("SysSecBoot"), std::string::npos) << "the stop says nothing\n" << log;
    }
}

TEST(SecureBootRun, WithTheFusesBurntOnlyAGenuineImageIsStarted) { run_cases(true); }

TEST(SecureBootRun, AnOpenPhoneChecksItsImagesTheSameWay) { run_cases(false); }

// One byte of the loaded image changed, anywhere the loader acts on: in its headers, the
// compressed image's header, the compressed regions, the plain segment. None is started.
// Two tables, so that the runs share the machine's cores.
struct ByteChange {
    const char* what;
    uint32_t offset;  // in the image file
    uint8_t bits = 0x01;
};

void expect_none_started(const std::vector<ByteChange>& changes)
{
    for (const ByteChange& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string nand = patched_copy("changed", image_with([&c](Bytes& image) { image[c.offset] ^= c.bits; }));
        const RunResult r = boot(nand, true);
        remove_image(nand);
        EXPECT_EQ(r.end, RunEnd::Halted) << r.detail << "\n" << vorn::hw::boot_log_of(r);
        EXPECT_FALSE(r.jump()) << "no jump";
    }
}

TEST(SecureBootRun, NoChangedByteOfTheImagesHeadersIsStarted)
{
    using os_image::SegmentKind;
    expect_none_started({
        {"ELF class", 4},
        {"machine", 18},
        {"entry: a later instruction of the signed code", kEntry + 1},
        {"entry, Thumb bit", kEntry},
        {"program headers' offset", 28},
        {"program header size", 42},
        {"number of program headers", 44, 0x02},
        {"plain segment: flags", program_header(SegmentKind::Plain, kSegmentType + 3)},
        {"plain segment: file offset", program_header(SegmentKind::Plain, kSegmentOffset + 1)},
        {"plain segment: address", program_header(SegmentKind::Plain, kSegmentPaddr + 1)},
        {"plain segment: file size", program_header(SegmentKind::Plain, kSegmentFileSize + 1)},
        {"plain segment: memory size", program_header(SegmentKind::Plain, kSegmentMemSize + 2)},
        {"zero-initialised segment: memory size", program_header(SegmentKind::ZeroInitialised, kSegmentMemSize + 1)},
        {"code segment: virtual address", program_header(SegmentKind::Compressed, kSegmentVaddr)},
        {"paged segment: virtual address", program_header(SegmentKind::Paged, kSegmentVaddr + 2)},
        {"power-on segment: virtual address", program_header(SegmentKind::PowerOnBlock, kSegmentVaddr + 2)},
    });
}

TEST(SecureBootRun, NoChangedByteOfTheCompressedImageOrAPlainSegmentIsStarted)
{
    const os_image::TestOs& os = SignedImage::get().os;
    expect_none_started({
        {"code block: RAM address", full_block_field(OS_CODE_FULL_BLOCK, 9)},
        {"code block: size", full_block_field(OS_CODE_FULL_BLOCK, 14)},
        {"data block: RAM address", full_block_field(OS_RW_DATA_FULL_BLOCK, 10)},
        {"code superblock: compressed size", os_image::kCompressionHeaderNandpos + PAKROB_SUPERBLOCK_OFFSET + 4},
        {"compressed code", os.compressed.blocks[0].nand_start + 100},
        {"compressed data", os.compressed.blocks[2].nand_start + 100},
        {"plain segment's bytes", segment_of(os_image::SegmentKind::Plain).elf.offset + 100},
    });
}

// The firmware-update hand-off on the whole phone: the operating system has asked for an
// update (the marker lies in its own build information, where it writes) and a package is
// stored. The engine is entered only when the trusted key signed it as it lies in flash;
// otherwise the boot goes on to the operating system and the log says why.
constexpr uint32_t kEngineLoad = 0x44000000u;

Bytes fota_engine()
{
    Bytes engine(64 * 1024);
    for (size_t i = 0; i < engine.size(); ++i)
        engine[i] = uint8_t(i * 7 + (i >> 9));
    const char version[] = "FOTA_ENGINE_VER_INFO_2.0";
    std::copy(version, version + 24, engine.begin() + 0x100);
    le32_put(engine.data() + 0x200, kEngineLoad);
    return engine;
}

struct FotaCase {
    const char* what;
    std::function<void(vorn::mkflash::ImageContents&, SignedImage&)> sign;
    bool entered;
};

const FotaCase kFotaCases[] = {
    {"engine signed by the trusted key",
     [](vorn::mkflash::ImageContents& c, SignedImage& s) {
         c.fota_engine_certificate.emplace();
         EXPECT_EQ(vorn::mkflash::sign_fota_engine(s.trusted.pem, *c.fota_engine, &*c.fota_engine_certificate), "");
     },
     true},
    {"unsigned engine", [](vorn::mkflash::ImageContents&, SignedImage&) {}, false},
    {"engine signed by another key",
     [](vorn::mkflash::ImageContents& c, SignedImage& s) {
         c.fota_engine_certificate.emplace();
         EXPECT_EQ(vorn::mkflash::sign_fota_engine(s.stranger.pem, *c.fota_engine, &*c.fota_engine_certificate), "");
     },
     false},
    {"engine altered after it was signed",
     [](vorn::mkflash::ImageContents& c, SignedImage& s) {
         c.fota_engine_certificate.emplace();
         EXPECT_EQ(vorn::mkflash::sign_fota_engine(s.trusted.pem, *c.fota_engine, &*c.fota_engine_certificate), "");
         (*c.fota_engine)[0x8000] ^= 0x01;
     },
     false},
};

std::string fota_nand(const FotaCase& c)
{
    static const os_image::TestOs os = os_image::build_test_os({.build_info = true});
    SignedImage& s = SignedImage::get();
    vorn::mkflash::ImageContents contents;
    contents.os_image = os.image;
    contents.certificates = s.certificates(s.trusted, os_image::verified_ram(os));
    contents.fota_engine = fota_engine();
    contents.fota_package = true;
    contents.fota_request = true;
    c.sign(contents, s);
    const std::string path = scratch("fota");
    EXPECT_EQ(vorn::mkflash::build_flash_image(path, contents, {}), "");
    return path;
}

void run_fota_cases(bool fused)
{
    for (const FotaCase& c : kFotaCases) {
        SCOPED_TRACE(c.what);
        const std::string nand = fota_nand(c);
        const RunResult r = boot(nand, fused);
        remove_image(nand);
        const std::string log = vorn::hw::boot_log_of(r);
        ASSERT_EQ(r.end, RunEnd::Jump) << r.detail << "\n" << log;
        if (c.entered) {
            EXPECT_EQ(r.jump()->entry, kEngineLoad) << log;
            continue;
        }
        EXPECT_NE(r.jump()->entry, kEngineLoad) << "the engine was entered\n" << log;
        EXPECT_EQ(r.word("guCodeLoadComplete"), 1u) << "the boot went on to the operating system";
        EXPECT_NE(log.find("Fota_check: update engine refused"), std::string::npos) << log;
    }
}

TEST(SecureBootRun, AFusedPhoneEntersOnlyASignedUpdateEngine) { run_fota_cases(true); }

TEST(SecureBootRun, AnOpenPhoneEntersOnlyASignedUpdateEngineToo) { run_fota_cases(false); }

}  // namespace
