#include "viewer_graphs.h"

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {

std::ostream& operator<<(std::ostream& out, const Graph& g)
{
    return out << "{kind " << g.kind << " at " << g.x << "," << g.y << " " << g.w << "x" << g.h << " pen " << g.penWidth
               << "/" << g.penType << " colour " << std::hex << g.penColor << " fill " << g.fillColor << std::dec
               << "}";
}

std::vector<Graph> GraphsOf(const KDWDoc& doc, const KDWPage& page)
{
    std::vector<Graph> out;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() != kKDWGraph) {
            continue;
        }
        auto* g = static_cast<KDWGraph*>(page.dataObjects[i]);
        const KDWFormat* f = doc.GetFormat(static_cast<uint32_t>(g->formatId));
        out.push_back({g->kind, g->x, g->y, g->width, g->height, f->penWidth, f->penType, f->penColor, f->fillColor});
    }
    return out;
}

std::vector<ViewerTextLine> TextLinesOf(const KDWPage& page)
{
    std::vector<ViewerTextLine> out;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(page.dataObjects[i]);
        std::u16string text;
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                text.push_back(static_cast<char16_t>(line->runs[r]->chars[k]));
            }
        }
        out.push_back({line->x, line->y, Utf8(text)});
    }
    return out;
}

}  // namespace wordproc_testing
