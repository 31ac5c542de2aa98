// Pictures for the picture tests: Office drawing picture records built field by field from
// the published record layout, streams that cut a chosen read short, Pillow's pictures and
// pixels, and a sweep that refuses each heap request of an operation in turn. Header only:
// the picture test files share it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ebase/sv_stream.h"
#include "ebase/tq_dib.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc_fixture.h"

namespace pictures_testing {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline bool IsBitmapKind(uint16_t kind) { return kind == 0x46A || kind == 0x6E0 || kind == 0x7A8; }
inline bool IsMetafileKind(uint16_t kind) { return kind == 0x216 || kind == 0x3D4 || kind == 0x542; }

// What stands before a record's payload by the layout: the 8-byte header, the identifiers,
// and the tag byte or the metafile header.
inline uint32_t PayloadStart(uint16_t instance)
{
    const uint16_t kind = instance & ~1;
    uint32_t start = 8 + ((instance & 1) != 0 ? 32 : 16);
    start += IsBitmapKind(kind) ? 1 : 0;
    start += IsMetafileKind(kind) ? 34 : 0;
    return start;
}

// One picture record: 8-byte header (version 0 and instance, type, length), the 16-byte
// identifier (two when the instance's low bit is set), then the tag byte of a bitmap or the
// 34-byte metafile header, then the payload.
inline Bytes PictureRecord(uint16_t type, uint16_t instance, const Bytes& payload)
{
    Bytes body;
    const int identifiers = (instance & 1) != 0 ? 2 : 1;
    for (int i = 0; i < 16 * identifiers; ++i) {
        body.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    const uint16_t kind = instance & ~1;
    if (IsBitmapKind(kind)) {
        body.push_back(0xFF);  // the tag
    } else if (IsMetafileKind(kind)) {
        Put32(body, static_cast<uint32_t>(payload.size()));  // uncompressed size
        for (uint32_t edge : {0u, 0u, 1000u, 800u}) {        // bounds
            Put32(body, edge);
        }
        Put32(body, 635000);  // point size, EMU
        Put32(body, 508000);
        Put32(body, static_cast<uint32_t>(payload.size()));  // saved size
        body.push_back(0xFE);                                // not compressed
        body.push_back(0xFE);                                // filter none
    }
    body.insert(body.end(), payload.begin(), payload.end());
    Bytes record;
    Put16(record, static_cast<uint32_t>(instance) << 4);
    Put16(record, type);
    Put32(record, static_cast<uint32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// A memory stream whose `cut`th read (from 1; 0 none) delivers one byte less than asked.
class CutStream : public SvMemoryStream {
public:
    CutStream(const Bytes& bytes, int cut)
        : SvMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())), cut_(cut)
    {}
    uint32_t Read(void* buffer, uint32_t count) override
    {
        ++reads;
        return SvMemoryStream::Read(buffer, reads == cut_ && count > 0 ? count - 1 : count);
    }
    int reads = 0;

private:
    int cut_;
};

struct PillowPicture {
    Bytes file;
    Bytes rgb;
    int width = 0;
    int height = 0;
};

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder that lives as long as the process that made it. A forked child that exits
// through the static destructors must not take its parent's folder with it.
class ProcessFolder {
public:
    explicit ProcessFolder(const char* prefix) : owner_(getpid())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << pattern;
        if (made != nullptr) {
            path_ = made;
        }
    }
    ~ProcessFolder()
    {
        if (!path_.empty() && getpid() == owner_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    pid_t owner_;
    std::string path_;
};

// Pillow's pictures, written once per process into a folder of their own.
inline std::string PillowFolder()
{
    static const ProcessFolder made("pictures-test");
    static const std::string folder = [] {
        const std::string path = made.path();
        if (path.empty()) {
            return path;
        }
        wordproc_testing::RunPython(
            "import io\nfrom PIL import Image\nd = '" + path +
            "'\n"
            "def picture(w, h):\n"
            "    im = Image.new('RGB', (w, h))\n"
            "    im.putdata([((x * 255) // w, (y * 255) // h, ((x + y) * 97) % 256) for y in range(h) for x in "
            "range(w)])\n"
            "    return im\n"
            "def keep(name, data, w, h):\n"
            "    open(d + '/' + name, 'wb').write(data)\n"
            "    open(d + '/' + name + '.rgb', 'wb').write(Image.open(io.BytesIO(data) if name != 'dib' else "
            "d + '/dib.bmp').convert('RGB').tobytes())\n"
            "    open(d + '/' + name + '.size', 'w').write('%d %d' % (w, h))\n"
            "im = picture(37, 23)\n"
            "for name, fmt, opts in (('png', 'PNG', {}), ('jpeg', 'JPEG', {'quality': 95, 'subsampling': 0}),"
            " ('dib.bmp', 'BMP', {})):\n"
            "    b = io.BytesIO(); im.save(b, fmt, **opts); open(d + '/' + name, 'wb').write(b.getvalue())\n"
            "for name in ('png', 'jpeg'):\n"
            "    keep(name, open(d + '/' + name, 'rb').read(), 37, 23)\n"
            "keep('dib', open(d + '/dib.bmp', 'rb').read()[14:], 37, 23)\n"
            "b = io.BytesIO(); im.resize((1280, 640)).save(b, 'PNG'); keep('big.png', b.getvalue(), 1280, 640)\n"
            "b = io.BytesIO(); picture(400, 300).save(b, 'PNG'); keep('mid.png', b.getvalue(), 400, 300)\n");
        return path;
    }();
    return folder;
}

inline const PillowPicture& Pillow(const std::string& name)
{
    static std::map<std::string, PillowPicture> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        const std::string base = PillowFolder() + "/" + name;
        PillowPicture picture;
        picture.file = ReadFileBytes(base);
        picture.rgb = ReadFileBytes(base + ".rgb");
        std::ifstream(base + ".size") >> picture.width >> picture.height;
        found = pictures.emplace(name, picture).first;
    }
    return found->second;
}

inline uint32_t DibBytes(const _tBITMAPINFOHEADER* dib)
{
    uint32_t palette = dib->biClrUsed != 0 ? dib->biClrUsed : (dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0);
    const uint32_t row = (static_cast<uint32_t>(dib->biWidth) * dib->biBitCount + 7) / 8;
    return 40 + 4 * palette + (dib->biCompression == 3 ? 12 : 0) + row * static_cast<uint32_t>(std::abs(dib->biHeight));
}

// The largest difference, in RGB565 steps of any channel (a step of red or blue is 255 / 31,
// of green 255 / 63), between a 16-bit DIB (top row first) and RGB pixels of the same size,
// rounded down; -1 when the DIB is not 16-bit or of another size. The decoders dither with a
// 2 × 2 ordered pattern and carried error, so the means of 2 × 2 blocks are compared.
inline int Rgb565Distance(const _tBITMAPINFOHEADER* dib, const Bytes& rgb, int width, int height)
{
    if (dib == nullptr || dib->biBitCount != 16 || dib->biWidth != width || dib->biHeight != height ||
        rgb.size() != static_cast<size_t>(width) * height * 3) {
        return -1;
    }
    const auto* base =
        reinterpret_cast<const uint8_t*>(dib) + 40 + 4 * dib->biClrUsed + (dib->biCompression == 3 ? 12 : 0);
    const double scale[3] = {31 / 255.0, 63 / 255.0, 31 / 255.0};
    double worst = 0;
    for (int y0 = 0; y0 < height; y0 += 2) {
        for (int x0 = 0; x0 < width; x0 += 2) {
            double got[3] = {0, 0, 0};
            double want[3] = {0, 0, 0};
            int n = 0;
            for (int y = y0; y < std::min(y0 + 2, height); ++y) {
                for (int x = x0; x < std::min(x0 + 2, width); ++x) {
                    const uint8_t* p = base + (static_cast<size_t>(y) * width + x) * 2;
                    const int word = p[0] | (p[1] << 8);
                    const uint8_t* w = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                    const int channels[3] = {word >> 11, (word >> 5) & 63, word & 31};
                    for (int c = 0; c < 3; ++c) {
                        got[c] += channels[c];
                        want[c] += w[c] * scale[c];
                    }
                    ++n;
                }
            }
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(got[c] - want[c]) / n);
            }
        }
    }
    return static_cast<int>(worst);
}

