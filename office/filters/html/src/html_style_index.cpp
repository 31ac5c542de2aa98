#include "html/html_style_index.h"

#include <algorithm>

#include "html/html_object.h"
#include "html/html_style_item.h"
#include "html_chars.h"

namespace {

// Names compare as CHString::CompareNoCase compares them: ASCII letters folded, every
// other byte as it is.
std::string Folded(const char* name)
{
    std::string key = name != nullptr ? name : "";
    for (char& c : key) {
        c = static_cast<char>(html_chars::Lower(static_cast<unsigned char>(c)));
    }
    return key;
}

const CHtmlStyleItem* Subject(const CHtmlStyleItem& alternative)
{
    const CHtmlStyleItem* last = &alternative;
    while (last->m_pNext != nullptr) {
        last = last->m_pNext;
    }
    return last;
}

const CHtmlStyleItem* FirstPart(const CHtmlStyleItem& compound, uint8_t kind)
{
    for (int i = 0; i < compound.m_parts.GetSize(); ++i) {
        if (compound.m_parts.GetAt(i)->m_kind == kind) {
            return compound.m_parts.GetAt(i);
        }
    }
    return nullptr;
}

template <class Map, class Key>
const std::vector<int32_t>* Find(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

}  // namespace

void CHtmlStyleIndex::Append(Orders& orders, int32_t order)
{
    // A group's alternatives may file the rule twice under one key.
    if (orders.empty() || orders.back() != order) {
        orders.push_back(order);
    }
}

void CHtmlStyleIndex::File(const CHtmlStyleItem& alternative, int32_t order)
{
    const CHtmlStyleItem& subject = *Subject(alternative);
    if (subject.m_kind < kStyleItemNoElement || subject.m_kind > kStyleItemElement ||
        (subject.m_kind == kStyleItemElement && subject.m_nElementTag == -1)) {
        return;  // matches no element
    }
    if (const CHtmlStyleItem* id = FirstPart(subject, kStyleItemId)) {
        Append(m_byId[Folded(id->m_idName)], order);
    } else if (const CHtmlStyleItem* name = FirstPart(subject, kStyleItemClass)) {
        Append(m_byClass[Folded(name->m_className)], order);
    } else if (subject.m_kind == kStyleItemElement) {
        Append(m_byTag[subject.m_nElementTag], order);
    } else {
        Append(m_anyElement, order);
    }
}

void CHtmlStyleIndex::Update(const CHtmlStyleItemArray& rules)
{
    for (int i = static_cast<int>(m_rules.size()); i < rules.GetSize(); ++i) {
        CHtmlStyleItem* rule = rules.GetAt(i);
        const auto order = static_cast<int32_t>(m_rules.size());
        m_rules.push_back(rule);
        if (rule == nullptr) {
            continue;
        }
        if (rule->m_kind != kStyleItemGroup) {
            File(*rule, order);
            continue;
        }
        for (int k = 0; k < rule->m_parts.GetSize(); ++k) {
            File(*rule->m_parts.GetAt(k), order);
        }
    }
}

std::vector<CHtmlStyleItem*> CHtmlStyleIndex::Candidates(const CHtmlObject& element) const
{
    Orders orders;
    for (const Orders* filed : {Find(m_byId, Folded(element.m_id)), Find(m_byClass, Folded(element.m_class)),
                                Find(m_byTag, element.m_nTagId), &m_anyElement}) {
        if (filed != nullptr) {
            orders.insert(orders.end(), filed->begin(), filed->end());
        }
    }
    std::sort(orders.begin(), orders.end());
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    std::vector<CHtmlStyleItem*> rules;
    rules.reserve(orders.size());
    for (const int32_t order : orders) {
        rules.push_back(m_rules[static_cast<size_t>(order)]);
    }
    return rules;
}
