#include "music/request/xml_reader.h"

#include <cstdlib>

namespace Xml {

int Int(TiXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? std::atoi(text) : 0;
}

float Float(TiXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    if (text == nullptr) {
        return 0;
    }
    char* end = nullptr;
    float value = std::strtof(text, &end);
    return end != text ? value : 0;
}

}  // namespace Xml
