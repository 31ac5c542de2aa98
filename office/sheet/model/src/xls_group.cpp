// Calculation groups, their pools and class objects, and the model's membership.
#include "sheetmodel/xls_group.h"

#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"

xlsGroup* xlsGroup::first = nullptr;

void xlsStringParser::set(const BString& text)
{
    m_text = text;
    m_pos = 0;
}

void xlsStringParser::set(const BChar* units, int start, int n)
{
    m_text = n > 0 ? BString(units + start, static_cast<uint32_t>(n)) : BString();
    m_pos = 0;
}

void xlsModel::joinGroup(xlsGroup* group)
{
    // A group made here is owned until this model is its member: the engine's stop may
    // unwind the joining.
    std::unique_ptr<xlsGroup> made(group == nullptr ? new xlsGroup : nullptr);
    (group != nullptr ? group : made.get())->add(static_cast<xlsMember*>(this));
    made.release();
}

void xlsModel::quitGroup()
{
    if (xlsGroup* group = m_group) {
        group->remove(static_cast<xlsMember*>(this));
        if (group->getMemberCount() == 0) {
            delete group;
        }
    }
}

void xlsCache::remove(xlsObj* book)
{
    int index = find(book);
    if (index >= 0) {
        setObject(index, nullptr);
        Delete(index, 1);
    }
    if (m_engine != nullptr) {
        m_engine->invalidateSupBooks();
    }
}

xlsBook* xlsCache::findBook(xlsStringParser* name) const
{
    for (bool exact : {true, false}) {
        for (int i = 0; i < getSize(); ++i) {
            auto* book = dynamic_cast<xlsBook*>(getObject(i));
            if (book != nullptr && book->matchName(name, exact)) {
                return book;
            }
        }
    }
    return nullptr;
}

xlsBook* xlsCache::findBook(const BString& name) const
{
    xlsStringParser parser;
    parser.set(name);
    return findBook(&parser);
}

void xlsCache::setEngine(xlsCalcEngine* engine)
{
    if (engine != m_engine) {
        delete m_engine;
        m_engine = engine;
    }
}

xlsObj* xlsClass::newInstance(int classNumber)
{
    switch (classNumber) {
        case xlsCache::kClassNumber: return new xlsCache;
        case 4: return new xlsCache2;
        default: return newInstance(classNumber, nullptr);
    }
}

// Database, statistic, distribution and miscellaneous functions; bond, engineering and
// add-in functions.
xlsObj* xlsClass::newInstance(int classNumber, xlsSheet*)
{
    bool library = (classNumber >= 5 && classNumber <= 8) || (classNumber >= 32 && classNumber <= 34);
    return library ? new xlsFunctionLibrary(classNumber) : nullptr;
}

void xlsThreadPool::runAllRunnables()
{
    while (m_jobs > 0) {
        xlsRunnable* job = m_ring[m_read];
        m_ring[m_read] = nullptr;
        m_read = (m_read + 1) % kSlots;
        --m_jobs;
        if (job != nullptr) {
            job->run();
        }
    }
}

xlsThreadPool* xlsThreadPool::shared()
{
    static xlsThreadPool pool(1, 64);
    return &pool;
}

xlsGroup::~xlsGroup()
{
    if (IsListed()) {
        removeFromList(this);
    }
    for (int i = 0; i < getSize(); ++i) {
        setObject(i, nullptr);
    }
    for (xlsObj* object : m_classObjects) {
        delete object;
    }
    gc();
}

xlsMember* xlsGroup::getMember(int index) const { return dynamic_cast<xlsMember*>(getObject(index)); }

void xlsGroup::add(xlsMember* member)
{
    xlsBaseArray::add(dynamic_cast<xlsObj*>(member));
    member->setGroup(this);
}

void xlsGroup::remove(xlsMember* member)
{
    member->setGroup(nullptr);
    int index = find(dynamic_cast<xlsObj*>(member));
    if (index >= 0) {
        setObject(index, nullptr);
        Delete(index, 1);
    }
    if (getSize() == 0 && !m_name.isEmpty() && IsListed()) {
        removeFromList(this);
    }
}

