// The frames of a slide, layout, master or notes page as the shapes of its shape tree: which
// record each frame kind becomes, its transform in EMU, its geometry, its non-visual
// properties and placeholder, groups with their members, and WordArt.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "ooxml/dml_shape.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_shape_codes.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/pen_obj.h"

namespace {

constexpr int32_t kAngleUnitsPerDegree = 60000;
constexpr int32_t kDegreesInTurn = 360;

// Frame kinds beyond the word processor's own names.
constexpr uint8_t kSlideNumberBox = 20;

// Placeholder types and subtypes of the editor's frames.
constexpr int32_t kNoPlaceholder = -1;
constexpr int32_t kSlideNumberPlaceholder = 8;
constexpr int32_t kNotesBodyPlaceholder = 14;
constexpr int32_t kSlideNumberIndex = 12;

// A frame without an id of its own gets this one.
constexpr int32_t kDefaultShapeId = 6;

// The notes body stands where the notes page keeps it, whatever its frame says.
constexpr CTqDMLXY kNotesBodyOffset{914400, 4330700};
constexpr CTqDMLXY kNotesBodyExtents{5029200, 4103688};

// The rounding of a rounded rectangle (a percentage of each half side) as the preset's
// adjust value (1/100000 of the shorter side).
constexpr int32_t kRoundingToAdjust = 500;

// A rounded rectangle's corner adjust value (a share of 21600 of its shorter side) as the
// preset's (of 100000); 0, the preset's default, for other shapes and unset values.
int32_t RoundingOf(const CShape& shape)
{
    constexpr int16_t kRoundRectType = 2;
    constexpr double kAdjustUnits = 21600.0;
    if (shape.shapeType != kRoundRectType || shape.adjust.set[0] == 0) {
        return 0;
    }
    const double share = std::clamp(shape.adjust.value[0] / kAdjustUnits, 0.0, 0.5);
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(share * 100000)));
}

bool IsDrawingKind(const CFrame& frame) { return CFrame::isDrawObjType(frame.m_nType); }

// Drawing frames keep their graphic attributes in the drawing object, all others in the
// shape object.
CGrapAtt* GraphicAttributesOf(const CFrame& frame)
{
    if (IsDrawingKind(frame)) {
        return frame.getDrawObj();
    }
    return frame.getShape();
}

// Drawings no shape is written for: charts (written as their own parts) and lines no pen
// draws.
bool IsUnwrittenDrawing(const CFrame& frame)
{
    const CDrawObj* drawing = frame.getDrawObj();
    return CPptxWriter::isChart(&frame) ||
           (frame.m_nType == CFrame::kLine && drawing != nullptr && drawing->m_Pen.m_nLineStyle == 0);
}

bool HasArrowHead(const CPenObj& pen)
{
    return pen.m_pArrow != nullptr && (pen.getStartArrowType() != 0 || pen.getEndArrowType() != 0);
}

const char* NameOfKind(const CFrame& frame)
{
    switch (frame.m_nType) {
        case CFrame::kGroup: return "Group 5";
        case CFrame::kLine: return "Straight Connection 4";
        case CFrame::kEllipse: return "Oval 4";
        case CFrame::kPoly: return "Freeform 4";
        case CFrame::kArc: return "Arc 4";
        case CFrame::kPie: return "Pie 4";
        default: return "Rect 3";
    }
}

std::unique_ptr<CTqDMLPresetGeometry> Preset(const char* name, int32_t adjustValue = 0)
{
    auto preset = std::make_unique<CTqDMLPresetGeometry>();
    preset->presetName = name;
    preset->adjustValue = adjustValue;
    return preset;
}

// The preset of a shape object's own type.
const char* PresetOfShapeType(int16_t type)
{
    if (type == pptx_shape::kRightArrowType) {
        return "rightArrow";
    }
    const char* name = CPptxWriter::convertShapeType(type);
    return name != nullptr ? name : "rect";
}

}  // namespace

CTqDMLWriter CPptxWriter::makeDMLWriter() const
{
    CTqDMLWriter dml;
    dml.documentKind = CTqDMLWriter::kPresentation;
    dml.setXmlWriter(writer);
    dml.setPackage(package != nullptr ? package.get() : lentPackage);
    return dml;
}

