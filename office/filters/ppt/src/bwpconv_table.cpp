// A PowerPoint 97 table (a group of cell rectangles and border lines) as a table of the
// editable document: the cells' edges snapped together, rows by their tops, each cell a
// text frame of its shape, and the lines as the cells' borders.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ppt/bwpconv.h"
#include "ppt/qbslide.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"

using namespace bwpconv;

namespace {

// Edges closer than this belong together: the file rounds each shape on its own.
constexpr int32_t kSnap = 4;
constexpr int32_t kOutlineMargin = 240;

BRect BoxOf(const QbShape& shape)
{
    const int64_t right = int64_t{shape.position.x} + std::max(shape.width, 0);
    const int64_t bottom = int64_t{shape.position.y} + std::max(shape.height, 0);
    return BRect(shape.position.x, shape.position.y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                 static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX)));
}

// One edge of every member moved onto an edge of another within the snap distance.
template <class Edges>
void SnapEdges(std::vector<QbTableMember>& members, Edges edges)
{
    for (QbTableMember& member : members) {
        for (int32_t* edge : edges(member.box)) {
            for (QbTableMember& other : members) {
                for (int32_t* target : edges(other.box)) {
                    if (&other != &member && *target != *edge && std::abs(int64_t{*target} - *edge) <= kSnap) {
                        *edge = *target;
                    }
                }
            }
        }
    }
}

void SetBorder(CCellLine& border, const QbLineStyle& line)
{
    const double twips = line.width * 20;
    border.color = line.color.ToBgr();
    border.width = twips >= 0 && twips < 65536 ? static_cast<int32_t>(twips) : 0;
    border.setLineStyle(static_cast<uint8_t>(QbSlide::getDashStyle(line.dashStyle)));
    border.setLineKind(static_cast<uint8_t>(std::max(QbSlide::getLineStyle(line.compoundStyle), 1)));
}

}  // namespace

BRect QbSlide::getRevisionShapeRect(std::vector<QbTableMember>& members)
{
    SnapEdges(members, [](BRect& b) { return std::vector<int32_t*>{&b.left, &b.right}; });
    SnapEdges(members, [](BRect& b) { return std::vector<int32_t*>{&b.top, &b.bottom}; });
    BRect united = members.front().box;
    for (const QbTableMember& member : members) {
        united = united.GetUnion(member.box);
    }
    return united;
}

void QbSlide::setCellLineAttribute(CBCell& cell, const BRect& cellBox, const QbTableMember& line)
{
    const BRect& b = line.box;
    CCellPen& pen = cell.m_pen;
    const bool horizontal = b.top == b.bottom;
    const bool vertical = b.left == b.right;
    if (horizontal && cellBox.left >= b.left && cellBox.left < b.right) {
        if (cellBox.top == b.top) {
            SetBorder(pen.lines[CCellPen::kTop], line.shape->lineStyle);
        } else if (cellBox.bottom == b.top) {
            SetBorder(pen.lines[CCellPen::kBottom], line.shape->lineStyle);
        }
    } else if (vertical && cellBox.top >= b.top && cellBox.top < b.bottom) {
        if (cellBox.left == b.left) {
            SetBorder(pen.lines[CCellPen::kLeft], line.shape->lineStyle);
        } else if (cellBox.right == b.left) {
            SetBorder(pen.lines[CCellPen::kRight], line.shape->lineStyle);
        }
    } else if (b == cellBox) {
        CCrossLine diagonals = cell.m_pCrossLine != nullptr ? *cell.m_pCrossLine : CCrossLine();
        const bool up = line.shape->FlipV();
        SetBorder(up ? diagonals.upLine : diagonals.downLine, line.shape->lineStyle);
        diagonals.mask |= up ? CCrossLine::kUpDiagonal : CCrossLine::kDownDiagonal;
        cell.setCrossLine(diagonals);
    }
}

CFrame* QbSlide::createTable(QbShape* group, CPage* page, int& index, char pptx, QbZadEnv& env)
{
    FennikDoc& doc = *env.doc;
    std::vector<QbTableMember> members;
    for (int i = index + 1; i < static_cast<int>(shapes.count()); ++i) {
        QbShape* shape = shapes.at(static_cast<uint32_t>(i));
        if (shape == nullptr || shape->inTable == 0) {
            break;
        }
        members.push_back(QbTableMember{shape, BoxOf(*shape), shape->shapeType == kLineShape});
    }
    if (members.empty()) {
        return nullptr;
    }
    const BRect united = getRevisionShapeRect(members);
    std::unique_ptr<CFrame> frame(createFrame(kTableFrame, page, united, 0, 1, doc));
    auto* table = frame != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        return nullptr;
    }
    frame->m_nShapeId = group->shapeId;
    table->m_pFrame = frame.get();
    frame->m_pContent = table;
    table->m_nTableID = doc.tableEngine.createNewTableID();
    table->m_rcMax = BRect(united.left - kOutlineMargin, united.top - kOutlineMargin, united.right + kOutlineMargin,
                           united.bottom + kOutlineMargin);
    std::vector<QbTableMember*> cells;
    for (QbTableMember& member : members) {
        if (!member.line) {
            cells.push_back(&member);
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [](const QbTableMember* a, const QbTableMember* b) {
        return a->box.top != b->box.top ? a->box.top < b->box.top : a->box.left < b->box.left;
    });
    for (size_t first = 0; first < cells.size();) {
        size_t end = first;
        while (end < cells.size() && cells[end]->box.top == cells[first]->box.top) {
            ++end;
        }
        auto* row = new CCellList(table, static_cast<int>(end - first));
        if (row == nullptr) {
            break;
        }
        table->addCellList(row);
        CBCell* cell = row->getFirstCell();
        for (size_t k = first; k < end && cell != nullptr; ++k, cell = cell->m_pNext) {
            QbTableMember& member = *cells[k];
            QbShape& shape = *member.shape;
            CFrame* text = createFrame(kCellFrame, page, member.box, isImageFrame(&shape, false) ? 1 : 0, 0, doc);
            if (text == nullptr) {
                continue;
            }
            cell->setFrame(text);
            cell->m_nHeight = member.box.GetHeight();
            text->m_nShapeId = shape.shapeId;
            const int anchor = shape.textBox != nullptr ? shape.textBox->anchor : 1;
            text->setVerticalAlign(anchor == 2 ? 1 : anchor == 3 ? 2 : 0);
            setDrawAttribute(text, &shape, pptx, env);
            if (shape.textBox != nullptr && shape.textBox->HasText()) {
                const QbTextBox& box = *shape.textBox;
                text->m_rcInner = BRect(box.insetLeft, box.insetTop, box.insetRight, box.insetBottom);
                shape.makeZADText(shape.shadow != nullptr, text->getLineList(), pptx, 0, 1, 0, env);
            } else {
                setCR(&shape, text, pptx, env);
            }
            for (const QbTableMember& line : members) {
                if (line.line) {
                    setCellLineAttribute(*cell, member.box, line);
                }
            }
        }
        first = end;
    }
    index += static_cast<int>(members.size());
    return frame.release();
}
