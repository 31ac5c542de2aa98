#include "find_fixture.h"

#include <cstdio>

#include "model/kdw_painter_hooks.h"
#include "model/kdw_sheet.h"
#include "rt/engine_hooks.h"

namespace find_testing {

namespace {

FindTest* active = nullptr;

void SetRun(BArray<uint16_t>& chars, const std::u16string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        chars.Add(text[i]);
    }
}

}  // namespace

BString B(const std::u16string& text)
{
    BString s;
    s.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return s;
}

std::string Hex(const std::u16string& text)
{
    if (text.empty()) {
        return "-";
    }
    std::string out;
    for (char16_t u : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%s%x", out.empty() ? "" : ".", static_cast<unsigned>(u));
        out += unit;
    }
    return out;
}

KDWData* AddLine(KDWComposer& composer, KDWPage* page, const Line& line, int y)
{
    if (line.kind == 'o') {
        return composer.AddData(page, kKDWImageInfo);
    }
    bool glyphs = line.kind == 'g';
    KDWData* object = composer.AddData(page, glyphs ? kKDWBitmapFontTextLine : kKDWTextLine);
    object->x = 0;
    // y is the row's top: a text line keeps its bottom edge as its y, a glyph line its top.
    object->y = glyphs ? y : y + kLineHeight;
    object->width = static_cast<int32_t>(line.text.size()) * kUnitWidth;
    object->height = kLineHeight;
    std::vector<size_t> ends = line.splits;
    ends.push_back(line.text.size());
    size_t from = 0;
    for (size_t r = 0; r < ends.size(); ++r) {
        if (glyphs) {
            KDWBitmapFontText* run = composer.AddBitmapFontText(object, static_cast<uint32_t>(r));
            for (size_t i = from; i < ends[r]; ++i) {
                run->glyphIds.Add(0);
                run->origins.Add(tagKDWPoint16{static_cast<int16_t>(i * kUnitWidth), 0});
                run->extents.Add(tagKDWPoint16{kUnitWidth, kLineHeight});
            }
            SetRun(run->chars, line.text, from, ends[r]);
            run->count = static_cast<int16_t>(run->chars.count());
            run->ResizeMark();
        } else {
            KDWText* run = composer.AddText(object);
            SetRun(run->chars, line.text, from, ends[r]);
            run->ResizeMark();
        }
        from = ends[r];
    }
    if (!glyphs) {
        auto* text = static_cast<KDWTextLine*>(object);
        text->SetBulletChar(line.kind == 'b' ? 1 : 0);
        text->decoration = line.kind == 'h' ? 5 : 0;
    }
    return object;
}

void Compose(KDWComposer& composer, const std::vector<Page>& pages)
{
    for (const Page& described : pages) {
        KDWPage* page = composer.AddPage();
        int y = 0;
        for (const Line& line : described.lines) {
            AddLine(composer, page, line, y);
            y += kLineHeight;
        }
        if (described.rows.empty()) {
            continue;
        }
        KDWData* sheet = composer.AddData(page, kKDWSheet);
        for (const auto& cells : described.rows) {
            KDWRow* row = composer.AddRow(sheet, 0);
            for (const auto& text : cells) {
                KDWCell* cell = composer.AddCell(row, text.has_value() ? 0 : 1);
                if (cell != nullptr) {
                    cell->text = B(*text);
                }
            }
        }
    }
}

std::string Marks(KDWData* line)
{
    std::string digits;
    if (line->GetType() == kKDWTextLine) {
        const auto* text = static_cast<const KDWTextLine*>(line);
        for (uint32_t r = 0; r < text->runs.count(); ++r) {
            for (uint32_t i = 0; i < text->runs[r]->marks.count(); ++i) {
                digits += static_cast<char>('0' + text->runs[r]->marks[i]);
            }
        }
    } else {
        const auto* glyphs = static_cast<const KDWBitmapFontTextLine*>(line);
        for (uint32_t r = 0; r < glyphs->runs.count(); ++r) {
            for (uint32_t i = 0; i < glyphs->runs[r]->chars.count(); ++i) {
                digits += static_cast<char>('0' + glyphs->runs[r]->marks[i]);
            }
        }
    }
    return digits;
}

void FindTest::SetUp()
{
    ModelTest::SetUp();
    composer.emplace();
    active = this;
    counted = new BArray<int>();
    gKDWPainterHooks.findHitCount = [] { return &active->hitCount; };
    gKDWPainterHooks.countedFindPages = [] { return active->counted; };
    gKDWPainterHooks.currentDocumentType = [] { return active->documentType; };
    gFennikEngineHooks.painterCurrentPage = [] { return active->pageNumber; };
}

void FindTest::TearDown()
{
    composer.reset();
    delete counted;
    counted = nullptr;
    ModelTest::TearDown();
}

void FindTest::StartSearch()
{
    hitCount = 0;
    counted->resize(0);
}

void FindTest::StartPage(KDWDoc& doc, int number)
{
    pageNumber = number;
    doc.lastDirection = -1;
}

KDWPage* FindTest::Build(const std::vector<Line>& lines)
{
    Compose(*composer, {Page{lines, {}}});
    return (*composer->doc.GetPages())[composer->doc.GetPageSize() - 1];
}

KDWPage* FindTest::BuildGrid(const std::vector<std::vector<std::optional<std::u16string>>>& rows)
{
    Compose(*composer, {Page{{}, rows}});
    return (*composer->doc.GetPages())[composer->doc.GetPageSize() - 1];
}

}  // namespace find_testing