void xlsGroup::setName(const BString& name, xlsMember* member)
{
    bool alone = getSize() == 1 && getMember(0) == member;
    xlsGroup* target = nullptr;
    if (name.isEmpty()) {
        if (m_name.isEmpty()) {
            return;
        }
        if (alone) {
            removeFromList(this);
            m_name = BString();
            return;
        }
        target = new xlsGroup;
    } else {
        target = findNamed(name);
        if (target == nullptr) {
            if (alone) {
                bool listed = IsListed();
                m_name = name;
                if (!listed) {
                    addToList(this);
                }
                return;
            }
            // Owned until listed: naming it asks the heap for room.
            std::unique_ptr<xlsGroup> named(new xlsGroup);
            named->m_name = name;
            target = named.release();
            addToList(target);
        }
    }
    if (target != this) {
        remove(member);
        target->add(member);
    }
}

xlsGroup* xlsGroup::findNamed(const BString& name)
{
    for (xlsGroup* group = first; group != nullptr; group = group->m_next) {
        if (group->m_name == name) {
            return group;
        }
    }
    return nullptr;
}

bool xlsGroup::IsListed() const
{
    for (const xlsGroup* group = first; group != nullptr; group = group->m_next) {
        if (group == this) {
            return true;
        }
    }
    return false;
}

void xlsGroup::addToList(xlsGroup* group)
{
    group->m_next = first;
    first = group;
}

void xlsGroup::removeFromList(xlsGroup* group)
{
    for (xlsGroup** link = &first; *link != nullptr; link = &(*link)->m_next) {
        if (*link == group) {
            *link = group->m_next;
            group->m_next = nullptr;
            return;
        }
    }
}

xlsStringParser* xlsGroup::Borrow(bool onString)
{
    xlsStringParser*& list = onString ? m_freeOnString : m_freeOnBuffer;
    xlsStringParser* parser = list;
    if (parser != nullptr) {
        list = parser->m_link;
        parser->m_link = nullptr;
    } else {
        parser = new xlsStringParser;
        parser->m_onString = onString;
    }
    return parser;
}

xlsStringParser* xlsGroup::getStringParser() { return Borrow(false); }

xlsStringParser* xlsGroup::getStringParser(const BString* text)
{
    xlsStringParser* parser = Borrow(true);
    parser->set(text != nullptr ? *text : BString());
    return parser;
}

xlsStringParser* xlsGroup::getStringParser(const BChar* units, int start, int n)
{
    xlsStringParser* parser = Borrow(false);
    parser->set(units, start, n);
    return parser;
}

xlsStringParser* xlsGroup::getStringParser(const xlsStringParser* other, int start, int n)
{
    xlsStringParser* parser = Borrow(false);
    BString all;
    for (int i = start; i < start + n && i < other->getEnd(); ++i) {
        all += other->charAt(i);
    }
    parser->set(all);
    return parser;
}

xlsStringParser* xlsGroup::getStringParser(const xlsStringParser* other)
{
    xlsStringParser* parser = Borrow(false);
    parser->set(other->rest());
    return parser;
}

xlsStringParser* xlsGroup::getStringParser(const xlsCharBuffer* buffer)
{
    xlsStringParser* parser = Borrow(false);
    parser->set(buffer->toString());
    return parser;
}

void xlsGroup::release(xlsStringParser* parser)
{
    if (parser == nullptr) {
        return;
    }
    xlsStringParser*& list = parser->m_onString ? m_freeOnString : m_freeOnBuffer;
    parser->m_link = list;
    list = parser;
}

void xlsGroup::gc()
{
    for (xlsStringParser** list : {&m_freeOnString, &m_freeOnBuffer}) {
        while (*list != nullptr) {
            xlsStringParser* next = (*list)->m_link;
            delete *list;
            *list = next;
        }
    }
}

void xlsGroup::append(double number, xlsCharBuffer* buffer, int digits)
{
    m_digits[1].appendDoubleToBuf(number, digits, buffer, false);
}

void xlsGroup::init(double number, xlsCharBuffer* buffer, int digits)
{
    buffer->clear();
    append(number, buffer, digits);
}

xlsObj* xlsGroup::getTLS(int classNumber)
{
    for (xlsObj* object : m_classObjects) {
        if (object != nullptr && object->instanceof (classNumber)) {
            return object;
        }
    }
    xlsObj* made = xlsClass::newInstance(classNumber);
    if (made != nullptr) {
        m_classObjects.push_back(made);
    }
    return made;
}

void xlsGroup::addTLS(xlsObj* object)
{
    if (object != nullptr) {
        m_classObjects.push_back(object);
    }
}

xlsObj* xlsGroup::DeleteMember(int classNumber)
{
    for (xlsObj*& object : m_classObjects) {
        if (object != nullptr && object->instanceof (classNumber)) {
            xlsObj* found = object;
            object = nullptr;
            return found;
        }
    }
    return nullptr;
}
