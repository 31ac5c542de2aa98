// The documents a word-processor benchmark lays out: an empty one, and text added to it as
// paragraphs not laid out yet.
#pragma once

#include <cstdint>
#include <string>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_bench {

// A new document of one empty body page.
inline FennikDoc* NewEmptyDocument()
{
    auto* doc = new FennikDoc();
    doc->ClearAll(1);
    doc->doNewDoc(nullptr, 3, 0);
    return doc;
}

// The text (bytes as codes) as one unbroken paragraph of the attribute at the end of page
// 1's first frame, not laid out yet; its line.
inline CLine* AddUnbrokenParagraph(FennikDoc* doc, const std::string& text, uint16_t att)
{
    auto* line = new CLine();
    line->charSets()->resize(static_cast<uint32_t>(text.size()) + 1);
    for (size_t i = 0; i <= text.size(); ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)] =
            CCharSet(i < text.size() ? static_cast<uint16_t>(static_cast<unsigned char>(text[i])) : 10, att, 0, 0);
    }
    line->setStatus(CLine::kParaPosition, 3);
    doc->bodyPages.getPage(1)->getFirstBasic()->lineList()->insertAtTail(line);
    return line;
}

// The attribute of the benchmarks' text: the serif face at 12 points.
inline uint16_t TwelvePoints(FennikDoc* doc)
{
    CTextAtt att;
    att.hanSize = att.engSize = 240;
    return doc->textAttArray.getAttrID(att);
}

inline void DeleteDocument(FennikDoc* doc)
{
    delete doc;
    theDOvizDoc = nullptr;
}

}  // namespace wordproc_bench
