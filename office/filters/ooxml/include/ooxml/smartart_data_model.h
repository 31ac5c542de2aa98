// The data model of a SmartArt diagram (the `dataModel` part): its data points, its
// presentation points with their property sets, the connections that bind them, and the
// presentation frames that group the presentation points by name for the layout.
//
// The data model is read first: it registers the presentation names and style labels that
// the layout, quick-style and colour parts look up, and whatever those parts name that it
// never registered is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/smartart_connector.h"
#include "ooxml/smartart_constraint.h"

class FennikPackage;
class BCOfficeXDMDataProperty;
class BCOfficeXDMPresFrame;
class BCOfficeXLayoutNode;
class BCOfficeXShapeNode;

// Layout variables (`presLayoutVars` of a property set, `varLst` of a layout node).
struct _tagXPRESLOVARS {
    uint8_t bulletEnabled = 0;
    int32_t chMax = 0;
    int32_t chPref = 0;
    uint8_t dir = 0;  // 1 reversed (`rev`)
    uint8_t hierBranch = 0;
    uint8_t resizeHandles = 0;  // 1 relative (`rel`)
};

// Point types (`pt` `type`; the selections' `ptType` add the group words 1, 4, 5 and 6).
namespace smartart_point {
constexpr uint8_t kNode = 0;
constexpr uint8_t kAll = 1;
constexpr uint8_t kAssistant = 2;
constexpr uint8_t kDocument = 3;
constexpr uint8_t kNonAssistant = 4;
constexpr uint8_t kNonNormal = 5;
constexpr uint8_t kNormal = 6;
constexpr uint8_t kParentTransition = 7;
constexpr uint8_t kPresentation = 8;
constexpr uint8_t kSiblingTransition = 9;
constexpr uint8_t kNone = 255;
}  // namespace smartart_point

// Connection types (`cxn` `type`).
namespace smartart_connection {
constexpr uint8_t kNone = 0;
constexpr uint8_t kParentOf = 1;
constexpr uint8_t kPresentationOf = 2;
constexpr uint8_t kPresentationParentOf = 3;
constexpr uint8_t kUnknown = 4;
}  // namespace smartart_connection

// One `prSet`: the presentation attributes of a point. `presName` and `presStyleLbl` are
// indexes into the data model's registries (-1 when absent).
class BCOfficeXPropertySet : public TqCallbackBase {
public:
    BCOfficeXPropertySet(BCOfficeXDMDataProperty* model, FennikPackage* p) : dataModel(model), package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BCOfficeXDMDataProperty* dataModel;
    FennikPackage* package;
    int32_t custAng = 0;
    int32_t custScaleX = 0;
    int32_t custScaleY = 0;
    int32_t custSzX = 0;
    int32_t custSzY = 0;
    bool custFlipHor = false;
    bool custFlipVert = false;
    bool phldr = false;
    std::string phldrT;
    class BCOfficeXDMPoint* presAssoc = nullptr;  // a data point read earlier; not owned
    int16_t presName = -1;
    int32_t presStyleCnt = -1;
    int32_t presStyleIdx = 0;
    int16_t presStyleLbl = -1;
    _tagXPRESLOVARS variables;
    std::unique_ptr<BCOfficeXShapeStyle> style;
};

// One `pt` of the point list.
class BCOfficeXDMPoint : public TqCallbackBase {
public:
    BCOfficeXDMPoint(BCOfficeXDMDataProperty* model, FennikPackage* p, uint8_t type)
        : dataModel(model), package(p), ptType(type)
    {}
    ~BCOfficeXDMPoint() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BCOfficeXDMDataProperty* dataModel;
    FennikPackage* package;
    std::string modelId;
    uint8_t ptType;
    std::unique_ptr<BCOfficeXPropertySet> propertySet;
    std::unique_ptr<BCOfficeXShapeProperty> shapeProperty;
    BCOfficeXShapeText* text = nullptr;  // made and freed by the text body's reader
    // The parent of a `parOf` connection, null for a root or when the connection would have
    // closed a cycle (such connections are dropped, see DropParentCycles).
    BCOfficeXDMPoint* parent = nullptr;
};

// A presentation point (`type` `pres`): what the layout places and the assembly draws.
class BCOfficeXDMPresPoint : public BCOfficeXDMPoint {
public:
    static constexpr uint16_t kOwnAngle = 1 << 0;
    static constexpr uint16_t kFlipHorizontal = 1 << 3;
    static constexpr uint16_t kFlipVertical = 1 << 4;
    static constexpr uint16_t kDrawBehind = 1 << 5;
    static constexpr uint16_t kNoLabelFill = 1 << 6;
    static constexpr uint16_t kBound = 1 << 8;
    static constexpr uint16_t kNoOwnText = 1 << 9;
    // A `presOf` source of order 0 takes the point's text after its own, so the text moves
    // whole each time: past this many such sources a source's text is added after it instead,
    // and a file of thousands moves each paragraph a few times, not thousands.
    static constexpr uint8_t kMaxTextLeads = 8;

