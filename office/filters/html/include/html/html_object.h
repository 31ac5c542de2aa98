// The parsed page's nodes: the base node with its children, global attributes and value
// helpers, and the node kinds of text, text attributes, paragraphs, links and markers.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/HString.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "html/html_style_border.h"
#include "html/html_text_pool.h"
#include "mime/ptr_array.h"

class FennikDoc;
class CFrame;
class CField;
class CHtmlHyperLink;
class CHtmlPage;
class CHtmlElementStyle;
class CStyleAtt;
class CStyleAttArray;
class CCaret;
class CLine;
class CHtmlOutputStream;
class CHtmlTable;
class CField;
class CHtmlTextPool;
class CFrameList;

enum HtmlObjectType : uint8_t {
    kHtmlObject = 0,
    kHtmlText = 1,
    kHtmlImage = 2,
    kHtmlTable = 3,
    kHtmlCell = 4,
    kHtmlCellBlock = 5,
    kHtmlPage = 6,
    kHtmlTextAttr = 7,
    kHtmlParagraph = 8,
    kHtmlDraw = 9,
    kHtmlStyleSheet = 10,
    kHtmlLayer = 11,
    kHtmlList = 12,
    kHtmlListItem = 13,
    kHtmlHyperLink = 14,
    kHtmlBR = 15,
    kHtmlTitle = 16,
    kHtmlLink = 17,
    kHtmlBGSound = 18,
    kHtmlFrameSet = 19,
    kHtmlCenter = 20,
    kHtmlInput = 21,
    kHtmlSelect = 22,
    kHtmlOption = 23,
    kHtmlTextArea = 24,
    kHtmlFrame = 25,
    kHtmlInlineFrame = 26,
    kHtmlVML = 27,
    kHtmlVMLShapeType = 28,
    kHtmlVMLShadow = 35,
    kHtmlVMLFill = 36,
    kHtmlVMLGroup = 37,
    kHtmlVMLImageData = 38,
    kHtmlVMLPolyLine = 39,
    kHtmlExtendObject = 40,
    kHtmlGlobalTextAttr = 41,
};

// Lengths in pixels; -999999 is "not given", negative others percentages.
constexpr int kHtmlUnset = -999999;

class CHtmlObject {
public:
    explicit CHtmlObject(HtmlObjectType type = kHtmlObject) : m_type(type) {}
    CHtmlObject(const CHtmlObject&) = delete;
    CHtmlObject& operator=(const CHtmlObject&) = delete;
    // Children are freed without recursion: a page nested 100,000 deep frees in a loop.
    virtual ~CHtmlObject();
    // Nonzero when the child was taken.
    virtual int addContents(CHtmlObject* child);

    int getSize() const { return m_children.GetSize(); }
    CHtmlObject* GetChild(int index) const { return static_cast<CHtmlObject*>(m_children.GetAt(index)); }
    CHtmlObject* removeAt(int index);
    void clear();
    // Deletes the first n children; nothing when there are fewer.
    void clear(int n);
    HtmlObjectType getType() const { return m_type; }
    void setType(HtmlObjectType type) { m_type = type; }
    // class, dir, id, lang, style, title; "RTL" and "LTR" give the direction.
    void setAllAttribute(const char* const* globals);
    void setHyperLinkMode(CHtmlHyperLink* link);

