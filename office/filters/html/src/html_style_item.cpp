#include "html/html_style_item.h"

#include "html/html_style_border.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_object.h"
#include "html_chars.h"
#include "wordproc/html_tags.h"

namespace {

using html_chars::Trimmed;

bool IsMarker(char c) { return c == '#' || c == '.'; }

constexpr int kMaxCompounds = 256;
constexpr int kFarthestAncestor = 512;

int CompoundCount(const std::string& text)
{
    int count = 0;
    bool inCompound = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        count += !blank && !inCompound ? 1 : 0;
        inCompound = !blank;
    }
    return count;
}

size_t NextMarker(const std::string& text, size_t from)
{
    const size_t at = text.find_first_of("#.", from);
    return at == std::string::npos ? text.size() : at;
}

}  // namespace

CHtmlStyleItem::~CHtmlStyleItem()
{
    delete m_pBorder;
    FreeParts();
    CHtmlStyleItem* next = m_pNext;
    m_pNext = nullptr;
    while (next != nullptr) {
        CHtmlStyleItem* after = next->m_pNext;
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
}

void CHtmlStyleItem::FreeParts()
{
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        delete m_parts.GetAt(i);
    }
    m_parts.RemoveAll();
}

void CHtmlStyleItem::TakeContentsOf(CHtmlStyleItem& other)
{
    m_kind = other.m_kind;
    m_selector = other.m_selector;
    m_nElementTag = other.m_nElementTag;
    m_element = other.m_element;
    m_idName = other.m_idName;
    m_className = other.m_className;
    for (int i = 0; i < other.m_parts.GetSize(); ++i) {
        m_parts.Add(other.m_parts.GetAt(i));
    }
    other.m_parts.RemoveAll();
    m_pNext = other.m_pNext;
    other.m_pNext = nullptr;
    if (m_pNext != nullptr) {
        m_pNext->m_pPrevious = this;
    }
}

int CHtmlStyleItem::SetItemName(const char* selector)
{
    const std::string text = Trimmed(selector != nullptr ? selector : "");
    m_selector = text.c_str();
    if (text.empty()) {
        return 0;
    }
    if (text.find(',') != std::string::npos) {
        std::vector<CHtmlStyleItem*> alternatives;
        size_t from = 0;
        while (from <= text.size()) {
            const size_t comma = std::min(text.find(',', from), text.size());
            const std::string piece = Trimmed(text.substr(from, comma - from));
            if (!piece.empty() && piece.find(',') == std::string::npos) {
                auto* alternative = new CHtmlStyleItem;
                if (alternative->SetItemName(piece.c_str()) != 0) {
                    alternatives.push_back(alternative);
                } else {
                    delete alternative;
                }
            }
            from = comma + 1;
        }
        if (alternatives.empty()) {
            return 0;
        }
        if (alternatives.size() == 1) {
            TakeContentsOf(*alternatives.front());
            delete alternatives.front();
            return 1;
        }
        m_kind = kStyleItemGroup;
        for (CHtmlStyleItem* alternative : alternatives) {
            m_parts.Add(alternative);
        }
        return 1;
    }
    if (text.find_first_of("<+[]:") != std::string::npos) {
        return 0;
    }
    // A descendant chain, one compound an item, built in a loop. A chain longer than any
    // page nests is refused before anything is built: each compound keeps the rest of the
    // selector, so a hostile one would cost the engine's heap its square.
    if (CompoundCount(text) > kMaxCompounds) {
        return 0;
    }
    CHtmlStyleItem* item = this;
    std::string rest = text;
    while (true) {
        const size_t blank = rest.find_first_of(" \t\r\n");
        const std::string compound = Trimmed(rest.substr(0, blank));
        if (!item->ParseCompound(compound.c_str())) {
            return 0;
        }
        if (blank == std::string::npos) {
            return 1;
        }
        rest = Trimmed(rest.substr(blank));
        auto* next = new CHtmlStyleItem;
        next->m_selector = rest.c_str();
        next->m_pPrevious = item;
        item->m_pNext = next;
        item = next;
    }
}

bool CHtmlStyleItem::ParseCompound(const char* compound)
{
    const std::string text = compound;
    const size_t marker = text.find_first_of("#.");
    const std::string element = text.substr(0, marker);
    if (marker == 0) {
        m_kind = kStyleItemNoElement;
    } else {
        m_kind = element == "*" ? kStyleItemUniversal : kStyleItemElement;
        m_element = element.c_str();
        m_nElementTag = m_kind == kStyleItemElement ? CHtmlTagTable::Search_Tag(element.c_str()) : -1;
    }
    return marker == std::string::npos || ParseComponents(text.substr(marker).c_str());
}

