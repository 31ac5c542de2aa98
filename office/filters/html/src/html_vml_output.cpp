// VML of drawing frames: a shape element filled from a frame and written inside a conditional
// comment with a fallback span, and groups of them.
#include "html/html_vml.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ebase/tq_image_loading.h"
#include "html/html_output_stream.h"
#include "html/html_picture_frame.h"
#include "mime/own_folder.h"
#include "html/html_page.h"
#include "html/html_image.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kNoColour = -1;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int kGroupMarginPixels = 7;
// Shadow offsets are kept in EMU: 12700 a point.
constexpr int32_t kEmuPerPoint = 12700;

CHString Number(int value) { return CHString(std::to_string(value).c_str()); }

CHString Quoted(const CHString& value) { return "\"" + value + "\""; }

int Pixels(int32_t twips) { return CHtmlObject::docToPixel(twips); }

// A rectangle's extent between its edges (the frame's own size, not its inclusive count).
int Wide(const BRect& rect) { return rect.right - rect.left; }
int High(const BRect& rect) { return rect.bottom - rect.top; }

// Where a frame stands: from its group's top-left, else from its anchor.
BPoint Offset(const CFrame* frame, const BPoint* origin)
{
    if (origin != nullptr) {
        return BPoint(frame->m_rcFrame.left - origin->x, frame->m_rcFrame.top - origin->y);
    }
    // The reader places a floating object from its anchor's line, as its stored offsets are.
    return frame->isInline() ? BPoint(0, 0) : BPoint(frame->m_nOffsetX, frame->m_nOffsetY);
}

// The shape's text rectangle in VML's 21600 units over the shape's bounds.
BRect TextBoxRect(const CShape& shape)
{
    const BRect& bounds = shape.boundary;
    const int64_t wide = std::max<int64_t>(int64_t{bounds.right} - bounds.left, 2);
    const int64_t high = std::max<int64_t>(int64_t{bounds.bottom} - bounds.top, 2);
    const auto across = [&](int32_t x) { return static_cast<int32_t>((x - bounds.left) * int64_t{21600} / wide); };
    const auto down = [&](int32_t y) { return static_cast<int32_t>((y - bounds.top) * int64_t{21600} / high); };
    const _TqRect& text = shape.textRect;
    return BRect(across(text.left), down(text.top), across(text.right), down(text.bottom));
}

void AddNumber(CHtmlTextPool& path, int value) { path.addString(std::to_string(value).c_str()); }

void AddPoint(CHtmlTextPool& path, int x, int y)
{
    AddNumber(path, x);
    CHtmlVML::Comma(path);
    AddNumber(path, y);
}

const char* ArrowName(int arrow)
{
    static const char* kNames[] = {"block", "classic", "open", "diamond", "oval"};
    return arrow >= 1 && arrow <= 5 ? kNames[arrow - 1] : nullptr;
}

const char* ArrowSizeText(int size)
{
    static const char* kSizes[] = {
        " startarrowwidth=medium endarrowwidth=medium startarrowlength=short endarrowlength=short",
        " startarrowwidth=wide endarrowwidth=wide startarrowlength=short endarrowlength=short",
        " startarrowwidth=narrow endarrowwidth=narrow startarrowlength=medium endarrowlength=medium",
        " startarrowwidth=medium endarrowwidth=medium startarrowlength=medium endarrowlength=medium",
        " startarrowwidth=wide endarrowwidth=wide startarrowlength=medium endarrowlength=medium",
        " startarrowwidth=narrow endarrowwidth=narrow startarrowlength=long endarrowlength=long",
        " startarrowwidth=medium endarrowwidth=medium startarrowlength=long endarrowlength=long",
        " startarrowwidth=wide endarrowwidth=wide startarrowlength=long endarrowlength=long",
    };
    return size >= 1 && size <= 8 ? kSizes[size - 1] : "";
}

const char* DashText(int dash, int lineStyle)
{
    switch (dash) {
        case 2:
        case 3: return " dashstyle=dot";
        case 4: return " dashstyle=dash";
        case 6: return " dashstyle=longdash";
        case 5:
        case 7:
        case 8:
        case 9: return " dashstyle=dashdot";
        default: break;
    }
    switch (lineStyle) {
        case 2: return " linestyle=thinthin";
        case 3: return " linestyle=thickthin";
        case 4: return " linestyle=thinthick";
        case 5: return " linestyle=thickbetweenthin";
        default: return "";
    }
}

