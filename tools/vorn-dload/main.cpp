// vorn-dload: flashes a phone in download mode over its USB serial port, as the factory
// tool does: information request, host record, then per image an announcement and
// writes of at most 16 KB, then lock and reset.
#include "link.h"
#include "upload.h"
#include "vorn_dload/package.h"
#include "tools_common/command_line.h"
#include "tools_common/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vorn::dload::Answer;
using vorn::dload::Bytes;

const char kUsage[] =
    "Usage: vorn-dload [OPTION]... [--package DIR]... [ADDRESS=FILE]...\n"
    "       vorn-dload [OPTION]... dump START END FILE\n"
    "       vorn-dload [OPTION]... powerdown\n"
    "Flash a Vorn phone in download mode: each FILE is written at its flash ADDRESS\n"
    "(decimal or 0x hex), then the download is locked and the phone reset.\n"
    "\n"
    "In upload mode, 'dump' saves the phone's memory from START to END (inclusive) to FILE:\n"
    "RAM as it is; 0x00000000-0x01FFFFFF and 0x91000000-0x91FFFFFF the modem's RAM (read\n"
    "64 KB at a time); 0xA0000000 on the flash dump image, whose size 0x01EEEFFC-0x01EEEFFF\n"
    "gives; 0x50000000 on the swap partition (from its start); 0x01FFFFFC-0x01FFFFFF the\n"
    "12-byte information record. 'powerdown' halts the phone.\n"
    "\n"
    "  --port PORT          the phone's serial port: TCP port on the host (default 7700;\n"
    "                       vorn-sim --usb-port PORT serves it for the simulated phone)\n"
    "  --host HOST          host of that port (default 127.0.0.1)\n"
    "  --wait SECS          how long to wait for the port to appear (default 30)\n"
    "  --timeout SECS       how long to wait for each answer (default 60)\n"
    "  --reset MODE         after the lock: 'normal' (default) leaves download mode,\n"
    "                       'download' comes back in download mode, 'none' does not reset\n"
    "  --format             first format the phone's file systems: the NAND volume, and the\n"
    "                       mass storage partitioned for its size\n"
    "  --package DIR        pack the folders and files under DIR into a file package and\n"
    "                       send it after the images: they land in the phone's file system\n"
    "                       (\\Media in /g, \\Kwd in /h/nuvra, the rest in /a); repeatable\n"
    "  --certificate ADDRESS=FILE\n"
    "                       send the 512-byte certificate record in FILE with the image at\n"
    "                       ADDRESS: the phone takes a boot loader (at 0) or a code image\n"
    "                       only with the record that vouches for its version\n"
    "  --debug-level N      set the phone's download debug level first\n"
    "  --debug-log FILE     save the phone's log that follows a refusal to FILE\n"
    "  --quiet              no progress bar\n"
    "  --help               show this help and exit\n"
    "\n"
    "Every refusal is reported by its name (NAK_INVALID_ADDR, NAK_WRONG_IID, ...).\n"
    "Exit status: 0 when every image was written and the phone reset, 1 on a refusal or a\n"
    "lost link, 2 on a usage error.\n"
    "More in tools/README.md, section \"vorn-dload\".\n";

// This tool's own version, sent in the host record: the lowest the phone accepts.
constexpr uint8_t kToolMajor = 5, kToolMinor = 6, kToolRelease = 5;

// Named on the command line; its bytes and certificate are filled in later.
struct Image {
    uint32_t address;
    std::string path;
    Bytes data{};
    std::string certificate_path{};  // none: the announcement carries an empty record
    Bytes certificate{};
};

struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 7700;
    double wait_s = 30, timeout_s = 60;
    std::string reset = "normal";
    int debug_level = -1;
    std::string debug_log;
    bool quiet = false;
    bool format = false;
    std::vector<Image> images;
    std::vector<Image> certificates;  // by the address of their image
    std::vector<std::string> package_dirs;
    std::vector<Bytes> packages;
    std::vector<std::string> operands;
    // Upload mode: the range to save and where, or a power-down.
    bool dump = false, power_down = false;
    uint32_t dump_start = 0, dump_end = 0;
    std::string dump_file;
};

