// Writes the seeds of the harnesses whose formats the project's own encoders make: an
// operating-system image and one compressed block, download sessions as frame streams,
// a certificate with version records, a resource header. fuzz/seeds/make-seeds runs it
// with the standard tools' FAT and partition seeds.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "drivers/rsrc2_header.h"
#include "os_image/pakrob_encoder.h"
#include "os_image/test_os.h"
#include "vorn_dload/protocol.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace dl = vorn::dload;

bool Save(const std::string& dir, const std::string& target, const std::string& name, const Bytes& bytes)
{
    std::string path = dir + "/" + target + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "fuzz_make_seeds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

Bytes Frames(const std::vector<Bytes>& payloads)
{
    Bytes stream;
    uint8_t number = 1;
    for (const Bytes& p : payloads) {
        Bytes f = dl::encode_frame(number++, p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

Bytes Counting(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>(i / 64);
    return b;
}

Bytes Certificate(const char* version)
{
    Bytes cert(SECBOOT_CERT_SIZE, 0);
    le32_put(cert.data() + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
    le32_put(cert.data() + CERT_HASH_AREA_LEN, 0x100000);
    Bytes host = dl::host_record("PC", "Lab", 5, 6, 5, 0x4C000000);
    std::memcpy(cert.data() + CERT_HOST_INFO, host.data(), std::min<size_t>(host.size(), SECBOOT_HOST_INFO_SIZE));
    std::memcpy(cert.data() + CERT_VERSION_TEXT, version, std::strlen(version));
    return cert;
}

Bytes VersionArea()
{
    Bytes area(2 * SECBOOT_PAGE_SIZE, 0xFF);
    le32_put(area.data(), SECBOOT_MARKER_WORD0);
    le32_put(area.data() + 4, SECBOOT_MARKER_WORD1);
    SysSecBootVersionInfo info{};
    info.uMagic = SECBOOT_VERSION_MAGIC;
    info.uUSBVersionLimit = SECBOOT_USB_VERSION_LIMIT;
    info.nSlotAge = 1;
    info.uCodeVersionYearLimit = SECBOOT_CODE_YEAR_LIMIT;
    info.uCodeVersionMonthLimit = SECBOOT_CODE_MONTH_LIMIT;
    SysSecBootVersionInfoStore(&info, area.data() + SECBOOT_PAGE_SIZE);
    return area;
}

Bytes ResourceHeader()
{
    Bytes header(RSRC2_HEADER_SIZE, 0);
    le32_put(header.data(), RSRC2_MAGIC);
    le32_put(header.data() + 4, 0x1000);  // the boot picture
    le32_put(header.data() + 8, 480 * 20 * 2);
    // The progress fields: sixteen pairs of words from byte 2040.
    const uint32_t values[] = {400, 8, 700, 40, 0x50000, 400 * 8 * 2, 1, 4, 8, 700, 40, 4, 400, 0x51000, 4 * 8 * 2, 1};
    for (uint32_t i = 0; i < std::size(values); ++i)
        le32_put(header.data() + 2040 + 8 * i, values[i]);
    Bytes pictures(0x1000 + 480 * 20 * 2, 0x3C);
    header.insert(header.end(), pictures.begin(), pictures.end());
    return header;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "Usage: fuzz_make_seeds CORPUS_DIR\nWrites the generated seeds into CORPUS_DIR/<target>/.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::string dir = argv[1];
    os_image::TestOsOptions small;
    small.code_superblocks = 1;
    small.rw_superblocks = 1;
    const os_image::TestOs os = os_image::build_test_os(small);
    Bytes sessionWrite = Frames({dl::cmd_info(), dl::cmd_security(dl::host_record("PC", "Lab", 5, 6, 5, 0x4C000000)),
                                 dl::cmd_erase(0x01300000, 0x40000, {}),
                                 dl::cmd_write(0x01300000, Counting(600).data(), 600), dl::cmd_lock()});
    Bytes sessionMisc = Frames({dl::cmd_set_debug_level(5), dl::cmd_debug(), dl::cmd_format(), dl::cmd_reset(true)});
    Bytes area = VersionArea();
    Bytes records = Certificate("M2300+XX+JL1");
    records.insert(records.end(), area.begin(), area.end());
    bool ok = Save(dir, "os_image", "test_os.elf", os.image) &&
              Save(dir, "os_image", "block.bin", os_image::compress_block(Counting(4096))) &&
              Save(dir, "download", "write_session.bin", sessionWrite) &&
              Save(dir, "download", "other_commands.bin", sessionMisc) &&
              Save(dir, "secure_records", "certificate_and_history.bin", records) &&
              Save(dir, "secure_records", "old_layout_text.bin", Certificate("M230XX_JLA")) &&
              Save(dir, "resource_header", "header_and_pictures.bin", ResourceHeader());
    return ok ? 0 : 1;
}
