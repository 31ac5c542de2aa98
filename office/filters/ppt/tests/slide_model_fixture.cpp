#include "slide_model_fixture.h"

#include <algorithm>

#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "model/script_widths.h"
#include "rt/testing/engine_floor.h"

namespace ppt_test {

const char* const kFace = "DejaVu Sans";

EngineFloorTest::EngineFloorTest() { rt_testing::StartEngineFloor(); }

EngineFloorTest::~EngineFloorTest() { rt_testing::StopEngineFloor(); }

void SlideModelTest::SetUp()
{
    fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    manager_ = createFontManager();
    ASSERT_NE(manager_, nullptr);
    env.attributes = &atts;
}

void SlideModelTest::TearDown()
{
    atts.Clear();
    if (manager_ != nullptr) {
        EndFontManager(manager_);
    }
    fonts_testing::SetPlatformFontFiles({});
}

int32_t SlideModelTest::Att(int32_t size, QbColor color)
{
    auto* att = new QbTextAtt();
    att->faceName = BString(kFace);
    att->size = size;
    att->color = color;
    return atts.Add(att);
}

QbTextLine* SlideModelTest::Paragraph(const std::u16string& text, int32_t att)
{
    auto* line = new QbTextLine(static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        QbText& t = line->text(static_cast<int>(i));
        t = QbText{};
        t.attIndex = att;
        t.ch = text[i];
    }
    line->alignment = 0;
    line->lineSpacing = 100;
    line->spaceBefore = 0;
    line->spaceAfter = 0;
    return line;
}

QbShape* SlideModelTest::TextShape(BPoint position, int32_t width, int32_t height, std::vector<QbTextLine*> paragraphs,
                                   bool wrap)
{
    auto* shape = new QbShape();
    shape->shapeType = 1;
    shape->position = position;
    shape->width = width;
    shape->height = height;
    shape->SetCentre();
    shape->OnNewTextBox(1);
    QbTextBox& box = *shape->textBox;
    box.insetLeft = box.insetTop = box.insetRight = box.insetBottom = 0;
    box.anchor = 1;
    box.wordWrap = wrap ? 1 : 0;
    for (QbTextLine* p : paragraphs) {
        shape->setTextLine(p);
    }
    return shape;
}

int32_t SlideModelTest::Width(const std::u16string& text, int32_t size)
{
    BFont font;
    font.setFontCoordinateType(2, 100, 96, 96);
    BString face(kFace);
    font.setFontName(reinterpret_cast<const uint16_t*>(face.unicode()), static_cast<int>(face.length()));
    font.setFontInfo(size * 20, 0, 0, 0, 0, -1, 0, 0);
    int32_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int32_t w = 0;
        uint16_t ch = text[i];
        TqGetCharWidth(&font, w, ch, i > 0 ? text[i - 1] : 0, i > 1 ? text[i - 2] : 0,
                       i + 1 < text.size() ? text[i + 1] : 0, i + 2 < text.size() ? text[i + 2] : 0);
        sum += std::max(w, 0);
    }
    return sum;
}

int32_t SlideModelTest::Height(int32_t size)
{
    BFont font;
    font.setFontCoordinateType(2, 100, 96, 96);
    BString face(kFace);
    font.setFontName(reinterpret_cast<const uint16_t*>(face.unicode()), static_cast<int>(face.length()));
    font.setFontInfo(size * 20, 0, 0, 0, 0, -1, 0, 0);
    return font.getCharHeight();
}

std::u16string Text(const KDWTextLine& line)
{
    std::u16string out;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText* run = line.runs[r];
        for (uint32_t i = 0; run != nullptr && i < run->chars.count(); ++i) {
            out.push_back(static_cast<char16_t>(run->chars[i]));
        }
    }
    return out;
}

}  // namespace ppt_test
