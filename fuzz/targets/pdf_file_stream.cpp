// The block-read stream the PDF document reads its file through, driven by a script of
// resets, reads, seeks, sub-streams, copies, start moves and releases: every character and
// count a read gives must be the file's bytes from the position the stream reports, up to
// its end (its start and length when limited, else the file's), and the position must move
// by what was read. The first byte says how many copies of the content make the file (up to
// 2 MiB, past the eight blocks kept), the second how many 8-byte steps follow; the rest is
// the content, each copy XORed with its number. A difference is a finding (abort).
#include <poppler/Object.h>
#include <poppler/Stream.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "pdf_file_stream.h"

namespace {

constexpr size_t kPdfStreamMaxInput = 1u << 16;
constexpr size_t kStepBytes = 8;
constexpr size_t kMostStreams = 6;

// A stream of the script and whether it ends at its own length.
struct Opened {
    std::unique_ptr<BaseStream> stream;
    bool limited;
};

void Agree(bool same)
{
    if (!same)
        std::abort();
}

// The file: the content `copies` times, each copy XORed with its number.
std::vector<unsigned char> FileOf(const uint8_t* content, size_t length, size_t copies)
{
    std::vector<unsigned char> file;
    file.reserve(length * copies);
    for (size_t copy = 0; copy < copies; ++copy)
        for (size_t i = 0; i < length; ++i)
            file.push_back(static_cast<unsigned char>(content[i] ^ copy));
    return file;
}

// An unnamed file holding the bytes, or -1.
int MemoryFile(const std::vector<unsigned char>& bytes)
{
    const int fd = memfd_create("pdf_file_stream", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return fd;
}

uint64_t Param(const uint8_t* step)
{
    uint64_t v = 0;
    for (size_t i = 2; i < kStepBytes; ++i)
        v = v << 8 | step[i];
    return v;
}

class Script {
public:
    explicit Script(const std::vector<unsigned char>& file) : file_(file) {}

    void Run(std::vector<Opened>& streams, const uint8_t* step)
    {
        const size_t index = step[1] % streams.size();
        Opened& opened = streams[index];
        BaseStream& s = *opened.stream;
        const uint64_t param = Param(step);
        const Goffset size = static_cast<Goffset>(file_.size());
        const Goffset range = 2 * size + 16;  // past the end too
        switch (step[0] % 9) {
            case 0:
                s.reset();
                Agree(s.getPos() == s.getStart());
                break;
            case 1:
            case 2: {
                const Goffset at = s.getPos();
                const int c = step[0] % 9 == 1 ? s.getChar() : s.lookChar();
                const bool within = at >= 0 && at < EndOf(opened);
                Agree(c == (within ? file_[static_cast<size_t>(at)] : EOF));
                Agree(s.getPos() == at + (within && step[0] % 9 == 1 ? 1 : 0));
                break;
            }
            case 3: {
                const Goffset at = s.getPos();
                const int n = static_cast<int>(param % 200000);
                std::vector<unsigned char> got(static_cast<size_t>(n));
                const int count = s.doGetChars(n, got.data());
                const Goffset end = EndOf(opened);
                const Goffset expected = at >= 0 && at < end ? std::min<Goffset>(n, end - at) : 0;
                Agree(count == expected);
                Agree(std::equal(got.begin(), got.begin() + count, file_.begin() + (count ? at : 0)));
                Agree(s.getPos() == at + count);
                break;
            }
            case 4: s.setPos(static_cast<Goffset>(param >> 1) % range, (param & 1) ? -1 : 0); break;
            case 5:
            case 6: {
                if (streams.size() >= kMostStreams)
                    break;
                Opened made{nullptr, opened.limited};
                if (step[0] % 9 == 5) {
                    const Goffset start = static_cast<Goffset>(param >> 24) % range;
                    const Goffset length = static_cast<Goffset>((param >> 1) & 0x7FFFFF) % range;
                    made.limited = param & 1;
                    made.stream.reset(
                        static_cast<BaseStream*>(s.makeSubStream(start, made.limited, length, Object(objNull))));
                    Agree(made.stream->getStart() == start && made.stream->getLength() == length);
                } else {
                    made.stream.reset(s.copy());
                    Agree(made.stream->getStart() == s.getStart() && made.stream->getLength() == s.getLength());
                }
                made.stream->reset();
                streams.push_back(std::move(made));
                break;
            }
            case 7: {
                const Goffset start = s.getStart();
                const auto delta = static_cast<Goffset>(param % 4096);
                s.moveStart(delta);
                Agree(s.getStart() == start + delta && s.getPos() == start + delta);
                break;
            }
            default:
                if (streams.size() > 1)  // the stream over the whole file stays
                    streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(index == 0 ? 1 : index));
                break;
        }
    }

private:
    // Where reading stops: the stream's own end when limited, else the file's.
    Goffset EndOf(const Opened& o) const
    {
        const Goffset size = static_cast<Goffset>(file_.size());
        return o.limited ? std::min(size, o.stream->getStart() + o.stream->getLength()) : size;
    }

    const std::vector<unsigned char>& file_;
};

}  // namespace

int FuzzPdfFileStream(const uint8_t* data, size_t size)
{
    if (size < 2 || size > kPdfStreamMaxInput)
        return 0;
    const size_t copies = 1 + data[0] % 32;
    const size_t steps = std::min<size_t>(data[1], (size - 2) / kStepBytes);
    const uint8_t* script = data + 2;
    const uint8_t* content = script + steps * kStepBytes;
    const std::vector<unsigned char> bytes = FileOf(content, size - 2 - steps * kStepBytes, copies);
    const int fd = MemoryFile(bytes);
    if (fd < 0)
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    {
        std::shared_ptr<PdfFileBlocks> blocks = PdfFileBlocks::Open(path.c_str());
        Agree(blocks != nullptr && blocks->size() == static_cast<Goffset>(bytes.size()));
        const Goffset fileSize = blocks->size();
        std::vector<Opened> streams;
        streams.push_back(
            {std::make_unique<PdfFileStream>(std::move(blocks), 0, false, fileSize, Object(objNull)), false});
        streams.back().stream->reset();
        Script run(bytes);
        for (size_t i = 0; i < steps; ++i)
            run.Run(streams, script + i * kStepBytes);
    }
    ::close(fd);
    return 0;
}
