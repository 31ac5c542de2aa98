// The plain value string of the engine: characters (bytes, or UTF-16 units as char16_t) with
// a length, owned by the string and sized through an allocator policy. Nothing is shared
// between two strings. A change that cannot get its memory changes nothing and answers
// false, so a string never holds a length its buffer does not back.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "yx/base/allocator.h"

namespace yx {

inline constexpr uint32_t kNpos = 0xFFFFFFFF;  // "up to the terminator" as a count, "not found" as a position

template <typename T>
inline bool isAsciiUpper(T c)
{
    return c >= 'A' && c <= 'Z';
}
template <typename T>
inline bool isAsciiLower(T c)
{
    return c >= 'a' && c <= 'z';
}
template <typename T>
inline T asciiToLower(T c)
{
    return isAsciiUpper(c) ? static_cast<T>(c + ('a' - 'A')) : c;
}
template <typename T>
inline T asciiToUpper(T c)
{
    return isAsciiLower(c) ? static_cast<T>(c - ('a' - 'A')) : c;
}

}  // namespace yx

// Fits the buffer exactly to every length: long-lived strings (every YxString) waste nothing.
// A string may also be lent storage it does not own (a text in its value's own block): it
// stays there while it fits and moves to a buffer of its own when it must grow.
template <typename T>
class YxMemOptimizedStringAllocator {
public:
    // Room for count characters (the terminator's included) keeping the first `kept`.
    bool ensureCapacity(uint32_t count, T** buffer, uint32_t kept)
    {
        if (lent_)
            return leaveLent(count, buffer, kept);
        T* grown = yx::reallocateArray(*buffer, count);
        if (!grown)
            return false;
        *buffer = grown;
        grown[count - 1] = 0;
        return true;
    }
    void release(T** buffer)
    {
        if (!lent_)
            yx_free(*buffer);
        *buffer = nullptr;
        lent_ = false;
    }
    uint32_t getCapacity(T* buffer, uint32_t length) const { return buffer ? length + 1 : 0; }
    void lend() { lent_ = true; }
    bool lent() const { return lent_; }

private:
    // Lent storage holds at least the text and its terminator, so a count within them fits.
    bool leaveLent(uint32_t count, T** buffer, uint32_t kept)
    {
        if (count <= kept + 1) {
            (*buffer)[count - 1] = 0;
            return true;
        }
        T* own = yx::allocateArray<T>(count);
        if (!own)
            return false;
        std::memcpy(own, *buffer, kept * sizeof(T));
        own[count - 1] = 0;
        *buffer = own;
        lent_ = false;
        return true;
    }

    bool lent_ = false;
};

// Doubles when it grows and shrinks only far below its size, and only when the text gets
// shorter: strings built piece by piece, again and again after a clear.
template <typename T>
class YxSpeedOptimizedStringAllocator {
public:
    static constexpr uint32_t kNoBuffer = 0xFFFFFFFF;

    bool ensureCapacity(uint32_t count, T** buffer, uint32_t /*kept*/)
    {
        const bool shorter = count < lastCount;
        lastCount = count;
        uint64_t wanted;
        if (capacity == kNoBuffer || capacity < count) {
            wanted = 2 * uint64_t{count};
            if (wanted < minimumCapacity)
                wanted = minimumCapacity;
        } else if (!shorter || count >= capacity / 4 || 2 * uint64_t{count} <= minimumCapacity) {
            return true;
        } else {
            wanted = 2 * uint64_t{count};
        }
        if (wanted >= kNoBuffer)
            return false;
        T* resized = yx::reallocateArray(*buffer, static_cast<std::size_t>(wanted));
        if (!resized)
            return false;
        *buffer = resized;
        capacity = static_cast<uint32_t>(wanted);
        resized[capacity - 1] = 0;
        return true;
    }
    void release(T** buffer)
    {
        yx_free(*buffer);
        *buffer = nullptr;
        capacity = kNoBuffer;
    }
    uint32_t getCapacity(T*, uint32_t) const { return capacity == kNoBuffer ? 0 : capacity; }
    bool lent() const { return false; }

