// SmartArt diagrams: the bytes as the four parts of one diagram, separated by NUL bytes (data
// model, layout definition, quick style, colour definition; a part not given is empty), each
// read by its importer in the diagram's order, then laid out and assembled into shapes, the
// shapes mapped into a group's box as a grouped frame's are, and every shape asked its box
// and style. A read that leaves a block of the engine's pool
// behind aborts.
#include <climits>
#include <cstring>

#include "harness.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/smartart_data_model.h"
#include "ooxml/smartart_layout.h"
#include "ooxml/smartart_style.h"
#include "support/engine_pictures.h"
#include "support/xml_part.h"

int FuzzOoxmlSmartart(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        BCOfficeXGraphicDiagram diagram(nullptr, nullptr);
        diagram.dataModel->SetBox(0, 0, 8640, 4320);
        TqCallbackBase* importers[] = {diagram.dataModel.get(), diagram.layout.get(), diagram.quickStyle.get(),
                                       diagram.colors.get()};
        size_t start = 0;
        for (TqCallbackBase* importer : importers) {
            const auto* end = static_cast<const uint8_t*>(std::memchr(data + start, 0, size - start));
            const size_t length = end != nullptr ? static_cast<size_t>(end - data) - start : size - start;
            if (length > 0) {
                fuzz_xml::ReadPart(data + start, length, importer);
            }
            start = end != nullptr ? start + length + 1 : size;
        }
        diagram.MakeDiagramPro();
        diagram.MapInto(720, 2160, 4320, 2160);
        for (const auto& shape : diagram.shapes) {
            BPoint point;
            BSize extent;
            shape->GetPosInfo(point, extent);
            shape->GetShapeStyle();
            shape->GetShapeText();
        }
    });
    return 0;
}
