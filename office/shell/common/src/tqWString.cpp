#include "common/tqWString.h"

#include <cstring>

#include "common/component_heap.h"

namespace {

constexpr uint32_t kLengthMask = 0xFFFFFF;
constexpr uint32_t kCountShift = 24;
constexpr uint16_t kNoUnits[1] = {0};

uint32_t Header(const void* block)
{
    uint32_t header = 0;
    std::memcpy(&header, block, sizeof header);
    return header;
}

void SetHeader(void* block, uint32_t header) { std::memcpy(block, &header, sizeof header); }

uint32_t Count(const void* block) { return Header(block) >> kCountShift; }

uint32_t Length(const uint16_t* units)
{
    uint32_t n = 0;
    while (units[n] != 0) {
        ++n;
    }
    return n;
}

bool IsBlank(uint16_t u) { return u == 9 || u == 10 || u == 13 || u == 32; }

uint16_t Lower(uint16_t u) { return u >= 'A' && u <= 'Z' ? static_cast<uint16_t>(u + 32) : u; }

uint16_t Upper(uint16_t u) { return u >= 'a' && u <= 'z' ? static_cast<uint16_t>(u - 32) : u; }

}  // namespace

int tqWBaseOp::AddRef(void* block)
{
    if (block == nullptr || Count(block) >= kMostReferences) {
        return 0;
    }
    SetHeader(block, Header(block) + (1u << kCountShift));
    return 1;
}

void tqWBaseOp::ReleaseRef(void* block)
{
    if (block == nullptr) {
        return;
    }
    if (Count(block) >= 1) {
        SetHeader(block, Header(block) - (1u << kCountShift));
    }
    if (Count(block) == 0) {
        common_IHeapInl_Free(block);
    }
}

const uint16_t* tqWBaseOp::GetWStr(const void* block)
{
    return block != nullptr ? reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(block) + 4) : kNoUnits;
}

uint16_t* tqWBaseOp::Units(void* block) { return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(block) + 4); }

uint32_t tqWBaseOp::SizeOf(const void* block) { return block != nullptr ? Header(block) & kLengthMask : 0; }

void* tqWBaseOp::Buffering(uint32_t n)
{
    n &= kLengthMask;
    void* block = common_IHeapInl_Alloc(static_cast<int>((n + 3) * sizeof(uint16_t)));
    if (block == nullptr) {
        return nullptr;
    }
    SetHeader(block, (1u << kCountShift) | n);
    Units(block)[n] = 0;
    return block;
}

void* tqWBaseOp::Assign(const uint16_t* units, uint32_t n)
{
    if (n > kMostUnits) {
        return nullptr;
    }
    void* block = Buffering(n);
    if (block != nullptr && n > 0) {
        std::memcpy(Units(block), units, n * sizeof(uint16_t));
    }
    return block;
}

void* tqWString::Share(void* block)
{
    if (block == nullptr || tqWBaseOp::AddRef(block) == 1) {
        return block;
    }
    return tqWBaseOp::Assign(tqWBaseOp::GetWStr(block), tqWBaseOp::SizeOf(block));
}

tqWString tqWString::Adopt(void* block)
{
    tqWString s;
    s.block_ = block;
    return s;
}

tqWString::tqWString(uint16_t unit) : block_(tqWBaseOp::Assign(&unit, 1)) {}

tqWString::tqWString(const uint16_t* units)
    : block_(units != nullptr ? tqWBaseOp::Assign(units, Length(units)) : nullptr)
{}

tqWString::tqWString(const uint16_t* units, uint32_t n)
    : block_(units != nullptr ? tqWBaseOp::Assign(units, n) : nullptr)
{}

tqWString::tqWString(const tqWString& other) : block_(Share(other.block_)) {}

tqWString::~tqWString() { tqWBaseOp::ReleaseRef(block_); }

tqWString& tqWString::operator=(uint16_t unit)
{
    Empty();
    block_ = tqWBaseOp::Assign(&unit, 1);
    return *this;
}

tqWString& tqWString::operator=(const uint16_t* units)
{
    Empty();
    block_ = units != nullptr ? tqWBaseOp::Assign(units, Length(units)) : nullptr;
    return *this;
}

void tqWString::Assign(const uint16_t* units, uint32_t n)
{
    Empty();
    block_ = units != nullptr ? tqWBaseOp::Assign(units, n) : nullptr;
}

tqWString& tqWString::operator=(const tqWString& other)
{
    if (other.block_ != block_) {
        void* shared = Share(other.block_);
        Empty();
        block_ = shared;
    }
    return *this;
}

