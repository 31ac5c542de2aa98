// VML elements into drawing frames: a shape's rectangle from its style (in its group's
// space inside a group), its kind from the tag or its shape type, then its colours, and its
// children (fill, shadow, stroke, text) converted with the new frame as their container.
#include "html/html_vml.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "ebase/bpointarray.h"
#include "html_convert_support.h"
#include "html/html_anchor.h"
#include "html/html_picture_frame.h"
#include "html/html_declaration_list.h"
#include "html/html_image.h"
#include "html/html_page.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/template.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"

namespace {

// Declaration property ids (the style-name table's indexes) that VML styles use.
int StyleProperty(const std::string& name)
{
    return CHtmlTagTable::bsearch_String(name.c_str(), CHtmlTagTable::g_HtmlTag_style_attr,
                                         CHtmlTagTable::kStylePropertyCount);
}

// The two numbers of "x,y" (or "x y").
std::pair<std::string, std::string> Pair(const char* text)
{
    const std::string value = text != nullptr ? text : "";
    const size_t cut = value.find(' ') != std::string::npos ? value.find(' ') : value.find(',');
    if (cut == std::string::npos) {
        return {html_declarations::Trimmed(value), ""};
    }
    return {html_declarations::Trimmed(value.substr(0, cut)), html_declarations::Trimmed(value.substr(cut + 1))};
}

int Integer(const std::string& text) { return html_declarations::BoundedInteger(text.c_str(), -100000000, 100000000); }

bool IsFalse(const char* value)
{
    return value != nullptr && (strcasecmp(value, "f") == 0 || strcasecmp(value, "false") == 0);
}

bool IsPresetShape(int spt)
{
    return (spt >= 1 && spt <= 13) || spt == 15 || spt == 16 || spt == 19 || (spt >= 21 && spt <= 23) ||
           (spt >= 41 && spt <= 74) || (spt >= 76 && spt <= 99) || (spt >= 101 && spt <= 128) ||
           (spt >= 130 && spt <= 135) || (spt >= 176 && spt <= 188) || spt == 202;
}

struct GroupKept {
    CHtmlVMLGroup* previous;
    ~GroupKept() { CHtmlVMLGroup::current() = previous; }
};

}  // namespace

CGrapAtt* HtmlVmlGraphicsOf(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    if (frame->m_pShape != nullptr) {
        return frame->m_pShape;
    }
    return frame->getDrawObj();
}

void CHtmlVMLShapeType::set(const char* id, const char* path, const char* spt, const char* adj, const char* coordsize)
{
    m_id = id != nullptr ? id : "";
    m_path = path != nullptr ? path : "";
    m_nShapeType = spt != nullptr ? Integer(spt) : -1;
    m_nAdjust = adj != nullptr ? Integer(adj) : 0;
    const auto [w, h] = Pair(coordsize);
    if (!w.empty() && !h.empty()) {
        m_nCoordWidth = std::max(Integer(w), 1);
        m_nCoordHeight = std::max(Integer(h), 1);
    }
}

CHtmlVMLGroup*& CHtmlVMLGroup::current()
{
    static CHtmlVMLGroup* group = nullptr;
    return group;
}

CHtmlVMLSpace CHtmlVMLGroup::space() const
{
    CHtmlVMLSpace out;
    out.left = m_rect.left;
    out.top = m_rect.top;
    out.right = m_rect.right;
    out.bottom = m_rect.bottom;
    out.originX = m_nOriginX;
    out.originY = m_nOriginY;
    out.sizeX = m_nSizeX;
    out.sizeY = m_nSizeY;
    return out;
}

