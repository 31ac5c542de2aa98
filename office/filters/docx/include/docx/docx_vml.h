// The records a legacy VML drawing of a run (w:pict) is read into while the document part
// is parsed: each element's attributes copied into plain fields, with almost no
// interpretation. At the element's end the converter (docx_vml_conv.cpp) makes frames of
// them: the run reader hands a top-level drawing over, a group converts its own children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "opc/xml_glue.h"

class CDocxConv;
class CFrame;
class CLine;
class CLineList;
class CDocxGroup;

// Twips of a VML length: "pt" points x 20 (truncated), "in" inches x 1440 (the fraction
// kept: 1.5in is 2160), a plain number as it stands.
int32_t DocxVmlLength(const char* value);
// "x,y" into two numbers read by `read`; a leading comma leaves x as it was.
void DocxVmlPair(const char* value, int32_t& x, int32_t& y, int32_t (*read)(const char*));
// A boolean VML attribute: on unless exactly "f".
uint8_t DocxVmlBool(const char* value);

// The enumerated values of a VML attribute and their codes.
struct DocxVmlCode {
    const char* name;
    int32_t value;
};
bool DocxVmlNameIs(const char* name, const char* value, bool caseless);
// The value's code in the table; `fallback` for a value the table lacks (or none).
template <size_t N>
int32_t DocxVmlLookup(const DocxVmlCode (&table)[N], const char* value, bool caseless, int32_t fallback)
{
    for (const DocxVmlCode& c : table) {
        if (value != nullptr && DocxVmlNameIs(c.name, value, caseless)) {
            return c.value;
        }
    }
    return fallback;
}

struct CDocxDrawTextBox {
    int32_t anchor = 0;  // 0 top, 1 middle, 2 bottom
    BRect inset{113, 36, 113, 36};
    uint8_t vertical = 0;
    uint8_t fitShapeToText = 0;
};

class CDocxDrawStyle : public TqCallbackBase {
public:
    explicit CDocxDrawStyle(CDocxConv* converter);
    ~CDocxDrawStyle() override;
    CDocxDrawStyle(const CDocxDrawStyle&) = delete;
    CDocxDrawStyle& operator=(const CDocxDrawStyle&) = delete;

    // The text box's content: its paragraphs go into the style's own line list.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    void readStyleInfo(const char* text);
    void convertStyleInfo(const char* name, const char* value);
    void readTextBoxInfo(const TQ_XML_Parser_Callback_Info* info);
    CDocxDrawTextBox& textBoxRecord();

    CDocxConv* converter;
    uint8_t position = 0;  // 0 static, 1 absolute, 2 relative
    int32_t marginLeft = 0, marginTop = 0, left = 0, top = 0, width = 0, height = 0;
    int32_t zIndex = 0;
    int32_t horizontalAlign = 0;
    int32_t horizontalRelative = 2;
    int32_t verticalAlign = 0;
    int32_t verticalRelative = 2;
    int32_t rotation = 0;
    uint8_t flipY = 0, flipX = 0;
    std::unique_ptr<CDocxDrawTextBox> textBox;
    // The text box's own lines (owned until a frame takes them), made at its first paragraph.
    CLineList* textLines = nullptr;
    BRect wrapDistance{170, 0, 170, 0};
    uint8_t visible = 1;
};

struct CDocxDrawGradient {
    int32_t angle = 0, focusSize = 0, focus = 0;
    char method[20] = {};
    int32_t focusX = 0, focusY = 0;
    bool hasFocus = false, hasAngle = false;
};

struct CDocxDrawFill {
    char relId[20] = {};
    char title[20] = {};
    char color2[50] = {};
    char type[20] = {};
    uint8_t rotate = 0;
    std::string opacity;
    std::unique_ptr<CDocxDrawGradient> gradient;
    void read(const TQ_XML_Parser_Callback_Info* info);
};

struct CDocxDrawFillExt {
    char ext[20] = {};
    char type[20] = {};
};

