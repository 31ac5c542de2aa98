// The shape of the slide model: geometry, fill, line, shadow, arrowheads, text box and text
// lines, picture and table sizes, filled one drawing property at a time by the importers;
// and QbGroup, whose transform stack places the children of nested, turned and flipped groups.
#pragma once

#include <climits>
#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "model/kdw_template.h"
#include "ppt/qbstyle.h"
#include "ppt/qbtext.h"

class CBullet;
class CImageLoader_ppt;
class TqImageLoadingBase;
class CLine;
class CLineList;
class CParaAtt;
class CTextAtt;
class FennikDoc;
class KDWComposer;
class KDWPage;
class SvStream;
struct QbTextEnv;
struct QbZadEnv;

using ShapeType = int16_t;

struct QbArrowHeads {
    uint16_t startStyle = 1;
    uint16_t startSize = 5;
    uint16_t endStyle = 1;
    uint16_t endSize = 5;
};

struct QbShadow {
    uint8_t type = 0;
    uint16_t style = 4095;
    QbColor color;
    QbColor highlight{190, 190, 190};
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t secondOffsetX = 0;
    int32_t secondOffsetY = 0;
    // Scale x-to-x, y-to-x, x-to-y, y-to-y, then perspective x and y.
    int32_t scale[6] = {};
    int32_t weight = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    uint8_t opacity = 255;
};

// A picture shape's picture: its settings, its loader (the manager's) and, once read, bytes.
class QbPicture {
public:
    QbPicture() = default;
    QbPicture(const QbPicture&) = delete;
    QbPicture& operator=(const QbPicture&) = delete;
    ~QbPicture();

    double brightness = 0;
    double contrast = 0;
    uint16_t colorMode = 1;
    uint32_t loaderColor = 0xFFFFFFFFu;
    int32_t kind = 0;
    uint32_t size = 0;
    // A picture of this file's own (CImageLoader_ppt), or one a package draws when asked
    // (a presentation's chart).
    TqImageLoadingBase* loader = nullptr;
    uint8_t* raw = nullptr;
    uint32_t rawSize = 0;
    uint8_t* decoded = nullptr;
    uint8_t linked = 0;
};

struct QbTab {
    int32_t position = 0;
    int32_t kind = 0;
};

class QbTextBox {
public:
    QbTextBox() = default;
    QbTextBox(const QbTextBox&) = delete;
    QbTextBox& operator=(const QbTextBox&) = delete;
    ~QbTextBox();
    bool HasText() const { return lines != nullptr && lines->count() > 0; }

    uint8_t zero = 0;
    uint8_t fontDirection = 0;
    uint8_t direction = 0;
    uint8_t noLines = 1;
    uint8_t zero2 = 0;
    // 1 to 10: the drawing anchor + 1 (top, middle, bottom, then their centred forms).
    uint16_t anchor = 2;
    uint32_t scale = 0;
    uint8_t wordWrap = 0;
    uint8_t textFlag190 = 0;
    uint8_t textFlag191 = 0;
    int32_t fitMode = -1;
    uint8_t textFlag189 = 0;
    uint8_t vertical = 0;
    int32_t textRotation = 0;
    uint8_t textType = 0;
    BVector<QbTextLine>* lines = nullptr;
    int32_t insetLeft = 141;
    int32_t insetTop = 73;
    int32_t insetRight = 141;
    int32_t insetBottom = 73;
    uint16_t tabCount = 0;
    QbTab* tabs = nullptr;
};

// A table's row heights or column widths in master units.
class CPPTableProperty {
public:
    CPPTableProperty() = default;
    CPPTableProperty(const CPPTableProperty&) = delete;
    CPPTableProperty& operator=(const CPPTableProperty&) = delete;
    ~CPPTableProperty() { TqFree(values); }
    // A size list as the drawing property stores it; 1 when its values were read.
    int setData(SvStream& stream, uint32_t available);
    // From sorted edge positions in twips; 0 when memory fails.
    int createTableInfo(const BArray<int32_t>& positions);

