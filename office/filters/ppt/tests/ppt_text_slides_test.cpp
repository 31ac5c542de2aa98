// Text on the slides of built presentations, read as the slide document reads a slide: the
// placeholders' client data, header and footer fields, and the numbering schemes of the
// masters' extension styles.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbdocument.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbtext.h"
#include "ppt_text_fixture.h"
#include "scratch_folder.h"

using namespace ppt_test;

namespace {

constexpr uint16_t kOEPlaceholderAtom = 3011;
constexpr uint16_t kHeadersFooters = 4057;
constexpr uint16_t kCString = 4026;

Bytes UnicodeString(const std::u16string& text, uint16_t instance)
{
    Bytes body;
    for (char16_t c : text) {
        Put16(body, c);
    }
    return Atom(kCString, body, instance);
}

// A shape of the slide with a placeholder atom (type 0: none) and a client text box.
Bytes TextShape(uint32_t id, uint8_t placeholder, const std::vector<Bytes>& text)
{
    Bytes atom = Words({id, 0xA00}, 4);
    Bytes anchor = Words({100, 100, 2000, 600});
    Bytes data = Words({0}, 4);
    data.push_back(placeholder);
    data.insert(data.end(), {0, 0, 0});
    std::vector<Bytes> records = {Atom(0xF00A, atom, 1), Atom(0xF010, anchor)};
    if (placeholder != 0) {
        records.push_back(Box(0xF011, {Atom(kOEPlaceholderAtom, data)}));
    }
    records.push_back(Box(0xF00D, text));
    return Box(0xF004, records);
}

Bytes Drawing(std::vector<Bytes> shapes)
{
    shapes.insert(shapes.begin(), Box(0xF004, {Atom(0xF00A, Words({1024, 0x5}, 4), 0)}));
    return Box(0xF003, shapes);
}

class TextSlidesTest : public base_testing::EngineBase {
protected:
    // The shapes of slide 1 of the presentation, as the slide document builds it.
    const QbSlide& Slide(const PresentationPlan& plan)
    {
        const std::string path = WritePresentation(scratch.path() + "/p.ppt", plan);
        doc = std::make_unique<QbDocument>();
        doc->NewSlides();
        doc->SetOneSlide(true);
        EXPECT_EQ(doc->ReadDoc_Step1(BString(path.c_str()), 0, 1), 1);
        doc->SetSlideCount(1);
        doc->BuildupSlide(1);
        return *doc->CurrentSlide();
    }
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->CloseFile();
        }
        doc.reset();
        EngineBase::TearDown();
    }

    static std::string TextOf(const QbShape& shape)
    {
        std::string out;
        if (shape.textBox == nullptr || shape.textBox->lines == nullptr) {
            return out;
        }
        for (uint32_t i = 0; i < shape.textBox->lines->count(); ++i) {
            out += (i > 0 ? "|" : "") + Narrow(shape.textBox->lines->at(i)->toBString());
        }
        return out;
    }

    base_testing::ScratchFolder scratch;
    std::unique_ptr<QbDocument> doc;
};

TEST_F(TextSlidesTest, PlaceholdersAndTheirFields)
{
    PresentationPlan plan;
    plan.firstSlideNumber = 5;
    // The slides' headers and footers: a user date, a footer, dates and numbers shown.
    const uint32_t flags = 0x10000 | 0x40000 | 0x80000 | 0x200000;
    plan.documentExtra = {Box(kHeadersFooters,
                              {Atom(PPT_PST_HeadersFootersAtom, Words({flags}, 4)), UnicodeString(u"Yesterday", 0),
                               UnicodeString(u"The foot", 2)},
                              3)};
    Bytes slideNumber = Words({0, 0});
    Bytes genericDate = Words({0});
    plan.slides[0].drawingChildren = {Drawing({
        TextShape(2049, 13, {TextHeader(0), Chars(u"Title")}),
        TextShape(2050, 8, {TextHeader(4), Chars(u"*"), Atom(PPT_PST_SlideNumberMCAtom, slideNumber)}),
        TextShape(2051, 7, {TextHeader(4), Chars(u"*"), Atom(PPT_PST_GenericDateMCAtom, genericDate)}),
        TextShape(2052, 9, {TextHeader(4), Chars(u"*"), Atom(PPT_PST_FooterMCAtom, {})}),
        TextShape(2053, 0, {TextHeader(4), Chars(u"plain")}),
    })};
    const QbSlide& slide = Slide(plan);
    ASSERT_EQ(slide.shapes.count(), 5u);
    const QbShape& title = *slide.shapes.at(0);
    EXPECT_EQ(title.isPlaceholder, 1);
    EXPECT_EQ(title.placeholderType, 13u);
    EXPECT_EQ(TextOf(title), "Title");
    const QbShape& number = *slide.shapes.at(1);
    EXPECT_EQ(number.headerFooterKind, 3u);
    EXPECT_EQ(TextOf(number), "5") << "slide 1 of a presentation numbered from 5";
    const QbShape& date = *slide.shapes.at(2);
    EXPECT_EQ(date.headerFooterKind, 1u);
    EXPECT_EQ(TextOf(date), "Yesterday") << "the user's date: the flags do not ask for today's";
    EXPECT_EQ(date.visible, 1);
    EXPECT_EQ(TextOf(*slide.shapes.at(3)), "The foot");
    EXPECT_EQ(slide.shapes.at(3)->headerFooterKind, 2u);
    EXPECT_EQ(slide.shapes.at(4)->isPlaceholder, 0);
    EXPECT_EQ(TextOf(*slide.shapes.at(4)), "plain");
}