// The positioned span and img browsers without VML show in place of the drawing.
CHString FallbackSpan(int zIndex, const BRect& rect, const CHString& picture, const char* shapeRef)
{
    CHString src = picture;
    if (src.GetLength() > 1 && src.GetAt(1) == ':') {
        src = "file:///" + src;
    }
    CHString text = "<span style='mso-ignore:vglayout;\r\nposition:absolute;z-index:" + Number(zIndex) +
                    ";left:0px;margin-left:" + Number(rect.left) + "px;margin-top:" + Number(rect.top) +
                    "px;\r\nwidth:" + Number(Wide(rect)) + "px;height:" + Number(High(rect)) +
                    "px'><img width=" + Number(Wide(rect)) + " height=" + Number(High(rect)) + " \r\nsrc=\"" + src;
    if (shapeRef != nullptr) {
        text += CHString("\"\r\nv:shapes=\"") + shapeRef;
    }
    return text + "\"></span>";
}

// The source a picture whose bytes cannot be written keeps, so that reading the page back
// places a missing picture where it stood rather than losing it: its own file's name without
// its folders (no local path leaves in a saved page), cut to characters no attribute quotes.
CHString MissingPictureName(const CImageObject* picture)
{
    const char* path = picture != nullptr ? picture->getImageName().latin1() : nullptr;
    std::string name = path != nullptr ? path : "";
    name.erase(0, name.find_last_of("/\\") + 1);
    for (char& c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    return CHString(name.empty() ? "missing-picture" : name.c_str());
}

}  // namespace

void CHtmlVMLPlacement::place(const CFrame* frame, const BPoint* origin, int margin)
{
    m_nVAlign = frame->verticalAlign();
    m_nShapeId = frame->m_nID;
    m_nZIndex = CHtmlVML::decideZIndex(frame);
    m_nRunAround = frame->wrapType();
    m_bInline = frame->isInline() ? 1 : 0;
    const BPoint at = Offset(frame, origin);
    m_rect.left = Pixels(at.x) + margin;
    m_rect.top = Pixels(at.y);
    m_rect.right = m_rect.left + Pixels(Wide(frame->m_rcFrame));
    m_rect.bottom = m_rect.top + Pixels(High(frame->m_rcFrame));
}

int CHtmlVML::IsApplicableShapeType(int kind)
{
    switch (kind) {
        case kRectShape:
        case kRoundRectShape:
        case kOvalShape:
        case kTextBoxKind:
        case kLineKind:
        case kRectKind:
        case kRoundRectKind:
        case kOvalKind: return 0;
        default: return 1;
    }
}

void CHtmlVML::SetNoFillNoStroke(int fillKind, int lineKind, CHtmlTextPool& path)
{
    if (fillKind == 2) {
        path.addString("nf");
    }
    if (lineKind == 11) {
        path.addString("ns");
    }
}

int32_t CHtmlVML::decideZIndex(const CFrame* frame)
{
    return frame == nullptr || frame->m_nZOrder == -99999 ? 0 : frame->m_nZOrder;
}

bool CHtmlVML::gradientOf(int type, int& focus, int& angle)
{
    static const int kFocus[16] = {100, 0, 100, 0, -50, 50, -50, 50, 100, 0, 0, 100, -50, 50, -50, 50};
    static const int kAngle[16] = {-90, -90, 0, 0, -90, -90, 0, 0, -135, -135, -45, -45, -135, -135, -45, -45};
    if (type < 0 || type > 15) {
        return false;
    }
    focus = kFocus[type];
    angle = kAngle[type];
    return true;
}

const char* CHtmlVML::getElementString() const
{
    switch (m_nKind) {
        case kRectShape:
        case kRectKind: return "rect";
        case kRoundRectShape:
        case kRoundRectKind: return "roundrect";
        case kOvalShape:
        case kOvalKind: return "oval";
        case kTextBoxKind: return "textbox";
        case kLineKind: return "line";
        default: return "shape";
    }
}

