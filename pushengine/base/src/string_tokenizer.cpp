#include "yx/base/string_tokenizer.h"

#include <new>

namespace {

template <typename T>
bool isIn(T c, const T* set)
{
    for (; set && *set; ++set)
        if (*set == c)
            return true;
    return false;
}

}  // namespace

template <typename T>
YxStringTokenizerT<T>::YxStringTokenizerT(const T* text, const T* delimiters, uint32_t flags)
{
    tokenize(text, delimiters, flags);
}

template <typename T>
YxStringTokenizerT<T>::~YxStringTokenizerT()
{
    for (int32_t i = 0; i < tokens_.size(); ++i)
        delete tokens_.get(i);
}

template <typename T>
const T* YxStringTokenizerT<T>::getNextToken()
{
    const T* token = peekToken();
    if (token)
        ++next_;
    return token;
}

template <typename T>
const T* YxStringTokenizerT<T>::peekToken() const
{
    const Text* token = tokens_.get(next_);
    return token ? token->c_str() : nullptr;
}

// A token that cannot be stored for want of memory is dropped.
template <typename T>
void YxStringTokenizerT<T>::store(const Text& token)
{
    auto* copy = new (std::nothrow) Text(token);
    if (copy && !tokens_.add(copy))
        delete copy;
}

template <typename T>
void YxStringTokenizerT<T>::tokenize(const T* text, const T* delimiters, uint32_t flags)
{
    if (!text)
        return;
    Text pending;
    T quote = 0;  // the quote of the span we are in, or 0
    int32_t backslashes = 0;
    const auto isQuote = [&](T c) {
        return (c == '"' && (flags & kDoubleQuotes)) || (c == '\'' && (flags & kSingleQuotes));
    };
    const auto flush = [&] {
        if (!pending.isEmpty())
            store(pending);
        pending.clear();
    };
    for (const T* p = text; *p; ++p) {
        const T c = *p;
        const bool escaped = (flags & kBackslashEscapes) && backslashes % 2 == 1;
        backslashes = c == '\\' ? backslashes + 1 : 0;
        if (isQuote(c) && !escaped && (quote == 0 || quote == c)) {
            if (flags & kKeepQuotes) {
                pending.append(c);
                quote = quote ? T(0) : c;
                continue;
            }
            if (quote == 0) {
                quote = c;  // an opening quote does not end the pending token
                continue;
            }
            // The closing quote ends the token and stores it even when empty.
            if (flags & kWrapQuotedTokens) {
                pending.insert(c, 0);
                pending.append(c);
            }
            store(pending);
            pending.clear();
            quote = 0;
            continue;
        }
        const bool delimiter = quote == 0 && (isIn(c, delimiters) || (escaped && isQuote(c)));
        if (!delimiter) {
            pending.append(c);
            continue;
        }
        flush();
        if (flags & kReturnDelimiters)
            store(Text(&c, 1));
    }
    flush();
}

template class YxStringTokenizerT<char>;
template class YxStringTokenizerT<char16_t>;
