// The reader's shapes (`\shp` with their properties) and older drawing objects (`\do`): the
// group read into one drawing, made a floating frame of its preset shape with its line,
// fill, turn, flips and text, anchored in the text where it stands. A picture shape is
// shown by its result group, which the reader then reads as the body's.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "rtf/rtf.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace rtf {

namespace {

constexpr int32_t kLargestShapeExtent = 31680;
constexpr int32_t kEmuPerTwip = 635;
constexpr int32_t kLargestLine = 1440;
constexpr uint16_t kShapeParagraphEnd = 10;
// A property's value is held to what a number or a name needs.
constexpr size_t kLargestValue = 4096;

int32_t Extent(int32_t value) { return std::clamp(value, -kLargestShapeExtent, kLargestShapeExtent); }

int64_t Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A colour channel of an 0x00BBGGRR colour set from a word's parameter.
void SetChannel(uint32_t& colour, int shift, int32_t value)
{
    const auto channel = static_cast<uint32_t>(std::clamp(value, 0, 255));
    colour = (colour & ~(0xFFu << shift)) | channel << shift;
}

// Which part of a shape's group the reader is in: a property's name or value, the text.
struct DrawingGroup {
    size_t property = 0, name = 0, value = 0, text = 0;
    std::string propertyName, propertyValue;
    std::u16string paragraph;
    int32_t unicodeSkip = 1, skipping = 0;
};

}  // namespace

bool CRtf::shp_Tag()
{
    CRtfDrawing drawing;
    return ImportDrawing(drawing);
}

bool CRtf::do_Tag()
{
    // A drawing object has no fill and the thinnest line until its words give them.
    CRtfDrawing drawing;
    drawing.filled = false;
    drawing.lineWidth = 0;
    return ImportDrawing(drawing);
}

bool CRtf::ImportDrawing(CRtfDrawing& drawing)
{
    DrawingGroup in;
    size_t open = 1;
    while (open > 0) {
        const Token token = scanner.scannerRtfContents(kRunBytes);
        if (token.kind == Token::kEnd) {
            break;
        }
        if (token.kind == Token::kOpen) {
            ++open;
            continue;
        }
        if (token.kind == Token::kClose) {
            if (open == in.name) {
                in.name = 0;
            }
            if (open == in.value) {
                in.value = 0;
            }
            if (open == in.property) {
                DrawingAtt_Tag(drawing, in.propertyName, in.propertyValue);
                in.property = 0;
                in.propertyName.clear();
                in.propertyValue.clear();
            }
            if (open == in.text) {
                in.text = 0;
                if (!in.paragraph.empty()) {
                    drawing.text.push_back(in.paragraph);
                }
                in.paragraph.clear();
            }
            --open;
            continue;
        }
        if (token.kind == Token::kText) {
            if (in.name != 0) {
                in.propertyName.append(token.text, 0, kLargestValue - std::min(kLargestValue, in.propertyName.size()));
            } else if (in.value != 0) {
                in.propertyValue.append(token.text, 0,
                                        kLargestValue - std::min(kLargestValue, in.propertyValue.size()));
            } else if (in.text != 0) {
                std::u16string units = Decode(token.text, codePageOf(top().text.font));
                const size_t dropped = std::min<size_t>(static_cast<size_t>(in.skipping), units.size());
                in.skipping -= static_cast<int32_t>(dropped);
                in.paragraph += units.substr(dropped);
            }
            continue;
        }
        switch (token.word) {
            case Word::kBin: scanner.skipBytes(token.parameter > 0 ? static_cast<uint64_t>(token.parameter) : 0); break;
            case Word::kSp: in.property = open; break;
            case Word::kSn: in.name = in.property != 0 ? open : 0; break;
            case Word::kSv: in.value = in.property != 0 ? open : 0; break;
            case Word::kPict: drawing.picture = drawing.picture || in.value != 0; break;
            case Word::kShptxt:
            case Word::kDptxbxtext: in.text = open; break;
            case Word::kShprslt:
                if (drawing.picture && open == 2) {
                    // The result shows the picture: the reader reads it as the body's.
                    BraceOpen();
                    return true;
                }
                for (const size_t depth = open; open >= depth;) {
                    const Token skipped = scanner.scannerRtfContents(SIZE_MAX);
                    if (skipped.kind == Token::kEnd) {
                        open = 0;
                        break;
                    }
                    open += skipped.kind == Token::kOpen ? 1 : skipped.kind == Token::kClose ? -1 : 0;
                    if (skipped.kind == Token::kControl && skipped.word == Word::kBin) {
                        scanner.skipBytes(skipped.parameter > 0 ? static_cast<uint64_t>(skipped.parameter) : 0);
                    }
                }
                break;
            default:
                if (in.text == 0) {
                    Draw_Tag(drawing, token);
                    break;
                }
                // The text's own words: paragraphs, tabs, breaks and characters by number.
                in.skipping = std::max(in.skipping - 1, 0);
                if (token.word == Word::kPar) {
                    drawing.text.push_back(in.paragraph);
                    in.paragraph.clear();
                } else if (token.word == Word::kTab) {
                    in.paragraph.push_back(u'\t');
                } else if (token.word == Word::kLine) {
                    in.paragraph.push_back(u'\v');
                } else if (token.word == Word::kUc) {
                    in.unicodeSkip = std::clamp(token.parameter, 0, 255);
                } else if (token.word == Word::kU) {
                    in.paragraph.push_back(static_cast<char16_t>(static_cast<uint16_t>(token.parameter)));
                    in.skipping = in.unicodeSkip;
                }
                break;
        }
    }
    groups.pop_back();
    return DrawingObject(drawing);
}