namespace {

// What shapes and groups share of their style: place, size and flow.
struct ShapeStyle {
    BRect rect{0, 0, 0, 0};
    bool leftGiven = false;
    uint8_t inlineFlag = 1, runAround = 0, underBasic = 0;
    int32_t vAlign = 0, zIndex = 0;
};

void ReadShapeStyle(const char* style, const CHtmlVMLSpace* group, bool hasFrom, ShapeStyle& out, bool vmlLengths)
{
    html_declarations::ForEach(style, [&](const std::string& name, const std::string& value) {
        const int property = StyleProperty(name);
        const auto length = [&] {
            return vmlLengths ? CHtmlStyleSheet::getVMLLength(value.c_str(), property, group)
                              : CHtmlStyleSheet::getLength(value.c_str());
        };
        if (name == "left") {
            if (!hasFrom) {
                out.rect.left = length();
                out.leftGiven = true;
            }
        } else if (name == "top") {
            out.rect.top = length();
        } else if (name == "margin-left") {
            out.rect.left += length();
            out.leftGiven = true;
        } else if (name == "margin-top") {
            out.rect.top += length();
        } else if (name == "width") {
            out.rect.right = out.rect.left + length();
        } else if (name == "height") {
            out.rect.bottom = out.rect.top + length();
        } else if (name == "position") {
            const bool absolute = strncasecmp(value.c_str(), "absolute", 8) == 0;
            const bool relative = strncasecmp(value.c_str(), "relative", 8) == 0;
            out.inlineFlag = absolute || relative ? 0 : 1;
            out.runAround = relative ? 2 : 0;
        } else if (name == "underbasic") {
            out.underBasic = 1;
        } else if (name == "valign") {
            out.vAlign = Integer(value);
        } else if (name == "z-index") {
            out.zIndex = Integer(value);
        }
    });
}

}  // namespace

void CHtmlVMLGroup::set(const char*, const char* coordorigin, const char* coordsize, const char* style,
                        const char* anchor, const char* ra)
{
    m_bInline = anchor != nullptr && strcasecmp(anchor, "on") == 0 ? 1 : 0;
    if (ra != nullptr) {
        m_nRunAround = strcasecmp(ra, "part") == 0 ? 1 : strcasecmp(ra, "full") == 0 ? 2 : 0;
    }
    ShapeStyle read;
    ReadShapeStyle(style, nullptr, false, read, false);
    m_rect = read.rect;
    m_bUnderBasic = read.underBasic;
    m_nVAlign = read.vAlign;
    m_nZIndex = read.zIndex;
    const auto [ox, oy] = Pair(coordorigin);
    m_nOriginX = Integer(ox);
    m_nOriginY = Integer(oy);
    const auto [sx, sy] = Pair(coordsize);
    if (!sx.empty() && !sy.empty()) {
        m_nSizeX = std::max(Integer(sx), 1);
        m_nSizeY = std::max(Integer(sy), 1);
    }
}

void CHtmlVMLGroup::modifyFrameRect(FennikDoc* doc)
{
    // A floating group's style places it from the top left of the text it stands in, as a
    // shape's does; its members, placed in its space as they were read, move with it. A group
    // in a group is placed by the outer one's space.
    const CFrame* holder = html_anchor::CaretFrame(*doc);
    m_shift = m_bInline != 0 || holder == nullptr || current() != nullptr
                  ? BPoint(0, 0)
                  : BPoint(holder->m_rcFrame.left, holder->m_rcFrame.top);
}

void CHtmlVMLGroup::decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject*)
{
    modifyFrameRect(doc);
    {
        const GroupKept kept{current()};
        current() = this;
        processContents(doc, container, page);
    }
    CHtmlText::setCaretToFrame(doc, container);
    if (m_members.getFirst() == nullptr) {
        return;
    }
    if (current() != nullptr || m_bInline != 0) {
        // A group in a group is a member of the outer one; a group in the line stands there.
        std::unique_ptr<CFrame> group(m_members.makeGroupFrame(doc));
        if (group != nullptr) {
            Place(*doc, std::move(group), m_nZIndex, m_bInline != 0);
        }
        return;
    }
    m_members.doGroup(doc, m_nZIndex, m_shift);
}

CFrame* CHtmlVMLGroup::Place(FennikDoc& doc, std::unique_ptr<CFrame> frame, int32_t zOrder, bool inLine)
{
    CHtmlVMLGroup* group = current();
    if (group == nullptr) {
        return inLine ? html_anchor::AnchorAtCaret(doc, std::move(frame))
                      : html_anchor::FloatOnPage(doc, std::move(frame), zOrder);
    }
    return frame != nullptr && Join(doc, *frame) ? frame.release() : nullptr;
}

bool CHtmlVMLGroup::Join(FennikDoc& doc, CFrame& frame)
{
    CHtmlVMLGroup* group = current();
    if (group == nullptr) {
        return false;
    }
    frame.m_pPage = frame.m_pPage != nullptr ? frame.m_pPage : html_anchor::CaretPage(doc);
    return frame.m_pPage != nullptr && group->m_members.insertAtTail(&frame) != 0;
}

