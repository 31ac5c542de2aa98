// Records built for the tests, LibreOffice's drawings and the frames the conversions fill.
#include "ole_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "scratch_folder.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"

namespace ole_testing {

void Put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

Bytes Record(uint16_t type, uint16_t instance, const Bytes& body, uint8_t version)
{
    Bytes out;
    Put16(out, static_cast<uint32_t>(instance << 4) | version);
    Put16(out, type);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes Container(uint16_t type, std::initializer_list<Bytes> records) { return Record(type, 0, Join(records), 15); }

Bytes Sp(uint16_t type, uint32_t spid, uint32_t flags)
{
    Bytes body;
    Put32(body, spid);
    Put32(body, flags);
    return Record(0xF00A, type, body, 2);
}

Bytes Opt(const std::vector<std::pair<uint16_t, int32_t>>& entries, const Bytes& complex)
{
    Bytes body;
    for (const auto& [id, value] : entries) {
        Put16(body, id);
        Put32(body, static_cast<uint32_t>(value));
    }
    body.insert(body.end(), complex.begin(), complex.end());
    return Record(0xF00B, static_cast<uint16_t>(entries.size()), body, 3);
}

Bytes Shape(uint16_t type, uint32_t spid, uint32_t flags, const Bytes& opt)
{
    return Container(0xF004, {Sp(type, spid, flags), opt});
}

namespace {

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const Drawings& LibreOfficeDrawings()
{
    // Never destroyed: the folder outlives every test of the program.
    static const Drawings* made = [] {
        auto* folder = new base_testing::ScratchFolder();
        const std::string command = std::string(VORN_SYSTEM_PYTHON) + " " OLE_TESTS_DIR "/make_drawings.py " +
                                    folder->path() + " > " + folder->path() + "/make.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << folder->Read("make.log");
        auto* drawings = new Drawings();
        drawings->scratch = folder;
        drawings->folder = folder->path();
        drawings->drawingData = FileBytes(folder->path() + "/drawings.dgg");
        drawings->wordDocument = FileBytes(folder->path() + "/drawings.wordstream");
        drawings->data = FileBytes(folder->path() + "/drawings.data");
        drawings->judge = base_testing::LinesOf(folder->Read("drawings.judge"));
        drawings->pictureDrawingData = FileBytes(folder->path() + "/picture.dgg");
        drawings->pictureWordDocument = FileBytes(folder->path() + "/picture.wordstream");
        drawings->pictureJudge = base_testing::LinesOf(folder->Read("picture.judge"));
        return drawings;
    }();
    return *made;
}

CFrame* NewFrame(int kind, int shapeType, bool picture)
{
    // Held while its objects are made: a refused request may unwind past us.
    std::unique_ptr<CFrame> frame(picture ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        return nullptr;  // the pool refused it
    }
    frame->m_nType = static_cast<uint8_t>(kind);
    frame->m_rcFrame = BRect(1000, 1000, 4000, 3000);
    if (CFrame::isDrawObjType(kind)) {
        switch (kind) {
            case CFrame::kLine: frame->setDrawObj(new CDrawLine()); break;
            case CFrame::kEllipse: frame->setDrawObj(new CDrawEllipse()); break;
            case CFrame::kPoly: frame->setDrawObj(new CDrawPoly()); break;
            case CFrame::kArc: frame->setDrawObj(new CDrawArc()); break;
            case CFrame::kPie: frame->setDrawObj(new CDrawPie()); break;
            default: frame->setDrawObj(new CDrawRoundRect()); break;
        }
    } else {
        frame->setShape(CShape::createShape(shapeType, frame->m_rcFrame, false, false));
    }
    return frame.release();
}

}  // namespace ole_testing
