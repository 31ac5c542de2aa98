// The metafile's nominal size, its rendering into a DIB, and the entries over memory data
// (plain, zlib, gzip) that fill the image API's metafile table.
#include <algorithm>
#include <cstring>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_bitmap.h"
#include "images/gzip_loader.h"
#include "images/zip_loader.h"
#include "metafile/wmf_loader.h"
#include "meta_words.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr int32_t kSmallestSide = 150;

}  // namespace

// The box the window records give a WMF without a placeable header, in pixels.
static void GetWmfBoundBox(WmfLoader& loader, _TqRect* box)
{
    uint32_t mapMode = 8;
    bool haveOrg = false;
    bool haveExt = false;
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t bytes = 0;
    while (const uint8_t* r = loader.GetNextWmfRecord(&bytes)) {
        uint16_t function = static_cast<uint16_t>(r[4] | (r[5] << 8));
        if (function == 0 || function >= 0x1000) {
            break;
        }
        if (bytes >= 8 && function == 0x0103) {
            mapMode = static_cast<uint16_t>(r[6] | (r[7] << 8));
        } else if (bytes >= 10 && (function == 0x020B || function == 0x020C)) {
            (function == 0x020B ? x : cx) = S16(r + 8);
            (function == 0x020B ? y : cy) = S16(r + 6);
            (function == 0x020B ? haveOrg : haveExt) = true;
        }
        if (haveOrg && haveExt) {
            int32_t t = 1, u = 1;
            switch (mapMode) {
                case 2: t = 96, u = 254; break;
                case 3: t = 96, u = 2540; break;
                case 4: t = 96, u = 100; break;
                case 5: t = 96, u = 1000; break;
                case 6: t = 96, u = 1440; break;
                case 7:
                case 8: {
                    int32_t m = std::max(cx, cy);
                    if (m != 0) {
                        x = TqMulDiv(x, 400, m);
                        y = TqMulDiv(y, 400, m);
                        cx = TqMulDiv(cx, 400, m);
                        cy = TqMulDiv(cy, 400, m);
                    }
                    break;
                }
                default: break;
            }
            int32_t l = TqMulDiv(x, t, u), tp = TqMulDiv(y, t, u);
            int32_t r2 = l + TqMulDiv(cx, t, u), b = tp + TqMulDiv(cy, t, u);
            *box = {std::min(l, r2), std::min(tp, b), std::max(l, r2), std::max(tp, b)};
            return;
        }
    }
    *box = {0, 0, 400, 400};
}

int WmfLoader::TqGetEnhMetaFileHeader(CImageLoader* input, _tagENHMETAHEADER& header)
{
    source = input;
    header = _tagENHMETAHEADER();
    struct Detach {
        WmfLoader& player;
        ~Detach() { player.source = nullptr; }
    } detach{*this};
    if (GetEmfHeader(header) != 0) {
        return 1;
    }
    int start = source->getPos();
    _tagWmfHeader wmf;
    if (GetWmfHeader(wmf) < 0) {
        header = _tagENHMETAHEADER();
        return 0;
    }
    _TqRect box{wmf.left, wmf.top, wmf.right, wmf.bottom};
    if (wmf.placeable == 0) {
        GetWmfBoundBox(*this, &box);
        source->seek(start, 0);
    }
    if (box.right - box.left < 1 || box.bottom - box.top < 1) {
        box = {0, 0, 400, 400};
    }
    header.bounds[0] = box.left;
    header.bounds[1] = box.top;
    header.bounds[2] = box.right;
    header.bounds[3] = box.bottom;
    header.bytes = wmf.fileSize;
    return 1;
}