    // Removes the nodes a hidden table body holds, and the dummy script areas; iterative.
    void DeleteDisplayNone();
    // Declared widths and heights of tables, cells and layers in twips; iterative.
    void SetEstimatedWidthHeight(int width, int height);
    // The page's rules, the running marker counts and each node's style attribute resolved
    // into every node of the tree, in document order; iterative.
    void SetStyleItem(FennikDoc* doc, CHtmlPage* page);
    // The children converted into the document at its caret, in the frame.
    void processContents(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // What the style pass resolved (null when nothing but the size): its text values go to
    // the caret, its paragraph values to the caret's paragraph.
    const CStyleAtt* computedStyle() const;

    static int getHorizAlign(const char* value, int fallback);
    static int getVertAlign(const char* value);
    static int getInteger(const char* value, int fallback);
    // True when text written on `line` would start a new line: nothing but blanks before
    // its end, a short line after a line end (or none), or a paragraph mark before its last.
    static bool isNewLineStart(const CLine* line);
    static int32_t getColor(const char* value);
    // A CSS colour keyword, ignoring case; -1 for none.
    static int32_t getNamedColor(const char* value);
    static int pixelToDoc(int pixels) { return pixels == kHtmlUnset ? kHtmlUnset : pixels * 15; }
    static int docToPixel(int twips) { return twips >= 1 && twips <= 14 ? 1 : twips / 15; }
    static int doubleToInt(double value);
    static int getOldLineType(const char* name);
    static int getOldLineType(int lineValue);
    static int getNewLineType(int code);
    static CHString getNewLineTypeString(int lineValue);

    // Writing (html_tag_output.cpp): the node as HTML; the base writes its children in order.
    virtual void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table);
    void saveChildren(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table);
    static void writeStartTag(CHtmlOutputStream* stream, int tag, const char* attributes);
    // "</tag attributes>": a start written as its own end.
    static void writeStartNullTag(CHtmlOutputStream* stream, int tag, const char* attributes);
    static void writeEndTag(CHtmlOutputStream* stream, int tag);
    static CHString getStartTag(CHtmlOutputStream* stream, int tag, const char* attributes, bool asEnd);
    static CHString getEndTag(CHtmlOutputStream* stream, int tag);
    // " name=" of the tag's attribute number `index`.
    static CHString getSubTagString(int tag, int index);
    static CHString getQuote(const char* value);
    // Units: 1 "%", 2 "pt", 3 "px", others none.
    static CHString getIntString(int value, int unit, bool quoted);
    static CHString getDoubleString(double value, int unit);
    static CHString getColorString(int32_t colour);
    static CHString getHorizAlignString(int align);
    static CHString getVertiAlignString(int align);

    CHPtrArray m_children;
    int32_t m_nTagId = -1;
    CHtmlObject* m_pParent = nullptr;
    HtmlObjectType m_type;
    uint8_t m_bInLink = 0;
    CHtmlHyperLink* m_pHyperLink = nullptr;
    uint8_t m_bDelete = 0;
    int32_t m_nEstimatedWidth = 0;
    int32_t m_nEstimatedHeight = 0;
    uint8_t m_bFirstChild = 0;
    uint8_t m_bLastChild = 0;
    int32_t m_nDirection = 0;  // 1 left to right, 2 right to left
    int32_t m_nHorizAlign = -1;
    CHString m_class, m_dir, m_id, m_lang, m_style, m_title;
    uint8_t m_bStyleItemsMatched = 0;
    int32_t m_nFontSize = 240;
    // Declared size of tables, cells and layers (pixels, kHtmlUnset when not given).
    int32_t m_nDeclaredWidth = kHtmlUnset;
    int32_t m_nDeclaredHeight = kHtmlUnset;
    // The element's combined style and the attributes its style attribute wrote; made on
    // first use, so that a page of 100,000 plain nodes carries none.
    CHtmlElementStyle& elementStyle();
    CHtmlElementStyle* m_pElementStyle = nullptr;
};

class CHtmlText : public CHtmlObject {
public:
    CHtmlText() : CHtmlObject(kHtmlText) {}
    // Character references decoded in place.
    void convertEntity();
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // The text at the caret with the node's style, the caret's paragraph aligned by the node.
    void insertStringToDoc(FennikDoc* doc, CFrame* frame);
    // The caret at the end of the frame's last line; the document keeps the body (the same
    // function serves its own screenful reading).
    static void setCaretToFrame(FennikDoc* doc, CFrame* frame);
    CHtmlTextPool m_text;
};

