#include "sheetmodel/xls_gr_object.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr int kLastID = 65535;

}  // namespace

// ---- anchors ----

void xlsPosRange::setTopFromInt(int32_t edge)
{
    set(edge >> 16 & 0xFFFF, getCol1(), getRow2(), getCol2());
    m_top = static_cast<uint16_t>(edge);
}

void xlsPosRange::setLeftFromInt(int32_t edge)
{
    set(getRow1(), edge >> 16 & 0xFFFF, getRow2(), getCol2());
    m_left = static_cast<uint16_t>(edge);
}

void xlsPosRange::setBottomFromInt(int32_t edge)
{
    set(getRow1(), getCol1(), edge >> 16 & 0xFFFF, getCol2());
    m_bottom = static_cast<uint16_t>(edge);
}

void xlsPosRange::setRightFromInt(int32_t edge)
{
    set(getRow1(), getCol1(), getRow2(), edge >> 16 & 0xFFFF);
    m_right = static_cast<uint16_t>(edge);
}

void xlsPosRange::copyToRect(int32_t* edges) const
{
    edges[0] = getLeftAsInt();
    edges[1] = getTopAsInt();
    edges[2] = getRightAsInt();
    edges[3] = getBottomAsInt();
}

void xlsPosRange::copyFromRect(const int32_t* edges)
{
    setLeftFromInt(edges[0]);
    setTopFromInt(edges[1]);
    setRightFromInt(edges[2]);
    setBottomFromInt(edges[3]);
}

void xlsPosRange::offsetFromInts(int32_t rows, int32_t cols)
{
    int32_t edges[4];
    copyToRect(edges);
    edges[0] += cols;
    edges[2] += cols;
    edges[1] += rows;
    edges[3] += rows;
    copyFromRect(edges);
}

// ---- objects ----

xlsGRObject::xlsGRObject(xlsSheet* sheet, int type) : m_sheet(sheet), m_type(type) { init(); }

xlsGRObject::~xlsGRObject() { dropLinks(); }

void xlsGRObject::dropLinks()
{
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parent = nullptr;
    }
    clearChildren();
}

BRect xlsGRObject::getExtraRect(xlsWndDC& dc, int /*width*/, int /*height*/)
{
    BRect margins;
    getExtraClipRect(dc, margins);
    return margins;
}

void xlsGRObject::init()
{
    m_book = m_sheet != nullptr ? m_sheet->getBook() : nullptr;
    m_hidden = false;
    m_visible = true;
    m_selected = false;
    m_print = true;
    m_locked = true;
    m_deleted = false;
    m_tmpMark = 0;
    m_flipCode = 0;
    m_hasText = false;
    m_textRotation = 0;
    m_rotation = 0;
    m_opacity = 255;
    m_absoluteOffsets = false;
}

xlsGRObject* xlsGRObject::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    if (typeid(*this) != typeid(xlsGRObject)) {
        return nullptr;
    }
    return xlsCopied(new xlsGRObject(sheet, m_type), this, info);
}

void xlsGRObject::copy(const xlsObj* other, xlsCopyInfo* /*info*/) { copy(dynamic_cast<const xlsGRObject*>(other)); }

void xlsGRObject::copy(const xlsGRObject* other)
{
    if (other == nullptr || other == this || other->getType() != getType()) {
        return;  // error 37: objects of different kinds
    }
    m_name = other->m_name;
    m_id = other->m_id;
    m_shapeType = other->m_shapeType;
    m_hidden = other->m_hidden;
    m_visible = other->m_visible;
    m_selected = other->m_selected;
    m_print = other->m_print;
    m_locked = other->m_locked;
    m_deleted = other->m_deleted;
    m_flipCode = other->m_flipCode;
    m_anchor = other->m_anchor;
    m_rotation = other->m_rotation;
    m_opacity = other->m_opacity;
    m_book = other->m_book;
    m_hasText = other->m_hasText;
    m_text = other->m_text;
    m_runs = other->m_runs;
    m_textRotation = other->m_textRotation;
    m_textAlign = other->m_textAlign;
    m_textInsets = other->m_textInsets;
    m_paragraphAligns = other->m_paragraphAligns;
    m_absoluteOffsets = other->m_absoluteOffsets;
    m_pen = other->m_pen;
    m_brush.copy(&other->m_brush, nullptr);
    m_frame = other->m_frame;
    rectIsAuthoritative = other->rectIsAuthoritative;
    extraRotation = other->extraRotation;
}

void xlsGRObject::getConnectorPoint(BPoint& start, BPoint& end)
{
    start = BPoint(0, 0);
    end = BPoint(1000, 1000);
}

xlsGRObject* xlsGRObject::getNextObject() const
{
    xlsGRObject* next = m_next;
    while (next != nullptr && next->m_deleted) {
        next = next->m_next;
    }
    return next;
}

std::unique_ptr<xlsCalcFormulaContainer> xlsGRObject::getFormulaContainer(int /*n*/) { return nullptr; }