// An image to write: ADDRESS=FILE.
std::string take_image(const std::string& arg, std::vector<Image>& images)
{
    const size_t equals = arg.find('=');
    if (equals == std::string::npos)
        return "'" + arg + "' is no ADDRESS=FILE";
    const std::string address = arg.substr(0, equals);
    const std::optional<uint64_t> n = vorn::tools::parse_whole_number(address, 0, 0xFFFFFFFFu);
    if (!n)
        return "'" + address + "' is no flash address";
    images.push_back({uint32_t(*n), arg.substr(equals + 1)});
    return {};
}

// Gives each certificate to the image at its address; a complaint when one has none.
std::string attach_certificates(Options& o)
{
    for (const Image& cert : o.certificates) {
        const auto image = std::find_if(o.images.begin(), o.images.end(),
                                        [&cert](const Image& i) { return i.address == cert.address; });
        if (image == o.images.end()) {
            char complaint[96];
            std::snprintf(complaint, sizeof complaint, "--certificate for 0x%08X, where no image is written",
                          cert.address);
            return complaint;
        }
        image->certificate_path = cert.path;
    }
    return {};
}

std::string take_address(const std::string& text, uint32_t& address)
{
    const std::optional<uint64_t> n = vorn::tools::parse_whole_number(text, 0, 0xFFFFFFFFu);
    if (!n)
        return "'" + text + "' is no address";
    address = uint32_t(*n);
    return {};
}

// The operands: an upload command, or the images to write.
std::string take_operands(Options& o)
{
    const std::vector<std::string>& ops = o.operands;
    if (!ops.empty() && ops[0] == "dump") {
        if (ops.size() != 4)
            return "dump takes START END FILE";
        o.dump = true;
        o.dump_file = ops[3];
        std::string complaint = take_address(ops[1], o.dump_start);
        if (complaint.empty())
            complaint = take_address(ops[2], o.dump_end);
        if (complaint.empty() && o.dump_end < o.dump_start)
            complaint = "the range ends before it starts";
        return complaint;
    }
    if (!ops.empty() && ops[0] == "powerdown") {
        if (!o.package_dirs.empty())
            return "--package writes in download mode, not with powerdown";
        o.power_down = true;
        return ops.size() == 1 ? "" : "powerdown takes nothing more";
    }
    for (const std::string& arg : ops)
        if (std::string complaint = take_image(arg, o.images); !complaint.empty())
            return complaint;
    return {};
}

std::optional<int> parse(int argc, char** argv, Options& o)
{
    vorn::tools::CommandLine line("vorn-dload", kUsage);
    line.help_alias("-h")
        .number(
            "--port", 1, 65535, [&o](uint64_t port) { o.port = uint16_t(port); }, "a TCP port from 1 to 65535")
        .text("--host", o.host)
        .seconds("--wait", [&o](double s) { o.wait_s = s; })
        .seconds("--timeout", [&o](double s) { o.timeout_s = s; })
        .option("--reset",
                [&o](const std::string& mode) {
                    if (mode != "normal" && mode != "download" && mode != "none")
                        return vorn::tools::wants("--reset", "normal, download or none", mode);
                    o.reset = mode;
                    return std::string();
                })
        .number("--debug-level", 0, 255, [&o](uint64_t level) { o.debug_level = int(level); })
        .text("--debug-log", o.debug_log)
        .option("--certificate", [&o](const std::string& arg) { return take_image(arg, o.certificates); })
        .option("--package",
                [&o](const std::string& dir) {
                    o.package_dirs.push_back(dir);
                    return std::string();
                })
        .flag("--quiet", o.quiet)
        .flag("--format", o.format)
        .operands([&o](const std::string& arg) {
            o.operands.push_back(arg);
            return std::string();
        });
    if (const std::optional<int> status = line.parse(argc, argv))
        return status;
    if (const std::string complaint = take_operands(o); !complaint.empty())
        return line.usage_error(complaint);
    if (const std::string complaint = attach_certificates(o); !complaint.empty())
        return line.usage_error(complaint);
    return std::nullopt;
}