struct CDocxDrawArrow {
    char startArrow[10] = {}, startWidth[10] = {}, startLength[10] = {};
    char endArrow[10] = {}, endWidth[10] = {}, endLength[10] = {};
};

struct CDocxDrawStroke {
    std::string color;
    char dashStyle[20] = "solid";
    char lineStyle[20] = "single";
    // A line's width where the shape gives none: 0.75 pt, in twips.
    static constexpr int32_t kDefaultWeight = 15;
    int32_t weight = kDefaultWeight;
    std::unique_ptr<CDocxDrawArrow> arrows;
    void read(const TQ_XML_Parser_Callback_Info* info);
};

struct CDocxDrawShadow {
    char type[20] = {};
    char color[50] = {};
    std::string offset, offset2, matrix, origin, opacity;
    uint8_t on = 0;
};

struct CDocxDrawTextPath {
    std::string string;
};

struct CDocxImageData {
    std::string relId, title, croptop, cropbottom, cropleft, cropright, blacklevel, gain;
};

// One v:f: the operation and its three operands, each cut to its field.
struct CDocxDrawFormula {
    char field[4][10] = {};
};

// The base of every drawing record: style, stroke, fill and shadow, each owned.
class CDocxDrawAttr : public TqCallbackBase {
public:
    CDocxDrawAttr() = default;
    ~CDocxDrawAttr() override;
    CDocxDrawAttr(const CDocxDrawAttr&) = delete;
    CDocxDrawAttr& operator=(const CDocxDrawAttr&) = delete;

    // Elements inside the record's element (kind word 26).
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The children of a drawing the record reads; false for those it ignores.
    virtual bool readDrawObjInfo(TQ_XML_Parser_Callback_Info* info);

    // The stroke and style attributes every drawing element shares.
    void readStrokeAttribute(const char* name, const char* value);
    // `filled`, `o:allowoverlap` and `stroked` into the kind's own flags; whether it was one.
    static bool readFlagAttribute(const char* name, const char* value, uint8_t& filled, uint8_t& allowOverlap,
                                  uint8_t& stroked);
    CDocxDrawStroke& strokeRecord();
    void readStrokeInfo(const TQ_XML_Parser_Callback_Info* info);
    void readFillInfo(const TQ_XML_Parser_Callback_Info* info);
    void readFillExtInfo(const TQ_XML_Parser_Callback_Info* info);
    void readShadowInfo(const TQ_XML_Parser_Callback_Info* info);
    CDocxDrawStyle& styleRecord(CDocxConv* converter);

    std::unique_ptr<CDocxDrawStyle> style;
    std::unique_ptr<CDocxDrawStroke> stroke;
    std::unique_ptr<CDocxDrawFill> fill;
    std::unique_ptr<CDocxDrawFillExt> fillExt;
    std::unique_ptr<CDocxDrawShadow> shadow;
    // Which children the kind reads (the table of the record's children).
    uint8_t readsFill = 0, readsShadow = 0, readsTextBox = 0;
    int32_t wrap = -1;
    uint8_t anchorLock = 0;
    uint8_t inGroup = 0;
    std::string id, spid, fillColor;
    // The part the drawing was read from: its relationships name its pictures.
    std::string partName;
};

// The element kinds the records stand for.
enum class DocxVmlKind : uint8_t { kShape, kRect, kRoundRect, kOval, kLine, kPolyLine, kGroup };

class CDocxShape : public CDocxDrawAttr {
public:
    CDocxShape(CDocxConv* converter, uint8_t filled, uint8_t inGroup);
    void readDrawShapeInfo(const TQ_XML_Parser_Callback_Info* info);
    bool readDrawObjInfo(TQ_XML_Parser_Callback_Info* info) override;
    void readTextPathInfo(const TQ_XML_Parser_Callback_Info* info);
    void readImageDataInfo(const TQ_XML_Parser_Callback_Info* info);
    void readDrawFormulasInfo(const TQ_XML_Parser_Callback_Info* info);

