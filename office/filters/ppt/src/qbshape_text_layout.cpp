// Breaking a shape's paragraphs into output lines and settling their spacing.
#include <algorithm>
#include <memory>
#include <new>

#include "model/script_thai.h"
#include "qbshape_text.h"

namespace {

bool IsBreakChar(uint32_t ch) { return ch == 10 || ch == 11; }
bool EndsParagraph(uint32_t ch) { return ch == 11 || ch == 13; }
constexpr int64_t kMostPoints = 1 << 20;

bool IsThai(uint32_t ch) { return ch >= 0x0E01 && ch <= 0x0E5B; }
// A word runs until a tab, vertical tab, carriage return, hyphen, space or no-break space.
bool IsWordChar(uint32_t ch)
{
    return ch != 9 && ch != 10 && ch != 11 && ch != 13 && ch != '-' && ch != ' ' && ch != 0xA0;
}

}  // namespace

void QbShapeText::Output(QbTextLine* line) { shape.textLines.Add(line); }

void QbShapeText::MeasureParagraph(QbTextLine& paragraph)
{
    uint16_t previous = 0;
    uint16_t beforePrevious = 0;
    int64_t sum = 0;
    const int n = paragraph.length();
    for (int i = 0; i < n; ++i) {
        QbText& t = paragraph.text(i);
        const auto ch = static_cast<uint16_t>(t.ch);
        const auto next = static_cast<uint16_t>(i + 1 < n ? paragraph.text(i + 1).ch : 0);
        const auto afterNext = static_cast<uint16_t>(i + 2 < n ? paragraph.text(i + 2).ch : 0);
        t.width = getOneCharWidth(Att(t.attIndex), ch, previous, beforePrevious, next, afterNext);
        sum += t.width;
        if (t.width > 0) {
            beforePrevious = previous;
            previous = ch;
        }
    }
    paragraph.lineWidth = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX / 2));
}

void QbShapeText::makeLinesStep1(QbTextLine& paragraph)
{
    int16_t number = 1;
    for (int i = 0; i < paragraph.length(); ++i) {
        QbText& t = paragraph.text(i);
        t.lineNumber = number;
        if (t.ch == 10 || t.ch == 11 || t.ch == 13) {
            number = static_cast<int16_t>(std::min<int>(number + 1, INT16_MAX));
        }
    }
}

int32_t QbShapeText::jumpToNextTab(const QbTextLine& line, int32_t edge, int32_t x)
{
    for (uint16_t k = 0; box.tabs != nullptr && k < box.tabCount; ++k) {
        const int32_t stop = edge + box.tabs[k].position;
        if (stop > x) {
            return box.tabs[k].kind == 1 || box.tabs[k].kind == 2 ? x : stop;
        }
    }
    if (!line.HasBulletOrNumber() && line.bulletPos < line.textPos && x < edge + line.textPos) {
        return edge + line.textPos;
    }
    if (line.defaultTab <= 0) {
        return x;
    }
    const int64_t steps = (static_cast<int64_t>(x) - edge) / line.defaultTab + 1;
    return static_cast<int32_t>(std::min<int64_t>(edge + steps * line.defaultTab, INT32_MAX));
}