void CHtmlVML::setVMLInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin)
{
    m_pFrame = frame;
    // A frame without a drawing object is written with the plain values, not the reader's
    // "not given" ones.
    m_nCoordWidth = m_nCoordHeight = 0;
    m_nFillColor = 0xFFFFFF;
    m_nDashStyle = m_nLineStyle = 0;
    m_nStartArrow = m_nEndArrow = m_nArrowSize = 0;
    place(frame, origin, kGroupMarginPixels);
    m_nShapeId = page->m_nShapeTypeCount++;
    m_bInGroup = origin != nullptr ? 1 : 0;
    const int width = Wide(m_rect);
    const int height = High(m_rect);
    // A copy shows pages that read no VML the drawing as a picture (a group's members are
    // in the group's).
    if (page->m_bClipboard != 0 && m_bInGroup == 0 && !frame->isPictureFrame()) {
        m_fallbackPath = saveVml2Image(doc, AppStatic().clipboardFolder, frame);
    }
    if (frame->isPictureFrame()) {
        m_imagePath = CHtmlImage::saveImageReference(doc, page->m_imageRoot, dynamic_cast<CImageObject*>(frame),
                                                     &page->m_savedFiles, page->m_imageFolder);
        if (m_imagePath.IsEmpty()) {
            m_imagePath = MissingPictureName(dynamic_cast<const CImageObject*>(frame));
        }
        m_nKind = m_nShapeType = kPictureType;
        m_nCoordWidth = width;
        m_nCoordHeight = height;
        m_path.clear();
        m_path.addString(("m0,0l" + std::to_string(width) + ",0," + std::to_string(width) + "," +
                          std::to_string(height) + ",0," + std::to_string(height) + "xe")
                             .c_str());
        return;
    }
    CDrawObj* object = frame->getDrawObj();
    m_path.clear();
    switch (frame->m_nType) {
        case CFrame::kLine: {
            m_nKind = kLineKind;
            if (auto* line = dynamic_cast<CDrawLine*>(object)) {
                m_from = BPoint(Pixels(line->m_ptStart.x), Pixels(line->m_ptStart.y));
                m_to = BPoint(Pixels(line->m_ptEnd.x), Pixels(line->m_ptEnd.y));
            }
            break;
        }
        case CFrame::kRect: {
            auto* round = dynamic_cast<CDrawRoundRect*>(object);
            m_nKind = round != nullptr && round->m_nRound != 0 ? kRoundRectKind : kRectKind;
            m_nRounding = round != nullptr ? round->m_nRound / 20 : 0;
            break;
        }
        case CFrame::kEllipse: m_nKind = kOvalKind; break;
        case CFrame::kPoly: {
            m_nKind = kFreeformKind;
            m_nCoordWidth = width * 15;
            m_nCoordHeight = height * 15;
            if (auto* poly = dynamic_cast<CDrawPoly*>(object); poly != nullptr && poly->m_nCount > 0) {
                m_path.addChar('m');
                for (int i = 0; i < poly->m_nCount; ++i) {
                    if (i == 1) {
                        m_path.addChar(poly->m_bCurve != 0 ? 'c' : 'l');
                    } else if (i > 1) {
                        Comma(m_path);
                    }
                    AddPoint(m_path, poly->m_pPoints[i].x, poly->m_pPoints[i].y);
                }
                m_path.addString(poly->m_bClosed != 0 ? "xe" : "e");
            }
            break;
        }
        case CFrame::kArc: {
            m_nKind = kArcKind;
            static const char* kQuadrants[] = {"m0,0qx21600,21600e", "m21600,0qx0,21600e", "m0,0qy21600,21600e",
                                               "m21600,0qy0,21600e"};
            const auto* arc = dynamic_cast<CDrawArc*>(object);
            const int quadrant = arc != nullptr ? std::clamp(static_cast<int>(arc->m_nQuadrant), 0, 3) : 0;
            m_path.addString(kQuadrants[quadrant]);
            m_nCoordWidth = m_nCoordHeight = 21600;
            break;
        }
        case CFrame::kPie: {
            m_nKind = kPieKind;
            m_nCoordWidth = width;
            m_nCoordHeight = height;
            const BRect box(0, 0, width, height);
            const auto* pie = dynamic_cast<CDrawPie*>(object);
            const BPoint start = CDrawPie::getPoint(box, pie != nullptr ? pie->m_dStartAngle : 0);
            const BPoint end = CDrawPie::getPoint(box, pie != nullptr ? pie->m_dEndAngle : 0);
            m_path.addString("ar0,0,");
            AddPoint(m_path, width, height);
            Comma(m_path);
            AddPoint(m_path, start.x, start.y);
            Comma(m_path);
            AddPoint(m_path, end.x, end.y);
            m_path.addChar('l');
            AddPoint(m_path, width / 2, height / 2);
            m_path.addString("xe");
            break;
        }
        default: {
            // A preset shape (a text box drawn as one): the three VML has elements for as
            // those, any other as a shape of its preset type.
            const auto* shape = dynamic_cast<const CShape*>(frame->getTemplate());
            const int type = shape != nullptr ? shape->shapeType : -1;
            m_nKind = type == kRoundRectShape ? kRoundRectKind : type == kOvalShape ? kOvalKind : kRectKind;
            if (type > kOvalShape && type != kPictureType) {
                m_nKind = m_nShapeType = type;
                m_nCoordWidth = m_nCoordHeight = 21600;
                MakePathString(const_cast<CShape*>(shape), frame);
                m_textBoxRect = TextBoxRect(*shape);
            }
            break;
        }
    }
    if (object == nullptr) {
        return;
    }
    if (const CShadowObj* shadow = object->m_pShadow;
        shadow != nullptr && shadow->m_nShadowType != 255 && (shadow->m_nOffsetX != 0 || shadow->m_nOffsetY != 0)) {
        m_bShadow = 1;
        m_nShadowColor = static_cast<int32_t>(shadow->m_nForeColor);
        m_nShadowX = shadow->m_nOffsetX / kEmuPerPoint;
        m_nShadowY = shadow->m_nOffsetY / kEmuPerPoint;
    }
    const CBrushObj& brush = object->m_Brush;
    m_nFillColor = static_cast<int32_t>(brush.m_nForeColor & 0xFFFFFF);
    m_nFillColor2 = static_cast<int32_t>(brush.m_nBackColor & 0xFFFFFF);
    if (brush.m_nFillType == 0) {
        m_nFillColor = m_nFillColor2 = kNoColour;
    } else if (brush.m_nFillType == 2) {
        m_nPattern = brush.m_nPattern;
    } else if (brush.m_nFillType == 3 && gradientOf(brush.m_nGradient, m_nFocus, m_nAngle)) {
        m_bGradient = 1;
        m_nGradientIndex = brush.m_nGradient;
    }
    const CPenObj& pen = object->m_Pen;
    m_nLineColor = pen.m_nLineStyle == 0 ? kNoColour : static_cast<int32_t>(pen.m_nColor & 0xFFFFFF);
    m_nLineWeight = pen.m_nWidth <= 14 ? 1 : Pixels(pen.m_nWidth);
    m_nDashStyle = pen.m_nLineKind;
    m_nLineStyle = pen.m_nLineStyle;
    m_nStartArrow = pen.getStartArrowType();
    m_nEndArrow = pen.getEndArrowType();
    m_nArrowSize = pen.getStartArrowSizeIndex();
}

