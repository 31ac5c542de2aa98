// A shape's geometry as VML path text: each drawing list of the shape's 1000-unit square as
// a sub-path of moves, lines, polygons, ellipses, arcs and curves in VML's 21600 units.
#include <initializer_list>
#include <string>

#include "html/html_vml.h"
#include "wordproc/drawing/shape.h"

namespace {

// One drawing list written: the pen's place, its first point and whether the list is open
// (a move or line begun and not ended) or closed.
class SubPath {
public:
    SubPath(CHtmlTextPool& path, const CShapeInfo& list) : m_path(path), m_list(list) {}

    void Write()
    {
        const BArray<CShapeUnit>& units = m_list.units;
        const uint32_t count = units.count();
        uint8_t previous = CShapeUnit::kData;
        for (uint32_t i = 0; i < count;) {
            const CShapeUnit& unit = units[i];
            const uint8_t kind = unit.kind;
            switch (kind) {
                case CShapeUnit::kMoveTo:
                    MoveTo(Scaled(unit.x, unit.y));
                    ++i;
                    break;
                case CShapeUnit::kLineTo:
                    LineTo(Scaled(unit.x, unit.y), previous == CShapeUnit::kLineTo);
                    ++i;
                    break;
                case CShapeUnit::kPolygon: i = Polygon(i); break;
                case CShapeUnit::kEllipse: i = Ellipse(i); break;
                case CShapeUnit::kArc:
                case CShapeUnit::kArcNoFlag: i = Arc(i, kind == CShapeUnit::kArc ? "ar" : "wr"); break;
                case CShapeUnit::kBezier: i = Curve(i); break;
                default: ++i; break;
            }
            previous = kind;
        }
        if (m_open) {
            End("e");
        }
        // An outline left open that is filled is closed back to its first point.
        if (!m_closed && m_list.shade != 2) {
            Piece(m_last, m_first);
        }
    }

private:
    static BPoint Scaled(double x, double y)
    {
        return BPoint(CHtmlVML::GetResize(static_cast<int>(x)), CHtmlVML::GetResize(static_cast<int>(y)));
    }
    void Point(const BPoint& p) { m_path.addString((std::to_string(p.x) + "," + std::to_string(p.y)).c_str()); }
    void Points(std::initializer_list<BPoint> points)
    {
        bool first = true;
        for (const BPoint& p : points) {
            if (!first) {
                m_path.addChar(',');
            }
            Point(p);
            first = false;
        }
    }
    void End(const char* mark)
    {
        CHtmlVML::SetNoFillNoStroke(m_list.shade, m_list.pathMode, m_path);
        m_path.addString(mark);
        m_open = false;
    }
    // "m" from, "l" to, ended.
    void Piece(const BPoint& from, const BPoint& to)
    {
        m_path.addChar('m');
        Point(from);
        m_path.addChar('l');
        Point(to);
        End("e");
    }
    void MoveTo(const BPoint& p)
    {
        if (m_open) {
            End("e");
        }
        m_path.addChar('m');
        Point(p);
        m_first = m_last = p;
        m_open = true;
    }
    void LineTo(const BPoint& p, bool afterLine)
    {
        if (!m_open) {
            m_path.addChar('m');
            Point(m_last);
            m_open = true;
            afterLine = false;
        }
        m_path.addChar(afterLine ? ',' : 'l');
        Point(p);
        m_last = p;
    }
    // Every unit to the list's end, closed.
    uint32_t Polygon(uint32_t at)
    {
        const BArray<CShapeUnit>& units = m_list.units;
        for (uint32_t i = at; i < units.count(); ++i) {
            const BPoint p = Scaled(units[i].x, units[i].y);
            if (i == at && !m_open) {
                m_path.addChar('m');
                m_first = p;
            } else {
                m_path.addChar(i == at || (i == at + 1 && !m_open) ? 'l' : ',');
            }
            Point(p);
            m_last = p;
        }
        End("xe");
        m_closed = true;
        return units.count();
    }
    // The top-left and the size: the ellipse in its box, closed.
    uint32_t Ellipse(uint32_t at)
    {
        const BArray<CShapeUnit>& units = m_list.units;
        if (at + 1 >= units.count()) {
            return units.count();
        }
        const BPoint topLeft = Scaled(units[at].x, units[at].y);
        const BPoint bottomRight = Scaled(units[at].x + units[at + 1].x, units[at].y + units[at + 1].y);
        m_path.addString("at");
        Points({topLeft, bottomRight, topLeft, topLeft});
        End("xe");
        m_closed = true;
        return at + 2;
    }
    // The box's top-left, its size and the two angles.
    uint32_t Arc(uint32_t at, const char* command)
    {
        const BArray<CShapeUnit>& units = m_list.units;
        if (at + 2 >= units.count()) {
            return units.count();
        }
        const CShapeUnit& box = units[at];
        const CShapeUnit& size = units[at + 1];
        const CShapeUnit& angles = units[at + 2];
        BPoint start, end;
        CShape::getArcPt(box.x, box.y, size.x, size.y, static_cast<float>(angles.x), &start,
                         static_cast<float>(angles.y), &end);
        start = Scaled(start.x, start.y);
        end = Scaled(end.x, end.y);
        if (at == 0) {
            m_first = start;
        } else {
            Piece(start, m_last);
        }
        m_path.addString(command);
        const BPoint topLeft = Scaled(box.x, box.y);
        const BPoint bottomRight = Scaled(box.x + size.x, box.y + size.y);
        Points({topLeft, bottomRight, start, end});
        End("");
        m_last = end;
        return at + 3;
    }
    // Two control points and the end.
    uint32_t Curve(uint32_t at)
    {
        const BArray<CShapeUnit>& units = m_list.units;
        if (at + 2 >= units.count()) {
            return units.count();
        }
        m_path.addChar('c');
        m_last = Scaled(units[at + 2].x, units[at + 2].y);
        Points({Scaled(units[at].x, units[at].y), Scaled(units[at + 1].x, units[at + 1].y), m_last});
        m_open = false;
        return at + 3;
    }

    CHtmlTextPool& m_path;
    const CShapeInfo& m_list;
    BPoint m_first{0, 0};
    BPoint m_last{0, 0};
    bool m_open = false;
    bool m_closed = false;
};

}  // namespace

void CHtmlVML::MakePathString(CShape* shape, CFrame*)
{
    m_path.clear();
    if (shape == nullptr) {
        return;
    }
    constexpr uint8_t kUndrawnList = 12;
    for (uint32_t i = 0; i < shape->unitLists.size(); ++i) {
        const CShapeInfo* list = shape->unitLists.at(i);
        if (list != nullptr && list->pathMode != kUndrawnList) {
            SubPath(m_path, *list).Write();
        }
    }
}