class CHtmlTextAttr : public CHtmlObject {
public:
    CHtmlTextAttr() : CHtmlObject(kHtmlTextAttr) {}
    void set(const char* color, const char* face, const char* size, bool baseFont);
    // "+n" 3 + n, "-n" 3 - n, a number itself (3 when it does not parse), within 1 to 7.
    void setSize(const char* value);
    static int getFontSize(int size);
    void incFontSize(bool bigger) { m_nRelativeSize += bigger ? 1 : -1; }
    void setHTag(int level) { m_nSize = -level; }
    int headingLevel() const { return m_nSize < 0 ? -m_nSize : 0; }
    // Marks, the style, sizes and colour at the caret; the children; the caret as before.
    void changeFontAttr(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    void ApplyAttribute(FennikDoc* doc, CHtmlPage* page);
    // Written: in writing the size holds twips and the letter spacing twips.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    CHString getStyleString() const;
    int32_t m_nLetterSpacing = 0;

    static const int m_FontSize[7];
    CHString m_face;
    int32_t m_nColor = -1;
    int32_t m_nBackColor = -1;
    int32_t m_nSize = 3;
    int32_t m_nRelativeSize = 0;
    uint8_t m_bBold = 0, m_bUnderline = 0, m_bItalic = 0, m_bStrike = 0;
    uint8_t m_bCssFontSize = 0;
    uint8_t m_bSubscript = 0, m_bSuperscript = 0;
    uint8_t m_bBaseFont = 0;
};

class CHtmlGlobalTextAttr : public CHtmlObject {
public:
    explicit CHtmlGlobalTextAttr(bool start) : CHtmlObject(kHtmlGlobalTextAttr), m_bStart(start ? 1 : 0) {}
    // Block quotes: the start flags the quoted lines, the end indents them.
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    uint8_t m_bStart;
};

class CHtmlCenter : public CHtmlObject {
public:
    CHtmlCenter() : CHtmlObject(kHtmlCenter) { m_nHorizAlign = 2; }
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
};

class CHtmlBR : public CHtmlObject {
public:
    CHtmlBR() : CHtmlObject(kHtmlBR) {}
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
};

class CHtmlHyperLink : public CHtmlObject {
public:
    CHtmlHyperLink() : CHtmlObject(kHtmlHyperLink) {}
    void set(const char* href, const char* name, const char* rel, const char* rev, const char* target,
             const char* title);
    // The link's start: its style at the caret; a name without a reference a bookmark.
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // Text inside the link: a field around it, unless the link is only a name.
    void makeHyperLink(FennikDoc* doc, const unsigned short* text, CFrame* picture, bool isText);
    void makeStartOfHyperLink(FennikDoc* doc);
    void makeEndOfHyperLink(FennikDoc* doc);
    void makeBookMark(FennikDoc* doc);
    // The field kind of the reference: 0 top, 1 bookmark, 2 address, 3 mail, 4 script.
    int linkType() const;
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // " name=", " href=", " target=", each quoted and only when not empty.
    CHString getAttrString() const;
    CHString m_name, m_href, m_target = "_self";
    uint8_t m_bBracket = 0;
    CField* m_pField = nullptr;
    int32_t m_nFieldId = -1;
};

// A link's start or end in the flat content, by the link's index in the page's array.
class CHtmlHyper : public CHtmlObject {
public:
    CHtmlHyper(bool start, int index) : CHtmlObject(kHtmlHyperLink), m_bStart(start ? 1 : 0), m_nIndex(index) {}
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    uint8_t m_bStart;
    int32_t m_nIndex;
};

class CHtmlHyperLinkArray {
public:
    CHtmlHyperLinkArray() = default;
    CHtmlHyperLinkArray(const CHtmlHyperLinkArray&) = delete;
    CHtmlHyperLinkArray& operator=(const CHtmlHyperLinkArray&) = delete;
    ~CHtmlHyperLinkArray();
    int Add(CHtmlHyperLink* link) { return m_links.Add(link); }
    int GetSize() const { return m_links.GetSize(); }
    CHtmlHyperLink* GetAt(int index) const { return static_cast<CHtmlHyperLink*>(m_links.GetAt(index)); }
    CHtmlHyperLink* getCurrentLink() const { return GetAt(m_nCurrent); }
    int32_t m_nCurrent = -1;

private:
    CHPtrArray m_links;
};

class CHtmlParagraph : public CHtmlObject {
public:
    CHtmlParagraph() : CHtmlObject(kHtmlParagraph) {}
    void setAlign(const char* align);
    void setFennikPara(const char* ls, const char* lsu, const char* sa, const char* sb, const char* oo, const char* bi,
                       const char* bd, const char* bc);
    void setStyle(FennikDoc* doc, const char* style);
    // The paragraph's settings given to the caret line.
    void SetParaStartInfo(FennikDoc* doc, CFrame* container, CHtmlPage* page);
    // A line holding only a leading blank becomes an empty paragraph: 1 when it did.
    static int makeEmptyLine(FennikDoc* doc, CCaret* caret);
    // The element's children as a paragraph of the document; the caret's settings after it
    // as before it.
    void changeTextParagraph(FennikDoc* doc, CFrame* container, CHtmlPage* page);
    // The writer's empty paragraph (blanks after nothing but anchored objects on the line
    // `first`, the caret after them) loses its blanks; true when it is then empty and has
    // been ended. A line holding anything else is left as it is.
    static bool emptyOwnParagraph(FennikDoc* doc, CLine* now, const CLine* first);
    int32_t m_nAlign = -1;
    int32_t m_nSpaceBefore = -1, m_nSpaceAfter = -1;
    int32_t m_nLineSpace = 150, m_nLineSpaceKind = 1;
    uint8_t m_bLineSpaceGiven = 0;
    // Written by us for an empty paragraph (q:empty): the blank it holds to keep its
    // height is not read as text.
    uint8_t m_bEmptyMark = 0;
    // From the element's style; kHtmlUnset (or -1 for colours) when not given.
    int32_t m_nLeftMargin = kHtmlUnset, m_nRightMargin = kHtmlUnset, m_nFirstIndent = kHtmlUnset;
    int32_t m_nBackColor = -1;
    uint8_t m_nBorderSides = 0;  // 1 top, 2 bottom, 4 left, 8 right
    int32_t m_nBorderStyle = -1, m_nBorderWidth = 0, m_nBorderColor = -1;
    int32_t m_nSpaceA = 0, m_nSpaceB = 0, m_nOutline = 0, m_nOutlineIndex = 0, m_nOutlineLevel = 0, m_nBulletLink = 0;