    uint32_t capacity = kNoBuffer;
    uint32_t minimumCapacity = 50;
    uint32_t lastCount = 0;  // the length asked for last, with its terminator
};

class YxStringEncoding;

template <typename T, typename A>
class YxNonRefStringT {
public:
    YxNonRefStringT() = default;
    YxNonRefStringT(const T* text) { append(text, yx::kNpos); }
    YxNonRefStringT(const T* text, uint32_t count) { append(text, count); }
    YxNonRefStringT(const YxNonRefStringT& other) { append(other); }
    explicit YxNonRefStringT(const YxNonRefStringT* other)
    {
        if (other)
            append(*other);
    }
    // Storage lent to the other string stays where its owner keeps it: its text is copied
    // (short of memory this string is empty and the other keeps its text).
    YxNonRefStringT(YxNonRefStringT&& other) noexcept
    {
        if (other.allocator_.lent())
            append(other);
        else
            take(other);
    }
    ~YxNonRefStringT()
    {
        if (buffer_)
            allocator_.release(&buffer_);
    }
    YxNonRefStringT& operator=(const YxNonRefStringT& other)
    {
        if (this != &other)
            assign(other.data(), other.length_);
        return *this;
    }
    YxNonRefStringT& operator=(const T* text)
    {
        assign(text, yx::kNpos);
        return *this;
    }

    static uint32_t _strlen(const T* text)
    {
        uint32_t n = 0;
        if (text)
            while (text[n] != 0)
                ++n;
        return n;
    }

    // The terminated text. Never null: a string that never had a buffer shows as "".
    const T* c_str() const
    {
        static const T empty[1] = {0};
        if (!buffer_)
            return empty;
        buffer_[length_] = 0;
        return buffer_;
    }
    // The terminated text to write into; null only when no buffer can be had.
    T* c_str()
    {
        if (!buffer_ && !resize(1))
            return nullptr;
        buffer_[length_] = 0;
        return buffer_;
    }
    const T* data() const { return c_str(); }
    uint32_t length() const { return length_; }
    bool isEmpty() const { return length_ == 0; }
    uint32_t getCapacity() const { return allocator_.getCapacity(buffer_, length_); }
    A& allocator() { return allocator_; }

    T getCharAt(uint32_t pos) const { return buffer_ && pos < length_ ? buffer_[pos] : T(0); }
    T getLastChar() const { return length_ ? buffer_[length_ - 1] : T(0); }
    T operator[](uint32_t pos) const { return getCharAt(pos); }

    // Sets the length to n with room for the terminator, for the caller to fill; null when
    // the memory cannot be had (the string is then unchanged).
    T* getBuffer(uint32_t n)
    {
        if (n == yx::kNpos || !resize(n + 1))
            return nullptr;
        length_ = n;
        buffer_[n] = 0;
        return buffer_;
    }
    // Sets the length to n in storage of n + 1 characters that outlives the string and is not
    // the heap's to free, for the caller to fill (the allocator must know lending).
    T* lendBuffer(T* storage, uint32_t n)
    {
        if (buffer_)
            allocator_.release(&buffer_);
        buffer_ = storage;
        length_ = n;
        buffer_[n] = 0;
        allocator_.lend();
        return buffer_;
    }

    bool append(const T* text, uint32_t count)
    {
        if (!text)
            return true;
        if (count == yx::kNpos)
            count = _strlen(text);
        return insertRun(length_, text, count);
    }
    bool append(T c) { return insertRun(length_, &c, 1); }
    bool append(const YxNonRefStringT& other) { return append(other.data(), other.length_); }
    YxNonRefStringT& operator+=(const T* text)
    {
        append(text, yx::kNpos);
        return *this;
    }
    YxNonRefStringT& operator+=(const YxNonRefStringT& other)
    {
        append(other);
        return *this;
    }

    bool assign(const T* text, uint32_t count)
    {
        if (text && count == yx::kNpos)
            count = _strlen(text);
        if (!text)
            count = 0;
        // The text may lie inside this string: copy it before the buffer moves.
        if (buffer_ && text >= buffer_ && text < buffer_ + length_ + 1) {
            YxNonRefStringT copy(text, count);
            return assign(copy.data(), copy.length_);
        }
        if (!resize(count + 1))
            return false;
        if (count)
            std::memmove(buffer_, text, count * sizeof(T));
        length_ = count;
        buffer_[length_] = 0;
        return true;
    }

