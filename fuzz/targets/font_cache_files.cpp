// The files the UI font caches keep between runs, read as the glyph loader's caches read theirs
// when they are made: the first byte picks the cache (its value modulo 4: the outline, bitmap,
// advance and unhinted outline caches, each at a small size); the second, when odd, has the
// cache first write a file of its own with glyphs 1 to (byte / 2) of a face and size of the
// third byte, onto which the rest of the input is laid as (offset, mask) triples, a 16-bit
// little-endian offset into the file and a byte XORed there; when even, the rest is the file.
// The cache made from the file looks up every key its ring holds, takes one glyph more and
// writes its file again, which a second cache reads. The bitmap lookups write into a block of
// exactly the loader's work buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/component.h"
#include "framework/palCFile.h"
#include "harness.h"
#include "shell_graphics/ftBitmapCache.h"
#include "shell_graphics/ftCacheFileHandler.h"
#include "shell_graphics/ftFontManager.h"
#include "shell_graphics/ftGlyphCache.h"
#include "shell_graphics/ftGlyphLoader.h"
#include "shell_graphics/ftKeyValueCache.h"
#include "support/device.h"
#include "xba/xbaObject.h"

namespace {

constexpr size_t kFontCacheMaxInput = 1u << 16;
constexpr size_t kFontCacheHead = 3;
constexpr EFT_FONT_CACHE_TYPE kTypes[] = {kFtCacheGlyph, kFtCacheBitmap, kFtCacheAdvance, kFtCacheUnhinted};

// The caches at a few kilobytes, so that a file is small enough to fuzz.
ftConfigManager SmallConfig()
{
    ftConfigManager config;
    config.glyphCacheOn = config.unhintedCacheOn = config.bitmapCacheOn = 1;
    config.glyphCacheBytes = config.unhintedCacheBytes = 4000;
    config.glyphBytesPerEntry = config.unhintedBytesPerEntry = 100;
    config.bitmapCacheBytes = 8000;
    config.bitmapBlockBytes = 64;
    config.bitmapBlockCount = 4;
    config.bitmapLargestBlockSize = 24;
    config.advanceCacheBytes = 12 * 16;
    return config;
}

// A glyph's look: a triangle whose size follows the glyph, so that records differ.
struct Triangle {
    explicit Triangle(uint32_t glyph)
    {
        points[1].x = 64 * static_cast<FT_Pos>(glyph % 40 + 1);
        outline.n_points = 3;
        outline.n_contours = 1;
        outline.points = points;
        outline.tags = tags;
        outline.contours = contours;
    }
    FT_Vector points[3] = {{0, 0}, {640, 0}, {320, -900}};
    char tags[3] = {1, 1, 0};
    short contours[1] = {2};
    FT_Outline outline{};
};

// One cache of each kind behind the same few calls; `Make` reads its file.
class Cache {
public:
    virtual ~Cache() = default;
    virtual bool Make(const ftConfigManager& config, ftCacheFileHandler& files) = 0;
    virtual void Add(uint32_t face, int32_t size, uint32_t glyph) = 0;
    // Every key the cache holds, looked up as the loader would.
    virtual void LookUpHeld() = 0;
    virtual void Write(ftCacheFileHandler& files) = 0;
};

class OutlineCache final : public Cache {
public:
    explicit OutlineCache(EFT_FONT_CACHE_TYPE type) : cache_(type), type_(type) {}
    bool Make(const ftConfigManager& config, ftCacheFileHandler& files) override
    {
        block_.resize(ftGlyphCache::BlockBytes(config, type_));
        return cache_.Create(config, block_.data(), &files) == ftglyph::kSuccess;
    }
    void Add(uint32_t face, int32_t size, uint32_t glyph) override
    {
        Triangle t(glyph);
        const ftGlyphOutline outline{FT_GLYPH_FORMAT_OUTLINE, {11 * 64, 0}, &t.outline};
        cache_.SelectFont(face, size);
        cache_.AddGlyph(glyph, &outline, 0);
    }
    void LookUpHeld() override
    {
        auto slot = std::make_unique<ftGlyphSlotRec>();
        for (uint32_t i = 0; i < cache_.Ring().Entries(); ++i) {
            const uint32_t key = cache_.Ring().KeyAt(static_cast<int32_t>(i));
            cache_.SelectFont(key >> 24, static_cast<int32_t>(key >> 16 & 0xFF));
            cache_.LoadGlyph(key & 0xFFFF, slot.get(), 0);
        }
    }
    void Write(ftCacheFileHandler& files) override { cache_.Destroy(&files); }

private:
    ftGlyphCache cache_;
    EFT_FONT_CACHE_TYPE type_;
    std::vector<uint8_t> block_;
};

class BitmapCache final : public Cache {
public:
    bool Make(const ftConfigManager& config, ftCacheFileHandler& files) override
    {
        block_.resize(ftBitmapCache::BlockBytes(config));
        return cache_.Create(config, block_.data(), &files) == ftglyph::kSuccess;
    }
    void Add(uint32_t face, int32_t size, uint32_t glyph) override
    {
        Select(face, size);
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0xA0);
        const auto side = static_cast<int16_t>(size);
        const ST_FT_GLYPH_IMAGE image{side, side, side, side, static_cast<int16_t>(-side), 1, pixels.data()};
        cache_.SaveGlyph(static_cast<int32_t>(glyph), &image, 0);
    }
    void LookUpHeld() override
    {
        const auto work = std::make_unique<uint8_t[]>(ftglyph::kWorkBufferBytes);
        for (uint32_t i = 0; i < cache_.Ring().Entries(); ++i) {
            const uint32_t key = cache_.Ring().KeyAt(static_cast<int32_t>(i));
            Select(key >> 24, static_cast<int32_t>(key >> 16 & 0xFF));
            ST_FT_GLYPH_IMAGE image{0, 0, 0, 0, 0, 0, work.get()};
            const int32_t index = cache_.LoadGlyphIndex(static_cast<int32_t>(key & 0xFFFF), 0);
            if (index >= 0) {
                cache_.LoadGlyph(&image, index);
            }
            int32_t width = 0;
            cache_.GetGlyphWidth(static_cast<int32_t>(key & 0xFFFF), &width, 0);
        }
    }
    void Write(ftCacheFileHandler& files) override { cache_.Destroy(&files); }

private:
    void Select(uint32_t face, int32_t size)
    {
        face_.key = face;
        font_.face = &face_;
        font_.size = size;
        cache_.SelectFont(&font_);
    }
    ftBitmapCache cache_;
    ftFaceRec face_;
    ST_FONT_STRUCT font_;
    std::vector<uint8_t> block_;
};

