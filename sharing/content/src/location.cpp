#include "content/location.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Vexel {

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseNumber(const std::string& text, double& value)
{
    const std::string number = Trimmed(text);
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    return !number.empty() && error == std::errc() && stop == end && std::isfinite(value);
}

std::string NumberText(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

Kwd::result ReadLocationAndAddress(const Kwd::Base::String& text, double& latitude, double& longitude,
                                   Kwd::Base::String& address)
{
    latitude = 0;
    longitude = 0;
    address = Kwd::Base::String();
    const std::string description = Trimmed(text.ToUtf8());
    const std::size_t close = description.find('}');
    const std::size_t comma = description.find(',');
    double lat = 0;
    double lng = 0;
    if (description.empty() || description[0] != '{' || close == std::string::npos || comma > close ||
        !ParseNumber(description.substr(1, comma - 1), lat) ||
        !ParseNumber(description.substr(comma + 1, close - comma - 1), lng)) {
        return Kwd::E_FAILURE;
    }
    latitude = lat;
    longitude = lng;
    address = Kwd::Base::String(Trimmed(description.substr(close + 1)).c_str());
    return Kwd::E_SUCCESS;
}

std::string CoordinatesText(double latitude, double longitude)
{
    return NumberText(latitude) + "," + NumberText(longitude);
}

}  // namespace Vexel
