#include <cstdio>

#include "yx/base/error_string.h"

namespace {

struct ResultName {
    YxResult code;
    const char* name;
};

// clang-format off
constexpr ResultName kResultNames[] = {
    {0x00000000, "OK"},
    {0x00010001, "Nothing to do"}, {0x00010002, "Not finished"}, {0x00010003, "Queued"}, {0x00010004, "Consumed"},
    {0x00010005, "Waiting"},
    {0x00030001, "End of stream"}, {0x00030002, "Partial success"},
    {0xC0010001, "Out of memory"}, {0xC0010002, "Invalid parameter"}, {0xC0010003, "Unsupported"},
    {0xC0010004, "Failed"}, {0xC0010005, "Not found"}, {0xC0010006, "Could not lock"}, {0xC0010007, "Invalid state"},
    {0xC0010008, "Invalid data"}, {0xC0010009, "Canceled"}, {0xC001000A, "Overflow"}, {0xC001000B, "Dependency"},
    {0xC001000C, "Not ready"}, {0xC001000D, "Buffer too small"}, {0xC001000E, "Timeout"},
    {0xC001000F, "Already exists"}, {0xC0010010, "Too many items"}, {0xC0010011, "Temporary failure"},
    {0xC0010012, "Mismatch"}, {0xC0010013, "Password is required"}, {0xC0010014, "File too large"},
    {0xC001001C, "Too many attempts"}, {0xC0010024, "Unexpected response"},
    {0xC0020001, "Utility error"}, {0xC0020002, "Date error"}, {0xC0020003, "Serialize failure"},
    {0xC0020004, "Deserialize failure"}, {0xC0020005, "Encryption failed"}, {0xC0020006, "Compression failed"},
    {0xC0030001, "End of stream"}, {0xC0030002, "Connection reset"}, {0xC0030003, "Buffer full"},
    {0xC0030004, "Stream finalized"}, {0xC0030005, "Not enough data"}, {0xC0030006, "Busy"},
    {0xC0030007, "No connection"},
    {0xC0040001, "Invalid address"}, {0xC0040002, "Socket creation failed"}, {0xC0040003, "Socket bind failed"},
    {0xC0040004, "Socket connect failed"}, {0xC0040005, "Socket not connected"}, {0xC0040006, "Shutdown failed"},
    {0xC0040007, "Socket send failed"}, {0xC0040008, "Socket receive failed"}, {0xC0040009, "Socket close failed"},
    {0xC004000A, "Socket listen failed"}, {0xC004000B, "Socket accept failed"}, {0xC004000C, "Socket error"},
    {0xC004000D, "Net link established error"}, {0xC004000E, "Socket call already pending"},
    {0xC004000F, "Hostname resolution failed"},
    {0xC0050001, "Invalid magic bytes"}, {0xC0050002, "Unsupported codec"}, {0xC0050003, "Codec creation failure"},
    {0xC0050004, "Unsupported transport feature"}, {0xC0050006, "Packet timed out"},
    {0xC005FF00, "Transport nack code space"},
    {0xC0060001, "Invalid sync update"}, {0xC0060002, "Old sync update"}, {0xC0060003, "Single sync item too large"},
    {0xC0060004, "Sync conflict detected"}, {0xC0060005, "Sync conflict resolved"},
    {0xC0070001, "Persistence error"}, {0xC0070002, "Persistence corrupted"}, {0xC0070003, "Index rebuild required"},
    {0xC0080001, "File error"}, {0xC0080002, "End of file"}, {0xC0080003, "File or directory not found"},
    {0xC0080004, "File already exists"}, {0xC0080005, "Disk full"}, {0xC0080006, "Bad file name"},
    {0xC0080007, "Access denied"}, {0xC0080008, "No more files"}, {0xC0080009, "Sharing violation"},
    {0xC008000A, "Too many open files"}, {0xC008000B, "Device not ready"}, {0xC008000C, "Device error"},
    {0xC0090001, "Value too low"}, {0xC0090002, "Value too high"}, {0xC0090003, "Value rejected"},
    {0xC0090004, "Value default overridden"},
    {0xC00A0001, "Unsupported language encoding"}, {0xC00A0002, "Invalid character data"},
    {0xC00B0001, "Need to wait for connection"}, {0xC00B0002, "Mask task delay count"},
};
// clang-format on
static_assert(sizeof kResultNames / sizeof kResultNames[0] == 92);

}  // namespace

YxNarrowString getYxErrorString(YxResult result)
{
    char text[96];
    const char* name = nullptr;
    for (const ResultName& entry : kResultNames)
        if (entry.code == result)
            name = entry.name;
    const bool nack = ((result >> 16) & 0x3FFF) == 5 && (result & 0xC005FF00u) == 0xC005FF00u;
    if (name)
        std::snprintf(text, sizeof text, "%s (0x%x)", name, result);
    else if (nack)
        std::snprintf(text, sizeof text, "Transport NACK (0x%x) (0x%x)", result & 0xFF, result);
    else
        std::snprintf(text, sizeof text, "Unknown result (0x%x)", result);
    return YxNarrowString(text);
}