bool load(Image& image)
{
    std::ifstream in(image.path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorn-dload: cannot read '%s'\n", image.path.c_str());
        return false;
    }
    image.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (image.data.size() > 0xFFFFFFFFull) {
        std::fprintf(stderr, "vorn-dload: '%s' is too large for a flash image\n", image.path.c_str());
        return false;
    }
    if (image.certificate_path.empty())
        return true;
    std::ifstream cert(image.certificate_path, std::ios::binary);
    if (!cert) {
        std::fprintf(stderr, "vorn-dload: cannot read '%s'\n", image.certificate_path.c_str());
        return false;
    }
    image.certificate.assign(std::istreambuf_iterator<char>(cert), std::istreambuf_iterator<char>());
    if (image.certificate.size() != vorn::dload::kCertificateSize) {
        std::fprintf(stderr, "vorn-dload: the certificate record '%s' is %zu bytes, not %zu\n",
                     image.certificate_path.c_str(), image.certificate.size(), vorn::dload::kCertificateSize);
        return false;
    }
    return true;
}

class Session {
public:
    explicit Session(const Options& o) : o_(o) {}

    // Runs one command; false after reporting a refusal, a time-out or a lost link.
    bool command(const char* what, const Bytes& payload, Answer* answer_out = nullptr)
    {
        Answer a = link_.exchange(payload, o_.timeout_s);
        if (answer_out)
            *answer_out = a;
        if (a.kind == Answer::Ack || a.kind == Answer::Data)
            return true;
        bar_.finish();
        switch (a.kind) {
            case Answer::Nak:
                std::fprintf(stderr, "vorn-dload: %s refused: %s (%d)\n", what, vorn::dload::response_name(a.code),
                             int(a.code));
                save_debug_log(a.debug_log);
                break;
            case Answer::TimedOut: std::fprintf(stderr, "vorn-dload: %s: no answer from the phone\n", what); break;
            default: std::fprintf(stderr, "vorn-dload: %s: the phone's port closed\n", what); break;
        }
        return false;
    }

    int run()
    {
        std::string error;
        if (!link_.connect(o_.host, o_.port, o_.wait_s, error)) {
            std::fprintf(stderr, "vorn-dload: cannot open the phone's port %s:%u: %s\n", o_.host.c_str(), o_.port,
                         error.c_str());
            return 1;
        }
        if (o_.dump || o_.power_down)
            return upload();
        Answer info;
        if (!command("information request", vorn::dload::cmd_info(), &info))
            return 1;
        report_phone(info.frame.payload);
        if (o_.debug_level >= 0 && !command("debug level", vorn::dload::cmd_set_debug_level(uint8_t(o_.debug_level))))
            return 1;
        char computer[64] = "vorn-dload";
        gethostname(computer, sizeof computer - 1);
        const Bytes record = vorn::dload::host_record(computer, "vorn", kToolMajor, kToolMinor, kToolRelease,
                                                      uint32_t(std::time(nullptr)));
        if (!command("host record", vorn::dload::cmd_security(record)))
            return 1;
        if (o_.format && !command("format", vorn::dload::cmd_format()))
            return 1;
        for (const Image& image : o_.images)
            if (!send(image))
                return 1;
        for (size_t i = 0; i < o_.packages.size(); ++i)
            if (!send_package(o_.package_dirs[i], o_.packages[i]))
                return 1;
        if (!command("lock", vorn::dload::cmd_lock()))
            return 1;
        if (o_.reset != "none") {
            if (!command("reset", vorn::dload::cmd_reset(o_.reset == "download")))
                return 1;
            std::fprintf(stderr, "phone reset%s\n", o_.reset == "download" ? " into download mode" : "");
        }
        return 0;
    }

private:
    int upload()
    {
        vorn::dload::UploadClient client(link_, o_.timeout_s);
        if (o_.power_down) {
            if (!client.power_down())
                return std::fprintf(stderr, "vorn-dload: the phone's port closed\n"), 1;
            std::fprintf(stderr, "phone halted\n");
            return 0;
        }
        Bytes data;
        const std::string error =
            client.read_range(o_.dump_start, o_.dump_end, data,
                              [this](uint64_t done, uint64_t total) { bar_.update(o_.dump_file, done, total); });
        bar_.finish();
        std::ofstream out(o_.dump_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!out)
            return std::fprintf(stderr, "vorn-dload: cannot write '%s'\n", o_.dump_file.c_str()), 1;
        if (!error.empty())
            return std::fprintf(stderr, "vorn-dload: dump of 0x%08X-0x%08X: %s\n", o_.dump_start, o_.dump_end,
                                error.c_str()),
                   1;
        std::fprintf(stderr, "%zu bytes saved to %s\n", data.size(), o_.dump_file.c_str());
        return 0;
    }

