#include "content/content_id.h"

#include <string>

namespace Vexel {

namespace {
constexpr std::size_t kMaxContentIdLength = 64;

bool IsSafeByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}
}  // namespace

bool IsSafeContentId(const Kwd::Base::String& contentId)
{
    // Every safe character is one byte of UTF-8, so any other byte refuses the id.
    const std::string bytes = contentId.ToUtf8();
    if (bytes.empty() || bytes.size() > kMaxContentIdLength) {
        return false;
    }
    for (char c : bytes) {
        if (!IsSafeByte(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace Vexel
