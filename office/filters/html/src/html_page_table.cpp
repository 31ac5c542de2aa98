// The page's table tags: tables, rows, cells and column widths pushed and closed, with the
// implicit tables and rows a stray cell or row opens. A cell or row end closes what is
// still open inside it (an unclosed paragraph or font), as every reader of pages does.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "html/html_page.h"
#include "html/html_table.h"
#include "wordproc/html_tags.h"

namespace {

struct TableTagIds {
    int32_t table = CHtmlTagTable::Search_Tag("table"), htmlTable = CHtmlTagTable::Search_Tag("html.table"),
            tr = CHtmlTagTable::Search_Tag("tr"), td = CHtmlTagTable::Search_Tag("td"),
            th = CHtmlTagTable::Search_Tag("th"), col = CHtmlTagTable::Search_Tag("col");
};

const TableTagIds& TableTagsOfPage()
{
    static const TableTagIds tags;
    return tags;
}

// The tag's value of an attribute, null when absent or given without one; `present` tells
// which.
const char* TableAttribute(const CHtmlAttributes& attributes, int32_t rowId, const char* name, bool* present = nullptr)
{
    const CHtmlTagRow& row = CHtmlTagTable::g_HtmlTag_TagStruct[rowId];
    const int i = CHtmlTagTable::bsearch_String(name, row.attributes, row.attributeCount);
    if (present != nullptr) {
        *present = i >= 0 && attributes.tagPresent[i];
    }
    return i >= 0 ? attributes.tagValues[i] : nullptr;
}

bool IsOpenTablePart(const CHtmlObject* node)
{
    const HtmlObjectType kind = node->getType();
    return kind == kHtmlTable || kind == kHtmlCellBlock || kind == kHtmlCell;
}

CHtmlAttributes NoTableAttributes()
{
    static const bool present[64] = {};
    static const char* const values[64] = {};
    return {present, values, present, values};
}

}  // namespace

// Entries stand in stack order: a push drops those at or above its place, so an entry that
// is not the stack's node at its place lies above the stack's top and goes from the back.
CHtmlObject* CHtmlPage::innermostTablePart()
{
    while (!m_tableParts.empty()) {
        const OpenTablePart& part = m_tableParts.back();
        if (part.index < m_stack.GetSize() && m_stack.GetAt(part.index) == part.node && IsOpenTablePart(part.node)) {
            return part.node;
        }
        m_tableParts.pop_back();
    }
    return nullptr;
}

// The innermost open table, taken from the stack: a table its parent refused is gone from
// both, so none is ever read after it was freed.
CHtmlTable* CHtmlPage::currentTable()
{
    innermostTablePart();
    for (auto it = m_tableParts.rbegin(); it != m_tableParts.rend(); ++it) {
        if (it->node->getType() == kHtmlTable) {
            return static_cast<CHtmlTable*>(it->node);
        }
    }
    return nullptr;
}

void CHtmlPage::pushTablePart(CHtmlObject* node, int32_t tagId, const CHtmlAttributes& attributes)
{
    const int place = m_stack.GetSize();
    while (!m_tableParts.empty() && m_tableParts.back().index >= place) {
        m_tableParts.pop_back();
    }
    Push(node, tagId, attributes);
    if (getStackLastElement() == node) {
        m_tableParts.push_back({node, m_stack.GetUpperBound()});
    }
}

void CHtmlPage::closeDownTo(FennikDoc* doc, const CHtmlObject* part)
{
    while (m_stack.GetSize() > 0 && getStackLastElement() != part) {
        const int before = m_stack.GetSize();
        closeHtmlObject(doc, getStackLastElement()->getType());
        if (m_stack.GetSize() == before) {
            return;
        }
    }
}

// Closes the innermost table part when it is of the kind, and what is open inside it.
bool CHtmlPage::closeTablePartOf(FennikDoc* doc, HtmlObjectType kind)
{
    CHtmlObject* part = innermostTablePart();
    if (part == nullptr || part->getType() != kind) {
        return false;
    }
    closeDownTo(doc, part);
    if (getStackLastElement() != part) {
        return false;
    }
    if (kind == kHtmlTable) {
        m_nOpenTables = std::max(0, m_nOpenTables - 1);
    }
    closeHtmlObject(doc, kind);
    return true;
}