void CHtmlVMLFill::set(const char* gradid, const char* title, const char* color2, const char* type, const char* focus,
                       const char* angle)
{
    if (type == nullptr) {
        m_nFillKind = 3;
    } else if (strcasecmp(type, "gradient") == 0) {
        m_nFillKind = 3;
    } else if (strcasecmp(type, "pattern") == 0) {
        m_nFillKind = 2;
    } else {
        m_nFillKind = strcasecmp(type, "frame") == 0 || strcasecmp(type, "tile") == 0 ? 4 : 1;
    }
    m_nColor2 = getColor(color2);
    if (gradid != nullptr) {
        m_nIndex = Integer(gradid);
    }
    if (title != nullptr) {
        for (int i = 0; i < 48; ++i) {
            if (strcasecmp(title, g_strPattern[i]) == 0) {
                m_nPattern = i;
                break;
            }
        }
    }
    if (m_nFillKind != 3 || gradid != nullptr) {
        return;
    }
    const bool hasFocus = focus != nullptr;
    m_nFocus = hasFocus ? Integer(focus) : -1;
    m_nAngle = angle != nullptr ? Integer(angle) : -1;
    static const struct {
        int angle;
        int byFocus[4];  // focus 0, 50, 100, -50
    } kGradients[] = {{0, {3, 7, 2, 6}}, {-45, {10, 15, 11, 14}}, {-90, {1, 5, 0, 4}}, {-135, {9, 13, 8, 12}}};
    for (const auto& row : kGradients) {
        if (row.angle != m_nAngle || angle == nullptr) {
            continue;
        }
        const int column = m_nFocus == 50 ? 1 : m_nFocus == 100 ? 2 : m_nFocus == -50 ? 3 : 0;
        m_nIndex = row.byFocus[column];
    }
    if (hasFocus && m_nIndex == -1 && angle != nullptr) {
        m_nIndex = 0;
    }
}

void CHtmlVMLFill::decodeContent(FennikDoc*, CFrame* shape)
{
    CGrapAtt* graphics = HtmlVmlGraphicsOf(shape);
    if (graphics == nullptr || (m_nIndex == -1 && m_nPattern == -1)) {
        return;
    }
    CBrushObj& brush = graphics->m_Brush;
    brush.m_nFillType = m_nFillKind;
    if (m_nFillKind == 3) {
        brush.m_nBackColor = static_cast<uint32_t>(m_nColor2);
        brush.m_nGradient = m_nIndex;
    } else if (m_nFillKind == 2) {
        brush.m_nBackColor = static_cast<uint32_t>(m_nColor2);
        brush.m_nPattern = m_nPattern >= 0 ? m_nPattern : m_nIndex;
    }
}

void CHtmlVMLShadow::set(const char* color, const char* offset)
{
    m_nColor = getColor(color);
    const std::string value = offset != nullptr ? offset : "";
    const size_t comma = value.find(',');
    m_nOffsetX = CHtmlStyleSheet::getLength(html_declarations::Trimmed(value.substr(0, comma)).c_str());
    m_nOffsetY = comma != std::string::npos
                     ? CHtmlStyleSheet::getLength(html_declarations::Trimmed(value.substr(comma + 1)).c_str())
                     : 0;
}

void CHtmlVMLShadow::decodeContent(FennikDoc*, CFrame* shape)
{
    CGrapAtt* graphics = HtmlVmlGraphicsOf(shape);
    if (graphics == nullptr || m_nColor == -1) {
        return;
    }
    if (CShadowObj* shadow = graphics->getShadow()) {
        shadow->m_nForeColor = static_cast<uint32_t>(m_nColor);
    }
}