    uint16_t valid = 1;
    uint16_t count = 0;
    uint16_t allocated = 4;
    uint16_t elementSize = 4;
    uint32_t* values = nullptr;
    uint32_t byteSize = 6;
};

class QbShape {
public:
    static constexpr uint8_t kFlagGroup = 0x01;
    static constexpr uint8_t kFlagFlipH = 0x40;
    static constexpr uint8_t kFlagFlipV = 0x80;
    static constexpr int kAdjustCount = 10;

    QbShape();
    QbShape(const QbShape&) = delete;
    QbShape& operator=(const QbShape&) = delete;
    virtual ~QbShape();
    virtual void applyFlipInfos() {}
    virtual void prepareFlipInfos() {}
    virtual void makeUnitShapes() {}
    virtual int IsA(const BString&) const { return 0; }
    virtual void FixupObjs() {}

    // Drawing property setters.
    void setFillStyle(uint16_t id, uint32_t value);
    // The fill picture (390), read by the manager: decoded pixels for a pattern, texture or
    // picture fill, or its loader when it is decoded later. Takes the picture.
    void setFillPicture(QbImageStyle* picture, CImageLoader_ppt* loader);
    void setGradient(int angle);
    void setShadow(uint16_t id, uint32_t value);
    void setShadowStyle();
    void setArrowStyle(uint16_t id, uint32_t value, int16_t width, int16_t length);
    void setRuleInfo(uint16_t id, uint32_t value);
    void setTextBox(uint16_t id, uint32_t value);
    void setHyperlink(const BString& target) { hyperlink = target; }
    void OnNewTextBox(char make);
    // Takes the line; 0 (the line freed) when the box has none or cannot grow.
    int setTextLine(QbTextLine* line);

    // A colour derived from another (bit 28 of a colour value): lightened or darkened by
    // the value's second and third bytes, white lightened when the other is black.
    static QbColor DerivedColor(const QbColor& base, uint32_t value);

    bool isWordArt() const { return shapeType >= 136 && shapeType <= 175; }
    bool isTransparentPolygon() const { return shapeType == 23 || shapeType == 57; }
    bool IsGroup() const { return (shapeFlags & kFlagGroup) != 0; }
    bool FlipH() const { return (shapeFlags & kFlagFlipH) != 0; }
    bool FlipV() const { return (shapeFlags & kFlagFlipV) != 0; }
    // Rotation in 45 to 134 or 225 to 314 degrees: the anchor holds the box turned a quarter.
    bool IsTurned() const { return IsTurnedAngle(rotation); }
    static bool IsTurnedAngle(int degrees);
    static void flipVer(const BPoint& centre, BPoint& point) { point.y = 2 * centre.y - point.y; }
    static void flipHor(const BPoint& centre, BPoint& point) { point.x = 2 * centre.x - point.x; }
    void FixRotatePos() {}
    void freeGeometryAtts();
    // Frees the data of one geometry property (kinds 1 to 4 and 7 own arrays).
    static void FreeGeometryProperty(const _tagShapeProperty& property);
    // Position and size brought into the extent the model computes with (a hostile anchor
    // may give anything 32 bits hold); sizes are never negative.
    void ClampGeometry();
    // The centre and the box, formed in 64 bits: the importers set any 32-bit values.
    void SetCentre();
    // Exchanges width and height about the same centre.
    void SwapPosAndWH();
    BRect Box() const;
    bool HasHeaderFooterField() const { return headerFooterKind >= 1 && headerFooterKind <= 3; }

    // Text of the shape on a viewer page (qbshape_text_*.cpp).
    void makeKDWText(char shadowed, KDWComposer& composer, KDWPage* page, const QbTextEnv& env);
    int addHyperlinkInfo(KDWComposer& composer, KDWPage* page);
    void ChangeTextRegion();

