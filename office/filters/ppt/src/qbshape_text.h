// Laying a shape's paragraphs out in its text box and writing them to a viewer page: one
// object per call of QbShape::makeKDWText, holding the shape, the page and the fonts.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "fonts/bfont.h"
#include "ppt/qbshape.h"

class KDWComposer;
class KDWPage;
class KDWTag;
class KDWTextLine;
struct KDWFont;

// Tag kinds of the page model.
constexpr uint32_t kQbTagOpen = 4;
constexpr uint32_t kQbTagClose = 5;

// A page-model tag over a box: kind 4 opens a paragraph or group, 5 closes it.
KDWTag* AddPageTag(KDWPage* page, uint32_t kind, const BRect& box);

class QbShapeText {
public:
    QbShapeText(QbShape& shape, const QbTextEnv& env, KDWComposer& composer, KDWPage* page, bool shadowed);
    QbShapeText(const QbShapeText&) = delete;
    QbShapeText& operator=(const QbShapeText&) = delete;

    void Run();

    // Measuring (qbshape_text_measure.cpp).
    QbTextAtt& Att(int32_t index);
    BFont& FontOf(const QbTextAtt& att, bool halfForScript);
    int32_t getOneCharWidth(const QbTextAtt& att, uint16_t ch, uint16_t previous, uint16_t beforePrevious,
                            uint16_t next, uint16_t afterNext);
    int32_t getCharWidth(const QbTextAtt& att, uint16_t ch);
    int32_t getCharHeight(const QbTextAtt& att);
    // One attribute's ascent and descent in twips.
    void getCharExtents(const QbTextAtt& att, int32_t& ascent, int32_t& descent);
    void getMaxDescentOfCurLine(const QbTextLine& line, int32_t& ascent, int32_t& descent);
    int32_t getBulletSize(const QbTextLine& line);
    int32_t getBulletOffset(const QbTextLine& line);
    int32_t getTextStartPos(const QbTextLine& line, int32_t left, bool vertical);
    int32_t getAlignOffsetX(const QbTextLine& line, int32_t start);
    int32_t getAlignOffsetY(const QbTextLine& line, int32_t start, int32_t lineHeight);
    int32_t getTextLineHeight(const QbTextLine& line);
    static double BulletFactor(uint16_t ch, double unlisted);

    // Breaking (qbshape_text_layout.cpp).
    void rearrangeGaroTextLines();
    void rearrangeSeroTextLines();
    void makeLinesStep1(QbTextLine& paragraph);
    void makeLinesStep2(QbTextLine& paragraph, int32_t left, int32_t right);
    void makeSeroSubTextLine(QbTextLine& paragraph, int32_t top, int32_t bottom);
    void fixupTextLine(QbTextLine& line, bool firstOfBox, bool lastOfBox);
    // Every line of the box fixed up, the first and the last knowing they are.
    void fixupTextLines();
    int32_t jumpToNextTab(const QbTextLine& line, int32_t left, int32_t x);
    void MeasureParagraph(QbTextLine& paragraph);
    // The lines of one paragraph from the first characters of each line.
    void EmitLines(QbTextLine& paragraph, const BArray<int32_t>& starts);
    void Output(QbTextLine* line);

    // Placing and writing (qbshape_text_output.cpp).
    void PlaceHorizontal();
    // The height (or, for vertical text, width) of every line with its spacing, in twips.
    int64_t TotalSpacing() const;
    // Where the first vertical line stands: lines follow one another from right to left.
    int64_t getStartX();
    void PlaceVertical();
    void makeTextGaroLine(QbTextLine& line, int32_t y, int32_t shift);
    void makeTextSeroLine(QbTextLine& line, int32_t x, int32_t y, int32_t shift);
    KDWTextLine* StartTextLine(int32_t x, int32_t y, int32_t rotation);
    void AddRun(KDWTextLine& out, const QbTextLine& line, int i, QbTextAtt& att);
    void addBulletChar(const QbTextLine& line, int32_t x, int32_t y);
    int32_t addNumberChar(const QbTextLine& line, int32_t x, int32_t y, int32_t rotation);
    BString getBulletFont(const QbBullet& bullet, const QbTextAtt& text) const;
    int16_t addKDWFont(QbTextAtt& att);
    int16_t addKDWFontEx(const KDWFont& font);
    int16_t addHyperlinkInfoEx(const BString& target);
    // Also stored as the attribute's shadow colour.
    int32_t GetShadowColor(QbTextAtt& att);
    KDWTag* AddKDWTag(uint32_t kind, const QbTextLine* line);
    void SetTagPos(KDWTag& open, int firstRecord);
    void CloseTag();
    void deleteKDWTextLine(KDWTextLine* line);

    QbShape& shape;
    QbTextBox& box;
    const QbTextEnv& env;
    KDWComposer& composer;
    KDWPage* page;
    bool shadowed;
    int32_t left = 0;
    BFont font;
    KDWTag* openTag = nullptr;
    int openTagRecord = 0;
    QbTextAtt plain;
};