void CRtf::Draw_Tag(CRtfDrawing& drawing, const Token& token)
{
    const int32_t p = Extent(token.parameter);
    const auto moveTo = [](int32_t& low, int32_t& high, int32_t at) {
        high = at + (high - low);
        low = at;
    };
    switch (token.word) {
        case Word::kShpleft: drawing.left = p; break;
        case Word::kShptop: drawing.top = p; break;
        case Word::kShpright: drawing.right = p; break;
        case Word::kShpbottom: drawing.bottom = p; break;
        case Word::kDpx: moveTo(drawing.left, drawing.right, p); break;
        case Word::kDpy: moveTo(drawing.top, drawing.bottom, p); break;
        case Word::kDpxsize: drawing.right = drawing.left + std::abs(p); break;
        case Word::kDpysize: drawing.bottom = drawing.top + std::abs(p); break;
        case Word::kShpbxpage:
        case Word::kDobxpage: drawing.horizontal = CRtfFrame::kPage; break;
        case Word::kShpbxmargin:
        case Word::kDobxmargin: drawing.horizontal = CRtfFrame::kMargin; break;
        case Word::kShpbxcolumn:
        case Word::kDobxcolumn: drawing.horizontal = CRtfFrame::kColumn; break;
        case Word::kShpbypage:
        case Word::kDobypage: drawing.vertical = CRtfFrame::kPage; break;
        case Word::kShpbymargin:
        case Word::kDobymargin: drawing.vertical = CRtfFrame::kMargin; break;
        case Word::kShpbypara:
        case Word::kDobypara: drawing.vertical = CRtfFrame::kParagraph; break;
        case Word::kShpwr:
            // 1 above and below, 3 none, the others beside.
            drawing.wrap = p == 1 ? CRtfFrame::kTopAndBottom : p == 3 ? CRtfFrame::kNoWrap : CRtfFrame::kAround;
            break;
        case Word::kDprect: drawing.shapeType = CRtfDrawing::kRectangle; break;
        case Word::kDproundr: drawing.shapeType = CRtfDrawing::kRoundRectangle; break;
        case Word::kDpellipse: drawing.shapeType = CRtfDrawing::kEllipse; break;
        case Word::kDptxbx: drawing.shapeType = CRtfDrawing::kTextBox; break;
        case Word::kDpline: drawing.shapeType = CRtfDrawing::kLine; break;
        case Word::kDpptx:
            if (drawing.points < 2) {
                drawing.pointX[drawing.points] = p;
            }
            break;
        case Word::kDppty:
            if (drawing.points < 2) {
                drawing.pointY[drawing.points++] = p;
                // A line drawn up or to the left is its box flipped.
                drawing.flipH = drawing.points == 2 && drawing.pointX[1] < drawing.pointX[0];
                drawing.flipV = drawing.points == 2 && drawing.pointY[1] < drawing.pointY[0];
            }
            break;
        case Word::kDplinecor: SetChannel(drawing.lineColour, 0, p); break;
        case Word::kDplinecog: SetChannel(drawing.lineColour, 8, p); break;
        case Word::kDplinecob: SetChannel(drawing.lineColour, 16, p); break;
        case Word::kDplinew: drawing.lineWidth = std::clamp(p, 0, kLargestLine); break;
        case Word::kDplinehollow: drawing.lined = false; break;
        case Word::kDpfillfgcr: SetChannel(drawing.fillColour, 0, p); break;
        case Word::kDpfillfgcg: SetChannel(drawing.fillColour, 8, p); break;
        case Word::kDpfillfgcb: SetChannel(drawing.fillColour, 16, p); break;
        case Word::kDpfillpat: drawing.filled = p != 0; break;
        default: break;
    }
}