    // Text of the shape in the editable document (bwpconv_text.cpp, bwpconv_bullet.cpp):
    // one line a paragraph into `lines`, whose first line is the frame's. The flags: PPTX,
    // no bullets (slide notes), trimmed outer spacing (table cells), the live slide number
    // for the text (a master's slide-number field). The last text-attribute id.
    int makeZADText(bool shadowed, CLineList* lines, char pptx, char noBullets, char trimSpacing, char slideNumber,
                    QbZadEnv& env);
    void convertTextAtt(CTextAtt* att, const QbTextAtt* source, const QbText* ch, QbZadEnv& env) const;
    uint16_t getTextID(const QbTextAtt* source, const QbText* ch, QbZadEnv& env) const;
    void convertParaAtt(CParaAtt* att, const QbTextLine* line, QbZadEnv& env) const;
    int getParaID(const QbTextLine* line, QbZadEnv& env) const;
    // The line spacing of the paragraph whose largest character is `largest` points.
    static void convertParaLineSpace(CParaAtt* att, const QbTextLine* line, int32_t largest);
    // Space before and after in points, once; the outer spaces dropped as the paragraph's
    // place in its box asks.
    void ModifyParaAtt(QbTextLine* line, bool lastOfBox, QbZadEnv& env) const;
    // The largest character size of the paragraph in points, a final line end not counted.
    int32_t LargestSize(const QbTextLine& line, QbZadEnv& env) const;
    // The bullet (numbering clear) or the number of the paragraph put in front of the line,
    // and its definition in the document's table; 1 when made.
    int CreateBullet(CLine* line, const QbTextLine* paragraph, const QbTextAtt* text, bool numbering, QbZadEnv& env);
    void setBulletItem(CBullet& bullet, const QbTextLine& paragraph, bool numbering) const;
    // The 1-based number of the document's definition equal to `bullet` (appended when new);
    // 0 when memory is short.
    static int getBulletID(const CBullet& bullet, FennikDoc& doc);
    static int getNumType(int scheme);
    static const char* getBulletBackStr(int scheme);
    // A character of the kind (link type and subtype) with the attribute's id.
    static void setNodeSubType(CLine* line, int at, uint16_t code, uint16_t attId, uint8_t linkType, uint8_t subType);
    // A hyperlink field of the kind (88: a text link) over `text`: its id, or -1 when the
    // link has no target or the table refused it.
    static int createHyperLink(const QbTextHyperlink& link, int kind, const BString& text, FennikDoc& doc);