void QbShapeText::makeLinesStep2(QbTextLine& paragraph, int32_t edge, int32_t right)
{
    BArray<int32_t> starts;
    starts.Add(0);
    const int n = paragraph.length();
    const bool wrap = box.wordWrap != 0;
    int lineStart = 0;
    int wordStart = -1;
    int32_t x = getTextStartPos(paragraph, edge, false);
    auto newLine = [&](int at) {
        starts.Add(at);
        lineStart = at;
        x = edge + paragraph.textPos;
    };
    for (int i = 0; i < n; ++i) {
        QbText& t = paragraph.text(i);
        if (t.ch == 9) {
            wordStart = -1;
            int32_t stop = jumpToNextTab(paragraph, edge, x);
            if (stop > right && wrap && i > lineStart) {
                newLine(i);
                stop = jumpToNextTab(paragraph, edge, x);
            }
            t.width = std::max(0, stop - x);
            x += t.width;
            continue;
        }
        if (IsBreakChar(t.ch)) {
            wordStart = -1;
            if (i + 1 < n) {
                newLine(i + 1);
            }
            continue;
        }
        if (t.ch == 13 || t.ch == 0xA0) {
            wordStart = -1;
            continue;
        }
        if (t.ch == ' ' || t.ch == '-') {
            wordStart = -1;
            if (!(t.ch == ' ' && i == lineStart && lineStart > 0)) {
                x += t.width;
            }
            continue;
        }
        if (wordStart < 0) {
            wordStart = i;
        }
        x += t.width;
        if (x <= right || !wrap) {
            continue;
        }
        int brk = i;
        if (wordStart == lineStart) {
            brk = i == lineStart ? i + 1 : i;
        } else if (t.ch < 128 &&
                   (i + 1 >= n || !IsWordChar(paragraph.text(i + 1).ch) || paragraph.text(i + 1).ch < 128)) {
            brk = wordStart;
        } else if (IsThai(t.ch)) {
            while (brk > lineStart + 1 && isCompositeChar(static_cast<uint16_t>(paragraph.text(brk - 1).ch),
                                                          static_cast<uint16_t>(paragraph.text(brk).ch)) != 0) {
                --brk;
            }
        }
        if (brk >= n) {
            break;
        }
        newLine(brk);
        wordStart = brk <= i && IsWordChar(paragraph.text(brk).ch) ? brk : -1;
        for (int j = brk; j <= i; ++j) {
            if (!(paragraph.text(j).ch == ' ' && j == brk)) {
                x += paragraph.text(j).width;
            }
        }
    }
    EmitLines(paragraph, starts);
}

void QbShapeText::EmitLines(QbTextLine& paragraph, const BArray<int32_t>& starts)
{
    const int n = paragraph.length();
    BArray<int32_t> bounds;
    bounds.TqDuplicate(starts);
    if (bounds.count() == 0 || bounds.count() != starts.count()) {
        return;  // no memory for the break list: the paragraph is not written
    }
    const bool trailing = n > 1 && EndsParagraph(paragraph.text(n - 1).ch) && bounds[bounds.count() - 1] != n - 1;
    if (trailing) {
        bounds.Add(n - 1);
    }
    const uint32_t made = bounds.count();
    QbTextLine* previous = nullptr;
    for (uint32_t k = 0; k < made; ++k) {
        const int first = bounds[k];
        const int end = k + 1 < made ? bounds[k + 1] : n;
        // Held until the temporary lines own it: an engine error may unwind any request.
        std::unique_ptr<QbTextLine> held(new (std::nothrow) QbTextLine(end - first));
        if (held == nullptr || held->length() != end - first || shape.tempLines.Add(held.get()) == 0) {
            return;
        }
        QbTextLine* line = held.release();
        paragraph.copyTo(*line);
        paragraph.copyToHyperlink(*line, first, end - first);
        for (int j = first; j < end; ++j) {
            line->text(j - first) = paragraph.text(j);
        }
        int64_t width = 0;
        for (int j = 0; j < line->length(); ++j) {
            width += line->text(j).width;
        }
        line->lineWidth = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX / 2));
        line->lineKind = k == 0 ? kLineFirst : kLineMiddle;
        const bool isTrailing = trailing && k + 1 == made;
        if (!isTrailing && end < n && !EndsParagraph(line->text(line->length() - 1).ch)) {
            line->wrapped = 1;
        } else if (!isTrailing && previous != nullptr && previous->wrapped != 0) {
            line->wrapped = 1;
        }
        Output(line);
        previous = line;
    }
    if (previous != nullptr) {
        previous->lineKind = made == 1 ? kLineAlone : kLineLast;
    }
}

void QbShapeText::rearrangeGaroTextLines()
{
    const int32_t breakLeft = left + (shadowed && shape.shadow != nullptr ? shape.shadow->offsetX : 0);
    const int32_t right = shape.position.x + shape.width - box.insetRight;
    for (uint32_t p = 0; p < box.lines->count(); ++p) {
        QbTextLine* paragraph = box.lines->at(p);
        if (paragraph == nullptr) {
            continue;
        }
        MeasureParagraph(*paragraph);
        makeLinesStep1(*paragraph);
        bool breaks = false;
        for (int i = 0; i < paragraph->length() && !breaks; ++i) {
            breaks = IsBreakChar(paragraph->text(i).ch);
        }
        if ((box.wordWrap != 0 || breaks) && paragraph->length() > 1) {
            makeLinesStep2(*paragraph, breakLeft, right);
            continue;
        }
        // One line; its tabs still advance to their stops.
        paragraph->lineKind = kLineAlone;
        int32_t x = getTextStartPos(*paragraph, breakLeft, false);
        int32_t width = 0;
        for (int i = 0; i < paragraph->length(); ++i) {
            QbText& t = paragraph->text(i);
            if (t.ch == 9) {
                t.width = std::max(0, jumpToNextTab(*paragraph, breakLeft, x) - x);
            }
            x += t.width;
            width += t.width;
        }
        paragraph->lineWidth = width;
        Output(paragraph);
    }
    fixupTextLines();
}