    void clear()
    {
        if (resize(1) || buffer_) {
            length_ = 0;
            if (buffer_)
                buffer_[0] = 0;
        }
    }

    // Inserts the first count characters of other (0: all of it) before pos.
    bool insert(const YxNonRefStringT& other, uint32_t pos, uint32_t count = 0)
    {
        if (pos > length_ || other.length_ == 0)
            return true;
        if (count == 0 || count > other.length_)
            count = other.length_;
        if (&other == this) {
            YxNonRefStringT copy(other);
            return insertRun(pos, copy.data(), count);
        }
        return insertRun(pos, other.data(), count);
    }
    bool insert(T c, uint32_t pos)
    {
        if (pos > length_)
            return true;
        return insertRun(pos, &c, 1);
    }

    void deleteRange(uint32_t pos, uint32_t count)
    {
        if (length_ == 0 || pos >= length_)
            return;
        if (count > length_ - pos)
            count = length_ - pos;
        std::memmove(buffer_ + pos, buffer_ + pos + count, (length_ - pos - count) * sizeof(T));
        length_ -= count;
        buffer_[length_] = 0;
        allocator_.ensureCapacity(length_ + 1, &buffer_, length_);  // a refused shrink keeps the larger buffer
    }

    YxNonRefStringT substring(uint32_t pos, uint32_t count) const
    {
        if (pos >= length_)
            return YxNonRefStringT();
        if (count > length_ - pos)
            count = length_ - pos;
        return YxNonRefStringT(buffer_ + pos, count);
    }

    uint32_t find(T c, uint32_t start = 0) const
    {
        for (uint32_t i = start; i < length_; ++i)
            if (buffer_[i] == c)
                return i;
        return yx::kNpos;
    }
    uint32_t find(const YxNonRefStringT& other, uint32_t start = 0, bool caseSensitive = true) const
    {
        const uint32_t n = other.length_;
        if (n == 0 || start >= length_ || length_ - start < n)
            return yx::kNpos;
        for (uint32_t i = start; i <= length_ - n; ++i)
            if (matchesAt(i, other.data(), n, caseSensitive))
                return i;
        return yx::kNpos;
    }
    uint32_t findLast(const YxNonRefStringT& other, uint32_t start = 0, bool caseSensitive = true) const
    {
        const uint32_t n = other.length_;
        if (n == 0 || start >= length_ || length_ - start < n || n > length_)
            return yx::kNpos;
        uint32_t i = start == 0 ? length_ - n : start;
        for (;; --i) {
            if (matchesAt(i, other.data(), n, caseSensitive))
                return i;
            if (i == 0)
                return yx::kNpos;
        }
    }
    // Last index at or before start holding the character (start kNpos: from the end).
    uint32_t findLast(T c, uint32_t start = yx::kNpos) const
    {
        if (length_ == 0)
            return yx::kNpos;
        for (uint32_t i = start >= length_ ? length_ - 1 : start;; --i) {
            if (buffer_[i] == c)
                return i;
            if (i == 0)
                return yx::kNpos;
        }
    }
    uint32_t findOneOf(const T* set, uint32_t start = 0) const { return findByMembership(set, start, true); }
    uint32_t findOneNotOf(const T* set, uint32_t start = 0) const { return findByMembership(set, start, false); }
    bool contains(T c) const { return find(c) != yx::kNpos; }

