// The UTF-8 of a part gathered in memory and handed to the part's stream in large writes:
// a text made, converted and written for every tag and content was most of a save's time.
#pragma once

#include <string>

#include "ebase/bstring.h"

class BDataStream;

class XmlPartOutput {
public:
    // Onto `stream` (nothing at all when it is null); *failed is set when it takes fewer
    // bytes than it was given.
    XmlPartOutput(BDataStream* stream, bool* failed);
    // What is not flushed is dropped: an engine error unwinding the save must not write on.
    ~XmlPartOutput() = default;
    XmlPartOutput(const XmlPartOutput&) = delete;
    XmlPartOutput& operator=(const XmlPartOutput&) = delete;

    // The text up to its first NUL, in the engine's UTF-8 (a surrogate pair as one
    // character, a lone surrogate as U+FFFD); false when a NUL ended it.
    bool text(const BString& text);
    void ascii(const char* text);
    // Hands over what is gathered; every writer of a part calls it when done.
    void flush();

private:
    void flushWhenFull();

    BDataStream* stream;
    bool* failed;
    std::string bytes;
};
