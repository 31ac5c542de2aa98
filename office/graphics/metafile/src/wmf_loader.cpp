// The player's reading, mapping, save stack and object table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ebase/tq_units.h"
#include "meta_words.h"
#include "metafile/wmf_loader.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

uint32_t GetDWORD(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

namespace {

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;

}  // namespace

WmfLoader::WmfLoader() = default;

WmfLoader::~WmfLoader() { WmfLoader::Clear(); }

void WmfLoader::Clear()
{
    for (uint32_t i = 0; i < objects.size(); ++i) {
        RemoveHandle(i);
    }
    objects.clear();
    saveStack.RemoveAll();
    recordCapacity = 0;
    RasterLoader::Clear();
}

int WmfLoader::GetWmfHeader(_tagWmfHeader& h)
{
    int start = source->getPos();
    uint8_t p[22] = {};
    h = _tagWmfHeader();
    if (source->Read(p, 22) == 22 && GetDWORD(p) == kPlaceableKey) {
        h.placeable = 1;
        h.key = kPlaceableKey;
        h.left = static_cast<int16_t>(Word(p + 6));
        h.top = static_cast<int16_t>(Word(p + 8));
        h.right = static_cast<int16_t>(Word(p + 10));
        h.bottom = static_cast<int16_t>(Word(p + 12));
        h.inch = Word(p + 14);
    } else {
        source->seek(start, 0);
    }
    uint8_t s[18] = {};
    if (source->Read(s, 18) == 18) {
        h.type = Word(s);
        h.headerSize = Word(s + 2);
        h.version = Word(s + 4);
        h.fileSize = Word(s + 6) | (static_cast<uint32_t>(Word(s + 8)) << 16);
        h.objects = Word(s + 10);
        if ((h.type == 1 || h.type == 2) && (h.version == 0x0100 || h.version == 0x0300) && h.headerSize == 9) {
            return source->getPos();
        }
    }
    source->seek(start, 0);
    return -1;
}

int WmfLoader::GetEmfHeader(_tagENHMETAHEADER& h)
{
    int start = source->getPos();
    uint8_t p[108] = {};
    int got = source->Read(p, 108);
    source->seek(start, 0);
    if (got < 88 || GetDWORD(p + 40) != kEmfSignature) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        h.bounds[i] = static_cast<int32_t>(GetDWORD(p + 8 + 4 * i));
        h.frame[i] = static_cast<int32_t>(GetDWORD(p + 24 + 4 * i));
    }
    h.signature = kEmfSignature;
    h.bytes = GetDWORD(p + 48);
    h.records = GetDWORD(p + 52);
    h.handles = Word(p + 56);
    h.device[0] = static_cast<int32_t>(GetDWORD(p + 72));
    h.device[1] = static_cast<int32_t>(GetDWORD(p + 76));
    h.millimetres[0] = static_cast<int32_t>(GetDWORD(p + 80));
    h.millimetres[1] = static_cast<int32_t>(GetDWORD(p + 84));
    return 1;
}

// A record of `bytes` into the record buffer, its first `headBytes` already read: only as
// many bytes as the source still holds are ever asked of the pool.
const uint8_t* WmfLoader::ReadRecord(uint32_t bytes, const uint8_t* head, int headBytes, bool streamable)
{
    int64_t left = static_cast<int64_t>(source->end) - source->getPos();
    if (source->GetLoaderType() != kMemoryLoader) {
        left = std::max<int64_t>(left, 0);
        if (source->GetLoaderType() != kFileLoader) {
            left = INT32_MAX;  // inflating sources do not know their length
        }
    }
    if (bytes - headBytes > left || bytes > 0x7FFFFFF0u) {
        return nullptr;
    }
    if (recordCapacity < bytes) {
        TqFree(workBuffer);
        workBuffer = nullptr;
        recordCapacity = 0;
        workBuffer = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes)));
        if (workBuffer == nullptr) {
            int kind = source->GetLoaderType();
            if (streamable && kind >= kFileLoader && kind <= kStreamLoader) {
                // A bitmap record too large for the pool: a stub, and the bitmap streamed.
                stubEnd_ = source->getPos() + static_cast<int>(bytes) - headBytes;
                if (headBytes == 8) {
                    // EMF: the type, a size of 0, then the real size.
                    std::memcpy(emfStub_, head, 4);
                    std::memset(emfStub_ + 4, 0, 4);
                    std::memcpy(emfStub_ + 8, &bytes, 4);
                    return emfStub_;
                }
                uint32_t words = bytes / 2;
                std::memcpy(stub_, &words, 4);
                stub_[3] |= 0x80;
                std::memcpy(stub_ + 4, head + 4, 2);
                return stub_;
            }
            g_FennikThreadAtom.errorCode = -1;
            return nullptr;
        }
        recordCapacity = bytes;
    }
    std::memcpy(workBuffer, head, static_cast<size_t>(headBytes));
    int rest = static_cast<int>(bytes) - headBytes;
    if (rest > 0 && source->Read(workBuffer + headBytes, rest) != rest) {
        return nullptr;
    }
    return workBuffer;
}