xlsGRObject* xlsGRObject::createObject95(int type, xlsSheet* sheet)
{
    switch (type) {
        case kLine:
        case kRectangle:
        case kTextBox:
        case kOval:
        case kArc:
        case kChart:
        case kPicture:
        case kPolygon: return new xlsGRObject(sheet, type);
        default: return nullptr;
    }
}

xlsGRObject* xlsGRObject::createObject97(int shapeType, xlsSheet* sheet)
{
    int type = shapeType == 20    ? kLine
               : shapeType == 3   ? kOval
               : shapeType == 202 ? kTextBox
               : shapeType == 75  ? kPicture
                                  : kRectangle;
    auto* object = new xlsGRObject(sheet, type);
    object->setShapeType(shapeType);
    return object;
}

namespace {
xlsGRObject::ObjectMaker g_objectMaker = nullptr;  // NOLINT: set once, by the shapes' library
}  // namespace

void xlsGRObject::setObjectMaker(ObjectMaker maker) { g_objectMaker = maker; }

xlsGRObject::ObjectMaker xlsGRObject::getObjectMaker() { return g_objectMaker; }

bool xlsGRObject::isValidObjectType(int type)
{
    return (type >= 1 && type <= 5) || (type >= 7 && type <= 9) || type == 11 || type == 101;
}

bool xlsGRObject::isControl(int type) { return type == 5 || type == 7 || type == 11 || type == 101; }

int xlsGRObject::getQuadrantFlags(int flipCode)
{
    switch (flipCode) {
        case 1: return 0x0A40;
        case 2: return 0x0AC0;
        case 3: return 0x0A80;
        default: return 0x0A00;
    }
}

void xlsGRObject::setTextAlign(int flags)
{
    int horizontal = (flags & 6) == 6 ? 3 : (flags & 4) != 0 ? 2 : 1;
    int vertical = (flags & 0x30) == 0x30 ? 0x20 : (flags & 0x20) != 0 ? 0x10 : 0;
    m_textAlign = horizontal | vertical | 0x100;
}