    // Writing (html_paragraph_encode.cpp): the document's paragraph from `first` into
    // elements of the page. In writing the indents are points, the spaces pixels.
    void getParaInfo(CHtmlPage* page, FennikDoc* doc, CLine* first);
    // The lines of the paragraph; the first line of the next one, or null.
    CLine* processParagraph(CHtmlPage* page, FennikDoc* doc, CLine* first);
    void processLine(CHtmlPage* page, FennikDoc* doc, CLine* line);
    // The run from `start` of one text attribute; the index after it.
    int processChar(CHtmlPage* page, FennikDoc* doc, CLine* line, int start);
    void processField(CHtmlPage* page, FennikDoc* doc, const CField* field);
    void processAnchorFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    // A frame floating beside the text; until layers are written, in the place of its anchor.
    void processFloatFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    // One frame of a copied selection.
    void processAnchoredFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    void processImageFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    // A form control's frame written back as its element (input, select or textarea).
    void processControl(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    // An extension object's frame written back as its element.
    void processExtHtmlFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    void processTableFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    void processTextFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    // Drawing frames as VML; `origin` the enclosing group's top-left in twips, or null.
    void processVML(CHtmlPage* page, FennikDoc* doc, CFrame* frame, const BPoint* origin);
    void processGroupFrame(CHtmlPage* page, FennikDoc* doc, CFrame* frame, const BPoint* origin);
    void processClipFrame(FennikDoc* doc, CHtmlPage* page, CFrameList* frames);
    CHString getAttrString(FennikDoc* doc, CHtmlPage* page) const;
    CHString getBorderAttrString() const;
    static uint8_t getBorderLineTypeForHtml(FennikDoc* doc, CLine* first, uint8_t sides);
    // A character with a reference name as "&name;", others from 128 to 255 as "&#N;".
    static void addSpecialString(CHtmlTextPool* pool, uint16_t ch);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // 0 none; negative a multiple x 100; positive points.
    int32_t m_nLineHeight = 0;
    uint8_t m_bAnchoredObject = 0;
    uint8_t m_bFontOpen = 0;
    int32_t m_nOpenTextAttrId = -1;
    CHtmlTextAttr* m_pLastTextAttr = nullptr;  // not owned
};

class CHtmlTitle : public CHtmlObject {
public:
    CHtmlTitle() : CHtmlObject(kHtmlTitle) {}
    int addContents(CHtmlObject* child) override;
};

// A drawing group's rectangle (twips) and the coordinate space its members' plain numbers
// are given in.
struct CHtmlVMLSpace {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    double originX = 0, originY = 0, sizeX = 0, sizeY = 0;
};

class CHtmlStyleSheet : public CHtmlObject {
public:
    CHtmlStyleSheet() : CHtmlObject(kHtmlStyleSheet) {}
    // Only text: the first text child holds the whole sheet.
    int addContents(CHtmlObject* child) override;
    // The sheet's rules into the page's items, when the element closes.
    void decodeContent(FennikDoc* doc, CHtmlPage* page);
    // One item a valid rule, appended to the page's items in rule order.
    static void StyleParse_Head(FennikDoc* doc, CHtmlPage* page, const char* text);
    // An element's style attribute is read when its attributes are resolved, not here.
    static void StyleParse_Inside(FennikDoc*, CHtmlObject*, const char*) {}