void CHtmlVMLPolyLine::set(const char* fillcolor, const char* points, const char* strokecolor, const char* strokeweight,
                           const char*)
{
    m_nFillColor = getColor(fillcolor);
    if (strokecolor != nullptr) {
        m_nLineColor = getColor(strokecolor);
    }
    m_nLineWeight = getInteger(strokeweight, 1);
    const std::string text = points != nullptr ? points : "";
    std::vector<int32_t> values;
    size_t start = 0;
    while (start < text.size() && values.size() < 2 * static_cast<size_t>(kMaxPoints)) {
        const size_t end = std::min(text.find_first_of(", ", start), text.size());
        if (end > start) {
            values.push_back(CHtmlStyleSheet::getLength(text.substr(start, end - start).c_str()));
        }
        start = end + 1;
    }
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        m_points.emplace_back(values[i], values[i + 1]);
    }
}

void CHtmlVMLPolyLine::decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage*, CHtmlObject*)
{
    CPage* page = html_anchor::CaretPage(*doc);
    if (page == nullptr || m_points.size() < 2) {
        return;
    }
    const int32_t dx = CHtmlVMLGroup::current() == nullptr && container != nullptr ? container->m_rcFrame.left : 0;
    const int32_t dy = CHtmlVMLGroup::current() == nullptr && container != nullptr ? container->m_rcFrame.top : 0;
    BPointArray points;
    for (const BPoint& p : m_points) {
        points.Add(BPoint(p.x + dx, p.y + dy));
    }
    CCmdEngine& engine = doc->cmdEngine;
    std::unique_ptr<CFrame> frame(engine.makePolygonItem(page, points, 0, 0, doc->grapAttDefault));
    if (frame == nullptr) {
        return;
    }
    if (CGrapAtt* graphics = HtmlVmlGraphicsOf(frame.get())) {
        if (m_nLineColor != -1) {
            graphics->m_Pen.m_nColor = static_cast<uint32_t>(m_nLineColor);
        }
        if (m_nFillColor != -1) {
            graphics->m_Brush.m_nFillType = CBrushObj::kFillSolid;
            graphics->m_Brush.m_nForeColor = static_cast<uint32_t>(m_nFillColor);
        }
    }
    CHtmlVMLGroup::Place(*doc, std::move(frame), -99999, false);
}

int CHtmlVML::getArrowTypeFromString(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    static const char* const kNames[] = {"block", "classic", "open", "diamond", "oval"};
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(text, kNames[i]) == 0) {
            return i + 1;
        }
    }
    return 0;
}

void CHtmlVML::set(const CHtmlVMLGroup* group, const char* tag, const char*, const char* style, const char*,
                   const char*, const char* spt, const char* fillcolor, const char* filled, const char* strokecolor,
                   const char* stroked, const char* strokeweight, const char* dashstyle, const char* linestyle,
                   const char* src, const char* from, const char* to, const char* startarrow, const char* endarrow,
                   const char* arrowsize, const char* type, const char* adj, const char* coordsize)
{
    m_tag = tag != nullptr ? tag : "";
    m_typeName = type != nullptr ? type : "";
    const std::string adjust = adj != nullptr ? adj : "";
    for (size_t start = 0; start < adjust.size() && m_adjust.size() < 10;) {
        const size_t end = std::min(adjust.find(',', start), adjust.size());
        m_adjust.push_back(Integer(adjust.substr(start, end - start)));
        start = end + 1;
    }
    const auto [cw, ch] = Pair(coordsize);
    if (!cw.empty() && !ch.empty()) {
        m_nCoordWidth = std::max(Integer(cw), 1);
        m_nCoordHeight = std::max(Integer(ch), 1);
    }
    const CHtmlVMLSpace space = group != nullptr ? group->space() : CHtmlVMLSpace{};
    const CHtmlVMLSpace* inGroup = group != nullptr ? &space : nullptr;
    constexpr int kLeft = 32, kTop = 50;
    if (from != nullptr) {
        const auto [x, y] = Pair(from);
        m_rect.left = CHtmlStyleSheet::getVMLLength(x.c_str(), kLeft, inGroup);
        m_rect.top = CHtmlStyleSheet::getVMLLength(y.c_str(), kTop, inGroup);
        m_bHasFrom = 1;
    }
    if (to != nullptr) {
        const auto [x, y] = Pair(to);
        m_rect.right = CHtmlStyleSheet::getVMLLength(x.c_str(), kLeft, inGroup);
        m_rect.bottom = CHtmlStyleSheet::getVMLLength(y.c_str(), kTop, inGroup);
    }
    m_nStartArrow = startarrow != nullptr ? getArrowTypeFromString(startarrow) : -1;
    m_nEndArrow = endarrow != nullptr ? getArrowTypeFromString(endarrow) : -1;
    m_nArrowSize = arrowsize != nullptr ? Integer(arrowsize) : -1;
    if (strokecolor != nullptr) {
        m_nLineColor = getColor(strokecolor);
    }
    m_nFillColor = getColor(fillcolor);
    m_bStroked = IsFalse(stroked) ? 0 : 1;
    m_bFilled = IsFalse(filled) ? 0 : 1;
    m_nLineWeight = getInteger(strokeweight, 1);
    if (dashstyle != nullptr) {
        for (const auto& [name, value] : {std::pair{"dash", 4}, std::pair{"longdash", 6}, std::pair{"dot", 2},
                                          std::pair{"dashdot", 5}, std::pair{"longdashdotdot", 8}}) {
            m_nDashStyle = strcasecmp(dashstyle, name) == 0 ? value : m_nDashStyle;
        }
    }
    if (linestyle != nullptr) {
        for (const auto& [name, value] : {std::pair{"thinthin", 2}, std::pair{"thickthin", 3},
                                          std::pair{"thinthick", 4}, std::pair{"thickbetweenthin", 5}}) {
            m_nLineStyle = strcasecmp(linestyle, name) == 0 ? value : m_nLineStyle;
        }
    }
    m_nShapeType = spt != nullptr ? Integer(spt) : -1;
    ShapeStyle read;
    read.rect = m_rect;
    ReadShapeStyle(style, inGroup, m_bHasFrom != 0, read, true);
    m_rect = read.rect;
    m_bLeftGiven = read.leftGiven ? 1 : 0;
    m_bInline = read.inlineFlag;
    m_nRunAround = read.runAround;
    m_bUnderBasic = read.underBasic;
    m_nVAlign = read.vAlign;
    m_nZIndex = read.zIndex;
    if (style != nullptr && src != nullptr) {
        m_src = src;
    }
}