CHString CHtmlVML::getAttrString() const
{
    CHString text = CHString("v:") + getElementString();
    if (IsApplicableShapeType(m_nKind) != 0) {
        text += " type=#_fennik" + Number(m_nShapeId);
    }
    if (m_nFillColor == kNoColour) {
        text += " filled=\"f\"";
    } else if (m_nFillColor != kWhite) {
        text += " fillcolor=" + getColorString(m_nFillColor);
    }
    if (m_nKind == kTextBoxKind && m_nTopInset > 0) {
        text += " inset=\"," + Number(m_nTopInset) + "px\"";
    }
    if (m_nLineColor != 0 && m_nLineColor != kNoColour) {
        text += " strokecolor=" + getColorString(m_nLineColor);
    }
    if (m_nLineWeight > 1) {
        text += " strokeweight=" + Number(m_nLineWeight) + "px";
    }
    const CHString tail = (m_bUnderBasic != 0 ? CHString(";underbasic:on") : CHString()) +
                          (m_nVAlign != 0 ? ";valign:" + Number(m_nVAlign) : CHString());
    if (m_nKind == kLineKind) {
        text += " from=\"" + Number(m_rect.left + m_from.x) + " " + Number(m_rect.top + m_from.y) + "\" to=\"" +
                Number(m_rect.left + m_to.x) + " " + Number(m_rect.top + m_to.y) + "\"";
        text += CHString(" style=\"") + (m_bInline != 0 ? "position:static" : "position:absolute") +
                ";left:0;z-index:" + Number(m_nZIndex) + tail + "\"";
    } else if (m_nKind != kTextBoxKind) {
        const char* position = m_bInline != 0      ? "position:static"
                               : m_nRunAround == 2 ? "position:relative"
                                                   : "position:absolute";
        text += CHString(" style=\"") + position + ";left:0;margin-left:" + Number(m_rect.left) +
                ";margin-top:" + Number(m_rect.top) + ";width:" + Number(Wide(m_rect)) +
                ";height:" + Number(High(m_rect)) + ";z-index:" + Number(m_nZIndex) + tail + "\"";
    }
    if (m_nKind == kRoundRectKind) {
        text += " arcsize=\"0." + Number(m_nRounding) + "\"";
    }
    return text;
}

