// vorn-mkflash: makes the NAND image of a simulated phone with the phone's own flash layers.
#include "vorn_mkflash/flash_image.h"
#include "vorn_mkflash/modem_images.h"
#include "options.h"
#include "os_image/test_os.h"
#include "tools_common/progress_bar.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr int kFailed = 1;

bool read_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vorn::mkflash;
    int exit_code = 0;
    const auto options = parse_options(argc, argv, exit_code);
    if (!options)
        return exit_code;

    ImageContents contents;
    contents.nv = {uint8_t(options->debug_level), options->usb_to_modem, options->uart_to_modem};
    contents.resources = options->resources;
    contents.fota_package = options->fota_package;
    contents.fota_request = options->fota_request;
    std::string error;
    if (!options->os_image.empty() && !read_file(options->os_image, &contents.os_image, &error))
        return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
    if (options->test_os) {
        const os_image::TestOs os = os_image::build_test_os();
        contents.os_image = os.image;
        if (!options->sign_key.empty()) {
            contents.certificates.emplace();
            error = sign_certificates(options->sign_key, os_image::verified_ram(os), &*contents.certificates);
            if (!error.empty())
                return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
        }
    }
    if (options->test_modem) {
        const TestModem modem = build_test_modem();
        contents.modem_boot = modem.boot_container();
        contents.modem_main = modem.main_container();
    }
    if (!options->fota_engine.empty()) {
        contents.fota_engine.emplace();
        if (!read_file(options->fota_engine, &*contents.fota_engine, &error))
            return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
        if (!options->sign_key.empty()) {
            contents.fota_engine_certificate.emplace();
            error = sign_fota_engine(options->sign_key, *contents.fota_engine, &*contents.fota_engine_certificate);
            if (!error.empty())
                return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
        }
    }
    if (options->boot_chain) {
        contents.boot_chain.emplace();
        contents.boot_chain->sign_key = options->stage_sign_key;
        error = read_boot_chain(options->preboot, options->nandboot, options->mainboot, &*contents.boot_chain);
        if (!error.empty())
            return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
    }
    error = check_contents(contents);
    if (!error.empty())
        return std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str()), kFailed;
    if (std::FILE* probe = std::fopen(options->output.c_str(), "ab"))
        std::fclose(probe);
    else
        return std::fprintf(stderr, "vorn-mkflash: cannot write '%s': %s\n", options->output.c_str(),
                            std::strerror(errno)),
               kFailed;

    vorn::tools::ProgressBar bar(stderr, options->quiet);
    error = build_flash_image(options->output, contents, [&](const std::string& step, uint64_t done, uint64_t total) {
        bar.update(step, done, total);
    });
    bar.finish();
    if (!error.empty()) {
        std::fprintf(stderr, "vorn-mkflash: %s\n", error.c_str());
        return kFailed;
    }
    return 0;
}
