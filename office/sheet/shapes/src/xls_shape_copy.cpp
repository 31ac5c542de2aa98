// Copying and cloning shapes with the geometry a file gave them (a freeform's outline, a
// preset's saved one): the copy's arrays are its own. A group's copy holds its members'.
#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"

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
    // A scribble's vertices (an outline's points otherwise, made again at its next drawing)
    // in the unit box they are measured in.
    m_points.TqDuplicate(other.m_points);
    m_unitBox = other.m_unitBox;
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
           m_geometry.shading.count() == other.m_geometry.shading.count() && m_points.count() == other.m_points.count();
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

const xlsShapeGroup* xlsShapeGroup::asPlainGroup(const xlsGRObject* object)
{
    return object != nullptr && typeid(*object) == typeid(xlsShapeGroup) ? static_cast<const xlsShapeGroup*>(object)
                                                                         : nullptr;
}

std::vector<xlsGRObject*> xlsShapeGroup::getMembers() const
{
    std::vector<xlsGRObject*> members;
    std::unordered_set<const xlsGRObject*> seen;
    for (xlsGRObject* child : getChildren()) {
        if (child != nullptr && child != this && child->getParent() == this && seen.insert(child).second) {
            members.push_back(child);
        }
    }
    return members;
}

xlsGRObject* xlsShapeGroup::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    return asPlainGroup(this) != nullptr ? cloneGroup(sheet, info, 0) : nullptr;
}

xlsGRObject* xlsShapeGroup::cloneGroup(xlsSheet* sheet, xlsCopyInfo* info, int depth) const
{
    // Deeper than any layout follows, or groups that are each other's: no copy of a part.
    if (depth >= kMaxNesting) {
        return nullptr;
    }
    auto made = std::make_unique<xlsShapeGroup>(sheet);
    made->copyGroup(*this, info, depth);  // the group's own: the copy has no members yet
    for (const xlsGRObject* member : getMembers()) {
        const xlsShapeGroup* inner = asPlainGroup(member);
        std::unique_ptr<xlsGRObject> copied(inner != nullptr ? inner->cloneGroup(sheet, info, depth + 1)
                                                             : member->clone(sheet, info));
        if (copied == nullptr) {
            return nullptr;
        }
        made->holdMember(std::move(copied));
    }
    return wholeClone(made.release());
}

void xlsShapeGroup::copy(const xlsObj* other, xlsCopyInfo* info)
{
    const auto* source = dynamic_cast<const xlsGRObject*>(other);
    const xlsShapeGroup* group = asPlainGroup(source);
    if (group == nullptr || asPlainGroup(this) == nullptr) {
        xlsShape::copy(other, info);
        return;
    }
    if (group != this) {
        copyGroup(*group, info, 0);
    }
}

void xlsShapeGroup::copyGroup(const xlsShapeGroup& other, xlsCopyInfo* info, int depth)
{
    copyShape(other, true, true);
    levelList = other.levelList;
    layoutLocked = other.layoutLocked;
    std::copy(std::begin(other.childExtent), std::end(other.childExtent), std::begin(childExtent));
    ratioX = other.ratioX;
    ratioY = other.ratioY;
    if (depth >= kMaxNesting) {
        return;
    }
    // Member by member where both hold the same one: the id stays the list's.
    const std::vector<xlsGRObject*> mine = getMembers();
    const std::vector<xlsGRObject*> theirs = other.getMembers();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        if (mine[i]->getID() != theirs[i]->getID() || typeid(*mine[i]) != typeid(*theirs[i])) {
            continue;
        }
        if (auto* inner = const_cast<xlsShapeGroup*>(asPlainGroup(mine[i]))) {
            inner->copyGroup(*asPlainGroup(theirs[i]), info, depth + 1);
        } else {
            mine[i]->copy(theirs[i], info);
        }
    }
}