const uint8_t* WmfLoader::GetNextWmfRecord(uint32_t* bytes)
{
    uint8_t head[6];
    if (source->Read(head, 4) != 4) {
        return nullptr;
    }
    uint64_t size = 2ull * GetDWORD(head);
    if (size <= 5 || size > 0x7FFFFFF0u || source->Read(head + 4, 2) != 2) {
        return nullptr;
    }
    *bytes = static_cast<uint32_t>(size);
    uint16_t function = static_cast<uint16_t>(head[4] | (head[5] << 8));
    return ReadRecord(*bytes, head, 6, function == 0x0B41 || function == 0x0F43);
}

const uint8_t* WmfLoader::GetNextEmfRecord(uint32_t* bytes)
{
    uint8_t head[8];
    if (source->Read(head, 8) != 8) {
        return nullptr;
    }
    uint32_t size = GetDWORD(head + 4);
    if (size <= 7) {
        return nullptr;
    }
    *bytes = size;
    uint32_t type = GetDWORD(head);
    return ReadRecord(size, head, 8, type == 76 || type == 77 || type == 78 || type == 81);
}

void WmfLoader::POS(const _tagDCRes& s, int32_t& x, int32_t& y)
{
    int32_t px = POSX(s, x);
    y = POSY(s, y);
    x = px;
}

int32_t WmfLoader::POSX(const _tagDCRes& s, int64_t x)
{
    if (s.mapMode == 1 || s.mapMode == 8) {
        return Clamped((s.dx + x * s.m11) / 1000);
    }
    if (s.sourceWidth == 0) {
        return s.viewportOrg.x;
    }
    return Clamped(int64_t{TqMulDiv(Clamped(x - s.windowOrg.x), s.targetWidth, s.sourceWidth)} + s.viewportOrg.x);
}

int32_t WmfLoader::POSY(const _tagDCRes& s, int64_t y)
{
    if (s.mapMode == 1 || s.mapMode == 8) {
        return Clamped((s.dy + y * s.m22) / 1000);
    }
    int sign = s.mapMode == 7 ? 1 : -1;
    if (s.sourceHeight == 0) {
        return s.viewportOrg.y;
    }
    return Clamped(s.viewportOrg.y +
                   sign * int64_t{TqMulDiv(Clamped(y - s.windowOrg.y), s.targetHeight, s.sourceHeight)});
}

void WmfLoader::GET(const _tagDCRes& s, int32_t& w, int32_t& h)
{
    if (s.mapMode == 1 || s.mapMode == 8) {
        w = Clamped(int64_t{s.m11} * w / 1000);
        h = Clamped(int64_t{s.m22} * h / 1000);
        return;
    }
    w = GETW(s, w);
    h = GETH(s, h);
}

int32_t WmfLoader::GETW(const _tagDCRes& s, int32_t w)
{
    if (s.mapMode == 1 || s.mapMode == 8) {
        return TqMulDiv(w, s.m11, 1000);
    }
    return s.sourceWidth == 0 ? 0 : TqMulDiv(w, s.targetWidth, s.sourceWidth);
}

int32_t WmfLoader::GETH(const _tagDCRes& s, int32_t h)
{
    if (s.mapMode == 1 || s.mapMode == 8) {
        return TqMulDiv(h, s.m22, 1000);
    }
    int sign = s.mapMode == 7 ? 1 : -1;
    return s.sourceHeight == 0 ? 0 : Clamped(sign * int64_t{TqMulDiv(h, s.targetHeight, s.sourceHeight)});
}

