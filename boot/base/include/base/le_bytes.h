// Little-endian words in byte records: every on-flash, on-disk, wire and signed record of
// the boot loader and of its host tools is read and written through these, never by casting
// a struct over the bytes. Header-only, so that host tools take it without the boot runtime.
#pragma once

#include <cstdint>
#include <cstring>

// Inlined always: with the undefined-behaviour checks in a sanitized build, clang finds even
// these accessors too big to inline, and every field of every record read became a call (a
// tenth of a FAT check's time).
#define LE_BYTES_INLINE [[gnu::always_inline]] inline

LE_BYTES_INLINE constexpr uint16_t le16_get(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

LE_BYTES_INLINE constexpr uint32_t le32_get(const uint8_t* p)
{
    return uint32_t(le16_get(p)) | uint32_t(le16_get(p + 2)) << 16;
}

LE_BYTES_INLINE constexpr void le16_put(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

LE_BYTES_INLINE constexpr void le32_put(uint8_t* p, uint32_t v)
{
    le16_put(p, uint16_t(v));
    le16_put(p + 2, uint16_t(v >> 16));
}

// Steps through a byte record field by field, in order.
struct ByteRecordReader {
    const uint8_t* p;
    LE_BYTES_INLINE uint32_t word()
    {
        const uint32_t v = le32_get(p);
        p += 4;
        return v;
    }
    void words(uint32_t* dst, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            dst[i] = word();
    }
    void bytes(uint8_t* dst, uint32_t n)
    {
        std::memcpy(dst, p, n);
        p += n;
    }
    void skip(uint32_t n) { p += n; }
};

struct ByteRecordWriter {
    uint8_t* p;
    LE_BYTES_INLINE void word(uint32_t v)
    {
        le32_put(p, v);
        p += 4;
    }
    void words(const uint32_t* src, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            word(src[i]);
    }
    void bytes(const uint8_t* src, uint32_t n)
    {
        std::memcpy(p, src, n);
        p += n;
    }
    void zeros(uint32_t n)
    {
        std::memset(p, 0, n);
        p += n;
    }
};
