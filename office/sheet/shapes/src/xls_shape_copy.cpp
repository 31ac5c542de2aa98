// Copying and cloning shapes with the geometry a file gave them (a freeform's outline, a
// preset's saved one): the copy's arrays are its own.
#include <memory>
#include <typeinfo>

#include "sheetshapes/xls_shape.h"

void xlsShape::copyGeometry(const xlsShape& other)
{
    m_geometry.left = other.m_geometry.left;
    m_geometry.top = other.m_geometry.top;
    m_geometry.width = other.m_geometry.width;
    m_geometry.height = other.m_geometry.height;
    // A refused request leaves that array short: holdsGeometryOf tells.
    m_geometry.guides.TqDuplicate(other.m_geometry.guides);
    m_geometry.vertices.TqDuplicate(other.m_geometry.vertices);
    m_geometry.segments.TqDuplicate(other.m_geometry.segments);
    m_geometry.shading.TqDuplicate(other.m_geometry.shading);
    m_keptArrays = other.m_keptArrays;
    m_xLimit = other.m_xLimit;
    m_yLimit = other.m_yLimit;
    for (int i = 0; i < 4; ++i) {
        m_textRect[i] = other.m_textRect[i];
    }
    // The template's arrays are the shape's own (KeepGeometry): an empty one marks the
    // geometry as the file's.
    if (other.m_template == nullptr) {
        m_template.reset();
    } else if (m_template == nullptr) {
        m_template = std::make_unique<KDWGeometryAtts>();
    }
}

bool xlsShape::holdsGeometryOf(const xlsShape& other) const
{
    return (m_template == nullptr) == (other.m_template == nullptr) &&
           m_geometry.guides.count() == other.m_geometry.guides.count() &&
           m_geometry.vertices.count() == other.m_geometry.vertices.count() &&
           m_geometry.segments.count() == other.m_geometry.segments.count() &&
           m_geometry.shading.count() == other.m_geometry.shading.count();
}

xlsGRObject* xlsShape::wholeClone(xlsShape* made) const
{
    std::unique_ptr<xlsShape> held(made);
    return held != nullptr && held->holdsGeometryOf(*this) ? held.release() : nullptr;
}

void xlsShape::copy(const xlsObj* other, xlsCopyInfo* /*info*/)
{
    const auto* source = dynamic_cast<const xlsShape*>(other);
    if (source == nullptr) {
        xlsGRObject::copy(other, nullptr);
        return;
    }
    if (source != this) {
        copyShape(*source, true, true);
    }
}

xlsGRObject* xlsShape::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    if (typeid(*this) != typeid(xlsShape)) {
        return nullptr;
    }
    return wholeClone(xlsCopied(new xlsShape(sheet, getType()), this, info));
}
