// Pages for the search tests: described as plain data, composed with KDWComposer the way
// the filters compose them, and written for the Python oracle; the painter's side of a
// search (its count, counted pages, current page and document type) as hooks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/kdw_composer.h"
#include "model_fixture.h"

namespace find_testing {

// A line of a described page: 't' text, 'b' generated bullet, 'g' glyphs, 'h' a text line
// the fixed layout does not draw, 'o' an object that is no line. Text runs end at `splits`.
struct Line {
    char kind;
    std::u16string text;
    std::vector<size_t> splits;
};

struct Page {
    std::vector<Line> lines;
    std::vector<std::vector<std::optional<std::u16string>>> rows;  // a sheet grid when not empty
};

BString B(const std::u16string& text);
std::string Hex(const std::u16string& text);

// Lines are 200 twips high, one above the other, 100 twips a unit from x = 0.
constexpr int kLineHeight = 200;
constexpr int kUnitWidth = 100;

void Compose(KDWComposer& composer, const std::vector<Page>& pages);
KDWData* AddLine(KDWComposer& composer, KDWPage* page, const Line& line, int y);
// The marks of a line's runs as digits.
std::string Marks(KDWData* line);

class FindTest : public model_testing::ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The painter's start of a search on a page: that page current, the position reset.
    void StartPage(KDWDoc& doc, int number);
    void StartSearch();
    // A page of the given lines (or sheet rows) appended to the test's document.
    KDWPage* Build(const std::vector<Line>& lines);
    KDWPage* BuildGrid(const std::vector<std::vector<std::optional<std::u16string>>>& rows);
    KDWDoc& doc() { return composer->doc; }

    // The test's document; its pages live in the heap pool, which the floor's end drops.
    std::optional<KDWComposer> composer;

    int32_t hitCount = 0;
    BArray<int>* counted = nullptr;
    int pageNumber = 0;
    int documentType = 3;
};

}  // namespace find_testing