class AdvanceCache final : public Cache {
public:
    bool Make(const ftConfigManager& config, ftCacheFileHandler& files) override
    {
        return cache_.Create(config.advanceCacheBytes, &files) == ftglyph::kSuccess;
    }
    void Add(uint32_t face, int32_t size, uint32_t glyph) override
    {
        cache_.SelectFont(face, size, 0);
        cache_.AddGlyphOption(glyph, static_cast<int32_t>(glyph * 3));
    }
    // Its slots are not listed: the glyphs a file of its own holds, at every face and size.
    void LookUpHeld() override
    {
        for (uint32_t face = 0; face < 256; face += 51) {
            for (int32_t size = 0; size < 256; size += 17) {
                cache_.SelectFont(face, size, 0);
                for (uint32_t glyph = 1; glyph <= 8; ++glyph) {
                    int32_t advance = 0;
                    cache_.LoadGlyphOption(glyph, &advance);
                }
            }
        }
    }
    void Write(ftCacheFileHandler& files) override { cache_.Destroy(&files); }

private:
    ftGlyphOptionCache cache_;
};

std::unique_ptr<Cache> MakeCache(EFT_FONT_CACHE_TYPE type)
{
    switch (type) {
        case kFtCacheBitmap: return std::make_unique<BitmapCache>();
        case kFtCacheAdvance: return std::make_unique<AdvanceCache>();
        default: return std::make_unique<OutlineCache>(type);
    }
}

std::string HostFile(EFT_FONT_CACHE_TYPE type) { return fuzz_device::HostFile(ftcachefile::FileName(type)); }

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The file a cache of this kind writes with glyphs 1 to `glyphs` of `face` at `size`.
void WriteOwnFile(EFT_FONT_CACHE_TYPE type, const ftConfigManager& config, uint32_t glyphs, uint32_t face, int32_t size)
{
    std::remove(HostFile(type).c_str());
    ftCacheFileHandler files;
    const std::unique_ptr<Cache> cache = MakeCache(type);
    if (!cache->Make(config, files)) {
        std::abort();
    }
    for (uint32_t glyph = 1; glyph <= glyphs; ++glyph) {
        cache->Add(face, size, glyph);
    }
    cache->Write(files);
}

void Masked(EFT_FONT_CACHE_TYPE type, const uint8_t* triples, size_t size)
{
    std::string file = Read(HostFile(type));
    for (size_t i = 0; file.size() > 0 && i + 3 <= size; i += 3) {
        const size_t at = (triples[i] | static_cast<size_t>(triples[i + 1]) << 8) % file.size();
        file[at] = static_cast<char>(file[at] ^ triples[i + 2]);
    }
    Put(HostFile(type), file);
}

void ReadAndWriteBack(EFT_FONT_CACHE_TYPE type, const ftConfigManager& config, uint32_t face, int32_t size)
{
    for (int round = 0; round < 2; ++round) {
        ftCacheFileHandler files;
        const std::unique_ptr<Cache> cache = MakeCache(type);
        if (!cache->Make(config, files)) {
            return;
        }
        cache->LookUpHeld();
        cache->Add(face, size, 200);
        cache->Write(files);
    }
}

}  // namespace

int FuzzFontCacheFiles(const uint8_t* data, size_t size)
{
    if (size < kFontCacheHead || size > kFontCacheMaxInput) {
        return 0;
    }
    const EFT_FONT_CACHE_TYPE type = kTypes[data[0] % 4];
    const bool ownFile = (data[1] & 1) != 0;
    const uint32_t face = data[2];
    const int32_t glyphSize = data[2] % 24 + 1;
    const ftConfigManager config = SmallConfig();
    if (!ownFile) {
        Put(HostFile(type), std::string(reinterpret_cast<const char*>(data + kFontCacheHead), size - kFontCacheHead));
    }
    fuzz_device::Device().Call([&] {
        tqCQuorlinShareObj::CreateShareObj();
        if (ownFile) {
            WriteOwnFile(type, config, data[1] / 2u, face, glyphSize);
            Masked(type, data + kFontCacheHead, size - kFontCacheHead);
        }
        ReadAndWriteBack(type, config, face, glyphSize);
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    return 0;
}