    // Twips of a CSS length, its unit read from the last two characters.
    static int getLength(const char* text);
    // Twips of a drawing's length: absolute units as they are, plain numbers in the group's
    // space by the declaration property (null group: pixels).
    static int getVMLLength(const char* text, int property, const CHtmlVMLSpace* group);
    // Twips of a font size: lengths, percentages of 16 pixels and the size keywords.
    static int getLengthOfFont(const char* text);
    // The number of a value with its unit code; exact when nothing follows the unit.
    static double getValueUnit(const char* text, bool& hasNumber, int& unit, bool& exact);
    static int getTwipFromUnit(double number, int unit);
    static int isLineTypeString(const char* text);
    static int getBorderNewLineType(const char* text);
    // A font shorthand cut into its six parts; 0 when no size can be found where one must be.
    static int analyzeFont(const char* value, CHString& style, CHString& variant, CHString& weight, CHString& size,
                           CHString& lineHeight, CHString& family);
    // A one- to four-value box shorthand in twips; the number of values read.
    static int getStyleMargin(const char* text, int& top, int& right, int& bottom, int& left);
    // out: first, completed by what only second gives.
    static int MergeStyle(FennikDoc* doc, CStyleAttArray* styles, const CStyleAtt& first, const CStyleAtt& second,
                          CStyleAtt& out);
    // Application defaults from the blocks of a style text.
    static void StyleParse_Api(FennikDoc* doc, const char* text);
    // The element's resolved style handed to what its kind keeps.
    static void SetVariable(FennikDoc* doc, CHtmlObject* element, const char* text);
};

class CHtmlLink : public CHtmlObject {
public:
    CHtmlLink() : CHtmlObject(kHtmlLink) {}
    void set(const char* reference, const char* relationship);
    // A linked style sheet, from a file or from the page's web archive, read as a style
    // element would be.
    void decodeContent(FennikDoc* doc, CHtmlPage* page);
    CHString m_href, m_rel;
};

class CHtmlBGSound : public CHtmlObject {
public:
    CHtmlBGSound() : CHtmlObject(kHtmlBGSound) {}
    CHString m_src;
    int32_t m_nLoop = -1;
};

class CHtmlLayer : public CHtmlObject {
public:
    CHtmlLayer() : CHtmlObject(kHtmlLayer) {}
    // The style declarations a division's place, size, border and flow come from.
    void set(FennikDoc* doc, const char* align, const char* third, const char* style);
    // A division is a block of its own, or a text box where its style places it; a span
    // runs on in the line it starts in.
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // Placed by a left, a float, a border colour or a CSS border: a text box, not a block.
    bool isPositioned() const { return m_nLeft != -1 || m_nFloat != -1 || m_nBorderColor != -1 || m_bCssBorder != 0; }
    // The place taken relative to the caret's line.
    void modifyFrameRect(FennikDoc* doc, BRect& rect) const;
    // The style item's CSS border (a style sheet's or the element's own) taken as the
    // layer's; it counts when a side draws a line.
    void applyBorderStyle();
    // The CSS border as the border of the caret's paragraph (the one before it when the
    // caret starts its line): one line of the last side's width and colour that gives them,
    // on each side given a style.
    void setParaAttBorder(FennikDoc* doc) const;
    // The save side: the text box described (`origin` null: its stored offsets).
    void setLayerInfo(FennikDoc* doc, const CFrame* frame, const BPoint* origin, bool noBox, int32_t zIndex);
    CHString getAttrString() const;
    // The division and the box's paragraphs inside it.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // The layer's number is engine-wide, counted from 1 for each save.
    static int32_t& layerCounter();

