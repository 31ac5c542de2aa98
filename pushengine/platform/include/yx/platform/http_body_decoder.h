// A response body decoded as its pieces arrive, each byte once: the text is the same as
// decoding the whole body in one go (a character or a "\uXXXX" escape cut between two pieces
// waits for the next; UTF-8 stops at a zero byte and fails whole at a bad sequence).
#pragma once

#include <cstddef>
#include <string>

#include "yx/base/string.h"
#include "yx/base/string_encoding.h"

class YxHTTPBodyDecoder {
public:
    // `type`: UTF8 or ISO88591.
    explicit YxHTTPBodyDecoder(YxStringEncoding::Type type);

    void append(const char* bytes, size_t count);
    // The body has ended: a character cut by the end makes the UTF-8 body fail.
    void finish();
    // The text so far; the same handle grows as pieces come (and is emptied by a failure).
    const YxString& text() const { return text_; }
    // Bytes appended so far.
    size_t byteCount() const { return bytes_; }

private:
    void appendUtf8(const char* bytes, size_t count, bool last);
    void appendLatin1(const char* bytes, size_t count);
    void fail();

    YxStringEncoding::Type type_;
    YxString text_;
    std::string held_;  // the start of a character or escape the next piece completes
    size_t bytes_ = 0;
    bool stopped_ = false;  // a zero byte ended the UTF-8 text, or a bad sequence failed it
};
