#include "vorn_mkflash/boot_chain.h"

#include "base/le_bytes.h"
#include "core/dloadnand.h"
#include "vorn_mkflash/code_signing.h"

#include <fstream>
#include <iterator>

namespace vorn::mkflash {

namespace {

constexpr uint32_t kBootPageSize = 4096;

bool read_file(const std::string& path, std::vector<uint8_t>* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string too_big(const char* what, size_t size, uint32_t room)
{
    return std::string(what) + " is " + std::to_string(size) + " bytes; its place in the flash holds " +
           std::to_string(room);
}

// The image padded with erased bytes to `room`, then its signature (zero when unsigned).
std::string signed_image(const std::vector<uint8_t>& image, uint32_t room, const std::string& key,
                         std::vector<uint8_t>* out)
{
    *out = image;
    out->resize(room, 0xFF);
    std::vector<uint8_t> signature(kStageSignatureSize, 0);
    if (!key.empty())
        if (std::string error = sign_stage(key, *out, &signature); !error.empty())
            return error;
    out->insert(out->end(), signature.begin(), signature.end());
    return "";
}

}  // namespace

std::string read_boot_chain(const std::string& preboot, const std::string& nandboot, const std::string& mainboot,
                            BootChain* out)
{
    for (auto [path, bytes] : {std::pair{&preboot, &out->preboot}, std::pair{&nandboot, &out->nandboot},
                               std::pair{&mainboot, &out->mainboot}})
        if (!read_file(*path, bytes))
            return "cannot read the boot stage '" + *path + "'";
    return check_boot_chain(*out);
}

std::string check_boot_chain(const BootChain& chain)
{
    if (chain.preboot.size() > kPrebootMaxSize)
        return too_big("preboot", chain.preboot.size(), kPrebootMaxSize);
    if (chain.nandboot.size() > kNandbootMaxSize)
        return too_big("nandboot", chain.nandboot.size(), kNandbootMaxSize);
    for (const auto* image : {&chain.mainboot, chain.second_mainboot ? &*chain.second_mainboot : &chain.mainboot})
        if (image->size() > kMainbootMaxSize)
            return too_big("mainboot", image->size(), kMainbootMaxSize);
    return "";
}

std::string boot_block(const BootChain& chain, std::vector<uint8_t>* out)
{
    if (std::string error = check_boot_chain(chain); !error.empty())
        return error;
    out->assign(IMAGE_BL1_BL2_SIZE, 0xFF);
    std::copy(chain.preboot.begin(), chain.preboot.end(), out->begin());
    std::vector<uint8_t> nandboot;
    if (std::string error = signed_image(chain.nandboot, kNandbootMaxSize, chain.sign_key, &nandboot); !error.empty())
        return error;
    std::copy(nandboot.begin(), nandboot.end(), out->begin() + kNandbootOffset);
    // The trailer of a boot block that keeps mainboot in two copies, as download mode
    // checks it before it writes one.
    le32_put(out->data() + IMAGE_BL_VER_INFO_LOCATION, BL_BIN_ID);
    le32_put(out->data() + IMAGE_BL_VER_INFO_LOCATION + 4, BL_BIN_SECURE_VER_2_DUAL);
    return "";
}

std::string mainboot_copy(const BootChain& chain, int copy, std::vector<uint8_t>* out)
{
    if (std::string error = check_boot_chain(chain); !error.empty())
        return error;
    const auto& image = copy == 1 && chain.second_mainboot ? *chain.second_mainboot : chain.mainboot;
    return signed_image(image, kMainbootMaxSize, chain.sign_key, out);
}

std::vector<uint8_t> info_block_page(const std::array<uint32_t, 2>& ages)
{
    std::vector<uint8_t> page(kBootPageSize, 0);
    BL3IB_Format(ages[0], ages[1], page.data());
    return page;
}

}  // namespace vorn::mkflash
