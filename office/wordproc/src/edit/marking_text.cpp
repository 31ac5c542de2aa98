// The text of a selection and around the caret that the user interface asks for, and the
// completion of a link target typed as a bare address.
#include <algorithm>
#include <string>

#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/line.h"

namespace {

// The hyperlink text stops after this many entries.
constexpr int kHyperTextLimit = 694;
// A first word ends the search once this many entries are behind it.
constexpr int kSeparateWordLimit = 15;

BString Text(const std::u16string& s)
{
    return BString(reinterpret_cast<const BChar*>(s.data()), static_cast<uint32_t>(s.size()));
}

int Logical(int column, int real) { return real >= 0 ? real : column; }

bool EndsWord(const CCharSet* c)
{
    return !c->isTextLink() || c->isPageBreak() || c->isSpace() || c->isCROrSoftEnterLink() || c->isBulletLink();
}

}  // namespace

bool CCmdEngine::hasSelectionEnds() const
{
    return caret.status == CCaret::kSelection && caret.anchorLine != nullptr && caret.line != nullptr;
}

int CCmdEngine::GetMarkingString(uint16_t* buffer, int size)
{
    if (!hasSelectionEnds() || buffer == nullptr) {
        return 0;
    }
    CLocation from;
    from.setLocation(caret.anchorLine, Logical(caret.anchorColumn, caret.anchorRealColumn), -1);
    CLocation to;
    to.setLocation(caret.line, Logical(caret.column, caret.realColumn), -1);
    CRange range;
    range.setRange(from, to);
    return range.getWordString(buffer, size, 0, 0, 0);
}

bool CCmdEngine::startCaretString(uint16_t* buffer, int n) const
{
    if (buffer == nullptr || n < 0) {
        return false;
    }
    std::fill(buffer, buffer + n + 1, 0);
    return caret.status != CCaret::kNone && caret.line != nullptr;
}

int CCmdEngine::getCaretAfterString(uint16_t* buffer, int n)
{
    if (!startCaretString(buffer, n)) {
        return 0;
    }
    int copied = 0;
    int column = Logical(caret.column, caret.realColumn);
    for (const CLine* line = caret.line; line != nullptr && copied < n; line = line->getNext(), column = 0) {
        for (int i = column; i < line->getCharNum() && copied < n; ++i) {
            buffer[copied++] = line->getCharSet(i)->code;
        }
    }
    return copied > 0 ? 1 : 0;
}

int CCmdEngine::getCaretBeforeString(uint16_t* buffer, int n)
{
    if (!startCaretString(buffer, n)) {
        return 0;
    }
    // Back from the caret, over earlier lines, until n codes are taken; then in text order.
    std::u16string behind;
    int end = Logical(caret.column, caret.realColumn);
    for (const CLine* line = caret.line; line != nullptr && static_cast<int>(behind.size()) < n;) {
        for (int i = end - 1; i >= 0 && static_cast<int>(behind.size()) < n; --i) {
            behind.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
        }
        line = line->getPrev();
        end = line != nullptr ? line->getCharNum() : 0;
    }
    std::reverse(behind.begin(), behind.end());
    std::copy(behind.begin(), behind.end(), buffer);
    return behind.empty() ? 0 : 1;
}

int CCmdEngine::getSeparateMarkString(BString& word)
{
    word = BString();
    if (!hasSelectionEnds()) {
        return 0;
    }
    std::u16string collected;
    int scanned = 0;
    const auto take = [&](const CLine* line, int from, int to) {
        for (int i = from; i < to; ++i) {
            const CCharSet* c = line->getCharSet(i);
            ++scanned;
            if (EndsWord(c)) {
                if (!collected.empty()) {
                    return true;
                }
                continue;
            }
            collected.push_back(static_cast<char16_t>(c->code));
        }
        return false;
    };
    const CLine* line = caret.anchorLine;
    int from = Logical(caret.anchorColumn, caret.anchorRealColumn);
    bool ended = false;
    for (; line != nullptr && line != caret.line && !ended; line = line->getNext(), from = 0) {
        ended = take(line, from, line->getCharNum());
    }
    if (!ended && line == caret.line && scanned < kSeparateWordLimit) {
        take(line, from, Logical(caret.column, caret.realColumn));
    }
    word = Text(collected);
    return collected.empty() ? 0 : 1;
}

int CCmdEngine::getHyperMarkString(BString& text)
{
    text = BString();
    if (!hasSelectionEnds()) {
        return 0;
    }
    std::u16string collected;
    int walked = 0;
    // False once the text stops: at the entry limit or a bullet past the anchor's line.
    const auto take = [&](const CLine* line, int i) {
        const CCharSet* c = line->getCharSet(i);
        if (++walked > kHyperTextLimit) {
            return false;
        }
        if (c->isBulletLink() && line != caret.anchorLine) {
            const CLine* before = line->getPrev();
            if (i == 0 && before != nullptr && before->isParaEnd() && !collected.empty()) {
                collected.pop_back();
            }
            return false;
        }
        if (c->isTextLink()) {
            collected.push_back(static_cast<char16_t>(c->code));
        }
        return true;
    };
    int from = Logical(caret.anchorColumn, caret.anchorRealColumn);
    bool going = true;
    for (const CLine* line = caret.anchorLine; line != nullptr && going; line = line->getNext(), from = 0) {
        const int to = line == caret.line ? Logical(caret.column, caret.realColumn) : line->getCharNum();
        for (int i = from; i < to && going; ++i) {
            going = take(line, i);
        }
        if (line == caret.line) {
            break;
        }
    }
    text = Text(collected);
    return collected.empty() ? 0 : 1;
}

void CCmdEngine::chkHyperLinkString(BString& target)
{
    const std::u16string t = target.length() > 0
                                 ? std::u16string(reinterpret_cast<const char16_t*>(target.unicode()), target.length())
                                 : std::u16string();
    if (t.find(u':') != std::u16string::npos) {
        return;
    }
    const size_t at = t.find(u'@');
    if (at == std::u16string::npos || t.find(u'.', at + 1) == std::u16string::npos) {
        return;
    }
    const std::u16string completed = u"mailto:" + t;
    target = Text(completed);
}