    CDocxConv* converter;
    char shapeType[20] = {};
    std::string path;
    CDocxGroup* group = nullptr;
    int32_t coordWidth = 0, coordHeight = 0;
    uint8_t filled;
    uint8_t allowOverlap = 1;
    uint8_t stroked = 1;
    std::vector<int32_t> adjust;
    std::unique_ptr<CDocxImageData> imageData;
    std::unique_ptr<CDocxDrawTextPath> textPath;
    std::vector<CDocxDrawFormula> formulas;
};

class CDocxDraw : public CDocxDrawAttr {
public:
    CDocxDraw(CDocxConv* converter, uint8_t inGroup);
    void readDrawInfo(const TQ_XML_Parser_Callback_Info* info);

    CDocxConv* converter;
    // A v:roundrect's corner when it names none: a fifth of the shorter side.
    static constexpr int32_t kDefaultArcSize = 4320;
    int32_t kind = -1;    // 6 v:rect and v:roundrect, 7 v:oval
    int32_t arcSize = 0;  // 21,600ths of the shorter side; 0 square corners
    uint8_t filled = 1, allowOverlap = 1, stroked = 1;
};

class CDocxDrawLine : public CDocxDrawAttr {
public:
    explicit CDocxDrawLine(uint8_t inGroup);
    void readDrawLineInfo(const TQ_XML_Parser_Callback_Info* info);

    uint8_t stroked = 1;
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
};

class CDocxDrawPolyLine : public CDocxDrawAttr {
public:
    explicit CDocxDrawPolyLine(uint8_t inGroup);
    void readDrawPolyLineInfo(const TQ_XML_Parser_Callback_Info* info);

    uint8_t filled = 1, stroked = 1;
    std::vector<int32_t> points;  // x, y, x, y ...
    int32_t coordWidth = 0, coordHeight = 0;
};

class CDocxGroup : public CDocxDrawAttr {
public:
    // Groups nested deeper are read as nothing: a hostile file nests them without end.
    static constexpr int kMaxGroupDepth = 32;

    CDocxGroup(CDocxConv* converter, uint8_t inGroup, int depth = 0);
    ~CDocxGroup() override;
    void readDrawGroupInfo(const TQ_XML_Parser_Callback_Info* info);
    void readDrawShapeType(const TQ_XML_Parser_Callback_Info* info);
    // A child's place (its style) into the group's space.
    void MakeRectDrawInGroup(CDocxDrawStyle& member) const;
    int32_t mapX(int32_t x) const;
    int32_t mapY(int32_t y) const;
    int32_t mapWidth(int32_t width) const;
    int32_t mapHeight(int32_t height) const;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    CDocxConv* converter;
    char editAs[20] = {};
    CFrame* groupFrame = nullptr;  // the group's frame, made by the converter
    int32_t coordWidth = 0, coordHeight = 0, coordOriginX = 0, coordOriginY = 0;
    uint8_t filled = 1, allowOverlap = 1, stroked = 1;
    uint8_t typeFilled = 1;
    const int depth;

private:
    // The child being read and what it is.
    std::unique_ptr<CDocxDrawAttr> child;
    DocxVmlKind childKind = DocxVmlKind::kShape;
    void convertChild();
};

// The record of a drawing of one element (v:shape, v:rect, v:roundrect, v:oval, v:line,
// v:polyline) with its attributes read, and its kind; null for any other element. A shape
// starts filled as `filledStart` says.
std::unique_ptr<CDocxDrawAttr> DocxVmlRecordOf(const TQ_XML_Parser_Callback_Info* info, CDocxConv* converter,
                                               uint8_t filledStart, uint8_t inGroup, DocxVmlKind& kind);

// The record in the slot, made when missing.
template <typename T>
T& DocxVmlMade(std::unique_ptr<T>& slot)
{
    if (slot == nullptr) {
        slot = std::make_unique<T>();
    }
    return *slot;
}

// GetFormulaToken: skips leading blanks, copies one blank-delimited token into the buffer
// (at most `capacity` characters, no terminator), stores its whole length and returns the
// position after it; null when the text ended.
const char* GetFormulaToken(const char* text, char* buffer, int capacity, int& length);