void QbShapeText::makeSeroSubTextLine(QbTextLine& paragraph, int32_t top, int32_t bottom)
{
    BArray<int32_t> starts;
    starts.Add(0);
    const int n = paragraph.length();
    int32_t y = getTextStartPos(paragraph, top, true);
    int offer = -1;
    int lineStart = 0;
    for (int i = 0; i < n; ++i) {
        const QbText& t = paragraph.text(i);
        const QbTextAtt& att = Att(t.attIndex);
        int32_t step = 0;
        if (t.ch == ' ') {
            y += getCharHeight(att) / 4;
            offer = i + 1;
            continue;
        }
        if (t.ch == 9) {
            offer = i;
            step = std::max(0, jumpToNextTab(paragraph, top, y) - y);
        } else {
            step = t.ch < 0xFF ? t.width : getCharHeight(att);
        }
        if (y + step > bottom && i > lineStart) {
            const bool letter = (t.ch >= 'A' && t.ch <= 'Z') || (t.ch >= 'a' && t.ch <= 'z');
            const int brk = letter && offer > lineStart ? offer : i;
            starts.Add(brk);
            lineStart = brk;
            offer = -1;
            y = top + paragraph.textPos;
            for (int j = brk; j < i; ++j) {
                y += paragraph.text(j).ch < 0xFF ? paragraph.text(j).width
                                                 : getCharHeight(Att(paragraph.text(j).attIndex));
            }
        }
        y += step;
    }
    EmitLines(paragraph, starts);
}

void QbShapeText::rearrangeSeroTextLines()
{
    const int32_t top =
        shape.position.y + box.insetTop + (shadowed && shape.shadow != nullptr ? shape.shadow->offsetY : 0);
    const int32_t bottom = shape.position.y + shape.height - box.insetBottom;
    for (uint32_t p = 0; p < box.lines->count(); ++p) {
        QbTextLine* paragraph = box.lines->at(p);
        if (paragraph == nullptr) {
            continue;
        }
        MeasureParagraph(*paragraph);
        makeLinesStep1(*paragraph);
        if (box.wordWrap != 0 && paragraph->length() > 1) {
            makeSeroSubTextLine(*paragraph, top, bottom);
        } else {
            paragraph->lineKind = kLineAlone;
            Output(paragraph);
        }
    }
    fixupTextLines();
}

void QbShapeText::fixupTextLines()
{
    const uint32_t n = shape.textLines.count();
    for (uint32_t i = 0; i < n; ++i) {
        fixupTextLine(*shape.textLines.at(i), i == 0, i + 1 == n);
    }
}

void QbShapeText::fixupTextLine(QbTextLine& line, bool firstOfBox, bool lastOfBox)
{
    if (line.fixedUp == 0) {
        int32_t largest = 0;
        const int n = line.length();
        const int counted = n > 1 && EndsParagraph(line.text(n - 1).ch) ? n - 1 : n;
        for (int i = 0; i < counted; ++i) {
            largest = std::max(largest, Att(line.text(i).attIndex).size);
        }
        // 83, not 100: a line of 100 percent is 1.2 times its font size.
        auto toPoints = [largest](int32_t& value, uint8_t inPoints) {
            const int64_t points = inPoints == 0 ? static_cast<int64_t>(value) * largest / 83 : value;
            // Points the page can hold: a line's spacing in twips stays well inside 32 bits.
            value = static_cast<int32_t>(std::clamp<int64_t>(points, -kMostPoints, kMostPoints));
        };
        toPoints(line.lineSpacing, line.lineSpacingInPoints);
        toPoints(line.spaceBefore, line.spaceBeforeInPoints);
        toPoints(line.spaceAfter, line.spaceAfterInPoints);
        line.fixedUp = 1;
    }
    if (firstOfBox || line.lineKind == kLineMiddle || line.lineKind == kLineLast) {
        line.spaceBefore = 0;
    }
    if (lastOfBox || line.lineKind == kLineMiddle) {
        line.spaceAfter = 0;
    }
}
