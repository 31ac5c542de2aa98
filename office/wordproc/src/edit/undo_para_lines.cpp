// Paragraph ids of a range's lines by their start offset within the paragraph.
#include "undo_para_lines.h"

#include "format_edits.h"
#include "wordproc/bookmark.h"
#include "wordproc/line.h"

namespace undo_para_lines {

namespace {

// Walks the range's lines with each one's paragraph number (a new one at every paragraph
// start, and at the range's first line) and start offset within it.
template <typename Visit>
bool ForEachLine(const CLocation& from, const CLocation& to, Visit visit)
{
    uint32_t paragraph = 0;
    int32_t offset = 0;
    for (CLine* l = from.line; l != nullptr; l = l->getNext()) {
        if (l != from.line && l->isParaStart()) {
            ++paragraph;
            offset = 0;
        }
        if (!visit(l, paragraph, offset)) {
            return false;
        }
        offset += l->getCharNum();
        if (l == to.line) {
            return true;
        }
    }
    return false;
}

// The entry of the paragraph holding the offset: the last one starting at or before it.
const CLineParaId* EntryAt(const BArray<CLineParaId>& ids, uint32_t paragraph, int32_t offset)
{
    const CLineParaId* found = nullptr;
    for (uint32_t k = 0; k < ids.count(); ++k) {
        const CLineParaId& e = ids[k];
        if (e.paragraph == paragraph && (found == nullptr || e.offset <= offset)) {
            found = &e;
        }
    }
    return found;
}

}  // namespace

int ReadLineIds(const CLocation& from, const CLocation& to, BArray<CLineParaId>& ids)
{
    ids.RemoveAll();
    const bool read = ForEachLine(from, to, [&](CLine* l, uint32_t paragraph, int32_t offset) {
        const uint16_t id = static_cast<uint16_t>(l->m_nParaAttrID);
        const uint32_t n = ids.count();
        if (n > 0 && ids[n - 1].paragraph == paragraph && ids[n - 1].id == id) {
            return true;
        }
        return ids.Add(CLineParaId{paragraph, offset, id}) != nullptr;
    });
    return read ? 1 : 0;
}

int WriteLineIds(const CLocation& from, const CLocation& to, const BArray<CLineParaId>& ids)
{
    if (ids.count() == 0) {
        return -1;
    }
    uint32_t paragraphs = 0;
    bool covered = ForEachLine(from, to, [&](CLine*, uint32_t paragraph, int32_t offset) {
        paragraphs = paragraph + 1;
        return EntryAt(ids, paragraph, offset) != nullptr;
    });
    if (!covered || paragraphs != ids[ids.count() - 1].paragraph + 1) {
        return -1;
    }
    int changed = 0;
    ForEachLine(from, to, [&](CLine* l, uint32_t paragraph, int32_t offset) {
        const uint16_t id = EntryAt(ids, paragraph, offset)->id;
        changed += l->m_nParaAttrID != id ? 1 : 0;
        l->m_nParaAttrID = id;
        return true;
    });
    // The layout goes from the range's first line, which may be one that kept its id.
    if (changed > 0) {
        format_edits::MarkForLayout(from.line, to.line->getNext() != nullptr ? to.line->getNext() : to.line);
    }
    return changed;
}

}  // namespace undo_para_lines
