// The office engine's text and compression paths beside their peers, on the same data in
// one run: CP949 decoding and encoding of 10 MB of Korean text by the code-page plug-in
// and by iconv, and reading 50 MB of gzip data through the engine's gzip stream and zlib's
// gzread.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ebase/tq_gzio.h"
#include "langplugin/code_page_codec.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr size_t kTextBytes = 10u << 20;
constexpr size_t kGzipBytes = 50u << 20;
constexpr unsigned kReadChunk = 65536;

// Korean prose-like text: syllables, spaces, punctuation and some ASCII, in CP949.
const std::string& Cp949Text()
{
    static const std::string text = [] {
        std::mt19937 random(3);
        iconv_t cd = iconv_open("CP949", "UTF-16LE");
        std::u16string units;
        while (units.size() < kTextBytes / 2) {
            int kind = static_cast<int>(random() % 10);
            units += kind < 7 ? static_cast<char16_t>(0xAC00 + random() % 2350 * 4) : kind < 9 ? u' ' : u'.';
        }
        std::string bytes(units.size() * 2, '\0');
        char* in = reinterpret_cast<char*>(units.data());
        size_t inLeft = units.size() * 2;
        char* out = bytes.data();
        size_t outLeft = bytes.size();
        while (inLeft > 0) {
            if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
                in += 2;  // a syllable CP949 lacks
                inLeft -= 2;
            }
        }
        bytes.resize(bytes.size() - outLeft);
        iconv_close(cd);
        return bytes;
    }();
    return text;
}

const std::u16string& Utf16Text()
{
    static const std::u16string units = [] {
        const std::string& bytes = Cp949Text();
        std::u16string out(bytes.size(), u'\0');
        const auto* codec = langplugin::CodePageCodec::For(langplugin::CodePage::Cp949);
        out.resize(codec->Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 reinterpret_cast<uint16_t*>(out.data()), out.size()));
        return out;
    }();
    return units;
}

void BM_Cp949DecodePlugin(benchmark::State& state)
{
    const std::string& bytes = Cp949Text();
    const auto* codec = langplugin::CodePageCodec::For(langplugin::CodePage::Cp949);
    std::vector<uint16_t> out(bytes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            codec->Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Cp949DecodePlugin)->Unit(benchmark::kMillisecond);

// Converts `size` bytes at `data` with iconv in every round.
void IconvRounds(benchmark::State& state, const char* to, const char* from, const void* data, size_t size)
{
    std::vector<char> out(size * 2);
    iconv_t cd = iconv_open(to, from);
    for (auto _ : state) {
        char* in = static_cast<char*>(const_cast<void*>(data));
        size_t inLeft = size;
        char* target = out.data();
        size_t outLeft = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &target, &outLeft));
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp949Text().size()));
}

void BM_Cp949DecodeIconv(benchmark::State& state)
{
    IconvRounds(state, "UTF-16LE", "CP949", Cp949Text().data(), Cp949Text().size());
}
BENCHMARK(BM_Cp949DecodeIconv)->Unit(benchmark::kMillisecond);

void BM_Cp949EncodePlugin(benchmark::State& state)
{
    const std::u16string& units = Utf16Text();
    const auto* codec = langplugin::CodePageCodec::For(langplugin::CodePage::Cp949);
    std::vector<uint8_t> out(units.size() * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            codec->Encode(reinterpret_cast<const uint16_t*>(units.data()), units.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cp949Text().size()));
}
BENCHMARK(BM_Cp949EncodePlugin)->Unit(benchmark::kMillisecond);

void BM_Cp949EncodeIconv(benchmark::State& state)
{
    IconvRounds(state, "CP949", "UTF-16LE", Utf16Text().data(), Utf16Text().size() * 2);
}
BENCHMARK(BM_Cp949EncodeIconv)->Unit(benchmark::kMillisecond);

// 50 MB of text-like data compressed into a gzip file in the temporary folder, removed at
// exit. The path is never destroyed, so the exit handler may still read it.
const std::string& GzipPath()
{
    static const std::string* path = [] {
        auto* name = new std::string("/tmp/office_text_bench_" + std::to_string(getpid()) + ".gz");
        gzFile out = gzopen(name->c_str(), "wb6");
        std::mt19937 random(4);
        static const char* words[] = {"page ", "engine ", "stream ", "deflate\n", "0x1234 ", "zip "};
        std::string chunk;
        for (size_t written = 0; written < kGzipBytes; written += chunk.size()) {
            chunk.clear();
            while (chunk.size() < kReadChunk) {
                chunk += words[random() % 6];
            }
            gzwrite(out, chunk.data(), static_cast<unsigned>(chunk.size()));
        }
        gzclose(out);
        std::atexit([] { std::remove(GzipPath().c_str()); });
        return name;
    }();
    return *path;
}

void BM_GzipReadEngine(benchmark::State& state)
{
    const std::string& path = GzipPath();
    rt_testing::StartEngineFloor();
    std::vector<char> buffer(kReadChunk);
    for (auto _ : state) {
        gz_stream* s = fennik_gzopen(path.c_str(), "rb");
        int64_t total = 0;
        for (int n; (n = fennik_gzread(s, buffer.data(), kReadChunk)) > 0;) {
            total += n;
        }
        fennik_gzclose(s);
        benchmark::DoNotOptimize(total);
    }
    rt_testing::StopEngineFloor();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGzipBytes));
}
BENCHMARK(BM_GzipReadEngine)->Unit(benchmark::kMillisecond);

void BM_GzipReadZlib(benchmark::State& state)
{
    const std::string& path = GzipPath();
    std::vector<char> buffer(kReadChunk);
    for (auto _ : state) {
        gzFile s = gzopen(path.c_str(), "rb");
        int64_t total = 0;
        for (int n; (n = gzread(s, buffer.data(), kReadChunk)) > 0;) {
            total += n;
        }
        gzclose(s);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGzipBytes));
}
BENCHMARK(BM_GzipReadZlib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
