// The growable array of object pointers. Which operations destroy the objects in their
// slots is each operation's contract; the array itself owns only its slot buffer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "rt/mem_pool.h"
#include "sheetmodel/xls_obj.h"

xlsArray::~xlsArray() { delete m_objects; }

void xlsArray::clear()
{
    m_size = 0;
    setObjects(nullptr);
}

xlsObj* xlsArray::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsBaseArray, this, info); }

void xlsArray::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* from = dynamic_cast<const xlsArray*>(source);
    if (from == nullptr || from == this) {
        return;
    }
    if (from->isEmpty()) {
        clear();
        return;
    }
    std::unique_ptr<BArray<xlsObj*>> fresh(newObjects(from->getCapacity()));
    if (fresh == nullptr) {
        return;
    }
    // Until the slots are laid in, the clones made are this copy's: freed when the engine's
    // stop unwinds from a later one.
    std::vector<std::unique_ptr<xlsObj>> made;
    for (int i = 0; i < from->m_size; ++i) {
        const xlsObj* item = from->Slots()[i];
        if (item == nullptr) {
            continue;
        }
        xlsObj* mine = getObject(i);
        if (mine != nullptr && BString(mine->className()) == BString(item->className())) {
            mine->copy(item, info);
            (*fresh)[i] = mine;
        } else {
            made.emplace_back(item->clone(info));
            (*fresh)[i] = made.back().get();
        }
    }
    for (auto& object : made) {
        object.release();
    }
    setObjects(fresh.release());
    m_size = from->m_size;
}

void xlsArray::shrink()
{
    int last = getLast();
    if (last < m_size - 1) {
        setSize(last + 1, true);
    }
}

int xlsArray::add(xlsObj* object)
{
    int index = m_size;
    setSize(m_size + 1, false);
    if (m_size != index + 1) {
        return -1;
    }
    Slots()[index] = object;
    return index;
}

void xlsArray::clear(int index)
{
    if (Holds(index) && Slots()[index] != nullptr) {
        delete Slots()[index];
        Slots()[index] = nullptr;
    }
}

void xlsArray::clear(int from, int count) { clear(from, count, false); }

void xlsArray::clear(int from, int count, bool keep)
{
    int64_t end = std::min<int64_t>(int64_t{from} + count, m_size);
    from = std::max(from, 0);
    for (int i = static_cast<int>(end) - 1; i >= from; --i) {
        if (!keep) {
            delete Slots()[i];
        }
        Slots()[i] = nullptr;
    }
}

void xlsArray::Delete(int from, int count)
{
    if (from < 0 || count <= 0 || from >= m_size) {
        return;
    }
    count = std::min(count, m_size - from);
    clear(from, count);
    xlsObj** slots = Slots();
    std::copy(slots + from + count, slots + m_size, slots + from);
    std::fill(slots + m_size - count, slots + m_size, nullptr);
    setSize(m_size - count, true);
}

int xlsArray::find(const xlsObj* object) const
{
    for (int i = 0; i < m_size; ++i) {
        if (Slots()[i] == object) {
            return i;
        }
    }
    return -1;
}

int xlsArray::getFirst() const { return getNextHeld(0); }

int xlsArray::getLast() const
{
    for (int i = m_size - 1; i >= 0; --i) {
        if (Slots()[i] != nullptr) {
            return i;
        }
    }
    return -1;
}

int xlsArray::getNextHeld(int from) const
{
    const xlsObj* const* slots = Slots();
    for (int i = std::max(from, 0); i < m_size; ++i) {
        if (slots[i] != nullptr) {
            return i;
        }
    }
    return -1;
}

xlsObj* xlsArray::getObject(int index) const { return Holds(index) ? Slots()[index] : nullptr; }

void xlsArray::growSize(int n)
{
    if (m_size < n) {
        setSize(n, false);
    }
}

void xlsArray::insert(int pos, int count)
{
    if (pos < 0 || count <= 0) {
        return;
    }
    if (pos < m_size) {
        move(pos + count, pos, m_size - pos);
    } else {
        setSize(pos + count, false);
    }
}

