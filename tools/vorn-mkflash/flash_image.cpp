#include "vorn_mkflash/flash_image.h"

#include "base/le_bytes.h"
#include "core/Qtl4PfsHDL.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "core/SysSecureBoot.h"
#include "core/dloadnand.h"
#include "hw/phone.h"
#include "hw/models/plexnand.h"
#include "vorn_mkflash/modem_images.h"
#include "vorn_mkflash/resources.h"

#include <cstdio>
#include <cstring>

namespace vorn::mkflash {

namespace {

constexpr uint32_t kChunk = 0x40000;
constexpr uint32_t kFirstSectorPartition = 20, kSecondSectorPartition = 21;
constexpr uint32_t kNvFirstRecordId = 1;
constexpr uint32_t kNvDebugLevelOffset = 8, kNvSwitchWordOffset = 12;
constexpr uint32_t kNvSwitchUsb = 1, kNvSwitchUart = 2;
constexpr uint32_t kNvAreaUnits = 16;  // the NV records, the resources and the image information
constexpr uint32_t kMaxProgramHeaders = 15;
constexpr char kFotaPackageMagic[4] = {'B', 'P', 'D', 'Z'};

// Fields of an image that may end before them read 0.
uint32_t field32(const std::vector<uint8_t>& b, size_t at) { return at + 4 > b.size() ? 0 : le32_get(&b[at]); }

uint16_t field16(const std::vector<uint8_t>& b, size_t at) { return at + 2 > b.size() ? 0 : le16_get(&b[at]); }

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

uint16_t unit_of(uint32_t addr) { return uint16_t(addr / FLASH_UNIT_SIZE); }
uint32_t units_for(uint32_t addr, size_t size)
{
    return uint32_t((uint64_t(addr) + size + FLASH_UNIT_SIZE - 1) / FLASH_UNIT_SIZE - addr / FLASH_UNIT_SIZE);
}

std::string erase(uint32_t addr, size_t size)
{
    if (Flash_Erase(unit_of(addr), units_for(addr, size)) != FLASH_SUCCESS)
        return "erasing the flash at " + hex(addr) + " failed";
    return "";
}

// Writes in pieces so that long work shows its progress.
std::string write(const std::string& step, uint32_t addr, const std::vector<uint8_t>& bytes, const Progress& progress)
{
    for (size_t done = 0; done < bytes.size();) {
        const uint32_t n = uint32_t(bytes.size() - done < kChunk ? bytes.size() - done : kChunk);
        const uint32_t r = Flash_Write_Data(bytes.data() + done, addr + uint32_t(done), n);
        if (r != FLASH_SUCCESS)
            return "writing " + step + " at " + hex(addr + uint32_t(done)) + " failed (result " + std::to_string(r) +
                   ")";
        done += n;
        if (progress)
            progress(step, done, bytes.size());
    }
    return "";
}

std::string format_block_layer()
{
    VLXPartI table;
    FlashBuildPartitionTable(&table);
    if (tarvine_bml_format(&table) != 0)
        return "formatting the block management layer failed (status " + hex(gErrorOemVlxFlash) + ")";
    if (tarvine_ftl_init() != 0)
        return "the formatted block management layer does not open (status " + hex(gErrorOemVlxFlash) + ")";
    return "";
}

std::string format_sector_partitions()
{
    for (uint32_t partition : {kFirstSectorPartition, kSecondSectorPartition})
        if (tarvine_stl_format(partition) != 0)
            return "formatting sector partition " + std::to_string(partition) + " failed (status " +
                   hex(gErrorOemVlxFlash) + ")";
    // The phone's file packages land in the FAT volume of the first sector partition.
    if (PfsNandFormat() != 1)
        return "formatting the file system of sector partition " + std::to_string(kFirstSectorPartition) + " failed";
    return "";
}

std::vector<uint8_t> nv_record(const NvSettings& nv)
{
    std::vector<uint8_t> record(kNvRecordSize, 0);
    le32_put(&record[0], kNvFirstRecordId);  // a record counts when neither end word is erased
    le32_put(&record[kNvDebugLevelOffset], nv.debug_level);
    le32_put(&record[kNvSwitchWordOffset],
             (nv.usb_to_modem ? kNvSwitchUsb : 0) | (nv.uart_to_modem ? kNvSwitchUart : 0));
    return record;
}

std::string write_nv_and_resources(const ImageContents& contents, const Progress& progress)
{
    if (Flash_Erase(unit_of(kNvAreaAddr), kNvAreaUnits) != FLASH_SUCCESS)
        return "erasing the NV area failed";
    std::string error = write("NV record", kNvAreaAddr, nv_record(contents.nv), progress);
    if (!error.empty() || !contents.resources)
        return error;
    const ResourceArea area = make_resource_area();
    error = write("resource header", kResourceHeaderAddr, area.header, progress);
    for (const Picture& picture : area.pictures)
        if (error.empty())
            error = write("boot pictures", picture.addr, picture.bytes, progress);
    return error;
}

// They lie in the NV area's last units, so they are written after it was erased.
std::string write_certificates(const ImageContents& contents, const Progress& progress)
{
    if (!contents.certificates)
        return "";
    const std::string error =
        write("boot loader's certificate", SECBOOT_USB_CERT_ADDR, contents.certificates->boot_loader, progress);
    return error.empty() ? write("code certificate", SECBOOT_CODE_CERT_ADDR, contents.certificates->code, progress)
                         : error;
}

std::string write_fota(const ImageContents& contents, const Progress& progress)
{
    if (!contents.fota_engine && !contents.fota_package)
        return "";
    if (Flash_Erase(unit_of(kFotaEngineAddr), kFotaAreaUnits) != FLASH_SUCCESS)
        return "erasing the update area failed";
    std::string error;
    if (contents.fota_engine)
        error = write("update engine", kFotaEngineAddr, *contents.fota_engine, progress);
    if (error.empty() && contents.fota_engine_certificate)
        error = write("update engine's certificate", kFotaEngineCertAddr, *contents.fota_engine_certificate, progress);
    if (error.empty() && contents.fota_package) {
        std::vector<uint8_t> marker(kFotaPackageMagic, kFotaPackageMagic + sizeof kFotaPackageMagic);
        error = write("update package marker", kFotaPackageMarkerAddr, marker, progress);
    }
    return error;
}

// The boot ROM reads physical block 0 past the block layer, so the boot block goes there
// through the low-level driver, as download mode writes it.
std::string write_boot_block(const std::vector<uint8_t>& block)
{
    constexpr uint32_t kBootBlock = 0;
    (void)tarvine_lld_unlock(kBootBlock);
    if (tarvine_lld_erase(kBootBlock, 1) != 0)
        return "erasing the boot block failed";
    if (tarvine_lld_write(kBootBlock, 0, uint32_t(block.size()), block.data()) != 0)
        return "writing the boot block failed";
    return "";
}

std::string write_boot_chain(const ImageContents& contents, const Progress& progress)
{
    if (!contents.boot_chain)
        return "";
    const BootChain& chain = *contents.boot_chain;
    std::vector<uint8_t> block, copy;
    std::string error = boot_block(chain, &block);
    if (error.empty())
        error = write_boot_block(block);
    (void)Flash_Unlock(0);
    const uint32_t slots[2] = {BL3_SLOT1_ADDR, BL3_SLOT2_ADDR}, infos[2] = {BL3_INFO1_ADDR, BL3_INFO2_ADDR};
    for (int i = 0; i < 2 && error.empty(); ++i) {
        error = mainboot_copy(chain, i, &copy);
        if (error.empty())
            error = erase(slots[i], copy.size());
        if (error.empty())
            error = write("mainboot copy " + std::to_string(i + 1), slots[i], copy, progress);
        if (error.empty())
            error = erase(infos[i], BL3_INFO_SIZE);
        if (error.empty() && chain.info[i])
            error = write("information block " + std::to_string(i + 1), infos[i], info_block_page(*chain.info[i]),
                          progress);
    }
    return error;
}

std::string write_os_image(const ImageContents& contents, const Progress& progress)
{
    std::vector<uint8_t> image = contents.os_image;
    if (contents.fota_request) {
        const size_t at = fota_request_offset(image);
        if (image.size() < at + 4)
            image.resize(at + 4, 0xFF);
        le32_put(&image[at], kFotaRequestMarker);
    }
    if (image.empty())
        return "";
    const std::string error = erase(kOsImageAddr, image.size());
    return error.empty() ? write("operating-system image", kOsImageAddr, image, progress) : error;
}

std::string write_modem(const ImageContents& contents, const Progress& progress)
{
    const struct {
        const char* step;
        uint32_t addr;
        const std::vector<uint8_t>& bytes;
    } containers[] = {{"modem boot container", kModemBootContainerAddr, contents.modem_boot},
                      {"modem main container", kModemMainContainerAddr, contents.modem_main}};
    std::string error;
    for (const auto& c : containers)
        if (error.empty() && !c.bytes.empty()) {
            error = erase(c.addr, c.bytes.size());
            if (error.empty())
                error = write(c.step, c.addr, c.bytes, progress);
        }
    return error;
}

}  // namespace

uint32_t fota_request_offset(const std::vector<uint8_t>& os_image)
{
    const bool elf =
        os_image.size() >= 52 && os_image[0] == 0x7F && os_image[1] == 'E' && os_image[2] == 'L' && os_image[3] == 'F';
    const uint32_t phoff = field32(os_image, 28);
    const uint16_t phentsize = field16(os_image, 42), phnum = field16(os_image, 44);
    if (!elf || phnum > kMaxProgramHeaders)
        return kFotaRequestOffset;
    for (uint32_t i = 0; i < phnum; ++i) {
        const size_t ph = size_t{phoff} + size_t{i} * phentsize;
        if (field32(os_image, ph + 8) == kBuildInfoVaddr)
            return field32(os_image, ph + 4) + kFotaRequestOffset;
    }
    return kFotaRequestOffset;
}

std::string check_contents(const ImageContents& contents)
{
    const uint64_t os_end = uint64_t(kOsImageAddr) + contents.os_image.size();
    if (os_end > kFotaEngineAddr)
        return "the operating-system image is " + std::to_string(contents.os_image.size()) + " bytes; at most " +
               std::to_string(kFotaEngineAddr - kOsImageAddr) + " fit before the update area";
    if (contents.fota_engine && contents.fota_engine->size() > kFotaEngineMaxSize)
        return "the update engine is " + std::to_string(contents.fota_engine->size()) + " bytes; at most " +
               std::to_string(kFotaEngineMaxSize) + " fit";
    if (contents.fota_engine_certificate && !contents.fota_engine)
        return "a certificate for an update engine that is not given";
    if (contents.fota_engine_certificate && contents.fota_engine->size() > kFotaEngineCertAddr - kFotaEngineAddr)
        return "a signed update engine is at most " + std::to_string(kFotaEngineCertAddr - kFotaEngineAddr) +
               " bytes: its certificate follows it";
    if (contents.fota_engine_certificate && contents.fota_engine->size() < kFotaEngineMinSigned)
        return "a signed update engine is at least " + std::to_string(kFotaEngineMinSigned) +
               " bytes: the phone checks no shorter digest";
    if (contents.boot_chain)
        if (std::string error = check_boot_chain(*contents.boot_chain); !error.empty())
            return error;
    if (contents.modem_boot.size() > kModemBootContainerRoom || contents.modem_main.size() > kModemMainContainerRoom)
        return "a modem container is larger than its area in the flash map";
    if (contents.fota_request && contents.os_image.empty())
        return "an update request is kept in the operating-system image: give one with --os-image";
    if (contents.fota_request && fota_request_offset(contents.os_image) + 4 > kFotaEngineAddr - kOsImageAddr)
        return "the update request marker would lie past the operating-system image area";
    return "";
}

std::string write_flash_image(const ImageContents& contents, const Progress& progress)
{
    std::string error = check_contents(contents);
    for (auto step : {format_block_layer, format_sector_partitions})
        if (error.empty())
            error = step();
    if (error.empty())
        error = write_boot_chain(contents, progress);
    if (error.empty())
        error = write_os_image(contents, progress);
    if (error.empty())
        error = write_modem(contents, progress);
    if (error.empty())
        error = write_nv_and_resources(contents, progress);
    if (error.empty())
        error = write_certificates(contents, progress);
    if (error.empty())
        error = write_fota(contents, progress);
    return error;
}

std::string build_flash_image(const std::string& path, const ImageContents& contents, const Progress& progress)
{
    std::remove(path.c_str());
    std::remove((path + ".plan").c_str());
    try {
        hw::PlexnandImage create(path);
    } catch (const std::exception& e) {
        return std::string("cannot create the NAND image: ") + e.what();
    }
    hw::Phone phone;
    hw::RunSetup setup;
    setup.prepare = [path](hw::Board& board) { board.get<hw::Plexnand>().attach_image(path); };
    const hw::RunResult result = phone.run(setup, [&](hw::Board& board) {
        const std::string error = write_flash_image(contents, progress);
        std::fflush(stderr);
        board.end_run(error.empty() ? hw::RunEnd::Returned : hw::RunEnd::Halted, error);
    });
    if (result.end == hw::RunEnd::Returned)
        return "";
    return result.detail.empty() ? "the flash writer stopped: " + std::string(to_string(result.end)) : result.detail;
}

}  // namespace vorn::mkflash