void WmfLoader::TranslateForm(_tagDCRes& s)
{
    int64_t viewport = static_cast<int64_t>(s.viewportExt.x) * s.viewportExt.y;
    int64_t window = static_cast<int64_t>(s.windowExt.x) * s.windowExt.y;
    // Zero window extents would divide by zero: the window stays as it was.
    if (viewport != 1 && window != 1 && s.windowExt.x != 0 && s.windowExt.y != 0) {
        s.window = _tagXFORM();
        s.window.eM11 = static_cast<float>(s.viewportExt.x) / static_cast<float>(s.windowExt.x);
        s.window.eM22 = static_cast<float>(s.viewportExt.y) / static_cast<float>(s.windowExt.y);
        s.window.eDx = static_cast<float>(s.viewportOrg.x) - static_cast<float>(s.windowOrg.x) * s.window.eM11;
        s.window.eDy = static_cast<float>(s.viewportOrg.y) - static_cast<float>(s.windowOrg.y) * s.window.eM22;
    }
    _tagXFORM combined;
    CombineXFORM(combined, s);
    // Terms past the int range are held at its edge; a term that is no number (infinity
    // times zero) maps to 0.
    auto scaled = [](float v) {
        double t = static_cast<double>(v) * 1000.0;
        return std::isnan(t) ? 0 : static_cast<int32_t>(std::clamp(t, -2.0e9, 2.0e9));
    };
    s.m11 = scaled(combined.eM11);
    s.m22 = scaled(combined.eM22);
    s.dx = scaled(combined.eDx);
    s.dy = scaled(combined.eDy);
    s.m12 = s.m21 = 0;
}

void WmfLoader::CombineXFORM(_tagXFORM& out, const _tagDCRes& s)
{
    out = _tagXFORM();
    out.eM11 = s.page.eM11 * s.window.eM11;
    out.eM22 = s.page.eM22 * s.window.eM22;
    out.eDx = s.page.eDx + s.window.eDx * s.page.eM11;
    out.eDy = s.page.eDy + s.window.eDy * s.page.eM22;
}

void WmfLoader::MergeForm(_tagXFORM& out, const _tagXFORM& a, const _tagXFORM& b)
{
    _tagXFORM r;
    r.eM11 = a.eM11 * b.eM11;
    r.eM22 = a.eM22 * b.eM22;
    r.eDx = b.eDx + b.eM11 * a.eDx;
    r.eDy = b.eDy + b.eM22 * a.eDy;
    r.eM12 = r.eM21 = 0.0f;
    out = r;
}

void WmfLoader::SaveStatus(_tagDCRes& state, int index, bool save)
{
    if (index < 0) {
        return;
    }
    const auto at = static_cast<uint32_t>(index);
    if (save) {
        if (at < saveStack.count()) {
            saveStack.SetAt(at, state);
        } else if (index < kMaxSaveDepth) {
            saveStack.Add(state);
        }
        return;
    }
    if (at >= saveStack.count()) {
        return;
    }
    _tagDCRes saved = saveStack[at];
    state.context->clearClipRgn();
    state.context->abortPath();
    state = saved;
    state.context->setClipRect(&state.clip);
    if (state.context->curFont != nullptr) {
        state.context->curFont->setFontColor(state.textColour);
    }
    state.context->setROP2(static_cast<int32_t>(state.rop2));
}

void WmfLoader::AddHandle(MetaObject* object)
{
    for (auto& slot : objects) {
        if (slot == nullptr) {
            slot = object;
            return;
        }
    }
    objects.push_back(object);
}

void WmfLoader::AddEnhHandle(uint32_t index, MetaObject* object)
{
    if (index >= objects.size()) {
        delete object;  // an index outside the table discards the new object
        return;
    }
    RemoveHandle(index);
    objects[index] = object;
}

// A deleted object that the state or a saved state still names: those references fall
// back to the player's defaults, so nothing points at freed memory.
void WmfLoader::Forget(MetaObject* object)
{
    auto clear = [this, object](_tagDCRes& s) {
        if (static_cast<MetaObject*>(s.pen) == object) {
            s.pen = &defaultPen_;
        }
        if (static_cast<MetaObject*>(s.brush) == object) {
            s.brush = &defaultBrush_;
        }
        if (static_cast<MetaObject*>(s.font) == object) {
            s.font = nullptr;
        }
    };
    for (uint32_t i = 0; i < saveStack.count(); ++i) {
        clear(saveStack[i]);
    }
    if (current_ != nullptr) {
        clear(*current_);
    }
}

void WmfLoader::RemoveHandle(uint32_t index)
{
    if (index >= objects.size() || objects[index] == nullptr) {
        return;
    }
    Forget(objects[index]);
    delete objects[index];
    objects[index] = nullptr;
}