// A width × height DIB of `bits` in one TqMalloc block (the caller frees it), its palette
// and pixels from a seed; `sizeImage` as given (0: the real pixel size).
inline _tBITMAPINFOHEADER* NewDib(int32_t width, int32_t height, uint16_t bits, uint32_t seed, uint32_t sizeImage = 0)
{
    _tBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    const uint32_t total = DibBytes(&header);
    header.biSizeImage =
        sizeImage != 0 ? sizeImage : (static_cast<uint32_t>(width) * bits + 7) / 8 * static_cast<uint32_t>(height);
    auto* dib = static_cast<uint8_t*>(TqMalloc(static_cast<int>(total)));
    if (dib == nullptr) {
        return nullptr;
    }
    std::memcpy(dib, &header, sizeof header);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t i = 40; i < total; ++i) {
        state = state * 1103515245u + 12345u;
        // Runs of equal bytes, so that the picture deflates as real ones do.
        dib[i] = static_cast<uint8_t>((state >> 24) & ((i / 64) % 2 == 0 ? 0x0F : 0xFF));
    }
    return reinterpret_cast<_tBITMAPINFOHEADER*>(dib);
}

// Runs `operation` with the heap pool refusing its 1st, 2nd, … request (inside an escape
// point, so a refused small request unwinds) until a run passes without a refusal; after
// each run `check(refused)`, then `release`; the blocks in use must come back to where they
// were before `prepare`. The number of runs.
inline int SweepRefusals(const std::function<void()>& prepare, const std::function<void()>& operation,
                         const std::function<void(bool refused)>& check, const std::function<void()>& release)
{
    for (long n = 1;; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        prepare();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            operation();
            return 1;
        });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        SCOPED_TRACE(::testing::Message() << "request " << n << (refused ? " refused" : ": none refused"));
        check(refused);
        release();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "blocks left behind";
        if (!refused || ::testing::Test::HasFailure()) {
            return static_cast<int>(n);
        }
    }
}

}  // namespace pictures_testing
