#include "os_image/readelf_table.h"
#include "tools_common/run_command.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace os_image {

namespace {

std::string run(const std::string& command)
{
    vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command);
    if (outcome.exit_code != 0)
        throw std::runtime_error(command + " failed:\n" + outcome.out);
    return std::move(outcome.out);
}

class TempFile {
public:
    explicit TempFile(const std::vector<uint8_t>& bytes)
    {
        char name[] = "/tmp/os_image_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

uint32_t hex(const std::string& s) { return uint32_t(std::stoul(s, nullptr, 16)); }

}  // namespace

ReadelfReport readelf_image(const std::vector<uint8_t>& image)
{
    TempFile file(image);
    ReadelfReport report;
    report.header = run("readelf -hW " + file.path() + " 2>&1");
    std::istringstream listing(run("readelf -lW " + file.path() + " 2>&1"));
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "Entry") {
            std::string point, addr;
            words >> point >> addr;
            report.entry = hex(addr);
            continue;
        }
        if (first != "LOAD")
            continue;
        std::string offset, vaddr, paddr, filesz, memsz, flags;
        words >> offset >> vaddr >> paddr >> filesz >> memsz;
        std::getline(words, flags);
        // The flags column is R, W and E letters with blanks between; the alignment follows.
        std::string letters;
        for (char c : flags.substr(0, flags.rfind(' ')))
            if (c == 'R' || c == 'W' || c == 'E')
                letters += c;
        report.segments.push_back({first, hex(offset), hex(vaddr), hex(paddr), hex(filesz), hex(memsz), letters});
    }
    return report;
}

}  // namespace os_image
