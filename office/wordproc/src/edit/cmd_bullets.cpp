// Bullets and numbers put in front of paragraphs and taken away: the marks are bullet
// entries of the text, so layout, copy and undo treat them as characters.
#include <algorithm>

#include "bullet_edits.h"
#include "format_edits.h"
#include "list_marks.h"
#include "wordproc/app_config.h"
#include "wordproc/bullet.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

namespace {

constexpr int32_t kLeastHangingIndent = 400;

}  // namespace

int CCmdEngine::OnInsertBullet(int type)
{
    const int done = type == -1 ? deleteBullet() : insertBullet(type);
    if (done != 0 && document != nullptr) {
        document->setModifiedFlag(1);
    }
    return done;
}

int CCmdEngine::insertBullet(int type)
{
    if (g_pAppConfig == nullptr || type < 0 || type > CAppConfig::kBulletDefinitions) {
        return 0;
    }
    int index = type == 0 ? g_pAppConfig->lastBulletIndex : type - 1;
    if (index < 0 || index >= CAppConfig::kBulletDefinitions) {
        index = 0;
    }
    g_pAppConfig->lastBulletIndex = index;
    return insertBullet(g_pAppConfig->bullets.getAttr(index), 0);
}

int CCmdEngine::insertBullet(const CBullet* bullet, int continuing)
{
    list_marks::ListCommand command(*this, list_marks::ListCommand::kBullet);
    return command.apply(bullet, 0, continuing, 1);
}

int CCmdEngine::deleteCurBullet(CLine* line)
{
    CLine* p = line != nullptr ? line->getStartLineOfPara() : nullptr;
    if (document == nullptr || p == nullptr) {
        return 0;
    }
    CLocation first;
    first.setLocation(p, 0, -1);
    if (CTextProc::getFirstBulletPos(first) == 0) {
        return 0;
    }
    const int removed = bullet_edits::TakeMarks(document, p);
    if (removed > 0 && caret.line == p && caret.column > first.index) {
        caret.column = std::max(first.index, caret.column - removed);
    }
    return removed;
}

int CCmdEngine::convertParaAttr(CLine* line, const CBullet* bullet, int depth)
{
    if (document == nullptr || line == nullptr || bullet == nullptr || depth < 0 || depth >= CBullet::kLevels) {
        return 0;
    }
    const int id = document->bulletArray.getAttrID(*bullet);
    if (id < 0) {
        return 0;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, line->m_nParaAttrID);
    const int32_t margin = bullet->getLMargin(depth);
    if (bullet->isOutlineType() || margin != 0) {
        changed.leftIndent = margin;
    }
    changed.firstIndent = bullet->getIndent(depth);
    const int paraId = document->paraAttArray.getAttrID(changed);
    // Every line of the paragraph alike, as the undo snapshots keep them.
    for (CLine* l = line; l != nullptr; l = l->getNext()) {
        if (l->m_nParaAttrID != paraId || l->bulletDepth() != depth) {
            format_edits::MarkForLayout(l, l);
        }
        l->m_nParaAttrID = paraId;
        l->setBulletDepth(depth);
        l->m_nBulletID = id + 1;
        if (l->isParaEnd()) {
            break;
        }
    }
    return 1;
}

int CCmdEngine::setIndentUsingSpaceBullet(CLine* line, int count)
{
    if (document == nullptr || line == nullptr || line->getFrame() == nullptr) {
        return 0;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, line->m_nParaAttrID);
    int32_t clearance = kLeastHangingIndent;
    if (!changed.isRtl()) {
        // The marks' own widths: the layout has not placed them yet.
        int32_t width = 0;
        const int end = CTextProc::getFirstBookmarkCount(line) + count;
        CTextProc::RunWalk walk;
        for (int i = 0; i < end && i < line->getCharNum(); ++i) {
            width += CTextProc::getCharWid(document, line, i, &walk);
        }
        clearance = std::max(width, kLeastHangingIndent);
    }
    changed.firstIndent = -clearance;
    const int id = document->paraAttArray.getAttrID(changed);
    if (id == line->m_nParaAttrID) {
        return 1;
    }
    for (CLine* l = line; l != nullptr; l = l->getNext()) {
        l->m_nParaAttrID = id;
        format_edits::MarkForLayout(l, l);
        if (l->isParaEnd()) {
            break;
        }
    }
    return 1;
}

int CCmdEngine::deleteBullet()
{
    list_marks::ListCommand command(*this, list_marks::ListCommand::kBullet);
    return command.remove();
}