    bool send(const Image& image)
    {
        char what[96];
        std::snprintf(what, sizeof what, "announcement of %s at 0x%08X", image.path.c_str(), image.address);
        if (!command(what, vorn::dload::cmd_erase(image.address, uint32_t(image.data.size()), image.certificate)))
            return false;
        for (size_t at = 0; at < image.data.size(); at += vorn::dload::kMaxWriteChunk) {
            const size_t n = std::min<size_t>(vorn::dload::kMaxWriteChunk, image.data.size() - at);
            const uint32_t address = image.address + uint32_t(at);
            std::snprintf(what, sizeof what, "write of %s at 0x%08X", image.path.c_str(), address);
            if (!command(what, vorn::dload::cmd_write(address, image.data.data() + at, uint16_t(n))))
                return false;
            bar_.update(image.path, at + n, image.data.size());
        }
        bar_.finish();
        return true;
    }

    // The package in packets of at most 16 KB, cut wherever the count falls, also inside an
    // entry's control block: the phone takes the stream as it comes.
    bool send_package(const std::string& dir, const Bytes& package)
    {
        char what[160];
        for (size_t at = 0; at < package.size(); at += vorn::dload::kMaxWriteChunk) {
            const size_t n = std::min<size_t>(vorn::dload::kMaxWriteChunk, package.size() - at);
            std::snprintf(what, sizeof what, "package %s at byte %zu", dir.c_str(), at);
            if (!command(what, vorn::dload::cmd_write(uint32_t(at), package.data() + at, uint16_t(n),
                                                      vorn::dload::kCmdWritePackage)))
                return false;
            bar_.update(dir, at + n, package.size());
        }
        bar_.finish();
        return true;
    }

    void report_phone(const Bytes& payload)
    {
        if (payload.size() != 1 + vorn::dload::kPhoneInfoSize || payload[0] != vorn::dload::kCmdInfo) {
            std::fprintf(stderr, "vorn-dload: the phone's information record is %zu bytes long\n", payload.size());
            return;
        }
        const std::string model(reinterpret_cast<const char*>(&payload[1 + 5]), 32);
        std::fprintf(stderr, "phone %s, lowest tool version %d.%d.%d\n", model.c_str(), payload[1 + 156],
                     payload[1 + 157], payload[1 + 158]);
    }

    void save_debug_log(const Bytes& log)
    {
        if (o_.debug_log.empty() || log.empty())
            return;
        std::ofstream(o_.debug_log, std::ios::binary)
            .write(reinterpret_cast<const char*>(log.data()), long(log.size()));
        std::fprintf(stderr, "vorn-dload: the phone's log saved to %s\n", o_.debug_log.c_str());
    }

    const Options& o_;
    vorn::dload::Link link_;
    vorn::tools::ProgressBar bar_{stderr, o_.quiet};
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::optional<int> status = parse(argc, argv, options))
        return *status;
    for (Image& image : options.images)
        if (!load(image))
            return 2;
    for (const std::string& dir : options.package_dirs) {
        try {
            options.packages.push_back(vorn::dload::package_bytes(vorn::dload::package_tree(dir)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vorn-dload: cannot pack '%s': %s\n", dir.c_str(), e.what());
            return 2;
        }
    }
    return Session(options).run();
}