void xlsArray::move(int to, int from, int count)
{
    if (to == from || to < 0 || from < 0 || count <= 0) {
        return;
    }
    int moved = std::max(0, std::min(count, m_size - from));
    if (to > from) {
        growSize(to + count);
        if (m_size < to + count) {
            return;
        }
    }
    xlsObj** slots = Slots();
    auto step = [&](int i) {
        xlsObj* object = slots[from + i];
        slots[from + i] = nullptr;
        delete slots[to + i];
        slots[to + i] = object;
    };
    if (to > from) {
        for (int i = moved - 1; i >= 0; --i) {
            step(i);
        }
    } else {
        for (int i = 0; i < moved && to + i < m_size; ++i) {
            step(i);
        }
    }
    clear(to + moved, count - moved);
}

void xlsArray::move2(int to, int from, int count)
{
    if (to == from || to < 0 || from < 0 || count <= 0 || from + count > m_size || to + count > m_size) {
        return;
    }
    xlsObj** slots = Slots();
    if (to < from) {
        std::rotate(slots + to, slots + from, slots + from + count);
    } else {
        std::rotate(slots + from, slots + from + count, slots + to + count);
    }
}

xlsObj* xlsArray::pop()
{
    if (m_size == 0) {
        return nullptr;
    }
    --m_size;
    xlsObj* object = Slots()[m_size];
    Slots()[m_size] = nullptr;
    return object;
}

void xlsArray::preAllocate(int n)
{
    setSize(n, false);
    m_size = 0;
}

void xlsArray::remove(xlsObj* object)
{
    int index = find(object);
    if (index >= 0) {
        Delete(index, 1);
    }
}

void xlsArray::setObject(int index, xlsObj* object)
{
    if (Holds(index)) {
        Slots()[index] = object;
    }
}

void xlsArray::setSize(int n, bool exact) { Resize(n, exact, false); }

void xlsArray::setSize(int n, bool exact, bool keep) { Resize(n, exact, keep); }

void xlsArray::Resize(int n, bool exact, bool keep)
{
    n = std::max(n, 0);
    int capacity = getCapacity();
    int wanted = n;
    if (!exact) {
        if (capacity >= n) {
            m_size = n;
            return;
        }
        wanted = std::max(n, capacity + std::min(1024, std::max(4, m_size / 6)));
    }
    if (wanted != capacity) {
        // An exact resize to nothing lets go of the buffer and leaves the objects alone.
        if (wanted < capacity && wanted > 0 && n < m_size) {
            clear(n, m_size - n, keep);
            // Whole already if the smaller buffer cannot be had.
            m_size = n;
        }
        if (wanted == 0) {
            setObjects(nullptr);
        } else {
            BArray<xlsObj*>* fresh = newObjects(wanted);
            if (fresh == nullptr) {
                return;
            }
            std::copy(Slots(), Slots() + std::min(capacity, wanted), fresh->at(0));
            setObjects(fresh);
        }
    }
    m_size = n;
}

void xlsArray::shrink(int index)
{
    xlsObj* object = getObject(index);
    if (object == nullptr) {
        return;
    }
    object->shrink();
    if (object->isEmpty()) {
        clear(index);
    }
}

void xlsArray::shrinkArrayOfArrays()
{
    for (int i = m_size - 1; i >= 0; --i) {
        shrink(i);
    }
    shrink();
}

void xlsArray::setObjects(BArray<xlsObj*>* objects)
{
    if (objects != m_objects) {
        delete m_objects;
        m_objects = objects;
    }
}

// Null when the heap pool cannot give the n slots (it has reported the failure).
// The slots are exactly n: the array's own growth adds the room ahead, so the headroom an
// engine array gives every buffer would only be waste, twice a one-cell row's slots.
BArray<xlsObj*>* xlsArray::newObjects(int n) const
{
    // Held until kept: a refusal may unwind from the slots' request or the record's.
    auto objects = std::make_unique<BArray<xlsObj*>>();
    const uint32_t bytes = static_cast<uint32_t>(n) * static_cast<uint32_t>(sizeof(xlsObj*));
    if (n > 0 && n <= static_cast<int>(INT32_MAX / sizeof(xlsObj*))) {
        if (auto* slots = static_cast<char*>(TqCalloc(n, static_cast<int>(sizeof(xlsObj*))))) {
            objects->assign(slots, bytes);
        }
    }
    return static_cast<int>(objects->count()) == n ? objects.release() : nullptr;
}
