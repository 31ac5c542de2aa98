// Splits a text on delimiter characters, optionally returning the delimiters and honouring
// quotes; the tokens are the tokenizer's own copies.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/nonref_string.h"

template <typename T>
class YxStringTokenizerT {
public:
    using Text = YxNonRefStringT<T, YxMemOptimizedStringAllocator<T>>;

    static constexpr uint32_t kReturnDelimiters = 1;
    static constexpr uint32_t kDoubleQuotes = 2;
    static constexpr uint32_t kSingleQuotes = 4;
    static constexpr uint32_t kWrapQuotedTokens = 8;
    static constexpr uint32_t kBackslashEscapes = 16;
    static constexpr uint32_t kKeepQuotes = 32;

    YxStringTokenizerT(const T* text, const T* delimiters, uint32_t flags);
    ~YxStringTokenizerT();
    YxStringTokenizerT(const YxStringTokenizerT&) = delete;
    YxStringTokenizerT& operator=(const YxStringTokenizerT&) = delete;

    bool hasMoreTokens() const { return next_ < tokens_.size(); }
    // Null at the end.
    const T* getNextToken();
    const T* peekToken() const;
    int32_t getTokenCount() const { return tokens_.size(); }
    void reset() { next_ = 0; }
    void rewind()
    {
        if (next_ > 0)
            --next_;
    }

private:
    void tokenize(const T* text, const T* delimiters, uint32_t flags);
    void store(const Text& token);

    YxDynamicArray<Text> tokens_;
    int32_t next_ = 0;
};

extern template class YxStringTokenizerT<char>;
extern template class YxStringTokenizerT<char16_t>;