void CHtmlPage::openTable(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes)
{
    const auto value = [&](const char* name) { return TableAttribute(attributes, rowId, name); };
    auto table = std::make_unique<CHtmlTable>();
    bool borderPresent = false;
    const char* border = TableAttribute(attributes, rowId, "border", &borderPresent);
    if (border == nullptr && borderPresent) {
        border = "1";
    }
    table->set(value("align"), value("background"), value("bgcolor"), value("bordercolor"), value("bordercolordark"),
               value("bordercolorlight"), value("cellspacing"), value("cellpadding"), value("frame"), value("height"),
               nullptr, value("width"), value("cols"), border);
    table->setStyle(doc, attributes.globalValues[4]);
    CHtmlTable* made = table.get();
    pushTablePart(table.release(), m_nCurrentTag, attributes);
    if (getStackLastElement() != made) {
        return;
    }
    ++m_nOpenTables;
}

void CHtmlPage::openImplicitTable(FennikDoc* doc)
{
    const int32_t tag = m_nCurrentTag;
    m_nCurrentTag = TableTagsOfPage().table;
    openTable(doc, TableTagsOfPage().table, NoTableAttributes());
    m_nCurrentTag = tag;
}

// A table whose cells reached the grid's bound goes on in a new table of the same
// attributes: a long table's rows are kept, each table within the bound.
void CHtmlPage::openContinuedTable(FennikDoc* doc)
{
    CHtmlTable* full = currentTable();
    if (full == nullptr || innermostTablePart() == nullptr) {
        return;
    }
    closeTablePartOf(doc, kHtmlCell);
    closeTablePartOf(doc, kHtmlCellBlock);
    if (!closeTablePartOf(doc, kHtmlTable)) {
        return;
    }
    openImplicitTable(doc);
    if (CHtmlTable* next = currentTable(); next != nullptr && next != full) {
        next->continueFrom(*full);
    }
}

void CHtmlPage::openCellBlock(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes)
{
    closeTablePartOf(doc, kHtmlCell);
    closeTablePartOf(doc, kHtmlCellBlock);
    if (const CHtmlTable* table = currentTable();
        table != nullptr &&
        (table->m_nRowsOpened + 1) * std::max<int64_t>(table->m_nWidestRow, 1) > kHtmlGridMaxPositions) {
        openContinuedTable(doc);
    }
    CHtmlObject* part = innermostTablePart();
    if (part == nullptr) {
        openImplicitTable(doc);
        part = innermostTablePart();
    }
    if (part == nullptr) {
        return;
    }
    closeDownTo(doc, part);
    const auto value = [&](const char* name) { return TableAttribute(attributes, rowId, name); };
    auto row = std::make_unique<CHtmlCellBlock>();
    row->set(value("align"), value("bgcolor"), value("bordercolor"), value("valign"), value("height"));
    const char* height = value("height");
    if (height != nullptr && std::strcmp(height, "0") == 0) {
        row->m_bDelete = 1;
    }
    row->setStyle(doc, attributes.globalValues[4]);
    CHtmlObject* made = row.get();
    pushTablePart(row.release(), m_nCurrentTag, attributes);
    m_nColumnIndex = 0;
    m_nRowPositions = 0;
    if (CHtmlTable* table = currentTable(); table != nullptr && getStackLastElement() == made) {
        ++table->m_nRowsOpened;
    }
}

void CHtmlPage::openImplicitRow(FennikDoc* doc)
{
    const int32_t tag = m_nCurrentTag;
    m_nCurrentTag = TableTagsOfPage().tr;
    openCellBlock(doc, TableTagsOfPage().tr, NoTableAttributes());
    m_nCurrentTag = tag;
}

