#include "viewer_graphs.h"

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"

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

}  // namespace wordproc_testing