void CHtmlVML::modifyFrameRect(FennikDoc* doc)
{
    // A floating shape's style places it from the top left of the text it stands in; inside
    // a group the group's space has placed it already. The 7 pixels a writer sets beside a
    // shape's left, in a group too, are not part of its place; a shape closer than that to
    // the left it stands from stays there (on the page, at the text, where it has a line).
    const CFrame* holder = html_anchor::CaretFrame(*doc);
    const CHtmlVMLGroup* group = CHtmlVMLGroup::current();
    if (m_bInline != 0 || m_bPlaced != 0 || (holder == nullptr && group == nullptr)) {
        return;
    }
    m_bPlaced = 1;
    const int32_t from = group != nullptr ? group->space().left : 0;
    const int32_t inset = std::clamp(m_rect.left - from, 0, html_anchor::kWrittenLeftInset);
    const int32_t x = (group != nullptr ? 0 : holder->m_rcFrame.left) - inset;
    const int32_t y = group != nullptr ? 0 : holder->m_rcFrame.top;
    m_rect = BRect(m_rect.left + x, m_rect.top + y, m_rect.right + x, m_rect.bottom + y);
}

void CHtmlVML::applyColours(CFrame& frame) const
{
    CGrapAtt* graphics = HtmlVmlGraphicsOf(&frame);
    if (graphics == nullptr) {
        return;
    }
    if (m_bStroked == 0) {
        graphics->m_Pen.m_nColor = CBrushObj::kNoColor;
        graphics->m_Pen.m_nLineStyle = 0;
    } else if (m_nLineColor != -1) {
        graphics->m_Pen.m_nColor = static_cast<uint32_t>(m_nLineColor);
        graphics->m_Pen.m_nWidth = std::clamp(m_nLineWeight, 0, 1000) * 15;
        if (frame.m_pShape != nullptr) {
            frame.m_rcDist = BRect(142, 142, 142, 142);
        }
    }
    if (m_bFilled == 0) {
        graphics->m_Brush.m_nFillType = CBrushObj::kFillNone;
    } else if (m_nFillColor != -1) {
        graphics->m_Brush.m_nFillType = CBrushObj::kFillSolid;
        graphics->m_Brush.m_nForeColor = static_cast<uint32_t>(m_nFillColor);
        graphics->m_Brush.m_nBackColor = static_cast<uint32_t>(m_nFillColor);
    }
    if (auto* shape = dynamic_cast<CShape*>(frame.m_pShape); shape != nullptr && m_bFilled != 0 && m_nFillColor != -1) {
        shape->makeDisplayableBrush(static_cast<uint32_t>(m_nFillColor));
    }
}

