#include "xml_part_output.h"

#include <cstdint>
#include <cstring>

#include "ebase/tq_text.h"
#include "fonts/bdatastream.h"

namespace {

// Large enough that a part takes a few writes, small enough to stay in the cache.
constexpr size_t kFlushBytes = 16 * 1024;

}  // namespace

XmlPartOutput::XmlPartOutput(BDataStream* target, bool* note) : stream(target), failed(note)
{
    if (stream != nullptr) {
        bytes.reserve(kFlushBytes + kFlushBytes / 2);
    }
}

bool XmlPartOutput::text(const BString& text)
{
    if (stream == nullptr || text.isEmpty()) {
        return true;
    }
    static_assert(sizeof(BChar) == sizeof(uint16_t));
    const auto* units = reinterpret_cast<const uint16_t*>(text.unicode());
    const uint32_t length = text.length();
    uint32_t count = 0;
    while (count < length && units[count] != 0) {
        ++count;
    }
    if (count > 0) {
        // Three bytes a unit at most (a pair takes four for its two), and the coder's terminator.
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(count) * 3 + 1);
        const int made = FennikWideCharToUTF8(units, static_cast<int>(count), bytes.data() + at,
                                              static_cast<int>(bytes.size() - at));
        bytes.resize(at + static_cast<size_t>(made > 0 ? made : 0));
        flushWhenFull();
    }
    return count == length;
}

void XmlPartOutput::ascii(const char* text)
{
    if (stream != nullptr) {
        bytes.append(text);
        flushWhenFull();
    }
}

void XmlPartOutput::flushWhenFull()
{
    if (bytes.size() >= kFlushBytes) {
        flush();
    }
}

void XmlPartOutput::flush()
{
    if (stream == nullptr || bytes.empty()) {
        return;
    }
    const int size = static_cast<int>(bytes.size());
    if (stream->writeRawBytes(bytes.data(), size) != size) {
        *failed = true;
    }
    bytes.clear();
}
