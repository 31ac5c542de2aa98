// office-respack: builds the UI resource pack "office.dat" from layout, drawable and string
// sources and PNG pictures.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "office_respack/pack_builder.h"
#include "tools_common/command_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: office-respack --output FILE SOURCES\n"
    "Builds the UI resource pack from the folder SOURCES: layouts/*.xml (view groups and\n"
    "widgets), drawables/*.xml (pictures, three- and nine-patches), strings/*.xml (one UI\n"
    "language a file) and the PNG pictures in images/.\n"
    "  --output FILE  where the pack is written\n"
    "  --quiet        print nothing on success\n"
    "More in tools/README.md, section \"office-respack\".\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string output, sources;
    bool quiet = false;
    vorn::tools::CommandLine line("office-respack", kUsage);
    line.text("--output", output).flag("--quiet", quiet).operands([&](const std::string& operand) {
        if (!sources.empty()) {
            return std::string("takes one folder of sources");
        }
        sources = operand;
        return std::string();
    });
    if (const auto status = line.parse(argc, argv)) {
        return *status;
    }
    if (output.empty() || sources.empty()) {
        return line.usage_error("needs --output FILE and a folder of sources");
    }
    std::vector<uint8_t> pack;
    vorn::respack::PackSummary summary;
    std::string error;
    if (!vorn::respack::build_pack(sources, &pack, &summary, &error)) {
        std::fprintf(stderr, "office-respack: %s\n", error.c_str());
        return 1;
    }
    const std::string partial = output + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "office-respack: cannot write '%s': %s\n", partial.c_str(), std::strerror(errno));
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "office-respack: cannot write '%s': %s\n", output.c_str(), std::strerror(errno));
        std::remove(partial.c_str());
        return 1;
    }
    if (!quiet) {
        std::printf("%s: %zu layouts, %zu drawables, %zu images, %zu strings, %zu bytes\n", output.c_str(),
                    summary.layouts, summary.drawables, summary.images, summary.strings, pack.size());
    }
    return 0;
}