    QbFillStyle* fillStyle = nullptr;
    QbArrowHeads* arrowHeads = nullptr;
    QbPicture* picture = nullptr;
    QbTextBox* textBox = nullptr;
    QbShadow* shadow = nullptr;
    ShapeType shapeType = 0;
    uint32_t shapeId = 0;
    uint8_t shapeFlags = 0;
    QbLineStyle lineStyle;
    int32_t width = 1440;
    int32_t height = 1440;
    int32_t rotation = 0;
    int32_t baseRotation = 0;
    BPoint position{0, 0};
    BPoint centre{720, 720};
    BPoint anchorPosition{0, 0};
    int32_t anchorWidth = 1440;
    int32_t anchorHeight = 1440;
    int32_t adjust[kAdjustCount] = {};
    uint8_t adjustSet[kAdjustCount] = {};
    uint8_t textBoxMade = 0;
    uint8_t shadowMade = 0;
    uint8_t fillMade = 0;
    uint8_t arrowsMade = 0;
    uint8_t gradientFlag = 0;
    uint8_t visible = 1;
    uint8_t backgroundFill = 0;
    BVector<QbTextLine> textLines;
    BVector<QbTextLine> tempLines;
    QbTextAtt defaultAtt;
    uint32_t headerFooterKind = 0;
    BString hyperlink;
    BString wordArtText;
    uint8_t wordArtAlignment = 1;
    int32_t wordArtValue = 0;
    BString mediaName;
    uint8_t mediaKind = 0;
    uint8_t ownText = 1;
    uint8_t ooxml = 0;
    uint8_t textLineFlag = 3;
    BArray<_tagShapeProperty> geometry;
    uint8_t ownsGeometry = 1;
    uint8_t isPlaceholder = 0;
    uint32_t placeholderType = 0;
    uint32_t placeholderTypeCopy = 0xFFFFFFFFu;
    uint32_t placeholderSize = 0xFFFFFFFFu;
    CPPTableProperty* tableProperty = nullptr;
    QbShape* parent = nullptr;
    // A group's own shape: how many shapes after it in its slide's list are its members
    // (those of its nested groups included).
    uint32_t childCount = 0;
    // A PPTX slide's copy of a shape of its layout; a shape the author drew (no placeholder
    // the layout offers); a cell or border line of the table group before it.
    uint8_t fromLayout = 0;
    uint8_t userDrawn = 0;
    uint8_t inTable = 0;

private:
    QbFillStyle& MadeFill();
    QbShadow& MadeShadow();
    QbArrowHeads& MadeArrowHeads();
    QbTextBox& MadeTextBox();
    void setRichShadowStyle(QbShadow& s);
    // Insets 129 to 131 wait here for 132, which writes all four.
    int32_t pendingInsets_[3] = {141, 73, 141};
};

struct GroupShapesPosInfo {
    int32_t rotation = 0;
    BPoint position{0, 0};
    int32_t width = 0;
    int32_t height = 0;
    int32_t further[4] = {};
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    BPoint Centre() const { return BPoint(position.x + width / 2, position.y + height / 2); }
};

class QbGroup : public QbShape {
public:
    explicit QbGroup(char plainGroup);
    ~QbGroup() override;
    int IsA(const BString& name) const override;
    void prepareFlipInfos() override;
    void FixupObjs() override;

    // Adds a child (not owned unless it is a group).
    int AddChild(QbShape* child) { return children.Add(child) != nullptr ? 1 : 0; }
    // The child group behind a child entry, or null for a leaf or the group's outer shape.
    static QbGroup* AsGroup(QbShape* child);
    static bool IsOuterShape(QbShape* child);

    // The transform of a group read with its children in its own coordinates, run in this
    // order for each top-level group (PlaceChildren runs all five).
    void GetGroupRatio();
    void SwapGroupWidthHeightByRotate();
    void SaveGroupInfo(const QbGroup* parentGroup);
    void ChangeObjectPosAndWidthHeight();
    void ChangeObjectPosByRotateFlip();
    void PlaceChildren();
    // Every shape of the group and its nested groups within the model's extent.
    void ClampAll();

    void GetRatio();
    void GetMinMaxPos();
    void FixupSingleObj();
    // Every leaf shape of the group and its nested groups, in order.
    void GetObjs(BArray<QbShape*>& leaves) const;

    BArray<QbShape*> children;
    uint8_t plain = 0;
    BArray<GroupShapesPosInfo> stack;
    BRect box{INT_MAX, INT_MAX, 0, 0};
    double xScale = 1.0;
    double yScale = 1.0;

private:
    // A box (centre relative to this group's box, and size) carried through the stack.
    void ScaleThroughStack(const BPoint& relativeCentre, int32_t w, int32_t h, bool turned, BPoint& scaledCentre,
                           int32_t& scaledW, int32_t& scaledH) const;
    // Runs `leaf` on every child that is a shape of this group's own (not a group, not the
    // group's outer shape), recursing into child groups through `again`.
    template <class Leaf>
    void WalkLeaves(void (QbGroup::*again)(), Leaf leaf);
    // Guards the recursions against a child list that leads back to a group being walked.
    mutable uint8_t walking_ = 0;
};