void CRtf::DrawingAtt_Tag(CRtfDrawing& drawing, const std::string& name, const std::string& value)
{
    const int64_t n = Number(value);
    const auto clamped = [&](int64_t low, int64_t high) { return static_cast<int32_t>(std::clamp(n, low, high)); };
    if (name == "shapeType") {
        drawing.shapeType = clamped(0, 0xFFFF);
    } else if (name == "fillColor") {
        drawing.fillColour = static_cast<uint32_t>(clamped(0, 0xFFFFFF));
    } else if (name == "lineColor") {
        drawing.lineColour = static_cast<uint32_t>(clamped(0, 0xFFFFFF));
    } else if (name == "fFilled") {
        drawing.filled = n != 0;
    } else if (name == "fLine") {
        drawing.lined = n != 0;
    } else if (name == "lineWidth") {
        drawing.lineWidth = clamped(0, int64_t{kLargestLine} * kEmuPerTwip) / kEmuPerTwip;
    } else if (name == "rotation") {
        // 16.16 fixed-point degrees.
        drawing.rotation =
            static_cast<int32_t>((std::min<int64_t>(std::abs(clamped(-INT32_MAX, INT32_MAX)), INT32_MAX) >> 16) % 360);
    } else if (name == "fFlipH") {
        drawing.flipH = n != 0;
    } else if (name == "fFlipV") {
        drawing.flipV = n != 0;
    }
}

bool CRtf::DrawingObject(const CRtfDrawing& drawing)
{
    if (furniture != nullptr || note != nullptr || top().text.hidden) {
        return true;  // a drawing only stands in the body's text
    }
    const int32_t left = std::min(drawing.left, drawing.right), right = std::max(drawing.left, drawing.right);
    const int32_t topEdge = std::min(drawing.top, drawing.bottom), bottom = std::max(drawing.top, drawing.bottom);
    const int32_t pageX = drawing.horizontal == CRtfFrame::kPage ? left : section.left + left;
    const int32_t pageY = drawing.vertical == CRtfFrame::kPage ? topEdge : section.top + topEdge;
    const BRect rect(pageX, pageY, pageX + std::max(right - left, 1) - 1, pageY + std::max(bottom - topEdge, 1) - 1);
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        memoryShort = true;
        return false;
    }
    frame->m_nType = drawing.IsLine() ? CFrame::kLine : CFrame::kTextBox;
    frame->m_nHorzRel = drawing.horizontal;
    frame->m_nVertRel = drawing.vertical;
    frame->m_nOffsetX = left;
    frame->m_nOffsetY = topEdge;
    frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | (drawing.wrap << 4));
    frame->m_rcFrame = rect;
    frame->m_rcInner = BRect(CCmdEngine::kTextBoxSideInset, CCmdEngine::kTextBoxEndInset, CCmdEngine::kTextBoxSideInset,
                             CCmdEngine::kTextBoxEndInset);
    if (!setDrawing(*frame, drawing, rect)) {
        memoryShort = true;
        return false;
    }
    if (drawing.IsLine()) {
        return anchorDrawing(std::move(frame));
    }
    // The text: each paragraph in lines of the usual length, under the group's attributes.
    CLineList* lines = frame->lineList();
    const uint16_t textId = getTextID(top().text);
    const int paraId = getParaID(CRtfParaAtt{});
    for (const std::u16string& paragraph : drawing.text) {
        CLine* first = nullptr;
        CLine* line = nullptr;
        for (size_t at = 0; at <= paragraph.size(); ++at) {
            if (line == nullptr || line->getCharNum() >= kLineCharacters) {
                line = AppendImportedLine(lines, nullptr);
                if (line == nullptr) {
                    memoryShort = true;
                    return false;
                }
                line->m_nParaAttrID = paraId;
                first = first == nullptr ? line : first;
            }
            const char16_t unit = at < paragraph.size() ? paragraph[at] : kShapeParagraphEnd;
            CCharSetArray* chars = line->charSets();
            if (chars == nullptr || chars->Add(CCharSet(unit, textId, 0, 0)) == nullptr) {
                memoryShort = true;
                return false;
            }
        }
        first->setStatus(CLine::kParaPosition, first == line ? 3 : 1);
        if (line != first) {
            line->setStatus(CLine::kParaPosition, 2);
        }
    }
    if (drawing.text.empty() && CTextProc::setDefaultTextFrame(&doc, frame.get(), 0, doc.docType) == 0) {
        memoryShort = true;
        return false;
    }
    return anchorDrawing(std::move(frame));
}