CFrame* CHtmlVML::makePathShape(FennikDoc& doc, const CHtmlVMLShapeTypeRecord& type)
{
    CPage* page = html_anchor::CaretPage(doc);
    const std::string path = static_cast<const char*>(type.path);
    const bool arc = path.find("qx") != std::string::npos || path.find("qy") != std::string::npos;
    const bool pie = !arc && path.find("ar") != std::string::npos;
    bool smooth = true;
    bool closed = false;
    std::vector<int64_t> numbers;
    std::string token;
    for (size_t i = 0; i <= path.size() && numbers.size() < 2 * static_cast<size_t>(kMaxPathPoints); ++i) {
        const char c = i < path.size() ? path[i] : ' ';
        if (c >= '0' && c <= '9') {
            if (token.size() < 9) {
                token += c;
            }
            continue;
        }
        if (!token.empty()) {
            numbers.push_back(std::atol(token.c_str()));
            token.clear();
        }
        smooth = smooth && c != 'l' && c != 'L';
        closed = closed || c == 'x' || c == 'X';
    }
    const int64_t width = m_rect.right - m_rect.left;
    const int64_t height = m_rect.bottom - m_rect.top;
    BPointArray points;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        points.Add(BPoint(static_cast<int32_t>(m_rect.left + numbers[i] * width / type.coordWidth),
                          static_cast<int32_t>(m_rect.top + numbers[i + 1] * height / type.coordHeight)));
    }
    CCmdEngine& engine = doc.cmdEngine;
    if (arc) {
        return points.count() >= 2 ? engine.makeArcItem(page, points, doc.grapAttDefault) : nullptr;
    }
    if (pie) {
        if (points.count() < 4) {
            return nullptr;
        }
        const BPoint a = points.point(0), b = points.point(1);
        BPointArray three;
        three.Add(points.point(2));
        three.Add(BPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        three.Add(points.point(3));
        return engine.makePieItem(page, three, doc.grapAttDefault);
    }
    return points.count() >= 2
               ? engine.makePolygonItem(page, points, closed ? 1 : 0, smooth ? 1 : 0, doc.grapAttDefault)
               : nullptr;
}

CFrame* CHtmlVML::makeShape(FennikDoc& doc, const CHtmlVMLShapeTypeRecord* type)
{
    CCmdEngine& engine = doc.cmdEngine;
    CPage* onPage = html_anchor::CaretPage(doc);
    BPointArray corners;
    corners.Add(BPoint(m_rect.left, m_rect.top));
    corners.Add(BPoint(m_rect.right, m_rect.bottom));
    const auto preset = [&](int type) {
        CFrame* frame = engine.makeTemplateItem(onPage, corners, doc.grapAttDefault, type);
        auto* shape = frame != nullptr ? dynamic_cast<CShape*>(frame->m_pShape) : nullptr;
        if (shape != nullptr && !m_adjust.empty()) {
            for (size_t i = 0; i < m_adjust.size() && i < static_cast<size_t>(CShape::kAdjustCount); ++i) {
                shape->adjust.value[i] = m_adjust[i];
                shape->adjust.set[i] = 1;
            }
            shape->reCreateShape(frame->m_rcFrame);
        }
        return frame;
    };
    if (IsTag("v:line")) {
        return engine.makeLineItem(onPage, corners, doc.grapAttDefault);
    }
    if (IsTag("v:rect")) {
        return preset(1);
    }
    if (IsTag("v:roundrect")) {
        return preset(2);
    }
    if (IsTag("v:oval")) {
        return preset(3);
    }
    if (type == nullptr) {
        return nullptr;
    }
    if (IsPresetShape(type->shapeType)) {
        return preset(type->shapeType == 202 ? 1 : type->shapeType);
    }
    return type->shapeType == -1 ? makePathShape(doc, *type) : nullptr;
}