int CPptxWriter::convertFrameList(CTqXmlElement* tree, CFrameList* frames, int pageNumber)
{
    if (tree == nullptr || frames == nullptr) {
        return 0;
    }
    for (CFrame* frame = frames->getFirst(); frame != nullptr; frame = frames->getNext(frame)) {
        if (frame->m_nPageNum == pageNumber && convertFrame(tree, frame) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPptxWriter::convertFrame(CTqXmlElement* tree, CFrame* frame)
{
    if (tree == nullptr || frame == nullptr) {
        return 0;
    }
    try {
        return convertFrameObject(tree, frame);
    } catch (const std::bad_alloc&) {
        // A record that could not be made fails the page, and with it the save.
        return 0;
    }
}

int CPptxWriter::convertFrameObject(CTqXmlElement* tree, CFrame* frame)
{
    if (currentLayout != 0 && checkLayoutDataWrite(frame) == 0) {
        return 1;
    }
    if (backgroundFlag != 0 && isBackgroundFrame(frame) && frame->getShape() != nullptr) {
        return convertBackGround(tree, frame);
    }
    CTqDMLWriter dml = makeDMLWriter();
    if (IsDrawingKind(*frame)) {
        if (IsUnwrittenDrawing(*frame)) {
            return 1;
        }
        if (frame->m_nPresA == pptx_shape::kPictureSubtype) {
            return convertPicturePlaceholder(tree, frame);
        }
        if (frame->m_nType == CFrame::kRect && frame->isPictureFrame()) {
            std::unique_ptr<CTqDMLPicture> picture = convertZad2DMLDrawing(frame);
            return picture != nullptr ? dml.convertDrawingObj(tree, picture.get()) : 0;
        }
        std::unique_ptr<CTqDMLShape> shape = convertZadDrawing2DMLShape(frame);
        if (shape == nullptr || dml.convertShape(tree, shape.get()) == 0) {
            return 0;
        }
        ++shapeCounter;
        return 1;
    }
    switch (frame->m_nType) {
        case CFrame::kGroup: {
            std::unique_ptr<CTqDMLGroupShape> group = setDMLGroupShape(frame);
            return group != nullptr ? dml.convertShape(tree, group.get()) : 0;
        }
        case CFrame::kTextBox: {
            const CShape* object = frame->getShape();
            if (isLine(frame) && object->m_Pen.m_nLineStyle == 0) {
                return 1;
            }
            break;
        }
        case kSlideNumberBox: {
            std::unique_ptr<CTqDMLShape> shape = setDMLShape(frame);
            return shape != nullptr ? dml.convertShape(tree, shape.get()) : 0;
        }
        case CFrame::kTable: {
            std::unique_ptr<CTqDMLGraphicFrame> table = convertZad2DMLGraphicFrame(frame);
            return table != nullptr ? dml.convertGraphicFrame(tree, table.get()) : 0;
        }
        case CFrame::kSlideNotes:
            if (notesFlag == 0) {
                return 0;
            }
            break;
        default: return 0;
    }
    std::unique_ptr<CTqDMLShape> shape = setDMLShape(frame);
    if (shape == nullptr || dml.convertShape(tree, shape.get()) == 0) {
        return 0;
    }
    ++shapeCounter;
    return 1;
}

int CPptxWriter::convertPicturePlaceholder(CTqXmlElement* tree, CFrame* frame)
{
    // An empty picture placeholder is written as a rectangle with one empty paragraph; the
    // frame keeps its own content.
    std::unique_ptr<CShape> standIn(CShape::createShape(pptx_shape::kRectangleType, frame->m_rcFrame, false, false));
    if (standIn == nullptr) {
        return 0;
    }
    CTemplate* own = frame->m_pShape;
    frame->m_pShape = standIn.get();
    std::unique_ptr<CTqDMLShape> shape = convertZadBorder2DMLShape(frame);
    frame->m_pShape = own;
    if (shape == nullptr) {
        return 0;
    }
    shape->textBody = std::make_unique<CTqDMLTextBody>();
    if (createDefaultParagraph(shape->textBody.get(), false) == nullptr) {
        return 0;
    }
    CTqDMLWriter dml = makeDMLWriter();
    if (dml.convertShape(tree, shape.get()) == 0) {
        return 0;
    }
    ++shapeCounter;
    return 1;
}

std::unique_ptr<CTqDMLShape> CPptxWriter::setDMLShape(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    CShape* object = frame->getShape();
    std::unique_ptr<CTqDMLShape> shape;
    if (object != nullptr) {
        shape = convertZadBorder2DMLShape(frame);
    } else if (notesFlag != 0 && frame->m_nType == CFrame::kSlideNotes) {
        shape = std::make_unique<CTqDMLShapeRect>();
        shape->shapeType = pptx_shape::kRectangleType;
        shape->nonVisualSpPro = setDMLNVShapeProperty(frame, nullptr);
        shape->shapePro = setDMLShapeProperty(frame);
        if (shape->shapePro != nullptr) {
            shape->shapePro->presetGeometry = Preset("rect");
        }
    }
    if (shape == nullptr || shape->nonVisualSpPro == nullptr || shape->shapePro == nullptr) {
        return nullptr;
    }
    if (object == nullptr || object->isWordArt() == 0) {
        shape->textBody.reset(setDMLTextBody(frame));
    }
    return shape->textBody != nullptr ? std::move(shape) : nullptr;
}

std::unique_ptr<CTqDMLShape> CPptxWriter::convertZad2DMLShape(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    return IsDrawingKind(*frame) ? convertZadDrawing2DMLShape(frame) : convertZadBorder2DMLShape(frame);
}

std::unique_ptr<CTqDMLShape> CPptxWriter::convertZadBorder2DMLShape(CFrame* frame)
{
    CShape* object = frame != nullptr ? frame->getShape() : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    auto shape = std::make_unique<CTqDMLShape>();
    shape->shapeType = object->shapeType;
    shape->nonVisualSpPro = setDMLNVShapeProperty(frame, nullptr);
    shape->shapePro = setDMLShapeProperty(frame);
    if (shape->nonVisualSpPro == nullptr || shape->shapePro == nullptr) {
        return nullptr;
    }
    if (object->isWordArt() != 0) {
        return convertWordArt(frame, shape.get()) != 0 ? std::move(shape) : nullptr;
    }
    return convertZad2DMLDrawAttribute(frame, shape->shapePro.get(), 0) != 0 ? std::move(shape) : nullptr;
}

std::unique_ptr<CTqDMLShape> CPptxWriter::convertZadDrawing2DMLShape(CFrame* frame)
{
    const CDrawObj* drawing = frame != nullptr ? frame->getDrawObj() : nullptr;
    if (drawing == nullptr) {
        return nullptr;
    }
    auto shape = std::make_unique<CTqDMLShape>();
    if (frame->m_nType == CFrame::kLine) {
        shape->shapeType = HasArrowHead(drawing->m_Pen) ? pptx_shape::kArrowLineType : pptx_shape::kLineType;
    }
    shape->nonVisualSpPro = setDMLNVShapeProperty(frame, nullptr);
    shape->shapePro = setDMLShapeProperty(frame);
    if (shape->nonVisualSpPro == nullptr || shape->shapePro == nullptr) {
        return nullptr;
    }
    return convertZad2DMLDrawAttribute(frame, shape->shapePro.get(), 0) != 0 ? std::move(shape) : nullptr;
}

std::unique_ptr<CTqDMLGroupShape> CPptxWriter::setDMLGroupShape(CFrame* frame)
{
    CFrameList* members = frame != nullptr ? frame->getChildList() : nullptr;
    if (members == nullptr) {
        return nullptr;
    }
    auto group = std::make_unique<CTqDMLGroupShape>();
    group->nonVisualSpPro = setDMLNVShapeProperty(frame, nullptr);
    group->shapePro = std::make_unique<CTqDMLShapePro>();
    if (group->nonVisualSpPro == nullptr) {
        return nullptr;
    }
    setDMLShapePropertyCoordinate(group->shapePro.get(), frame, true);
    for (CFrame* member = members->getFirst(); member != nullptr; member = members->getNext(member)) {
        std::unique_ptr<CTqDMLShape> child;
        if (IsDrawingKind(*member)) {
            // A grouped line or ellipse is the user's drawing as much as a grouped picture:
            // dropping it would lose it from the saved file.
            if (!IsUnwrittenDrawing(*member)) {
                child = member->m_nType == CFrame::kRect && member->isPictureFrame()
                            ? std::unique_ptr<CTqDMLShape>(convertZad2DMLDrawing(member))
                            : convertZadDrawing2DMLShape(member);
                if (child == nullptr) {
                    return nullptr;
                }
            }
        } else if (member->m_nType == CFrame::kGroup) {
            child = setDMLGroupShape(member);
            if (child == nullptr) {
                return nullptr;
            }
        } else if (member->m_nType == CFrame::kTextBox || member->m_nType == kSlideNumberBox) {
            child = setDMLShape(member);
            if (child == nullptr) {
                return nullptr;
            }
        }
        if (child != nullptr) {
            group->children.push_back(std::move(child));
        }
        FennikThreadYield(Tqcontext);
    }
    return group;
}

std::unique_ptr<CTqDMLShapePro> CPptxWriter::setDMLShapeProperty(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    auto shapePro = std::make_unique<CTqDMLShapePro>();
    setDMLShapePropertyCoordinate(shapePro.get(), frame, false);
    if (notesMasterFlag != 0) {
        shapePro->presetGeometry = Preset("rect");
        return shapePro;
    }
    CDrawObj* drawing = frame->getDrawObj();
    switch (frame->m_nType) {
        case CFrame::kGroup: break;
        case CFrame::kLine:
            shapePro->presetGeometry =
                Preset(drawing != nullptr && HasArrowHead(drawing->m_Pen) ? "straightConnector1" : "line");
            break;
        case CFrame::kRect: {
            const auto* box = dynamic_cast<const CDrawRoundRect*>(drawing);
            const int32_t rounding = box != nullptr ? box->m_nRound : 0;
            shapePro->presetGeometry =
                rounding != 0 ? Preset("roundRect", rounding * kRoundingToAdjust) : Preset("rect");
            break;
        }
        case CFrame::kEllipse: shapePro->presetGeometry = Preset("ellipse"); break;
        case CFrame::kPoly:
            shapePro->customGeometry.reset(convertZadPoly2DMLShapeCustomGeometry(dynamic_cast<CDrawPoly*>(drawing)));
            if (shapePro->customGeometry == nullptr) {
                return nullptr;
            }
            break;
        case CFrame::kArc:
            if (drawing != nullptr) {
                shapePro->customGeometry = std::make_unique<CTqDMLCustomGeometry>();
                shapePro->customGeometry->arc = 1;
            }
            break;
        case CFrame::kPie:
            if (drawing != nullptr) {
                shapePro->presetGeometry = Preset("pie");
            }
            break;
        default: {
            CShape* object = frame->getShape();
            if (object == nullptr) {
                break;
            }
            if (object->shapeType != pptx_shape::kFreeFormType) {
                shapePro->presetGeometry = Preset(PresetOfShapeType(object->shapeType), RoundingOf(*object));
            } else if (object->geometryAtts.size() > 0 &&
                       convertZad2DMLShapeCustomGeometry(object, shapePro.get()) == 0) {
                return nullptr;
            }
            break;
        }
    }
    return shapePro;
}

void CPptxWriter::setDMLShapePropertyCoordinate(CTqDMLShapePro* shapePro, const CFrame* frame, bool group) const
{
    if (shapePro == nullptr || frame == nullptr || notesMasterFlag != 0) {
        return;
    }
    if (notesFlag != 0 && frame->m_nType == CFrame::kSlideNotes) {
        shapePro->offset = kNotesBodyOffset;
        shapePro->extents = kNotesBodyExtents;
        return;
    }
    pptx_shape::EmuBox(frame->m_rcFrame, shapePro->offset, shapePro->extents);
    if (group) {
        shapePro->childOffset = shapePro->offset;
        shapePro->childExtents = shapePro->extents;
    }
    // A drawing object's turn and flips are its frame's outline; only shape objects turn.
    const CShape* object = IsDrawingKind(*frame) ? nullptr : frame->getShape();
    if (object == nullptr) {
        return;
    }
    const int32_t degrees = (object->m_nRotation % kDegreesInTurn + kDegreesInTurn) % kDegreesInTurn;
    if (degrees != 0) {
        shapePro->rotation = degrees * kAngleUnitsPerDegree;
    }
    shapePro->flipH = object->flipHorizontal != 0 ? 1 : 0;
    shapePro->flipV = object->flipVertical != 0 ? 1 : 0;
    constexpr int32_t kHalfTurn = 180;
    if (lent.flippedTurnBack && degrees > kHalfTurn && shapePro->flipH != 0 && shapePro->flipV == 0) {
        shapePro->rotation -= kHalfTurn * kAngleUnitsPerDegree;
    }
}

int32_t CPptxWriter::shapeIdOf(const CFrame* frame, int32_t fallback) const
{
    const uint32_t id = frame->m_nShapeId;
    const bool own = id >= 1 && id <= INT32_MAX;
    if (lent.countedIds && !(lent.keepReadIds && own && !frame->isNewFrame())) {
        return ++lent.lastId;
    }
    return own ? static_cast<int32_t>(id) : fallback;
}

std::unique_ptr<CTqDMLNonVisualSpPro> CPptxWriter::setDMLNVShapeProperty(const CFrame* frame, const char* name) const
{
    if (frame == nullptr) {
        return nullptr;
    }
    auto pro = std::make_unique<CTqDMLNonVisualSpPro>();
    pro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    pro->drawPro->id = shapeIdOf(frame, kDefaultShapeId);
    pro->drawPro->name = name != nullptr ? name : NameOfKind(*frame);
    pro->shapeDrawingPro = std::make_unique<CTqDMLNonVisualShapeDrawingPro>();
    if (frame->m_nType != CFrame::kGroup) {
        pro->shapeDrawingPro->shapeLock = std::make_unique<CTqDMLShapeLock>();
        pro->shapeDrawingPro->shapeLock->noGrp = 1;
        pro->shapeDrawingPro->shapeLock->noChangeArrowheads = 1;
    }
    pro->nonVisualPro = setDMLNVProperty(frame);
    return pro;
}

std::unique_ptr<CTqDMLNonVisualPro> CPptxWriter::setDMLNVProperty(const CFrame* frame) const
{
    if (frame == nullptr) {
        return nullptr;
    }
    auto pro = std::make_unique<CTqDMLNonVisualPro>();
    const bool masterOrLayout = masterFlag != 0 || currentLayout != 0;
    const CShape* object = frame->getShape();
    if ((masterOrLayout || lent.userDrawnAnywhere) && object != nullptr &&
        (object->presentationFlags & pptx_shape::kUserDrawn) != 0) {
        pro->userDrawn = 1;
    }
    if (frame->m_nPlaceholder == kNoPlaceholder) {
        if (notesFlag != 0) {
            pro->placeHolder = std::make_unique<CTqDMLPlaceHolder>();
            pro->placeHolder->type = "body";
            pro->placeHolder->index = 1;
        }
        return pro;
    }
    auto placeHolder = std::make_unique<CTqDMLPlaceHolder>();
    if (const char* type = convertPhType(frame); type != nullptr) {
        placeHolder->type = type;
    }
    if (const char* size = convertPhSz(frame->m_nPresB); size != nullptr) {
        placeHolder->size = size;
    }
    placeHolder->vertical = frame->isVertical() ? 1 : 0;
    placeHolder->index = shapeCounter;
    const bool slideOrNotes = !masterOrLayout && notesMasterFlag == 0;
    if (slideOrNotes && frame->m_nPlaceholder == kSlideNumberPlaceholder) {
        placeHolder->index = kSlideNumberIndex;
    } else if (notesFlag != 0 && frame->m_nPlaceholder == kNotesBodyPlaceholder) {
        placeHolder->index = shapeCounter + 1;
    }
    pro->placeHolder = std::move(placeHolder);
    return pro;
}

int CPptxWriter::convertZad2DMLDrawAttribute(CFrame* frame, CTqDMLShapePro* shapePro, uint8_t pictureOrText)
{
    CGrapAtt* attributes = frame != nullptr ? GraphicAttributesOf(*frame) : nullptr;
    if (attributes == nullptr || shapePro == nullptr) {
        return 0;
    }
    shapePro->fill = convertZad2DMLDrawFill(frame, &attributes->m_Brush, pictureOrText, 0);
    if (shapePro->fill == nullptr) {
        return 0;
    }
    shapePro->line = convertZad2DMLDrawLine(&attributes->m_Pen, nullptr, 0);
    shapePro->shadow = convertZad2DMLDrawShadow(attributes->m_pShadow);
    return 1;
}

int CPptxWriter::convertWordArt(CFrame* frame, CTqDMLShape* shape)
{
    CShape* object = frame != nullptr ? frame->getShape() : nullptr;
    if (object == nullptr || shape == nullptr || shape->shapePro == nullptr) {
        return 0;
    }
    const CShapeWordartInfo* wordArt = object->wordartInfo;
    shape->textArt = 1;
    shape->shapePro->presetGeometry = Preset("rect");
    auto body = std::make_unique<CTqDMLTextBody>();
    body->bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
    body->bodyPro->wrap = "none";
    body->bodyPro->autofit = pptx_shape::AutofitOf(*frame);
    if (const char* warp = convertShapeType(object->shapeType); warp != nullptr) {
        body->bodyPro->warpPreset = warp;
    }

    auto run = std::make_unique<CTqDMLTextRun>();
    run->runPro = std::make_unique<CTqDMLTextRunPro>();
    CTqDMLTextRunPro& pro = *run->runPro;
    pro.lang = "en-US";
    pro.altLang = "ko-KR";
    if (wordArt != nullptr) {
        // In hundredths of a point, within the 1 to 4000 points the format takes.
        pro.size = static_cast<int32_t>(std::clamp<int64_t>(int64_t{wordArt->size} * 100, 100, 400000));
        pro.bold = wordArt->bold != 0 ? 1 : 0;
        pro.italic = wordArt->italic != 0 ? 1 : 0;
        if (wordArt->underline != 0) {
            pro.underline = "sng";
        }
    }
    if (std::unique_ptr<CTqDMLShadow> shadow = convertZad2DMLDrawShadow(object->m_pShadow); shadow != nullptr) {
        pro.effectList = std::move(shadow->effectList);
    }
    pro.fill = convertZad2DMLDrawFill(frame, &object->m_Brush, 1, 0);
    pro.outline = convertZad2DMLDrawLine(&object->m_Pen, nullptr, 1);
    if (pro.fill == nullptr || pro.outline == nullptr) {
        return 0;
    }
    run->text = std::make_unique<CTqXmlElement>("a:t");
    if (wordArt != nullptr) {
        for (uint32_t i = 0; i < wordArt->text.length(); ++i) {
            run->text->addUnicodeContent(wordArt->text.at(i).unicode);
        }
    }

    auto paragraph = std::make_unique<CTqDMLParagraph>();
    paragraph->runs.push_back(std::move(run));
    paragraph->endParaRunPro = std::make_unique<CTqDMLTextRunPro>();
    paragraph->endParaRunPro->lang = "ko-KR";
    paragraph->endParaRunPro->altLang = "en-US";
    body->paragraphs.push_back(std::move(paragraph));
    shape->textBody = std::move(body);
    return 1;
}

int CPptxWriter::convertBackGround(CTqXmlElement* backgroundPro, CFrame* frame)
{
    try {
        return convertBackGroundFill(backgroundPro, frame);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CPptxWriter::convertBackGroundFill(CTqXmlElement* backgroundPro, CFrame* frame)
{
    CShape* object = frame != nullptr ? frame->getShape() : nullptr;
    if (backgroundPro == nullptr || object == nullptr || writer == nullptr) {
        return 0;
    }
    const int32_t kind = object->m_Brush.m_nFillType;
    if (kind < CBrushObj::kFillSolid || kind > CBrushObj::kFillByContext) {
        return 0;
    }
    std::unique_ptr<CTqDMLFill> fill = convertZad2DMLDrawFill(frame, &object->m_Brush, 0, 1);
    if (fill == nullptr) {
        return 0;
    }
    fill->sourceRect = 1;
    fill->fillRect = 1;
    CTqDMLWriter dml = makeDMLWriter();
    if (dml.convertDMLFill(backgroundPro, fill.get(), false) == 0) {
        return 0;
    }
    if (kind == CBrushObj::kFillSolid) {
        return 1;
    }
    return writer->createElement(backgroundPro, "a:effectLst", 1) != nullptr ? 1 : 0;
}
