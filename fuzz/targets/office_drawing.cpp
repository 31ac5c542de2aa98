// The Office drawing records: the bytes as a document's drawing data (the drawing group
// and its drawings, as Word keeps them), walked by the drawing manager; every shape found
// by its id and converted onto frames of the kinds Word's builder makes, its pictures
// looked up in the same bytes as their stream; each frame's flips as shape flags, its
// properties exported and the written table read again; every picture read as it is and
// cut while read; the bytes also as one shape container, as an inline picture's data
// comes. A conversion that leaves a block of the engine's pool behind aborts.
#include <climits>
#include <memory>
#include <vector>

#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "harness.h"
#include "ole/ms_draw_manager.h"
#include "rt/mem_pool.h"
#include "support/engine_pictures.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"

namespace {

// Enough shapes to reach every kind of record, few enough to stay fast.
constexpr size_t kMostShapes = 64;

void Collect(BArray<CMSShape*>* list, std::vector<CMSShape*>& shapes)
{
    for (uint32_t i = 0; list != nullptr && i < list->count() && shapes.size() < kMostShapes; ++i) {
        shapes.push_back((*list)[i]);
        Collect((*list)[i]->m_pChildren, shapes);
    }
}

std::unique_ptr<CFrame> FrameFor(int kind, const CMSShape& shape)
{
    const bool picture = kind == CFrame::kRect;
    std::unique_ptr<CFrame> frame(picture ? new CImageObject() : new CFrame());
    frame->m_nType = static_cast<uint8_t>(kind);
    frame->m_rcFrame = BRect(0, 0, 2000, 1500);
    if (kind == CFrame::kRect) {
        frame->setDrawObj(new CDrawRoundRect());
    } else if (kind == CFrame::kPoly) {
        frame->setDrawObj(new CDrawPoly());
    } else if (kind == CFrame::kTextBox) {
        const int type = shape.m_nType >= 0 && shape.m_nType <= 203 ? shape.m_nType : 1;
        CShape* made = CShape::createShape(type, frame->m_rcFrame, false, false);
        frame->setShape(made != nullptr ? made : CShape::createShape(1, frame->m_rcFrame, false, false));
    }
    return frame;
}

// The frame's properties written and the table read back.
void Export(CFrame& frame)
{
    CMSShapeProperty table;
    char hasText = 0;
    table.convertZadDrawToMsDraw(&frame, hasText, 1);
    CMSShapeProperty::getShapeType(&frame);
    uint32_t length = 0;
    uint8_t* written = table.writeData(length);
    if (written != nullptr) {
        CMSShapeProperty again;
        again.setTable(written, length, static_cast<uint32_t>(table.entryCount()));
        TqFree(written);
    }
}

void Convert(CMSDrawManager& manager, SvStream& stream)
{
    std::vector<CMSShape*> shapes;
    Collect(manager.m_pShapes, shapes);
    Collect(manager.m_pAloneShapes, shapes);
    for (CMSShape* shape : shapes) {
        if (manager.findShape(shape->m_nID) == nullptr) {
            __builtin_trap();  // every shape read is found by its id
        }
        for (int kind : {CFrame::kTextBox, CFrame::kRect, CFrame::kPoly, CFrame::kGroup}) {
            std::unique_ptr<CFrame> frame = FrameFor(kind, *shape);
            manager.setDrawAttribute(frame.get(), shape, &stream);
            CMSShapeProperty::getShapeFlipFlags(frame.get());
            Export(*frame);
        }
    }
    for (uint32_t i = 0; i < manager.m_blips.count() && i < 8; ++i) {
        std::unique_ptr<CFennikImage> picture(ImageRead(nullptr, manager.m_blips.at(i), &stream, 0, nullptr, nullptr));
        // Cut while read, as a pattern fill's picture is: decoded at a small frame's size.
        tagBLIPCROPINFO crop;
        crop.mode = kCropWhileReading;
        crop.width = 600;
        crop.height = 450;
        crop.left = crop.bottom = 0.1;
        crop.top = crop.right = 0.25;
        std::unique_ptr<CFennikImage> cut(ImageRead(nullptr, manager.m_blips.at(i), &stream, 0, nullptr, &crop));
    }
}

}  // namespace

int FuzzOfficeDrawing(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        const auto length = static_cast<uint32_t>(size);
        SvMemoryStream stream(data, length);
        {
            CMSDrawManager manager;
            manager.m_pictureSource.streamKind = 2;
            manager.readDrawingData(data, length);
            Convert(manager, stream);
        }
        CMSDrawManager inline_;
        inline_.m_pictureSource.inPlace = 1;
        inline_.readmsofbtSpContainer(data, length, nullptr);
        Convert(inline_, stream);
    });
    return 0;
}
