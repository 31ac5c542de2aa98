// The record bodies of the pack as source attributes: for each element of a layout source,
// its object kind and the fields of its body in file order, each with the attribute that
// gives it, how its text is read and its value when the attribute is absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::respack {

enum class FieldType {
    U8,
    U16,
    U32,
    Flag,      // u8: true/false or 1/0
    Align,     // u8: top/left 0, center 1, bottom/right 2
    Colour,    // u32: #RRGGBB (red in the low byte) or none (0xff000000)
    Drawable,  // u32: the key of a drawable named by id
    Layout,    // u32: the key of a layout named by id
    String,    // u32: the key of a string named by id
};

// A 16-bit field's value that marks it unset (a size or margin the layout computes).
constexpr uint32_t kUnset = 0xffff;

struct Field {
    const char* attribute;
    FieldType type;
    uint32_t absent;
};

struct ElementKind {
    const char* element;
    uint16_t type;              // E_DV_OBJECT_TYPE
    std::vector<Field> fields;  // the whole body but the children, in file order
};

// The element's kind; null for an element that is no view group or widget.
const ElementKind* element_kind(const std::string& element);
bool is_view_group(uint16_t type);

}  // namespace vorn::respack