    BCOfficeXDMPresPoint(BCOfficeXDMDataProperty* model, FennikPackage* p)
        : BCOfficeXDMPoint(model, p, smartart_point::kPresentation)
    {}

    // The data point the property set associates, or null.
    BCOfficeXDMPoint* Associated() const { return propertySet != nullptr ? propertySet->presAssoc : nullptr; }

    int32_t x = 0;  // twips
    int32_t y = 0;
    // Set only when the layout gives the point a size other than its frame's default.
    bool hasExtent = false;
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t angle = 0;  // degrees, valid with kOwnAngle
    uint16_t flags = 0;
    int16_t shapeIndex = 0;
    int16_t constraintListIndex = 0;
    uint8_t textLeads = 0;  // order-0 sources that took the text, up to kMaxTextLeads
};

// The presentation points of one presentation name, with what the layout keeps for them.
class BCOfficeXDMPresFrame {
public:
    // Text default flags.
    static constexpr uint16_t kDefaultAnchor = 1 << 1;
    static constexpr uint16_t kDefaultFont = 1 << 2;
    static constexpr uint16_t kDefaultAlignment = 1 << 7;
    static constexpr uint16_t kDefaultTextRotation = 1 << 10;
    static constexpr uint16_t kDefaultBullet = 1 << 11;

    BCOfficeXDMPresFrame();
    BCOfficeXDMPresFrame(const BCOfficeXDMPresFrame&) = delete;
    BCOfficeXDMPresFrame& operator=(const BCOfficeXDMPresFrame&) = delete;
    ~BCOfficeXDMPresFrame();

    // Advances the cursor and places the next point at `box` (plus the offset); the first
    // point placed gives the default box. False when every point is placed.
    bool SetPresPointOffset(int32_t bx, int32_t by, int32_t bcx, int32_t bcy);
    // The position and extent of point i, or of the point at the cursor; null before the
    // first placement, past the cursor or for an empty frame.
    const BCOfficeXDMPresPoint* GetPresPointOffset(int i) const;
    const BCOfficeXDMPresPoint* GetPresPointOffset() const { return GetPresPointOffset(cursor); }
    bool GetPresPointExtent(int i, int32_t& ecx, int32_t& ecy) const;
    bool GetPresPointExtent(int32_t& ecx, int32_t& ecy) const { return GetPresPointExtent(cursor, ecx, ecy); }
    // On the point at the cursor; nothing before the first placement.
    void SetRotateAngle(int32_t degrees);
    void SetFlipHorz();
    void SetFlipVert();
    void SetPropertyFlag(uint16_t bits);
    // The type of the data point the first point is bound to; 255 for an empty frame or one
    // whose first point is bound to nothing.
    uint8_t GetPresPointPtType() const;
    BCOfficeXShapeNode* GetShapeNode(const BCOfficeXDMPresPoint& point) const;
    // With index -1 the node becomes the shape of every point (slot 0); otherwise it is
    // appended and point `index` draws it.
    void SetShapeNode(int index, std::unique_ptr<BCOfficeXShapeNode> node);
    // The paragraphs of the text the first point shows (0 when it shows none).
    int GetShapeTextParagraphSize() const;
    // The count the conditions compare: the first point's `presStyleCnt` (-1 when none).
    int32_t StyleCount() const;

    std::vector<BCOfficeXDMPresPoint*> points;  // not owned, document order
    std::vector<std::unique_ptr<BCOfficeXShapeNode>> shapeNodes;
    // Default box (twips), from the first point placed.
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    // 32 bits: a frame can hold more points than 16 bits count.
    int32_t cursor = -1;
    int32_t dx = 0;
    int32_t dy = 0;
    BCOfficeXLayoutNode* layoutNode = nullptr;                     // the node bound to this name, not owned
    std::vector<const struct _tagXCONSTATT*> operatorConstraints;  // owned by the layout nodes
    bool hasHeadEnd = false;
    bool hasTailEnd = false;
    FennikOfficeXLineEnd headEnd;
    FennikOfficeXLineEnd tailEnd;
    // Text defaults, by the k... flags above.
    uint16_t textFlags = 0;
    uint8_t anchor = 0;
    uint8_t anchorCentre = 255;
    int32_t fontSize = 0;              // points
    int32_t insets[4] = {0, 0, 0, 0};  // left, top, right, bottom, twips
    uint8_t alignment = 0;
    int32_t textRotation = 0;  // degrees