    int32_t m_nAlign = -1;
    int32_t m_nLayerNumber = 0;
    int32_t m_nLeft = -1, m_nMarginLeft = -1, m_nTop = -1, m_nMarginTop = -1;
    int32_t m_nWidth = kHtmlUnset, m_nHeight = kHtmlUnset;
    int32_t m_nZIndex = -1;
    int32_t m_nBorderStyle = -1, m_nBorderWidth = 0, m_nBorderColor = -1, m_nBackColor = -1;
    int32_t m_nPositionKind = 0;
    int32_t m_nFloat = -1;  // 0 left, 1 right
    uint8_t m_bStatic = 1, m_bHasBox = 0, m_bUnderBasic = 0, m_bBlock = 0, m_bHidden = 0, m_bCssBorder = 0;
    int32_t m_nVAlign = -1;
    int32_t m_nPadding[4] = {-1, -1, -1, -1};  // left, right, top, bottom
    CHString m_third;
    CHtmlStyleBorder m_cssBorder;
    // A span written by us for a tab (q:tab): its blanks, which show the tab's width, are
    // read as the tab.
    uint8_t m_bTab = 0;

private:
    void decodePositioned(FennikDoc* doc, CFrame* container, CHtmlPage* page);
    void decodeInFlow(FennikDoc* doc, CFrame* container, CHtmlPage* page);
};

// An element the document does not model, kept as an extension-object frame: a content
// element (embed, object, applet, audio, video, map, script) whole, or a container's start
// or end marker (form, thead...) whose content converts as usual.
class CHtmlExtendObject : public CHtmlObject {
public:
    CHtmlExtendObject() : CHtmlObject(kHtmlExtendObject) {}
    // The tag's name, its default size and whether it is a container.
    void setTag(int32_t tagId);
    void set(const char* text) { SplitAttr(text); }
    // The raw attribute text of the tag into names and values, in order; for the sized
    // content tags a width or height replaces the default size.
    void SplitAttr(const char* text);
    // The first attribute of the name (ignoring case), surrounding double quotes trimmed;
    // empty when there is none.
    CHString getAttValue(const char* name) const;
    // The frame at the caret in the container; true when it was anchored.
    bool createHtmlExtFrame(FennikDoc* doc, CFrame* container);
    // The written attributes: a height and a width the tag lacks first, then its own.
    CHString getAttrString() const;
    // The element again: a marker's tag alone, a content element's tags around its content.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    static void writeContent(CHtmlOutputStream& out, const char* text);
    // Frame kinds of the extension-object frame.
    static constexpr int kContentFrame = 0, kStartMarkerFrame = 2, kEndMarkerFrame = 3;

    CHtmlTextPool m_rawTag;
    CHtmlTextPool m_content;
    uint8_t m_bMarker = 0;
    uint8_t m_bEndMarker = 0;
    uint8_t m_bContainer = 0;
    CHString m_tagName;
    int32_t m_nWidth = 1, m_nHeight = 1;
    std::vector<CHString> m_attNames, m_attValues;
};
