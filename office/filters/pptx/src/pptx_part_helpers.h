// Helpers that the presentation part and the generated masters, layouts and slides share:
// the root of a part, and of text styles the Korean run defaults, the Gulim face and the
// five levels of the plain ("other") style.
#pragma once

#include <string>

class CTqXmlElement;
class CTqXmlWriter;

namespace pptx_parts {

// The root of one presentation part with the DrawingML, relationship and PresentationML
// namespaces; null when one cannot be added.
CTqXmlElement* PresentationRoot(CTqXmlWriter& writer, const char* name);
// A part name or target: prefix, the decimal number, suffix.
std::string Numbered(const char* prefix, int number, const char* suffix);

// `a:defRPr` with the Korean language mark (and `smtClean` off when asked).
CTqXmlElement* KoreanRunDefaults(CTqXmlWriter& writer, CTqXmlElement* parent, bool smartTags);
// The run defaults of a style's first level: Korean, `size` (hundredths of a point), black,
// Gulim for Latin and East Asian text.
CTqXmlElement* StandardRunDefaults(CTqXmlWriter& writer, CTqXmlElement* parent, int size);
// `name` ("a:latin", "a:ea", "a:buFont") with the Gulim typeface.
void GulimFace(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name);
// "indent" 0 and "defTabSz" 914400 on a level.
void EndLevel(CTqXmlWriter& writer, CTqXmlElement* level);
// "a:lvl1pPr" to "a:lvl5pPr" of the plain style into `style`.
void WritePlainLevels(CTqXmlWriter& writer, CTqXmlElement* style);

}  // namespace pptx_parts