    // --- layout engine (h192): constraint values, connector parameters ---
    _tagXCONST* GetConst(int list, uint8_t type, bool create) { return constValues.GetConst(list, type, create); }
    _tagXCONST* AddConst(int list, const _tagXCONST& value) { return constValues.AddConst(list, value); }
    // The value of `type` for point `point` (its constraint list, then list 0).
    _tagXCONST* GetConstByPresPointIndex(int point, uint8_t type);
    // Stores `value` when the frame's first point is bound to a data point of `ptType`.
    void SetConstByPtType(int list, uint8_t ptType, const _tagXCONST& value, double factor);
    // Keeps an operator constraint; an equal one is replaced only by a tighter factor. Past
    // kMaxOperatorConstraints distinct ones the rest are left out: each is searched for on
    // every add and checked on every box of the frame.
    static constexpr size_t kMaxOperatorConstraints = 32;
    void AddOpConstAtt(const _tagXCONSTATT* constraint);
    // The frame's operator constraints applied to `box` (a box about to be used for a point).
    uint8_t CheckConstOPCode(int32_t& width, int32_t& height, const BCOfficeXDMDataProperty& model) const;
    // Text defaults.
    void SetDefFontPara(const struct BCOfficeXDiagramFontInfo& font);
    void SetDefTextAnchor(uint8_t anchorValue, uint8_t anchorCentreValue);
    void SetDefTextAlign(uint8_t alignmentValue);
    void SetDefTextRotateAngle(int32_t degrees);
    void SetDefTextBullet(int32_t kind);
    void MakeDefaultLineArrow(bool head, bool tail);

    BCOfficeXConstLists constValues;
    std::unique_ptr<_tagXCONNALG_PARAM> connParams;
    // --- end layout engine ---
};

// An ordering key of the z-order rule and the shape it orders.
struct _tagDMSHAPE_ZODER {
    int32_t key;
    BCOfficeXShape* shape;
};

// The data model importer (`dataModel`).
class BCOfficeXDMDataProperty : public TqCallbackBase {
public:
    // More points than any diagram a person edits; a part with more is read no further, so
    // the frames and the layout stay bounded.
    static constexpr size_t kMaxPoints = 200000;

    explicit BCOfficeXDMDataProperty(FennikPackage* p);
    ~BCOfficeXDMDataProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    void SetBox(int32_t bx, int32_t by, int32_t bcx, int32_t bcy);
    BCOfficeXDMPoint* GetDMNodePoint(const char* id) const;
    BCOfficeXDMPresPoint* GetDMPresPoint(const char* id) const;
    int RegPresName(const char* name);
    int RegPresStyleLabel(const char* name);
    int GetRegPresName(const char* name) const;
    int GetRegPresStyleLabel(const char* name) const;
    void AddPresFrame(int index, BCOfficeXDMPresPoint* point);
    BCOfficeXDMPresFrame* GetPresFrame(int index) const;
    BCOfficeXLayoutNode* GetPresFrameLayoutNode(int index) const;
    int GetFrameIndex(const BCOfficeXDMPresFrame* frame) const;
    int GetSblingCountByName(int index, uint8_t ptType) const;
    // Cuts every `parOf` link that closes a cycle of parents, so that every walk up the
    // parents ends.
    void DropParentCycles();
    // The attributes of a point's `prSet` (its property set made already).
    void ReadPropertySet(TQ_XML_Parser_Callback_Info* info, class BCOfficeXDMPoint& owner);

    FennikPackage* package;
    int32_t x = 0;  // frame box, twips
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    int16_t catType = 0;
    std::string csCatId;
    std::string qsCatId;
    std::unique_ptr<BCOfficeXShapeProperty> background;
    bool zOrder = false;
    std::vector<std::unique_ptr<BCOfficeXDMPoint>> points;
    std::vector<std::unique_ptr<BCOfficeXDMPresPoint>> presPoints;
    std::vector<std::string> presNames;
    std::vector<std::string> styleLabels;
    std::vector<std::unique_ptr<BCOfficeXDMPresFrame>> frames;
    // The face the page draws the nodes' text with, which their text is fitted by; empty
    // for Carlito, the viewer's face of the default theme's body text.
    BString textFace;
    // Whether the part had more points than kMaxPoints.
    bool truncated = false;

private:
    void ReadPoint(TQ_XML_Parser_Callback_Info* info);
    void ReadConnection(TQ_XML_Parser_Callback_Info* info);

    // The first point of each model id, and the registries' indexes by name: lookups of a
    // part of 100,000 points stay linear.
    std::unordered_map<std::string, BCOfficeXDMPoint*> pointsById;
    std::unordered_map<std::string, BCOfficeXDMPresPoint*> presPointsById;
    std::unordered_map<std::string, int> presNameIndex;
    std::unordered_map<std::string, int> styleLabelIndex;
};
