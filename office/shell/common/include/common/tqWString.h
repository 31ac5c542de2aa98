// A reference-counted UTF-16 string. Its storage is a block of the component heap (a 32-bit
// header of length and count, the units and a terminator) that strings share and never
// write once filled; the block's address is also the string's ID, which another string can
// adopt. A null string (no block) differs from one of length 0.
#pragma once

#include <cstdint>

// The operations on a bare block (null allowed).
class tqWBaseOp {
public:
    static constexpr uint32_t kMostUnits = 0xFFFFFF;
    static constexpr uint32_t kMostReferences = 255;

    // 0 for null or a full count, else one reference more and 1.
    static int AddRef(void* block);
    // One reference less; the block is freed when none is left.
    static void ReleaseRef(void* block);
    // The units; a static empty text for null.
    static const uint16_t* GetWStr(const void* block);
    static uint32_t SizeOf(const void* block);
    // A new block holding n units; null above 0xFFFFFF units or when the heap refuses.
    static void* Assign(const uint16_t* units, uint32_t n);
    // A new block of n units (the low 24 bits), terminated, its units not yet written.
    static void* Buffering(uint32_t n);
    // The block's own units, to fill a new block.
    static uint16_t* Units(void* block);
};

class tqWString {
public:
    tqWString() = default;
    explicit tqWString(uint16_t unit);
    explicit tqWString(const uint16_t* units);
    tqWString(const uint16_t* units, uint32_t n);
    tqWString(const tqWString& other);
    ~tqWString();

    tqWString& operator=(uint16_t unit);
    tqWString& operator=(const uint16_t* units);
    tqWString& operator=(const tqWString& other);
    // A null pointer leaves the string null.
    void Assign(const uint16_t* units, uint32_t n);
    // Unchanged when the heap refuses.
    tqWString& operator+=(const tqWString& other);
    tqWString operator+(const tqWString& other) const;
    bool operator==(const tqWString& other) const;
    bool operator!=(const tqWString& other) const { return !(*this == other); }
    // The given text must end where the string does; null on either side is unequal.
    bool operator==(const uint16_t* units) const;
    bool operator!=(const uint16_t* units) const { return !(*this == units); }

    // Null for a null string.
    const uint16_t* GetWStr() const { return block_ != nullptr ? tqWBaseOp::GetWStr(block_) : nullptr; }
    uint32_t SizeOf() const { return tqWBaseOp::SizeOf(block_); }
    bool IsEmpty() const { return SizeOf() == 0; }
    bool IsNull() const { return block_ == nullptr; }
    void Empty();

    unsigned long GetID() const { return reinterpret_cast<unsigned long>(block_); }
    // Adopts the block of `id` (0: null), sharing it or copying it when its count is full.
    void SetID(unsigned long id);
    // The sharing rule on a bare ID: a reference more, or a fresh copy when the count is full.
    static void AddRef(unsigned long& id);
    static void ReleaseRef(unsigned long id);
    void Lock() {}
    void Unlock() {}

    tqWString ToLower() const;
    tqWString ToUpper() const;
    tqWString Reverse() const;
    tqWString SubStr(int start, int n) const;
    // 1 when the text (n units; -1: up to its terminator) occurs in the string.
    int StrStr(const uint16_t* units, int n) const;
    int StrStr(const tqWString& other) const;
    // 1 when the first n units (the terminator counting as one; -1: the text's length) match.
    int StrNCmp(const uint16_t* units, int n) const;
    // 1 when the texts are equal but for the case of A to Z.
    int StrICmp(const uint16_t* units) const;
    int StrICmp(const tqWString& other) const;
    // As StrStr, from unit `start` (0 unless 0 <= start < length).
    int StrIStr(const uint16_t* units, int start, int n) const;
    int StrIStr(const tqWString& other, int start) const;
    int StrChr(uint16_t unit, int start) const;
    int StrNChr(uint16_t unit, int start, int n) const;
    tqWString CompressWhitespace() const;
    tqWString Trim() const;

private:
    // Takes `block`'s only reference.
    static tqWString Adopt(void* block);
    // Shares `block`, or copies it when its count is full.
    static void* Share(void* block);
    int Search(const uint16_t* units, int start, int n) const;

    void* block_ = nullptr;
};
