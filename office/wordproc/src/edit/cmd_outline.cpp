// Outline numbers: a paragraph's number counted among the earlier paragraphs of its
// definition, the number text written by the definition, and the numbers after an edit
// kept in sequence.
#include "bullet_edits.h"
#include "list_marks.h"
#include "wordproc/app_config.h"
#include "wordproc/bullet.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

int CCmdEngine::OnInsertOutline(int type, int restart)
{
    const int done = type == -1 ? deleteOutline() : insertOutline(type, restart);
    if (done != 0 && document != nullptr) {
        document->setModifiedFlag(1);
    }
    return done;
}

int CCmdEngine::insertOutline(int type, int startValue)
{
    if (g_pAppConfig == nullptr || type < 0 || type > CAppConfig::kBulletDefinitions) {
        return 0;
    }
    constexpr int kFirst = CAppConfig::kBulletDefinitions;
    int index = type == 0 ? g_pAppConfig->lastOutlineIndex : type + kFirst - 1;
    if (index < kFirst || index >= 2 * kFirst) {
        index = kFirst;
    }
    g_pAppConfig->lastOutlineIndex = index;
    return insertOutline(g_pAppConfig->bullets.getAttr(index), startValue != 0 ? 1 : 0, 0, 1);
}

int CCmdEngine::insertOutline(const CBullet* bullet, int startValue, int continuing, int recordUndo)
{
    list_marks::ListCommand command(*this, list_marks::ListCommand::kOutline);
    return command.apply(bullet, startValue, continuing, recordUndo);
}

int CCmdEngine::deleteOutline()
{
    list_marks::ListCommand command(*this, list_marks::ListCommand::kOutline);
    return command.remove();
}

CLine* CCmdEngine::autoUpdateOutline(CLine* line)
{
    bool refused = false;
    return document != nullptr ? list_marks::Renumber(*this, line, refused, nullptr) : line;
}

int CCmdEngine::makeOutlineString(CLine* line, const CBullet* bullet, int startValue, uint16_t* out, int withFront,
                                  int withBack)
{
    if (line == nullptr || bullet == nullptr || out == nullptr) {
        return 0;
    }
    out[0] = 0;
    const int depth = bullet_edits::UsableDepth(line->bulletDepth(), 0);
    int numbers[CBullet::kLevels];
    for (int& n : numbers) {
        n = 1;
    }
    const bool slides = document != nullptr && document->isSlideDoc();
    for (int level = slides ? depth : bullet->getMakeStringStartDepth(depth); level <= depth; ++level) {
        numbers[level] = level == depth && startValue != 0 ? startValue : getOutlineOrder(line, level, depth);
    }
    if (numbers[depth] == 0) {
        return 0;
    }
    line->m_nBulletNum = numbers[depth];
    return bullet->makeBulletString(out, kOutlineUnits + 1, depth, numbers, withFront, withBack);
}

int CCmdEngine::getOutlineOrder(CLine* line, int level, int ownDepth)
{
    if (document == nullptr || line == nullptr) {
        return 1;
    }
    const bool otherListsEnd = (document->formatFlags & FennikDoc::kCaretKeepsParaMark) != 0;
    for (CLine* l = line->getStartLineOfPara()->getPrev(); l != nullptr; l = l->getPrev()) {
        if (!l->isParaStart() || !bullet_edits::HasOutline(document, l)) {
            continue;
        }
        const int depth = l->bulletDepth();
        if (l->m_nBulletID == line->m_nBulletID) {
            if (depth < level) {
                return 1;
            }
            if (depth == level) {
                return l->m_nBulletNum + (level == ownDepth ? 1 : 0);
            }
        } else if (otherListsEnd && level >= depth) {
            return 1;
        }
    }
    return 1;
}