tqWString& tqWString::operator+=(const tqWString& other)
{
    if (block_ == nullptr) {
        block_ = Share(other.block_);
        return *this;
    }
    const uint32_t own = SizeOf();
    const uint32_t more = other.SizeOf();
    if (own + more > tqWBaseOp::kMostUnits) {
        return *this;
    }
    void* joined = tqWBaseOp::Buffering(own + more);
    if (joined == nullptr) {
        return *this;
    }
    std::memcpy(tqWBaseOp::Units(joined), GetWStr(), own * sizeof(uint16_t));
    std::memcpy(tqWBaseOp::Units(joined) + own, tqWBaseOp::GetWStr(other.block_), more * sizeof(uint16_t));
    tqWBaseOp::ReleaseRef(block_);
    block_ = joined;
    return *this;
}

tqWString tqWString::operator+(const tqWString& other) const
{
    tqWString sum(*this);
    sum += other;
    return sum;
}

bool tqWString::operator==(const tqWString& other) const
{
    if (block_ == other.block_) {
        return true;
    }
    if (block_ == nullptr || other.block_ == nullptr || SizeOf() != other.SizeOf()) {
        return false;
    }
    return std::memcmp(GetWStr(), other.GetWStr(), SizeOf() * sizeof(uint16_t)) == 0;
}

bool tqWString::operator==(const uint16_t* units) const
{
    if (units == nullptr || block_ == nullptr) {
        return false;
    }
    const uint16_t* own = GetWStr();
    for (uint32_t k = 0; k <= SizeOf(); ++k) {
        if (own[k] != units[k]) {
            return false;
        }
    }
    return true;
}

void tqWString::Empty()
{
    tqWBaseOp::ReleaseRef(block_);
    block_ = nullptr;
}

void tqWString::SetID(unsigned long id)
{
    void* block = reinterpret_cast<void*>(id);
    if (block == block_) {
        return;
    }
    void* shared = Share(block);
    Empty();
    block_ = shared;
}

void tqWString::AddRef(unsigned long& id) { id = reinterpret_cast<unsigned long>(Share(reinterpret_cast<void*>(id))); }

void tqWString::ReleaseRef(unsigned long id) { tqWBaseOp::ReleaseRef(reinterpret_cast<void*>(id)); }

tqWString tqWString::ToLower() const
{
    if (IsEmpty()) {
        return {};
    }
    const uint16_t* own = GetWStr();
    bool upper = false;
    for (uint32_t k = 0; k < SizeOf() && !upper; ++k) {
        upper = own[k] >= 'A' && own[k] <= 'Z';
    }
    if (!upper) {
        return *this;
    }
    void* block = tqWBaseOp::Buffering(SizeOf());
    if (block != nullptr) {
        for (uint32_t k = 0; k < SizeOf(); ++k) {
            tqWBaseOp::Units(block)[k] = Lower(own[k]);
        }
    }
    return Adopt(block);
}

tqWString tqWString::ToUpper() const
{
    if (IsEmpty()) {
        return {};
    }
    void* block = tqWBaseOp::Buffering(SizeOf());
    if (block != nullptr) {
        for (uint32_t k = 0; k < SizeOf(); ++k) {
            tqWBaseOp::Units(block)[k] = Upper(GetWStr()[k]);
        }
    }
    return Adopt(block);
}

tqWString tqWString::Reverse() const
{
    if (IsEmpty()) {
        return {};
    }
    const uint32_t n = SizeOf();
    void* block = tqWBaseOp::Buffering(n);
    if (block != nullptr) {
        for (uint32_t k = 0; k < n; ++k) {
            tqWBaseOp::Units(block)[k] = GetWStr()[n - 1 - k];
        }
    }
    return Adopt(block);
}

// The end start + n is read as an unsigned number: one below 0 also runs to the end.
tqWString tqWString::SubStr(int start, int n) const
{
    const uint32_t length = SizeOf();
    const uint32_t from = start > 0 ? static_cast<uint32_t>(start) : 0;
    const uint32_t end = static_cast<uint32_t>(static_cast<int64_t>(start) + n);
    if (block_ == nullptr || n <= 0 || from >= length || end == from) {
        return {};
    }
    const uint32_t to = end > length ? length : end;
    return Adopt(tqWBaseOp::Assign(GetWStr() + from, to - from));
}