void CHtmlVML::loadPicture(FennikDoc* doc, CFrame* container, CHtmlPage* page, const CHString& src) const
{
    if (src.IsEmpty() != 0) {
        return;
    }
    CHtmlImage picture;
    picture.m_src = src;
    picture.m_nFixedWidth = std::max(m_rect.right - m_rect.left, 1);
    picture.m_nFixedHeight = std::max(m_rect.bottom - m_rect.top, 1);
    if (CHtmlVMLGroup::current() != nullptr) {
        // A member of the group at its place in the group, not a picture in the line.
        picture.m_place = [&](html_picture::PendingPicture& frame, int32_t width, int32_t height) -> CImageObject* {
            frame.get()->m_rcFrame = BRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height);
            return CHtmlVMLGroup::Join(*doc, *frame.get()) ? frame.release() : nullptr;
        };
    }
    picture.loadImage(doc, container, page);
}

void CHtmlVML::convertMembers(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    for (int i = 0; i < getSize(); ++i) {
        CHtmlObject* child = GetChild(i);
        switch (child->getType()) {
            case kHtmlVMLFill: static_cast<CHtmlVMLFill*>(child)->decodeContent(doc, frame); break;
            case kHtmlVMLShadow: static_cast<CHtmlVMLShadow*>(child)->decodeContent(doc, frame); break;
            case kHtmlVML:
                if (frame->isTextFrame() || !static_cast<CHtmlVML*>(child)->IsTag("v:textbox")) {
                    static_cast<CHtmlVML*>(child)->decodeContent(doc, frame, page, this);
                }
                break;
            default: break;
        }
    }
}

void CHtmlVML::decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject*)
{
    modifyFrameRect(doc);
    if (IsTag("v:image")) {
        loadPicture(doc, container, page, m_src);
        return;
    }
    if (IsTag("v:textbox")) {
        CHtmlText::setCaretToFrame(doc, container);
        processContents(doc, container, page);
        html_convert::DropTrailingEmptyLine(*doc, *container);
        return;
    }
    if (IsTag("v:stroke")) {
        if (CGrapAtt* graphics = HtmlVmlGraphicsOf(container)) {
            graphics->m_Pen.m_nLineKind = static_cast<uint8_t>(m_nDashStyle);
            if (m_nStartArrow != -1 || m_nEndArrow != -1) {
                graphics->m_Pen.setArrowType(std::max(m_nStartArrow, 0), std::max(m_nEndArrow, 0));
                if (m_nArrowSize != -1) {
                    graphics->m_Pen.setStartArrowSizeIndex(m_nArrowSize);
                    graphics->m_Pen.setEndArrowSizeIndex(m_nArrowSize);
                }
            }
        }
        processContents(doc, container, page);
        return;
    }
    const bool shapeTag = IsTag("v:shape");
    const bool drawn = shapeTag || IsTag("v:line") || IsTag("v:rect") || IsTag("v:roundrect") || IsTag("v:oval");
    if (!drawn) {
        processContents(doc, container, page);
        return;
    }
    if (shapeTag && m_typeName.IsEmpty() != 0) {
        return;
    }
    const CHtmlVMLShapeTypeRecord* type = shapeTag ? page->getShapeType(m_typeName) : nullptr;
    if (shapeTag && type == nullptr) {
        processContents(doc, container, page);
        return;
    }
    if (type != nullptr && type->shapeType == 75) {
        for (int i = 0; i < getSize(); ++i) {
            if (GetChild(i)->getType() == kHtmlVMLImageData) {
                loadPicture(doc, container, page, static_cast<CHtmlVMLImageData*>(GetChild(i))->getImagePath());
                break;
            }
        }
        return;
    }
    std::unique_ptr<CFrame> frame(makeShape(*doc, type));
    if (frame == nullptr) {
        return;
    }
    applyColours(*frame);
    CFrame* placed = CHtmlVMLGroup::Place(*doc, std::move(frame), m_nZIndex, m_bInline != 0);
    if (placed == nullptr) {
        return;
    }
    convertMembers(doc, placed, page);
    CHtmlText::setCaretToFrame(doc, container);
}

// Code page 949 texts of the brush patterns' names.
const char* const CHtmlVMLFill::g_strPattern[48] = {
    "5%", "10%", "20%", "25%", "30%", "40%", "50%", "60%", "70%", "75%", "80%", "90%",
#include "vml_pattern_names.inc"
};
