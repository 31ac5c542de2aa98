#include "dib_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "graphics/dib.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/testing/engine_floor.h"
#include "rt/try_frame.h"

namespace dib_testing {

void DibTest::SetUp()
{
    rt_testing::StartEngineFloor();
    std::string pattern = ::testing::TempDir() + "dib-" + std::to_string(getpid()) + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    folder_ = made;
}

void DibTest::TearDown()
{
    rt::RefuseHeapPoolRequest(0);
    rt_testing::StopEngineFloor();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string DibTest::Scratch(const std::string& name) const { return folder_ + "/" + name; }

bool WithRefusal(long n, const std::function<void()>& body)
{
    rt::RefuseHeapPoolRequest(n);
    FennikEscapePoint(0, [&] {
        body();
        return 1;
    });
    bool came = !rt::HeapPoolRefusalPending();
    rt::RefuseHeapPoolRequest(0);
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
    return came;
}

Dib& Dib::operator=(Dib&& other) noexcept
{
    if (this != &other) {
        TqFree(dib_);
        dib_ = other.release();
    }
    return *this;
}

Dib::~Dib() { TqFree(dib_); }

_tBITMAPINFOHEADER* Dib::release()
{
    _tBITMAPINFOHEADER* d = dib_;
    dib_ = nullptr;
    return d;
}

namespace {

// A small linear congruential stream: the same bytes on every run.
struct Bytes {
    uint32_t state;
    uint8_t Next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    }
};

std::string Hex(const uint8_t* p, size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

}  // namespace

Dib MakeDib(int width, int height, int bits, uint32_t seed, uint32_t entries)
{
    Dib dib(MakeDeviceDIB(width, height, bits));
    if (!dib) {
        ADD_FAILURE() << "no DIB " << width << " x " << height << " x " << bits;
        return dib;
    }
    if (entries != 0 && bits <= 8 && entries < (1u << bits)) {
        // A shorter palette: the header says so and the rows move up.
        SetDibColorsUsed(dib.get(), entries);
    }
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib.get(), &layout));
    Bytes random{seed};
    for (uint32_t i = 0; i < 4 * layout.paletteEntries; ++i) {
        layout.palette[i] = (i % 4 == 3) ? 0 : random.Next();
    }
    for (size_t i = 0; i < layout.rowSize * static_cast<size_t>(layout.height); ++i) {
        layout.pixels[i] = random.Next();
    }
    return dib;
}

Dib SolidDib(int width, int height, uint16_t value)
{
    Dib dib(MakeDeviceDIB(width, height, 16));
    DibLayout layout;
    if (!ReadDibLayout(dib.get(), &layout)) {
        ADD_FAILURE() << "no DIB";
        return dib;
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            StorePixel16(DibPixelAddress(layout, x, y), value);
        }
    }
    return dib;
}

Dib AlphaDib(int width, int height, uint32_t seed)
{
    Dib dib = MakeDib(width, height, 8, seed);
    DibLayout layout;
    ReadDibLayout(dib.get(), &layout);
    // Fully clear and fully opaque pixels among the levels in between.
    for (size_t i = 0; i < layout.rowSize * static_cast<size_t>(layout.height); i += 5) {
        layout.pixels[i] = (i / 5) % 2 == 0 ? 0 : 255;
    }
    return dib;
}

std::vector<uint16_t> Pixels16(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    std::vector<uint16_t> out;
    if (!ReadDibLayout(dib, &layout) || layout.bits != 16) {
        ADD_FAILURE() << "not a 16-bit DIB";
        return out;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            out.push_back(LoadPixel16(DibPixelAddress(layout, x, y)));
        }
    }
    return out;
}

std::string BlockBytes(const _tBITMAPINFOHEADER* dib)
{
    return {reinterpret_cast<const char*>(dib), DibBlockSize(dib)};
}

std::string Num(long long value) { return std::to_string(value); }

std::string Json(std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string out = "{";
    for (const auto& [name, value] : fields) {
        out += (out.size() > 1 ? ", \"" : "\"") + std::string(name) + "\": " + value;
    }
    return out + "}";
}

std::string DibJson(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout)) {
        ADD_FAILURE() << "unusable DIB";
        return "null";
    }
    std::string palette = "[";
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
        const uint8_t* e = layout.palette + 4 * i;
        palette += (i != 0 ? ", [" : "[") + Num(e[0]) + ", " + Num(e[1]) + ", " + Num(e[2]) + ", " + Num(e[3]) + "]";
    }
    palette += "]";
    std::string rows = "\"" + Hex(layout.pixels, layout.rowSize * static_cast<size_t>(layout.height)) + "\"";
    return Json({{"width", Num(layout.width)},
                 {"height", Num(layout.height)},
                 {"bits", Num(layout.bits)},
                 {"palette", palette},
                 {"rows", rows}});
}

}  // namespace dib_testing