bool CRtf::setDrawing(CFrame& frame, const CRtfDrawing& drawing, const BRect& rect)
{
    CGrapAtt* attributes = nullptr;
    if (drawing.IsLine()) {
        // From the box's top-left corner to its bottom-right, flipped as the drawing says.
        auto* line = new CDrawLine();
        if (line == nullptr) {
            return false;
        }
        frame.setDrawObj(line);
        const int32_t w = rect.GetWidth() - 1, h = rect.GetHeight() - 1;
        line->setCoordinate(BPoint(drawing.flipH ? w : 0, drawing.flipV ? h : 0),
                            BPoint(drawing.flipH ? 0 : w, drawing.flipV ? 0 : h));
        attributes = line;
    } else {
        // A preset the shapes do not draw (a text box's among them) is its rectangle.
        CShape* shape = CShape::createShape(drawing.shapeType, rect, drawing.flipV, drawing.flipH);
        if (shape == nullptr) {
            shape = CShape::createShape(CRtfDrawing::kRectangle, rect, drawing.flipV, drawing.flipH);
        }
        if (shape == nullptr) {
            return false;
        }
        frame.setShape(shape);
        shape->m_Brush.setForeColor(drawing.fillColour);  // which makes the fill solid
        shape->m_Brush.m_nFillType = drawing.filled ? CBrushObj::kFillSolid : CBrushObj::kFillNone;
        attributes = shape;
    }
    attributes->m_Pen.m_nWidth = drawing.lineWidth;
    attributes->m_Pen.m_nColor = drawing.lineColour;
    attributes->m_Pen.m_nLineKind = 1;
    attributes->m_Pen.m_nLineStyle = drawing.lined ? 1 : 0;
    attributes->m_nRotation = drawing.rotation;
    attributes->m_bFlip1 = drawing.flipV ? 1 : 0;
    attributes->m_bFlip2 = drawing.flipH ? 1 : 0;
    return true;
}

bool CRtf::anchorDrawing(std::unique_ptr<CFrame> frame)
{
    if (!PutStrFromData()) {
        return false;
    }
    CLine* anchor = last != nullptr ? last : createNewLine();
    CPage* page = doc.bodyPages.getPage(1);
    if (anchor == nullptr || page == nullptr || doc.assignFrameId(frame.get()) == 0) {
        memoryShort = true;
        return false;
    }
    frame->m_nOrgID = frame->m_nID;
    frame->m_nPageNum = page->m_nPageNum;
    frame->m_pPage = page;
    CFrame* placed = frame.release();
    doc.frameList.insertAtTail(placed);
    if (placed->moveAnchorNode(anchor, static_cast<uint16_t>(anchor->getCharNum())) == 0) {
        memoryShort = true;
        return false;
    }
    return true;
}

}  // namespace rtf