CHString CHtmlVML::getAttrStringNotVml(FennikDoc*, CFrame*) const
{
    const std::string ref = "#_fennik" + std::to_string(m_nShapeId);
    return FallbackSpan(m_nZIndex, m_rect, m_fallbackPath, IsApplicableShapeType(m_nKind) != 0 ? ref.c_str() : nullptr);
}

void CHtmlVML::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    const bool conditional = m_nKind != kTextBoxKind && m_bInGroup == 0;
    CHString text = conditional ? "<!--[if gte vml 1]>" : "";
    text += "\r\n\t";
    if (IsApplicableShapeType(m_nKind) != 0) {
        text += "<v:shapetype id=\"_fennik" + Number(m_nShapeId) + "\" coordsize=\"" + Number(m_nCoordWidth) + "," +
                Number(m_nCoordHeight) + "\"";
        if (m_nShapeType != -1) {
            text += " o:spt=\"" + Number(m_nShapeType) + "\"";
        }
        if (m_path.GetLengthW() > 0) {
            CHtmlTextPool& path = const_cast<CHtmlTextPool&>(m_path);
            text += " path=\"" + path.getString() + "\"";
        }
        if (m_nShapeType == kPictureType) {
            text += " filled=\"f\" stroked=\"f\"";
        }
        text += ">\r\n\t";
        if (m_nShapeType != kPictureType && m_nShapeType != -1) {
            text += "<v:path textboxrect=\"" + Number(m_textBoxRect.left) + "," + Number(m_textBoxRect.top) + "," +
                    Number(m_textBoxRect.right) + "," + Number(m_textBoxRect.bottom) + "\"/>\r\n\t";
        }
        text += "</v:shapetype>\r\n\t";
    }
    text += "<" + getAttrString() + ">";
    if (m_nShapeType == kPictureType) {
        text += " <v:imagedata src=" + Quoted(m_imagePath) + "/>\r\n\t";
    }
    if (m_nDashStyle > 0 && (m_nStartArrow != 0 || m_nEndArrow != 0)) {
        text += "<v:stroke ";
        if (const char* name = ArrowName(m_nStartArrow)) {
            text += CHString(" startarrow=") + name;
        }
        if (const char* name = ArrowName(m_nEndArrow)) {
            text += CHString(" endarrow=") + name;
        }
        if (m_nArrowSize > 0) {
            text += CHString(ArrowSizeText(m_nArrowSize)) + " q:arrowsize=" + Number(m_nArrowSize);
        }
        text += CHString(DashText(m_nDashStyle, m_nLineStyle)) + "></v:stroke>\r\n\t";
    }
    if (m_bShadow != 0) {
        text += "<v:shadow on=\"t\" color=" + Quoted(getColorString(m_nShadowColor)) + " offset=\"" +
                Number(m_nShadowX) + "pt," + Number(m_nShadowY) + "pt\"/>";
    }
    if (m_bGradient != 0) {
        text += "<v:fill q:gradid=" + Quoted(Number(m_nGradientIndex)) + " type=gradient";
        if (m_nFillColor2 != kWhite) {
            text += " color2=" + Quoted(getColorString(m_nFillColor2));
        }
        if (m_nAngle != 0) {
            text += " angle=" + Quoted(Number(m_nAngle));
        }
        if (m_nFocus != 0) {
            text += " focus=" + Quoted(Number(m_nFocus) + "%");
        }
        text += " method=\"none\"/>\r\n\t";
    }
    stream->writeHtml(text);
    saveChildren(stream, doc, page, table);
    text = m_nRunAround == 1 ? "<w:wrap type=\"square\"/>" : "";
    text += CHString("</v:") + getElementString() + ">";
    if (conditional) {
        text += "<![endif]-->\r\n<![if !vml]>" + getAttrStringNotVml(doc, m_pFrame) + "<![endif]>";
    }
    stream->writeHtml(text);
}

