// The book's calculation requests, which a detached book never sends, its listeners and
// the repaint notifications.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_sheet.h"

xlsCalcEngine* xlsBook::getCalcEngine() const { return m_cache != nullptr ? m_cache->getEngine() : nullptr; }

void xlsBook::setCalcEngine(xlsCalcEngine* engine)
{
    if (m_cache != nullptr) {
        m_cache->setEngine(engine);
    }
}

void xlsBook::checkRecalc(bool automaticOnly)
{
    xlsCalcEngine* engine = getCalcEngine();
    if ((!automaticOnly || m_autoRecalc) && engine != nullptr) {
        engine->checkRecalc(this, false);
    }
}

void xlsBook::recalc(bool flag)
{
    if (xlsCalcEngine* engine = getCalcEngine()) {
        engine->recalc(this, flag);
    }
}

void xlsBook::recalc()
{
    invalidateRecalc();
    recalc(false);
}

void xlsBook::invalidateRecalc()
{
    xlsCalcEngine* engine = getCalcEngine();
    if (!m_detached && engine != nullptr) {
        engine->invalidateRecalc(this);
    }
}

void xlsBook::invalidateOrder()
{
    xlsCalcEngine* engine = getCalcEngine();
    if (!m_detached && engine != nullptr) {
        engine->invalidateOrder(this);
    }
}

bool xlsBook::isNeedsRecalc() const
{
    xlsCalcEngine* engine = getCalcEngine();
    return engine != nullptr && engine->isNeedsRecalc(const_cast<xlsBook*>(this));
}

void xlsBook::invalidateSupBooks()
{
    xlsCalcEngine* engine = getCalcEngine();
    if (!m_detached && engine != nullptr) {
        engine->invalidateSupBooks();
    }
}

void xlsBook::setIterationEnabled(bool on)
{
    m_iteration = on;
    invalidateRecalc();
}

void xlsBook::setIterationMax(int count)
{
    m_iterationLimit = count;
    invalidateRecalc();
}

void xlsBook::setIterationMaxChange(double change)
{
    m_maxChange = change;
    invalidateRecalc();
}

void xlsBook::setAutoRecalc(bool on)
{
    modified(true);
    m_autoRecalc = on;
    checkRecalc(true);
}

void xlsBook::setFinishedLoading(bool on)
{
    if (on && !m_visibleLoaded) {
        invalidateOrder();
        checkRecalc(false);
    }
    m_visibleLoaded = on;
}

void xlsBook::gc(bool compactTables, bool engine)
{
    if (compactTables) {
        compact();
    }
    if (xlsCalcEngine* calc = getCalcEngine(); engine && calc != nullptr) {
        calc->gc();
    }
}

void xlsBook::update(bool flag)
{
    if (!m_ready) {
        return;
    }
    if (xlsCalcEngine* engine = getCalcEngine(); engine != nullptr && m_autoRecalc) {
        engine->checkRecalc(this, flag);
    }
    for (xlsBookListener* listener : m_listeners) {
        listener->bookUpdate(flag);
    }
}

void xlsBook::addBookListener(xlsBookListener* listener)
{
    m_listeners.push_back(listener);
    ++m_refCount;
}

void xlsBook::removeBookListener(xlsBookListener* listener)
{
    if (m_cache != nullptr && m_cache->m_listener == listener) {
        m_cache->m_listener = nullptr;
    }
    auto gone = std::remove(m_listeners.begin(), m_listeners.end(), listener);
    auto removed = std::distance(gone, m_listeners.end());
    m_listeners.erase(gone, m_listeners.end());
    for (; removed > 0; --removed) {
        decRefCount();
    }
}

void xlsBook::notifyStartRecalc()
{
    Notify([&](xlsBookListener* listener) { listener->startRecalc(); });
}

void xlsBook::notifyEndRecalc(bool flag)
{
    if (!flag) {
        recalcObjects();
    }
    Notify([&](xlsBookListener* listener) { listener->endRecalc(flag); });
}

void xlsBook::notifyRefreshNameBox()
{
    Notify([&](xlsBookListener* listener) { listener->refreshNameBox(); });
}

void xlsBook::notifyModified(int flags, int parts, int sheet1, int row1, int col1, int sheet2, int row2, int col2)
{
    Notify(
        [&](xlsBookListener* listener) { listener->modified(flags, parts, sheet1, row1, col1, sheet2, row2, col2); });
}

int16_t xlsBook::notifyValidationFailed(xlsSheet* sheet, int row, int col, int16_t style, xlsCharBuffer& title,
                                        xlsCharBuffer& text)
{
    if (!m_ready || m_listeners.empty()) {
        return style;
    }
    int16_t answer = style;
    for (xlsBookListener* listener : m_listeners) {
        answer = listener->validationFailed(sheet, row, col, style, &title, &text);
    }
    return answer;
}

void xlsBook::invalidate(int flags, int parts, int sheet1, int row1, int col1, int sheet2, int row2, int col2)
{
    if ((flags & 0x80) != 0) {
        invalidateRowHeight();
    }
    int extra = ((flags & 2) != 0 ? 0x40 : 0) | ((flags & 8) != 0 ? 0x80 : 0);
    notifyModified(flags, parts | extra, sheet1, row1, col1, sheet2, row2, col2);
}

void xlsBook::invalidate(int flags, int parts)
{
    invalidate(flags, parts, 0, 0, 0, 0x7FFF, xlsSheet::kLastRow, xlsSheet::kLastCol);
}

void xlsBook::invalidateRowHeight()
{
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            sheet->invalidateRowHeight(0, xlsSheet::kLastRow);
        }
    }
}

void xlsBook::modified(bool repaint)
{
    ++m_modifications;
    if (repaint) {
        invalidate(0);
    }
}

void xlsBook::notifyInvalidateObjects(xlsSheet* sheet, bool a, bool b)
{
    Notify([&](xlsBookListener* listener) { listener->invalidateObjects(sheet, a, b); });
}

void xlsBook::notifyInvalidateObject(xlsGRObject* object, bool a, bool b)
{
    Notify([&](xlsBookListener* listener) { listener->invalidateObject(object, a, b); });
}

void xlsBook::notifyObjectValueChanged(xlsGRObject* object)
{
    Notify([&](xlsBookListener* listener) { listener->objectValueChanged(object); });
}

xlsTextLayout* xlsBook::getTextLayout(xlsWndDC* context)
{
    for (xlsBookListener* listener : m_listeners) {
        if (xlsTextLayout* layout = listener->createTextLayout(context)) {
            return layout;
        }
    }
    return nullptr;
}

void xlsBook::removeUndoFormulaContainer(xlsFormulaContainer* container)
{
    if (container == nullptr) {
        m_undoContainers.clear();
        return;
    }
    m_undoContainers.erase(std::remove(m_undoContainers.begin(), m_undoContainers.end(), container),
                           m_undoContainers.end());
}
