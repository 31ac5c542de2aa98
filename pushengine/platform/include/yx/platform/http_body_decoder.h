// A response body decoded as its pieces arrive, each byte once, into one buffer that grows by
// doubling (or is sized once from an announced length): the text is the same as decoding the
// whole body in one go (a character or a "\uXXXX" escape cut between two pieces waits for the
// next; UTF-8 stops at a zero byte and fails whole at a bad sequence).
#pragma once

#include <cstddef>
#include <string>

#include "yx/base/string.h"
#include "yx/base/string_encoding.h"

class YxHTTPBodyDecoder {
public:
    // `type`: UTF8 or ISO88591.
    explicit YxHTTPBodyDecoder(YxStringEncoding::Type type);

    // Room for a body of this many bytes, when its length is known.
    void expect(size_t bytes);
    void append(const char* bytes, size_t count);
    // The body has ended: its whole text (empty when it failed; a UTF-8 character cut by the
    // end fails it). The decoder then holds nothing.
    YxString finish();
    // Bytes appended so far.
    size_t byteCount() const { return bytes_; }

private:
    void decode(const char* bytes, size_t count, bool last);
    void appendUtf8(const char* bytes, size_t count, bool last);
    void appendLatin1(const char* bytes, size_t count, bool last);
    void fail();

    YxStringEncoding::Type type_;
    std::u16string units_;
    std::string held_;  // the start of a character or escape the next piece completes
    size_t bytes_ = 0;
    bool stopped_ = false;  // a zero byte ended the UTF-8 text, or a bad sequence failed it
};
