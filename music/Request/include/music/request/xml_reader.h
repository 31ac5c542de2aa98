#pragma once

#include "kwd/base/string.h"
#include "tinyxml.h"

// The few reads a reply parse needs, each safe on a missing element.
namespace Xml {

inline TiXmlElement* Child(TiXmlElement* parent, const char* name)
{
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

inline TiXmlElement* Child(TiXmlElement* parent, const char* name, const char* grandchild)
{
    return Child(Child(parent, name), grandchild);
}

inline Kwd::Base::String Text(TiXmlElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return Kwd::Base::String(text != nullptr ? text : "");
}

inline Kwd::Base::String Text(TiXmlElement* parent, const char* name) { return Text(Child(parent, name)); }

inline Kwd::Base::String Attribute(TiXmlElement* element, const char* name)
{
    const char* value = element != nullptr ? element->Attribute(name) : nullptr;
    return Kwd::Base::String(value != nullptr ? value : "");
}

// The text as an integer; 0 when missing or not a number.
int Int(TiXmlElement* element);
// The text as a float; 0 when missing or not a number.
float Float(TiXmlElement* element);

}  // namespace Xml
