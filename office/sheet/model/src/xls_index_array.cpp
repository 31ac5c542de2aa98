// The indexed tables and their remapping protocols.
#include "sheetmodel/xls_index_array.h"

int xlsBaseEm::getTokenBase(int16_t ptg)
{
    if (ptg >= 0x40 && ptg <= 0x5F) {
        return ptg - 0x20;
    }
    if (ptg >= 0x60 && ptg <= 0x7F) {
        return ptg - 0x40;
    }
    return ptg;
}

xlsIndexArray::~xlsIndexArray() { clear(0, getSize()); }

xlsObj* xlsIndexArray::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsIndexArray, this, info); }

void xlsIndexArray::setNewIndexToIdenty(int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (xlsIndexObj* member = getMember(i)) {
            member->setNewIndex(i);
        }
    }
}

void xlsIndexArray::setNewIndexToUnused(int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (xlsIndexObj* member = getMember(i)) {
            member->setNewIndexToUnused();
        }
    }
}

void xlsIndexArray::prepareNewIndex(int n)
{
    setNewIndexToIdenty(0, n);
    setNewIndexToUnused(n, getSize());
}

int xlsIndexArray::setNewUsedIndexes(int n)
{
    setNewIndexToIdenty(0, n);
    int next = n;
    for (int i = n; i < getSize(); ++i) {
        xlsIndexObj* member = getMember(i);
        if (member != nullptr && !member->isNewIndexUnused()) {
            member->setNewIndex(next++);
        }
    }
    return next;
}

int xlsIndexArray::findNewIndex(const xlsIndexObj* object) const
{
    for (int i = 0; i < getSize(); ++i) {
        xlsIndexObj* member = getMember(i);
        if (member != nullptr && member->equals(object, nullptr)) {
            return i;
        }
    }
    return getSize();
}

int xlsIndexArray::makeNewIndex(xlsIndexObj* object, bool deleteDuplicate)
{
    int empty = -1;
    for (int i = getSize() - 1; i >= 0; --i) {
        xlsIndexObj* member = getMember(i);
        if (member == nullptr) {
            empty = i;
        } else if (member->equals(object)) {
            if (deleteDuplicate && object != nullptr && object != member) {
                delete object;
            }
            return i;
        }
    }
    if (empty >= 0) {
        setObject(empty, object);
        return empty;
    }
    return add(object);
}

int xlsIndexArray::makeCopyIndex(xlsIndexObj* member, xlsCopyInfo* info)
{
    for (int i = getSize() - 1; i >= 0; --i) {
        xlsIndexObj* mine = getMember(i);
        if (mine != nullptr && mine->equals(member, info)) {
            member->setNewIndex(i);
            return i;
        }
    }
    // The clone is owned here until stored, also when the engine's stop unwinds the growth.
    std::unique_ptr<xlsObj> made(member->clone(info));
    int index = add(made.get());
    if (index >= 0) {
        made.release();
    }
    member->setNewIndex(index);
    return index;
}

// An index outside the source table (one read from a file) maps to nothing: -1.
int xlsIndexArray::getCopyIndex(const xlsIndexArray* source, int index, xlsCopyInfo* info)
{
    xlsIndexObj* member = source != nullptr ? source->getMember(index) : nullptr;
    if (member == nullptr) {
        return -1;
    }
    return member->isNewIndexUnused() ? makeCopyIndex(member, info) : member->getNewIndex();
}

// The members compaction drops are destroyed: nothing refers to them any more.
void xlsIndexArray::compact(int n)
{
    int next = n;
    for (int i = n; i < getSize(); ++i) {
        xlsIndexObj* member = getMember(i);
        if (member == nullptr) {
            continue;
        }
        if (member->isNewIndexUnused()) {
            clear(i);
            continue;
        }
        setObject(i, nullptr);
        setObject(next++, member);
    }
    shrink();
}
