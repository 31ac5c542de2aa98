// The page's rules filed under the key of the compound their selector ends in (its id,
// else its class, else its element), so that an element is tested only against the rules
// that can match it: a page of thousands of class rules and thousands of paragraphs would
// otherwise test every rule on every element.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CHtmlObject;
class CHtmlStyleItem;
class CHtmlStyleItemArray;

class CHtmlStyleIndex {
public:
    // Files the rules the index has not seen yet: the page only ever appends to its list.
    void Update(const CHtmlStyleItemArray& rules);
    // The rules that may match the element, in page order; every rule that matches is
    // among them.
    std::vector<CHtmlStyleItem*> Candidates(const CHtmlObject& element) const;

private:
    using Orders = std::vector<int32_t>;
    void File(const CHtmlStyleItem& alternative, int32_t order);
    static void Append(Orders& orders, int32_t order);

    std::vector<CHtmlStyleItem*> m_rules;
    std::unordered_map<std::string, Orders> m_byId, m_byClass;
    std::unordered_map<int32_t, Orders> m_byTag;
    Orders m_anyElement;
};