int tqWString::Search(const uint16_t* units, int start, int n) const
{
    if (units == nullptr || block_ == nullptr) {
        return 0;
    }
    const uint32_t count = n == -1 ? Length(units) : n < 0 ? 0 : static_cast<uint32_t>(n);
    const uint32_t length = SizeOf();
    if (count == 0 || count > length) {
        return 0;
    }
    const uint16_t* own = GetWStr();
    for (uint32_t at = static_cast<uint32_t>(start); at + count <= length; ++at) {
        if (own[at] != units[0] || own[at + count - 1] != units[count - 1]) {
            continue;
        }
        if (count < 3 || std::memcmp(own + at + 1, units + 1, (count - 2) * sizeof(uint16_t)) == 0) {
            return 1;
        }
    }
    return 0;
}

int tqWString::StrStr(const uint16_t* units, int n) const { return Search(units, 0, n); }

int tqWString::StrStr(const tqWString& other) const
{
    return IsEmpty() || other.IsEmpty() ? 0 : Search(other.GetWStr(), 0, static_cast<int>(other.SizeOf()));
}

int tqWString::StrIStr(const uint16_t* units, int start, int n) const
{
    if (start < 0 || static_cast<uint32_t>(start) >= SizeOf()) {
        return 0;
    }
    return Search(units, start, n);
}

int tqWString::StrIStr(const tqWString& other, int start) const
{
    return IsEmpty() || other.IsEmpty() ? 0 : StrIStr(other.GetWStr(), start, static_cast<int>(other.SizeOf()));
}

int tqWString::StrNCmp(const uint16_t* units, int n) const
{
    if (units == nullptr || block_ == nullptr) {
        return 0;
    }
    const uint32_t count = n == -1 ? Length(units) : n < 0 ? 0 : static_cast<uint32_t>(n);
    const uint16_t* own = GetWStr();
    for (uint32_t k = 0; k < count; ++k) {
        if (own[k] != units[k]) {
            return 0;
        }
        if (own[k] == 0) {
            return 1;  // both texts end here
        }
    }
    return 1;
}

int tqWString::StrICmp(const uint16_t* units) const
{
    if (units == nullptr || block_ == nullptr || Length(units) != SizeOf()) {
        return 0;
    }
    for (uint32_t k = 0; k < SizeOf(); ++k) {
        if (Lower(GetWStr()[k]) != Lower(units[k])) {
            return 0;
        }
    }
    return 1;
}

int tqWString::StrICmp(const tqWString& other) const
{
    return IsEmpty() || other.IsEmpty() ? 0 : StrICmp(other.GetWStr());
}

int tqWString::StrChr(uint16_t unit, int start) const { return StrNChr(unit, start, static_cast<int>(SizeOf())); }

int tqWString::StrNChr(uint16_t unit, int start, int n) const
{
    const uint32_t length = SizeOf();
    if (start < 0 || static_cast<uint32_t>(start) >= length || n <= 0) {
        return 0;
    }
    const uint64_t end = static_cast<uint64_t>(start) + static_cast<uint64_t>(n);
    const uint32_t to = end < length ? static_cast<uint32_t>(end) : length;
    for (uint32_t k = static_cast<uint32_t>(start); k < to; ++k) {
        if (GetWStr()[k] == unit) {
            return 1;
        }
    }
    return 0;
}

tqWString tqWString::CompressWhitespace() const
{
    if (IsEmpty()) {
        return {};
    }
    const uint16_t* own = GetWStr();
    uint32_t kept = 0;
    for (uint32_t k = 0; k < SizeOf(); ++k) {
        kept += IsBlank(own[k]) ? 0 : 1;
    }
    if (kept == SizeOf()) {
        return *this;
    }
    void* block = tqWBaseOp::Buffering(kept);
    if (block != nullptr) {
        uint16_t* out = tqWBaseOp::Units(block);
        for (uint32_t k = 0; k < SizeOf(); ++k) {
            if (!IsBlank(own[k])) {
                *out++ = own[k];
            }
        }
    }
    return Adopt(block);
}

tqWString tqWString::Trim() const
{
    if (IsEmpty()) {
        return {};
    }
    const uint16_t* own = GetWStr();
    uint32_t from = 0;
    uint32_t to = SizeOf();
    while (from < to && IsBlank(own[from])) {
        ++from;
    }
    while (to > from && IsBlank(own[to - 1])) {
        --to;
    }
    if (from == to) {
        return {};
    }
    if (from == 0 && to == SizeOf()) {
        return *this;
    }
    return Adopt(tqWBaseOp::Assign(own + from, to - from));
}