void CHtmlVMLGroup::setInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin)
{
    place(frame, origin, 0);
    if (page->m_bClipboard != 0 && origin == nullptr) {
        m_fallbackPath = CHtmlVML::saveVml2Image(doc, AppStatic().clipboardFolder, frame);
    }
}

CHString CHtmlVML::getVmlTempImageName(FennikDoc*, const char* folder)
{
    // Counted for the program, the numbers files of the folder have already taken (a copy
    // made before a restart) skipped: no copy's picture replaces another's.
    static std::atomic<int> counter{0};
    std::string stem = folder != nullptr ? folder : "";
    if (!stem.empty() && stem.back() != '/') {
        stem += '/';
    }
    const std::string path = UnusedNumberedPath(stem + "clipimg", ".png", counter);
    return CHString(path.empty() ? "" : path.substr(stem.size()).c_str());
}

CHString CHtmlVML::saveVml2Image(FennikDoc* doc, const char* folder, CFrame* frame)
{
    if (frame == nullptr || folder == nullptr || folder[0] == '\0') {
        return CHString();
    }
    unsigned long size = 0;
    uint8_t* png = frame->FrameToPNG(getPainter(), 0, &size);
    if (png == nullptr) {
        return CHString();
    }
    // The folder and the name joined by the folder separator (the name followed a quote
    // character, which no file name of a page's src can hold).
    std::string path = folder;
    if (path.back() != '/') {
        path += '/';
    }
    const CHString name = getVmlTempImageName(doc, folder);
    if (name.IsEmpty() != 0) {
        TqFree(png);
        return CHString();
    }
    path += static_cast<const char*>(name);
    const bool written =
        size <= UINT32_MAX && html_picture::WriteWhole(CHString(path.c_str()), png, static_cast<uint32_t>(size));
    TqFree(png);
    return written ? CHString(path.c_str()) : CHString();
}

CHString CHtmlVMLGroup::getAttrString() const
{
    CHString text = CHString("style=\"") + (m_bInline != 0 ? "position:static" : "position:absolute") +
                    ";left:0;margin-left:" + Number(m_rect.left) + "; margin-top:" + Number(m_rect.top) +
                    "; width:" + Number(Wide(m_rect)) + "; height:" + Number(High(m_rect)) +
                    "; z-index:" + Number(m_nZIndex);
    if (m_bUnderBasic != 0) {
        text += "; underbasic:on";
    }
    if (m_nVAlign != 0) {
        text += "; valign:" + Number(m_nVAlign);
    }
    text += "\" coordsize=\"" + Number(Wide(m_rect)) + "," + Number(High(m_rect)) + "\"";
    text += CHString(" q:ra=") + (m_nRunAround == 1 ? "part" : m_nRunAround == 2 ? "full" : "no");
    return text;
}

void CHtmlVMLGroup::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    if (m_bInGroup == 0) {
        stream->writeHtml("<!--[if gte vml 1]>");
    }
    // The members write no conditional comment of their own: the group's holds them.
    for (int i = 0; i < getSize(); ++i) {
        if (auto* member = dynamic_cast<CHtmlVML*>(GetChild(i))) {
            member->m_bInGroup = 1;
        } else if (auto* group = dynamic_cast<CHtmlVMLGroup*>(GetChild(i))) {
            group->m_bInGroup = 1;
        }
    }
    stream->writeHtml("<v:group " + getAttrString() + ">");
    saveChildren(stream, doc, page, table);
    stream->writeHtml("</v:group>");
    if (m_bInGroup == 0) {
        stream->writeHtml("<![endif]--><![if !vml]>" + FallbackSpan(m_nZIndex, m_rect, m_fallbackPath, nullptr) +
                          "<![endif]>");
    }
}