// A cell that would make the grid wider than its bound, or its rows times its widest row
// more than the positions bound, is not made: its text joins the cell before.
void CHtmlPage::openCell(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes)
{
    const auto value = [&](const char* name) { return TableAttribute(attributes, rowId, name); };
    CHtmlObject* part = innermostTablePart();
    const int colspan = std::clamp(getInteger(value("colspan"), 1), 1, kHtmlMaxColSpan);
    const CHtmlTable* open = currentTable();
    if (part != nullptr && part->getType() != kHtmlTable && open != nullptr) {
        const int64_t width = std::max<int64_t>(open->m_nWidestRow, m_nRowPositions + 1);
        if (m_nRowPositions >= kHtmlGridMaxColumns ||
            std::max<int64_t>(open->m_nRowsOpened, 1) * width > kHtmlGridMaxPositions) {
            return;
        }
    }
    if (part != nullptr && part->getType() == kHtmlCell) {
        closeTablePartOf(doc, kHtmlCell);
        part = innermostTablePart();
    }
    if (part == nullptr) {
        openImplicitTable(doc);
        part = innermostTablePart();
    }
    if (part != nullptr && part->getType() == kHtmlTable) {
        closeDownTo(doc, part);
        openImplicitRow(doc);
        part = innermostTablePart();
    }
    if (part == nullptr || part->getType() != kHtmlCellBlock) {
        return;
    }
    closeDownTo(doc, part);
    const char* width = value("width");
    CHtmlTable* table = currentTable();
    if (table != nullptr && m_nColumnIndex < static_cast<int>(table->colWidths().size())) {
        const int column = m_nColumnIndex;
        m_nColumnIndex += std::max(1, std::atoi(value("colspan") != nullptr ? value("colspan") : "1"));
        if (width == nullptr && table->colWidths()[static_cast<size_t>(column)] == 0) {
            return;
        }
    }
    if (width != nullptr && std::strcmp(width, "0") == 0) {
        return;
    }
    bool nowrap = false;
    TableAttribute(attributes, rowId, "nowrap", &nowrap);
    auto cell =
        std::make_unique<CHtmlCell>(colspan, std::clamp(getInteger(value("rowspan"), 1), 1, kHtmlMaxRowSpan), this);
    cell->set(value("align"), value("background"), value("bgcolor"), value("bordercolor"), value("colspan"),
              value("rowspan"), value("valign"), width, value("height"), nowrap);
    cell->setStyle(doc, attributes.globalValues[4]);
    m_nRowPositions += colspan;
    if (table != nullptr) {
        table->m_nWidestRow = std::max<int64_t>(table->m_nWidestRow, m_nRowPositions);
    }
    pushTablePart(cell.release(), m_nCurrentTag, attributes);
}

void CHtmlPage::openCol(int32_t rowId, const CHtmlAttributes& attributes)
{
    const char* width = TableAttribute(attributes, rowId, "width");
    CHtmlObject* open = getStackLastElement();
    if (width == nullptr || open == nullptr || open->getType() != kHtmlTable) {
        return;
    }
    const char* spanText = TableAttribute(attributes, rowId, "span");
    const int span = std::clamp(spanText != nullptr ? std::atoi(spanText) : 1, 1, kHtmlGridMaxColumns);
    auto* table = static_cast<CHtmlTable*>(open);
    for (int i = 0; i < span && static_cast<int>(table->colWidths().size()) < kHtmlGridMaxColumns; ++i) {
        table->addColWidth(std::atoi(width));
    }
}

CHtmlObject* CHtmlPage::fosterParentOf(const CHtmlObject* parent, const CHtmlObject& refused) const
{
    if (parent == nullptr || (parent->getType() != kHtmlTable && parent->getType() != kHtmlCellBlock) ||
        refused.getType() == kHtmlCell || refused.getType() == kHtmlCellBlock) {
        return nullptr;
    }
    if (refused.getType() == kHtmlText) {
        const CHtmlTextPool& text = static_cast<const CHtmlText&>(refused).m_text;
        bool blank = true;
        for (int i = 0; i < text.GetLengthW() && blank; ++i) {
            const uint16_t c = text.GetWChar(i);
            blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 11 || c == 160;
        }
        if (blank) {
            return nullptr;
        }
    }
    for (int i = m_stack.GetUpperBound(); i >= 0; --i) {
        auto* node = static_cast<CHtmlObject*>(m_stack.GetAt(i));
        if (node->getType() == kHtmlTable) {
            return i > 0 ? static_cast<CHtmlObject*>(m_stack.GetAt(i - 1)) : const_cast<CHtmlPage*>(this);
        }
        if (node->getType() != kHtmlCellBlock) {
            return nullptr;
        }
    }
    return nullptr;
}

bool CHtmlPage::openTablePart(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes)
{
    const TableTagIds& t = TableTagsOfPage();
    if (tagId == t.table || tagId == t.htmlTable) {
        openTable(doc, rowId, attributes);
    } else if (tagId == t.tr) {
        openCellBlock(doc, rowId, attributes);
    } else if (tagId == t.td || tagId == t.th) {
        openCell(doc, rowId, attributes);
    } else if (tagId == t.col) {
        openCol(rowId, attributes);
    } else {
        return false;
    }
    return true;
}

bool CHtmlPage::closeTablePart(FennikDoc* doc, int32_t tagId)
{
    const TableTagIds& t = TableTagsOfPage();
    if (tagId == t.table || tagId == t.htmlTable) {
        closeTablePartOf(doc, kHtmlCell);
        closeTablePartOf(doc, kHtmlCellBlock);
        closeTablePartOf(doc, kHtmlTable);
    } else if (tagId == t.tr) {
        closeTablePartOf(doc, kHtmlCell);
        closeTablePartOf(doc, kHtmlCellBlock);
    } else if (tagId == t.td || tagId == t.th) {
        closeTablePartOf(doc, kHtmlCell);
    } else {
        return tagId == t.col;
    }
    return true;
}