bool CHtmlStyleItem::ParseComponents(const char* components)
{
    std::string text = components;
    while (!text.empty()) {
        const char marker = text[0];
        std::string rest = text.substr(1);
        if (rest.empty()) {
            return false;
        }
        std::string name;
        if (IsMarker(rest[0])) {
            // A doubled marker keeps one marker as the name's first character.
            rest = rest.substr(1);
            if (rest.empty()) {
                return false;
            }
            const size_t next = NextMarker(rest, 0);
            if (next == 0) {
                return false;
            }
            name = std::string(1, marker) + rest.substr(0, next);
            text = rest.substr(next);
        } else {
            const size_t next = NextMarker(rest, 0);
            name = rest.substr(0, next);
            text = rest.substr(next);
        }
        // Held here until the list has it: a refused name or slot may unwind.
        auto owned = std::make_unique<CHtmlStyleItem>();
        CHtmlStyleItem* part = owned.get();
        part->m_kind = marker == '.' ? kStyleItemClass : kStyleItemId;
        (marker == '.' ? part->m_className : part->m_idName) = name.c_str();
        part->m_selector = name.c_str();
        if (m_parts.Add(part) < 0) {
            return false;
        }
        static_cast<void>(owned.release());
    }
    return true;
}

int CHtmlStyleItem::ChainSpecificity() const
{
    int sum = 0;
    for (const CHtmlStyleItem* compound = this; compound != nullptr; compound = compound->m_pNext) {
        sum += compound->m_kind == kStyleItemElement ? 1 : 0;
        for (int i = 0; i < compound->m_parts.GetSize(); ++i) {
            sum += compound->m_parts.GetAt(i)->m_kind == kStyleItemId ? 10000 : 100;
        }
    }
    return sum;
}

void CHtmlStyleItem::SetSpecificity()
{
    if (m_kind == kStyleItemGroup) {
        for (int i = 0; i < m_parts.GetSize(); ++i) {
            m_parts.GetAt(i)->SetSpecificity();
        }
        return;
    }
    if (m_kind >= kStyleItemNoElement && m_kind <= kStyleItemElement && m_pPrevious == nullptr) {
        m_nSpecificity = ChainSpecificity();
    }
}

int CHtmlStyleItem::SetItemData(const char* text)
{
    m_data = text != nullptr ? text : "";
    return 1;
}

int CHtmlStyleItem::IsSelfMatch(const CHtmlObject* element) const
{
    if (element == nullptr || m_kind < kStyleItemNoElement || m_kind > kStyleItemElement) {
        return 0;
    }
    if (m_kind == kStyleItemElement && (m_nElementTag == -1 || m_nElementTag != element->m_nTagId)) {
        return 0;
    }
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        const CHtmlStyleItem* part = m_parts.GetAt(i);
        const bool matches = part->m_kind == kStyleItemId      ? element->m_id.CompareNoCase(part->m_idName) == 0
                             : part->m_kind == kStyleItemClass ? element->m_class.CompareNoCase(part->m_className) == 0
                                                               : false;
        if (!matches) {
            return 0;
        }
    }
    return 1;
}

int CHtmlStyleItem::IsMatch(const CHtmlObject* element)
{
    if (m_kind == kStyleItemGroup) {
        for (int i = 0; i < m_parts.GetSize(); ++i) {
            CHtmlStyleItem* alternative = m_parts.GetAt(i);
            if (alternative->IsMatch(element) != 0) {
                m_nSpecificity = alternative->m_nSpecificity;
                return 1;
            }
        }
        return 0;
    }
    if (m_kind < kStyleItemNoElement || m_kind > kStyleItemElement || m_pPrevious != nullptr) {
        return 0;
    }
    std::vector<const CHtmlStyleItem*> chain;
    for (const CHtmlStyleItem* compound = this; compound != nullptr; compound = compound->m_pNext) {
        chain.push_back(compound);
    }
    if (chain.back()->IsSelfMatch(element) == 0) {
        return 0;
    }
    // Ancestors are sought so many levels up at most: in a page nested 100,000 deep every
    // element walking all of its own would take the square of the nesting.
    const CHtmlObject* matched = element;
    int levels = 0;
    for (size_t k = chain.size() - 1; k-- > 0;) {
        const CHtmlObject* ancestor = matched->m_pParent;
        ++levels;
        while (ancestor != nullptr && levels <= kFarthestAncestor && chain[k]->IsSelfMatch(ancestor) == 0) {
            ancestor = ancestor->m_pParent;
            ++levels;
        }
        if (ancestor == nullptr || levels > kFarthestAncestor) {
            return 0;
        }
        matched = ancestor;
    }
    return 1;
}