    bool startsWith(const YxNonRefStringT& other) const
    {
        return other.length_ && other.length_ <= length_ && matchesAt(0, other.data(), other.length_, true);
    }
    bool startsWithIgnoreCase(const YxNonRefStringT& other) const
    {
        return other.length_ && other.length_ <= length_ && matchesAt(0, other.data(), other.length_, false);
    }
    bool endsWith(const YxNonRefStringT& other) const
    {
        return other.length_ && other.length_ <= length_ &&
               matchesAt(length_ - other.length_, other.data(), other.length_, true);
    }
    bool equals(const YxNonRefStringT& other, bool caseSensitive = true) const
    {
        return length_ == other.length_ && (length_ == 0 || matchesAt(0, other.data(), length_, caseSensitive));
    }
    bool equalsIgnoreCase(const YxNonRefStringT& other) const { return equals(other, false); }
    bool operator==(const T* text) const
    {
        const uint32_t n = _strlen(text);
        return n == length_ && (n == 0 || matchesAt(0, text, n, true));
    }
    bool operator==(const YxNonRefStringT& other) const { return equals(other); }
    bool operator!=(const YxNonRefStringT& other) const { return !equals(other); }

    YxNonRefStringT toUpperCase() const
    {
        YxNonRefStringT copy(*this);
        copy.upperInPlace();
        return copy;
    }
    YxNonRefStringT toLowerCase() const
    {
        YxNonRefStringT copy(*this);
        copy.lowerInPlace();
        return copy;
    }
    void upperInPlace()
    {
        for (uint32_t i = 0; i < length_; ++i)
            buffer_[i] = yx::asciiToUpper(buffer_[i]);
    }
    void lowerInPlace()
    {
        for (uint32_t i = 0; i < length_; ++i)
            buffer_[i] = yx::asciiToLower(buffer_[i]);
    }

    void trim(bool alsoTabs = false)
    {
        trimRight(alsoTabs);
        trimLeft(alsoTabs);
    }
    void trimLeft(bool alsoTabs = false)
    {
        uint32_t n = 0;
        while (n < length_ && isTrimmed(buffer_[n], alsoTabs))
            ++n;
        deleteRange(0, n);
    }
    void trimRight(bool alsoTabs = false)
    {
        uint32_t end = length_;
        while (end > 0 && isTrimmed(buffer_[end - 1], alsoTabs))
            --end;
        deleteRange(end, length_ - end);
    }

    // Replaces occurrences of other by with from start; count 0 means every one. The search
    // goes on after the inserted text, so a replacement is never searched again.
    bool replace(const YxNonRefStringT& other, const YxNonRefStringT& with, uint32_t start = 0, uint32_t count = 0,
                 bool caseSensitive = true)
    {
        if (other.length_ == 0 || !buffer_)
            return true;
        const YxNonRefStringT what(other), by(with);  // either may be this string
        uint32_t found = 0;
        uint64_t length = length_;
        for (uint32_t pos = find(what, start, caseSensitive); pos != yx::kNpos;
             pos = find(what, pos + what.length_, caseSensitive)) {
            if (what.length_ == by.length_)
                std::memcpy(buffer_ + pos, by.data(), by.length_ * sizeof(T));
            length = length - what.length_ + by.length_;
            if (++found == count)
                break;
        }
        if (found == 0 || what.length_ == by.length_)
            return true;
        // The text is rebuilt once, however many occurrences: once each would be quadratic.
        if (length >= yx::kNpos - 1)
            return false;
        YxNonRefStringT rebuilt;
        if (length > 0 && !rebuilt.resize(static_cast<uint32_t>(length) + 1))
            return false;
        uint32_t from = 0, to = 0;
        const auto copy = [&rebuilt, &to](const T* text, uint32_t n) {
            std::memcpy(rebuilt.buffer_ + to, text, n * sizeof(T));
            to += n;
        };
        for (uint32_t pos = find(what, start, caseSensitive), done = 0; done < found;
             pos = find(what, pos + what.length_, caseSensitive), ++done) {
            copy(buffer_ + from, pos - from);
            copy(by.data(), by.length_);
            from = pos + what.length_;
        }
        copy(buffer_ + from, length_ - from);
        rebuilt.length_ = to;
        if (rebuilt.buffer_)
            rebuilt.buffer_[to] = 0;
        take(rebuilt);
        return true;
    }
    void replace(T from, T to, uint32_t start = 0, uint32_t count = 0)
    {
        uint32_t done = 0;
        for (uint32_t i = start; i < length_; ++i) {
            if (buffer_[i] != from)
                continue;
            buffer_[i] = to;
            if (++done == count)
                return;
        }
    }
    void replaceRange(T c, uint32_t pos, uint32_t count)
    {
        for (uint32_t i = pos; i < length_ && i - pos < count; ++i)
            buffer_[i] = c;
    }