int WmfLoader::GetWmfInfo(CImageLoader* input, tagIMG_INFO* info)
{
    source = input;
    _tagENHMETAHEADER emf;
    _tagWmfHeader wmf;
    int start = source->getPos();
    info->transparent = kNoTransparentColor;
    info->bitDepth = 16;
    if (GetEmfHeader(emf) != 0) {
        info->type = kImageEmf;
        // The frame's sides (0.01 mm) in 64 bits: its corners may lie at the int range's ends.
        info->width = std::max(TqMulDiv(Clamped(int64_t{emf.frame[2]} - emf.frame[0]), 96, 2540), 1);
        info->height = std::max(TqMulDiv(Clamped(int64_t{emf.frame[3]} - emf.frame[1]), 96, 2540), 1);
        return 1;
    }
    if (GetWmfHeader(wmf) < 0) {
        return 0;
    }
    info->type = kImageWmf;
    int32_t w = wmf.right - wmf.left;
    int32_t h = wmf.bottom - wmf.top;
    if (wmf.placeable != 0 && wmf.inch != 0 && w > 0 && h > 0) {
        w = std::max(TqMulDiv(w, 96, wmf.inch), 1);
        h = std::max(TqMulDiv(h, 96, wmf.inch), 1);
        int64_t area = static_cast<int64_t>(w) * h;
        if (area < 1000000) {
            while (static_cast<int64_t>(w) * h < 40000) {
                w <<= 1;
                h <<= 1;
            }
        } else {
            while (static_cast<int64_t>(w) * h > 1000000) {
                w >>= 1;
                h >>= 1;
            }
        }
    } else if (wmf.placeable == 0 || w < 1 || h < 1) {
        _TqRect box;
        GetWmfBoundBox(*this, &box);
        source->seek(start, 0);
        w = box.right - box.left;
        h = box.bottom - box.top;
        if (w < 1 || h < 1) {
            w = h = 400;
        }
    }
    info->width = w;
    info->height = h;
    return 1;
}

int WmfLoader::DrawDirect(TqDC* context, const _TqRect& rect, CImageLoader* input)
{
    if (input == nullptr) {
        return 0;
    }
    struct Attached {
        WmfLoader& player;
        ~Attached() { player.source = nullptr; }
    } attached{*this};
    source = input;
    return DrawMetaFile(context, rect);
}

_tBITMAPINFOHEADER* WmfLoader::Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent)
{
    source = input;
    int start = source->getPos();
    tagIMG_INFO info{};
    if (GetWmfInfo(input, &info) == 0) {
        g_FennikThreadAtom.errorCode = -4;
        source = nullptr;
        return nullptr;
    }
    source->seek(start, 0);
    if (width <= 0 || height <= 0) {
        width = info.width;
        height = info.height;
    }
    int32_t rw = width;
    int32_t rh = height;
    if (width < kSmallestSide || height < kSmallestSide) {
        int32_t k = (kSmallestSide + std::max(width, height) - 1) / std::max(std::max(width, height), 1);
        rw = width * std::max(k, 1);
        rh = height * std::max(k, 1);
    } else if (info.width > info.height) {
        rh = TqMulDiv(width, info.height, info.width);
    } else {
        rw = TqMulDiv(height, info.width, info.height);
    }
    rw = std::max(rw, 1);
    rh = std::max(rh, 1);
    _tBITMAPINFOHEADER* dib = nullptr;
    while ((dib = MakeDeviceDIB(rw, rh, 16)) == nullptr) {
        if (rw < getDeviceScreenWidth(1) && rh < getDeviceScreenHeight(1)) {
            g_FennikThreadAtom.errorCode = -1;
            source = nullptr;
            return nullptr;
        }
        rw = std::max(rw - rw / 5, 10);
        rh = std::max(rh - rh / 5, 10);
        width = rw;
        height = rh;
    }
    uint32_t background = kEngineTransparentColor;
    if (transparent == nullptr || *transparent == kNoTransparentColor) {
        if (transparent != nullptr) {
            *transparent = kEngineTransparentColor;
        }
    } else {
        background = *transparent;
    }
    FillColorDDB(dib, background, 255);
    bitmap = dib;
    {
        TqDC context;
        _TqBitmap target{dib};
        context.setBitmapDC(&target);
        DrawMetaFile(&context, _TqRect{0, 0, rw, rh});
        context.clearBitmapDC();
    }
    source = nullptr;
    if (rw != width || rh != height) {
        // The rendered DIB stays the loader's until the scaled one exists.
        _tBITMAPINFOHEADER* scaled = ScaleImagePtr(dib, width, height, nullptr);
        if (scaled == nullptr) {
            g_FennikThreadAtom.errorCode = -1;
        }
        return scaled;  // Clear frees the rendered one
    }
    return TakeBitmap();
}