TEST_F(TextSlidesTest, TheMastersExtensionStylesNumberBodyText)
{
    // The master's "___PPT9" tag: body text of level 0 has a numbering scheme (has-scheme
    // without a scheme: decimal from 1).
    Bytes level = Words({1u << 25}, 4);
    Put16(level, 1);
    Put32(level, 0);
    Bytes styles = Words({1});
    styles.insert(styles.end(), level.begin(), level.end());
    const Bytes tag = Box(
        5000, {Box(5002, {UnicodeString(u"___PPT9", 0), Box(5003, {Atom(PPT_PST_TextMasterStyle9Atom, styles, 1)})})});
    PresentationPlan plan;
    plan.masters[0].extra = {tag};
    plan.slides[0].drawingChildren = {Drawing({TextShape(2049, 14, {TextHeader(1), Chars(u"one\rtwo")})})};
    const QbSlide& slide = Slide(plan);
    ASSERT_EQ(slide.shapes.count(), 1u);
    const QbShape& body = *slide.shapes.at(0);
    ASSERT_NE(body.textBox, nullptr);
    ASSERT_NE(body.textBox->lines, nullptr);
    ASSERT_EQ(body.textBox->lines->count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const QbTextLine& line = *body.textBox->lines->at(i);
        ASSERT_NE(line.number, nullptr) << i;
        EXPECT_EQ(line.number->type, 1) << i;
        EXPECT_EQ(Narrow(line.number->text), "1. ") << "each paragraph's own start: no extension runs count on";
    }
}

// Placeholders whose text lies in the slide's outline text list, named by their reference:
// each takes the stretch of its own text header, up to the next header or persist atom.
TEST_F(TextSlidesTest, OutlineTextReferencesReadTheSlidesList)
{
    auto textHeader = [](uint32_t type, uint16_t instance) {
        return Atom(PPT_PST_TextHeaderAtom, Words({type}, 4), instance);
    };
    auto reference = [](uint32_t index) { return Atom(PPT_PST_OutlineTextRefAtom, Words({index}, 4)); };
    PresentationPlan plan;
    plan.slides[0].outlineText = {textHeader(0, 0), Chars(u"The title"), textHeader(1, 1), Chars(u"one\rtwo")};
    plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .drawingId = 3});
    plan.slides[1].outlineText = {textHeader(0, 0), Chars(u"Another slide's")};
    plan.clusters.push_back({3, 2});
    plan.slides[0].drawingChildren = {Drawing({
        TextShape(2049, 13, {reference(0)}),
        TextShape(2050, 14, {reference(1)}),
        TextShape(2051, 14, {reference(7)}),
        TextShape(2052, 14, {reference(0xFFFFFFFF)}),
    })};
    const QbSlide& slide = Slide(plan);
    ASSERT_EQ(slide.shapes.count(), 4u);
    EXPECT_EQ(TextOf(*slide.shapes.at(0)), "The title");
    EXPECT_EQ(TextOf(*slide.shapes.at(1)), "one|two") << "the body's stretch, not the next slide's";
    EXPECT_EQ(TextOf(*slide.shapes.at(2)), "") << "a reference the list lacks has no text";
    EXPECT_EQ(TextOf(*slide.shapes.at(3)), "");

    // Headers all of instance 0: a reference is the place of its text among the page's.
    plan.slides[0].outlineText = {textHeader(0, 0), Chars(u"First"), textHeader(1, 0), Chars(u"Second")};
    const QbSlide& byPlace = Slide(plan);
    ASSERT_EQ(byPlace.shapes.count(), 4u);
    EXPECT_EQ(TextOf(*byPlace.shapes.at(0)), "First");
    EXPECT_EQ(TextOf(*byPlace.shapes.at(1)), "Second");
    EXPECT_EQ(TextOf(*byPlace.shapes.at(2)), "");
}

// Many references into an outline text list of many other pages' persist atoms: each
// reference walked the list, reading every persist atom (1,000 over 10,000 took 17.8 s under
// the sanitizers, 4,000 over 40,000 more than four minutes); the list's pages are indexed
// once: 0.14 s. The page's own text is still found after them.
TEST_F(TextSlidesTest, ManyReferencesIntoALongListReadItOnce)
{
    constexpr uint32_t kShapes = 1000;
    auto reference = [](uint32_t index) { return Atom(PPT_PST_OutlineTextRefAtom, Words({index}, 4)); };
    PresentationPlan plan;
    Bytes otherPage(20, 0);
    otherPage[12] = 0xE7;
    otherPage[13] = 3;
    Bytes ownPage(20, 0);
    ownPage[12] = 0x00;
    ownPage[13] = 1;
    std::vector<Bytes>& list = plan.slides[0].outlineText;
    for (uint32_t i = 0; i < kShapes * 10; ++i) {
        list.push_back(Atom(PPT_PST_SlidePersistAtom, otherPage));
    }
    list.push_back(Atom(PPT_PST_SlidePersistAtom, ownPage));
    list.push_back(Atom(PPT_PST_TextHeaderAtom, Words({0}, 4), 3));
    list.push_back(Chars(u"Found"));
    std::vector<Bytes> shapes;
    for (uint32_t i = 0; i < kShapes; ++i) {
        shapes.push_back(TextShape(2049, 14, {reference(i + 1 == kShapes ? 3 : 7)}));
    }
    plan.slides[0].drawingChildren = {Drawing(shapes)};
    const QbSlide& slide = Slide(plan);
    ASSERT_EQ(slide.shapes.count(), kShapes);
    EXPECT_EQ(TextOf(*slide.shapes.at(0)), "");
    EXPECT_EQ(TextOf(*slide.shapes.at(kShapes - 1)), "Found");
}

}  // namespace