    // printf-style formatting by the engine's own formatter (format.h).
    bool format(const T* fmt, ...);
    bool formatva(const T* fmt, va_list args);
    bool formatAppend(const T* fmt, ...);
    bool formatAppendva(const T* fmt, va_list args, YxStringEncoding* encoding = nullptr);

    // Exchanges the texts. Storage lent to either stays where its owner keeps it, so then both
    // take copies; short of memory neither changes and the answer is false.
    bool swap(YxNonRefStringT& other) noexcept
    {
        if (allocator_.lent() || other.allocator_.lent()) {
            YxNonRefStringT mine(*this), theirs(other);
            if (mine.length_ != length_ || theirs.length_ != other.length_)
                return false;
            take(theirs);
            other.take(mine);
            return true;
        }
        T* b = buffer_;
        buffer_ = other.buffer_;
        other.buffer_ = b;
        uint32_t n = length_;
        length_ = other.length_;
        other.length_ = n;
        A a = allocator_;
        allocator_ = other.allocator_;
        other.allocator_ = a;
        return true;
    }

private:
    // Drops this text and takes the other's buffer, which must be its own (not lent).
    void take(YxNonRefStringT& other) noexcept
    {
        if (buffer_)
            allocator_.release(&buffer_);
        buffer_ = other.buffer_;
        length_ = other.length_;
        allocator_ = other.allocator_;
        other.buffer_ = nullptr;
        other.length_ = 0;
        other.allocator_ = A();
    }

    bool resize(uint32_t count) { return count != 0 && allocator_.ensureCapacity(count, &buffer_, length_); }

    bool insertRun(uint32_t pos, const T* text, uint32_t count)
    {
        if (count == 0)
            return true;
        if (count >= yx::kNpos - 1 - length_)
            return false;
        if (buffer_ && text >= buffer_ && text < buffer_ + length_ + 1) {
            YxNonRefStringT copy(text, count);
            return insertRun(pos, copy.data(), copy.length_);
        }
        if (!resize(length_ + count + 1))
            return false;
        if (pos < length_)  // most runs go at the end, with nothing to move
            std::memmove(buffer_ + pos + count, buffer_ + pos, (length_ - pos) * sizeof(T));
        std::memcpy(buffer_ + pos, text, count * sizeof(T));
        length_ += count;
        buffer_[length_] = 0;
        return true;
    }

    bool matchesAt(uint32_t pos, const T* text, uint32_t n, bool caseSensitive) const
    {
        for (uint32_t k = 0; k < n; ++k) {
            T a = buffer_[pos + k], b = text[k];
            if (!caseSensitive) {
                a = yx::asciiToLower(a);
                b = yx::asciiToLower(b);
            }
            if (a != b)
                return false;
        }
        return true;
    }

    uint32_t findByMembership(const T* set, uint32_t start, bool member) const
    {
        const uint32_t setLength = _strlen(set);
        for (uint32_t i = start; i < length_; ++i) {
            bool inSet = false;
            for (uint32_t k = 0; k < setLength && !inSet; ++k)
                inSet = set[k] == buffer_[i];
            if (inSet == member)
                return i;
        }
        return yx::kNpos;
    }

    static bool isTrimmed(T c, bool alsoTabs) { return c == ' ' || c == 0 || (alsoTabs && c == '\t'); }

    T* buffer_ = nullptr;  // null until the first character is stored
    uint32_t length_ = 0;
    A allocator_;
};

using YxNarrowString = YxNonRefStringT<char, YxMemOptimizedStringAllocator<char>>;
using YxWideString = YxNonRefStringT<char16_t, YxMemOptimizedStringAllocator<char16_t>>;
using YxNarrowBuilder = YxNonRefStringT<char, YxSpeedOptimizedStringAllocator<char>>;
using YxWideBuilder = YxNonRefStringT<char16_t, YxSpeedOptimizedStringAllocator<char16_t>>;