namespace {

// Plain memory data, then zlib, then gzip: the first form the player takes.
template <class Attempt>
auto EachForm(const uint8_t* data, int length, int offset, Attempt attempt) -> decltype(attempt(nullptr))
{
    {
        CMemoryLoader plain;
        if (plain.InitLoader(data, offset, length) != 0) {
            if (auto r = attempt(&plain)) {
                return r;
            }
        }
    }
    if (offset < 0 || offset >= length) {
        return {};
    }
    {
        CZipMemoryLoader packed;
        if (packed.InitLoader(data + offset, 0, length - offset, false) != 0) {
            if (auto r = attempt(&packed)) {
                return r;
            }
        }
    }
    CGZipLoader gzipped;
    if (gzipped.InitLoader(const_cast<uint8_t*>(data), offset, length - offset) != 0) {
        return attempt(&gzipped);
    }
    return {};
}

// An open file from `offset`: plain, then zlib, then gzip.
template <class Attempt>
auto EachFileForm(TqFILE* file, int length, int offset, Attempt attempt) -> decltype(attempt(nullptr))
{
    {
        CFileLoader plain;
        if (plain.InitLoader(file, offset, length) != 0) {
            if (auto r = attempt(&plain)) {
                return r;
            }
        }
    }
    {
        CZipFileLoader packed;
        if (packed.InitLoader(file, offset, length) != 0) {
            if (auto r = attempt(&packed)) {
                return r;
            }
        }
    }
    CGZipLoader gzipped;
    if (gzipped.InitLoader(file, offset, length) != 0) {
        return attempt(&gzipped);
    }
    return {};
}

}  // namespace

int GetWmfFileInfo(TqFILE* file, int length, tagIMG_INFO* info)
{
    if (file == nullptr || length < 1 || info == nullptr) {
        return 0;
    }
    return EachFileForm(file, length, 0, [info](CImageLoader* source) {
        WmfLoader loader;
        int ok = loader.GetWmfInfo(source, info);
        loader.source = nullptr;
        return ok;
    });
}

_tBITMAPINFOHEADER* ReadEmbeddingWmf(TqFILE* file, int length, int offset, int width, int height, uint32_t* transparent)
{
    if (file == nullptr || length < 1) {
        return nullptr;
    }
    return EachFileForm(file, length, offset, [&](CImageLoader* source) {
        WmfLoader loader;
        return loader.Load(source, width, height, transparent);
    });
}

_tBITMAPINFOHEADER* ReadWmf(const char* path, int width, int height, uint32_t* transparent, int offset)
{
    TqFILE* file = path == nullptr ? nullptr : TqFileOpen(path, "rb", 0);
    if (file == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return nullptr;
    }
    struct Closing {
        TqFILE* file;
        ~Closing() { TqFileClose(file); }
    } closing{file};
    int size = TqFileSeek(file, 0, 2) == 0 ? TqFileTell(file) : 0;
    TqFileSeek(file, 0, 0);
    return ReadEmbeddingWmf(file, size - offset, offset, width, height, transparent);
}

int TqGetEnhMetaFileHeader(const uint8_t* data, int length, _tagENHMETAHEADER& header)
{
    header = _tagENHMETAHEADER();
    if (data == nullptr || length < 1) {
        return 0;
    }
    return EachForm(data, length, 0, [&header](CImageLoader* source) {
        WmfLoader loader;
        return loader.TqGetEnhMetaFileHeader(source, header);
    });
}

int GetWmfMemInfo(const uint8_t* data, int length, tagIMG_INFO* info)
{
    if (data == nullptr || length < 1 || info == nullptr) {
        return 0;
    }
    return EachForm(data, length, 0, [info](CImageLoader* source) {
        WmfLoader loader;
        int ok = loader.GetWmfInfo(source, info);
        loader.source = nullptr;
        return ok;
    });
}

_tBITMAPINFOHEADER* ReadPtrWmf(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent)
{
    if (data == nullptr || length < 1) {
        return nullptr;
    }
    return EachForm(data, length, offset, [&](CImageLoader* source) {
        WmfLoader loader;
        return loader.Load(source, width, height, transparent);
    });
}

void InstallMetafileHooks()
{
    gImageMetafileHooks.memInfo = GetWmfMemInfo;
    gImageMetafileHooks.fileInfo = GetWmfFileInfo;
    gImageMetafileHooks.readPtr = ReadPtrWmf;
    gImageMetafileHooks.readFile = ReadWmf;
    gImageMetafileHooks.drawPtr = DrawPtrMeta;
}