void xlsGRObject::addChild(xlsGRObject* child)
{
    if (child == nullptr || child == this) {
        return;
    }
    if (child->m_parent != nullptr && child->m_parent != this) {
        auto& siblings = child->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    m_children.push_back(child);
    child->m_parent = this;
}

void xlsGRObject::clearChildren()
{
    for (xlsGRObject* child : m_children) {
        if (child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
    m_children.clear();
}

void xlsGRObject::holdMember(std::unique_ptr<xlsGRObject> member)
{
    if (member != nullptr && member.get() != this) {
        addChild(member.get());
        m_heldMembers.push_back(std::move(member));
    }
}

int xlsGRObject::countHeldMembers() const
{
    int count = 0;
    for (const auto& member : m_heldMembers) {
        count += 1 + member->countHeldMembers();
    }
    return count;
}

// ---- the list ----

xlsGRObjList::~xlsGRObjList() { clear(); }

void xlsGRObjList::clear()
{
    // Every object goes: their links to each other first, so that no deletion walks a
    // group's members for itself. A loop, not a recursion: many objects need no deep stack.
    for (xlsGRObject* object = m_first; object != nullptr; object = object->m_next) {
        object->m_parent = nullptr;
        object->m_children.clear();
    }
    for (xlsGRObject* object = m_first; object != nullptr;) {
        xlsGRObject* next = object->m_next;
        delete object;
        object = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
    m_nextID = 1;
    m_used.assign(m_used.size(), false);
}

void xlsGRObjList::linkLast(xlsGRObject* object)
{
    object->m_prev = m_last;
    object->m_next = nullptr;
    (m_last != nullptr ? m_last->m_next : m_first) = object;
    m_last = object;
    ++m_count;
}

void xlsGRObjList::linkFirst(xlsGRObject* object)
{
    object->m_next = m_first;
    object->m_prev = nullptr;
    (m_first != nullptr ? m_first->m_prev : m_last) = object;
    m_first = object;
    ++m_count;
}

void xlsGRObjList::linkAfter(xlsGRObject* at, xlsGRObject* object)
{
    if (at == nullptr) {
        linkFirst(object);
        return;
    }
    object->m_prev = at;
    object->m_next = at->m_next;
    (at->m_next != nullptr ? at->m_next->m_prev : m_last) = object;
    at->m_next = object;
    ++m_count;
}

void xlsGRObjList::unlink(xlsGRObject* object)
{
    (object->m_prev != nullptr ? object->m_prev->m_next : m_first) = object->m_next;
    (object->m_next != nullptr ? object->m_next->m_prev : m_last) = object->m_prev;
    object->m_next = object->m_prev = nullptr;
    --m_count;
}

void xlsGRObjList::add(xlsGRObject* object)
{
    if (object == nullptr) {
        return;
    }
    if (object->getID() < 1 || object->getID() > kLastID || m_used[static_cast<size_t>(object->getID())]) {
        object->setID(getNextID());
    }
    m_used[static_cast<size_t>(object->getID())] = true;
    if (object->getID() >= m_nextID) {
        m_nextID = object->getID() + 1;
    }
    linkLast(object);
    // Behind their group, as a reader lists them.
    for (auto& member : object->takeHeldMembers()) {
        add(member.release());
    }
}

void xlsGRObjList::remove(xlsGRObject* object)
{
    for (xlsGRObject* at = m_first; at != nullptr; at = at->m_next) {
        if (at == object) {
            m_used[static_cast<size_t>(object->getID()) & kLastID] = false;
            unlink(object);
            delete object;
            return;
        }
    }
}

void xlsGRObjList::bringToFront(xlsGRObject* object) { restack(object, true); }

void xlsGRObjList::sendToBack(xlsGRObject* object) { restack(object, false); }

bool xlsGRObjList::isWithin(const xlsGRObject* object, const xlsGRObject* group)
{
    // Bounded: a file's groups may name each other in a ring. No layout or copy follows
    // groups deeper than this either.
    constexpr int kMaxDepth = 64;
    int hops = 0;
    for (const xlsGRObject* at = object; at != nullptr && hops <= kMaxDepth; at = at->getParent(), ++hops) {
        if (at == group) {
            return true;
        }
    }
    return false;
}

std::vector<xlsGRObject*> xlsGRObjList::spanOf(const xlsGRObject* object) const
{
    std::vector<xlsGRObject*> span;
    for (xlsGRObject* at = m_first; at != nullptr; at = at->m_next) {
        if (isWithin(at, object)) {
            span.push_back(at);
        }
    }
    return span;
}

void xlsGRObjList::restack(xlsGRObject* object, bool toFront)
{
    if (object == nullptr || findShapeID(object->getID()) != object) {
        return;
    }
    // The object goes with every member below it, in their order, and a member stays among
    // its group's: the writer and the reader take a group's members right behind it.
    std::vector<xlsGRObject*> span = spanOf(object);
    std::stable_partition(span.begin(), span.end(), [object](const xlsGRObject* at) { return at == object; });
    // A parent within the object's own span is a ring of groups holding each other: the ring
    // restacks as one span of the list's.
    xlsGRObject* parent = object->getParent();
    if (parent != nullptr && (findShapeID(parent->getID()) != parent || isWithin(parent, object))) {
        parent = nullptr;
    }
    for (xlsGRObject* at : span) {
        unlink(at);
    }
    xlsGRObject* after = nullptr;
    if (parent != nullptr) {
        const std::vector<xlsGRObject*> siblings = spanOf(parent);
        after = toFront ? siblings.back() : parent;
    } else if (toFront) {
        after = m_last;
    }
    for (xlsGRObject* at : span) {
        linkAfter(after, at);
        after = at;
    }
    if (parent != nullptr) {
        orderChildrenAsListed(parent);
    }
}

void xlsGRObjList::orderChildrenAsListed(xlsGRObject* group) const
{
    // The writer takes a group's members in the group's order: it follows the list's. Each
    // listed child's first slot takes the next in list order; a repeat or a stranger stays.
    std::vector<xlsGRObject*>& children = group->m_children;
    const std::unordered_set<const xlsGRObject*> held(children.begin(), children.end());
    std::vector<xlsGRObject*> listed;
    for (xlsGRObject* at = m_first; at != nullptr; at = at->m_next) {
        if (held.count(at) != 0) {
            listed.push_back(at);
        }
    }
    const std::unordered_set<const xlsGRObject*> inList(listed.begin(), listed.end());
    std::unordered_set<const xlsGRObject*> placed;
    auto next = listed.begin();
    for (xlsGRObject*& child : children) {
        if (next != listed.end() && inList.count(child) != 0 && placed.insert(child).second) {
            child = *next++;
        }
    }
}

xlsGRObject* xlsGRObjList::findShapeID(int id) const
{
    for (xlsGRObject* at = m_first; at != nullptr; at = at->m_next) {
        if (at->getID() == id) {
            return at;
        }
    }
    return nullptr;
}

int xlsGRObjList::getNextID()
{
    if (m_nextID <= kLastID && !m_used[static_cast<size_t>(m_nextID)]) {
        return m_nextID++;
    }
    // Past the last id: the lowest one free, if any.
    for (int id = 1; id <= kLastID; ++id) {
        if (!m_used[static_cast<size_t>(id)]) {
            return id;
        }
    }
    return 0;
}

void xlsGRObjList::clearTmpFlags()
{
    for (xlsGRObject* at = m_first; at != nullptr; at = at->m_next) {
        at->setTmpMark(0);
    }
}

// ---- the iterator ----

xlsGRObject* xlsGRIterator::getObj()
{
    m_current = m_list->getFirstObj();
    while (m_current != nullptr && m_current->isDeleted()) {
        m_current = m_current->getNextObject();
    }
    return m_current;
}

xlsGRObject* xlsGRIterator::next()
{
    m_current = m_current != nullptr ? m_current->getNextObject() : nullptr;
    return m_current;
}
