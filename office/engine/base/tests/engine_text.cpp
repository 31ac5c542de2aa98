#include "engine_text.h"

#include <cstdint>
#include <vector>

#include "ebase/tq_text.h"

namespace base_testing {

std::string Utf8(const BString& text)
{
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(text.at(i).unicode);
    }
    std::string out(units.size() * 3 + 1, '\0');
    const int written =
        FennikWideCharToUTF8(units.data(), static_cast<int>(units.size()), out.data(), static_cast<int>(out.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

}  // namespace base_testing
