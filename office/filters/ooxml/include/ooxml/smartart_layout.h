// The layout definition of a SmartArt diagram (the `layoutDef` part) as a tree of layout
// nodes bound to the data model's presentation frames: each node's algorithm with its
// parameters, its shapes, constraints and rules, and the branches of its `choose` elements
// that apply to the data (decided while the part is read).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/smartart_data_model.h"

class FennikPackage;
class BCOfficeXChoose;
class BCOfficeXForEash;
class BCOfficeXLayoutNode;

// The nesting a layout is read to: layout nodes, `forEach`, `choose`, `if` and `else`
// together. Real layouts nest a dozen levels; a deeper one is refused (the diagram keeps its
// placeholder), so that no walk of the node tree recurses without bound.
constexpr int kFennikOfficeXLayoutDepth = 64;
// The constraints of a layout (of all its lists) times its layout nodes past which the engine
// refuses it: analysing a constraint may walk the node tree, so a file of thousands of both
// would take minutes. Real layouts stay a hundred times under it.
constexpr int64_t kFennikOfficeXConstraintWork = int64_t{1} << 22;

// Category types (`cat` `type`, `loCatId`).
namespace smartart_category {
constexpr int16_t kList = 100;
constexpr int16_t kProcess = 200;
constexpr int16_t kCycle = 300;
constexpr int16_t kHierarchy = 400;
constexpr int16_t kRelationship = 500;
constexpr int16_t kPyramid = 600;
constexpr int16_t kMatrix = 700;
constexpr int16_t kOther = 800;
}  // namespace smartart_category

// Algorithm types (`alg` `type`).
namespace smartart_algorithm {
constexpr uint8_t kNone = 0;
constexpr uint8_t kComposite = 1;
constexpr uint8_t kConnector = 2;
constexpr uint8_t kCycle = 3;
constexpr uint8_t kHierChild = 4;
constexpr uint8_t kHierRoot = 5;
constexpr uint8_t kLinear = 6;
constexpr uint8_t kPyramid = 7;
constexpr uint8_t kSnake = 8;
constexpr uint8_t kSpace = 9;
constexpr uint8_t kText = 10;
}  // namespace smartart_algorithm

// One `cat` of the category list.
struct _tagXCATEGORY {
    int16_t type;
    int16_t priority;
};

// A selection (`presOf`, `forEach`, `if`).
struct _tagXPRESENT {
    uint8_t axis = 0;
    uint8_t ptType = 0;
    int32_t cnt = 0;
    int32_t st = 0;
    int32_t step = 0;
    bool hideLastTrans = false;
};

// A `constr`. `forName` -2 absent, -1 not registered.
struct _tagXCONSTATT {
    static constexpr uint16_t kInfinite = 1 << 0;
    static constexpr uint16_t kFactorWasValue = 1 << 1;

    uint16_t flags = 0;
    double fact = 1;
    uint8_t forRel = 0;
    int16_t forName = -2;
    uint8_t ptType = 255;
    uint8_t refFor = 0;
    int16_t refForName = -1;
    uint8_t refPtType = 0;
    uint8_t refType = 0;
    uint8_t type = 0;
    double val = 0;
    uint8_t op = 255;
};

// A `rule`.
struct _tagXRULE {
    double fact = 0;
    double max = 0;
    double val = 0;
    uint8_t forRel = 0;
    int16_t forName = -2;
    uint8_t ptType = 255;
    uint8_t type = 0;
};

// One `param` of an algorithm: small words stand in `value`; integers (kind 1) too; doubles
// (kind 2) and strings (kind 3) by index into their lists.
struct _tagXALGPARA {
    static constexpr uint8_t kWord = 0;
    static constexpr uint8_t kInteger = 1;
    static constexpr uint8_t kDouble = 2;
    static constexpr uint8_t kString = 3;

    uint8_t id;
    uint8_t kind;
    int32_t value;
};

class BCOfficeXAlgPara {
public:
    // The entry of parameter `id`, the last one read; null when the algorithm has none.
    const _tagXALGPARA* Find(uint8_t id) const;
    // The value of a word or integer parameter, `fallback` when absent.
    int32_t Value(uint8_t id, int32_t fallback) const;
    double Double(uint8_t id, double fallback) const;
    // Empty when absent.
    const std::string& String(uint8_t id) const;

    std::vector<_tagXALGPARA> entries;
    std::vector<double> doubles;
    std::vector<std::string> strings;
};

// An `alg`.
class BCOfficeXAlgorithm : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    uint8_t type = smartart_algorithm::kNone;
    BCOfficeXAlgPara params;
};

// A `shape` of a layout node.
class BCOfficeXShapeNode : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    int16_t type = -1;  // preset shape number; 65535 (as -1 read unsigned) draws nothing
    double rot = 0;     // degrees
    int32_t zOrderOff = 0;
    bool blipPhldr = false;
    bool hideGeom = false;
    bool lkTxEntry = false;
    std::string blip;
    std::vector<int32_t> adjustments;

private:
    bool readingAdjustments = false;
};

// The body handler of a layout node; inside `forEach`, a taken `if` and `else` the same
// reading goes on for the same node.
class BCOfficeXOperator : public TqCallbackBase {
public:
    // `nesting`: the layout nesting at which the handled elements stand.
    BCOfficeXOperator(BCOfficeXLayoutNode* owner, int nesting);
    ~BCOfficeXOperator() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // The selection of the `forEach` the body stands in or last read; null when none.
    virtual const _tagXPRESENT* ForEachSelection() const;

    BCOfficeXLayoutNode* node;
    int depth;
    std::unique_ptr<BCOfficeXChoose> choose;
    std::unique_ptr<BCOfficeXForEash> forEach;
};

// A `forEach`: read once; its content applies to the enclosing node.
class BCOfficeXForEash : public BCOfficeXOperator {
public:
    using BCOfficeXOperator::BCOfficeXOperator;
    void Reset();
    const _tagXPRESENT* ForEachSelection() const override { return &selection; }

    _tagXPRESENT selection;
    std::string ref;
};

// The condition of an `if`.
class BCOfficeXIf : public BCOfficeXOperator {
public:
    using BCOfficeXOperator::BCOfficeXOperator;
    void Reset();
    // The attributes of an `if` element.
    void ReadAttributes(const TQ_XML_Parser_Callback_Info* info);
    // The condition, by the if's axis; `decided` set when it decides the choose. `around` is
    // the selection of the `forEach` of the body the choose stands in (null when none).
    bool Operation(bool& decided, const _tagXPRESENT* around);
    // The node's own variables and its frame's count against the value.
    bool Operation(const BCOfficeXLayoutNode& on, bool& decided);
    // Frame evaluation (functions `cnt`, `pos` and `revPos` only).
    bool Operation(const BCOfficeXDMPresFrame* frame, bool& decided);
    bool ChildOperation(bool& decided, uint8_t ptType);
    // The frames the node's child constraints name (with the largest count among them).
    std::vector<int> ChildFrameIndex(uint8_t ptType, int32_t& largestCount) const;
    bool HasSTCountOperation(int start, uint8_t ptType) const;

private:
    // The quantity the function names on a frame (with the node's variables, when given)
    // against the value; with `selectPoint` a true `pos` selects that point of the node.
    bool Evaluate(const BCOfficeXDMPresFrame* frame, const _tagXPRESLOVARS* variables, bool selectPoint, bool& decided);

public:
    _tagXPRESENT selection;
    uint8_t arg = 0;
    uint8_t func = 0;
    uint8_t op = 0;
    int32_t value = 0;
};

// A `choose`: at most one branch taken, decided as its `if`s are read.
class BCOfficeXChoose : public TqCallbackBase {
public:
    BCOfficeXChoose(BCOfficeXLayoutNode* owner, int nesting);
    ~BCOfficeXChoose() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void Reset() { decided = false; }

    BCOfficeXOperator* body = nullptr;  // the body handler the choose stands in

    bool decided = false;
    std::unique_ptr<BCOfficeXIf> condition;
    std::unique_ptr<BCOfficeXOperator> elseHandler;
    BCOfficeXLayoutNode* node;
    int depth;  // of the `if` and `else` elements
};

// A `layoutNode`, bound to the presentation frame of its name.
class BCOfficeXLayoutNode : public TqCallbackBase {
public:
    BCOfficeXLayoutNode(BCOfficeXDMDataProperty* model, FennikPackage* p, BCOfficeXLayoutNode* parentNode);
    ~BCOfficeXLayoutNode() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // Depth first, each child's subtree before the next child; null when none has the name.
    BCOfficeXLayoutNode* GetDesLayoutNode(int nameIndex) const;
    // Adds to list 0, or inside a branch that selected a point, to that point's list.
    void AddConstAtt(const _tagXCONSTATT& constraint);
    // Lays the tree out from this node, the root (defined with the layout algorithms): 1 when
    // its algorithm was laid out.
    int MakeLayoutUnit();
    // Whether content at layout nesting `nesting` may be read; when not, the layout is marked
    // too deep (and refused).
    bool MayNest(int nesting);

    BCOfficeXDMDataProperty* dataModel;
    FennikPackage* package;
    BCOfficeXDMPresFrame* frame = nullptr;
    int16_t nameIndex = -1;
    uint8_t chOrder = 0;  // 1 from the bottom
    std::string styleLbl;
    _tagXPRESLOVARS variables;
    std::unique_ptr<BCOfficeXAlgorithm> algorithm;
    std::vector<std::vector<_tagXCONSTATT>> constraints;  // list 0 always present
    std::vector<_tagXRULE> rules;
    std::vector<std::unique_ptr<BCOfficeXLayoutNode>> children;
    std::unique_ptr<BCOfficeXOperator> body;
    std::unique_ptr<_tagXPRESENT> selection;
    std::vector<std::vector<int16_t>> childGroups;
    int16_t groupCounter = 0;
    BCOfficeXLayoutNode* parent;
    int16_t currentPoint = -1;
    // The layout nesting of the node's element: 0 for the root.
    int depth = 0;
    class BCOfficeXDMLayoutProperty* layout = nullptr;  // the importer, for the depth refusal

    // --- layout engine (h192): standard factor, working slots ---
    void ConstAttListAnalyze();
    void ConstAttAnalyze(int list, std::vector<_tagXCONSTATT>& constraintList);
    void DesConstAnalyze(int list, uint8_t ptType, const _tagXCONST& value, double factor);
    void SetConstStdFact(const _tagXCONSTATT& constraint, const _tagXCONST* reference);
    const _tagXCONST* GetRefConst(int list, const _tagXCONSTATT& constraint) const;
    void MakeNodeGenealogy();
    void AddChildLayoutNodeIndex(int nameIndex);
    // The sum of the children's relative values of `type` over the current group.
    double GetChildConstFact(uint8_t type) const;
    uint8_t AlgorithmType() const;
    const std::vector<int16_t>* CurrentGroup() const;

    std::unique_ptr<_tagCONST_STDFACT> stdFact;
    double linearRatio = 0;  // recorded by a perpendicular linear child; 0 none
    // --- end layout engine ---

private:
    bool readingVariables = false;
};

// The layout definition importer (`layoutDef`).
class BCOfficeXDMLayoutProperty : public TqCallbackBase {
public:
    BCOfficeXDMLayoutProperty(BCOfficeXDMDataProperty* model, FennikPackage* p) : dataModel(model), package(p) {}
    ~BCOfficeXDMLayoutProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    // The layout identifier of a category type: the type plus the priority / 1000 of the first
    // category of that type; 0 when there is none.
    int GetCatID(int16_t type) const;
    bool CheckCatType(int16_t type) const;
    // 1 when the layout was accepted and laid out by the root's MakeLayoutUnit.
    int MakeLayout();

    std::vector<_tagXCATEGORY> categories;
    std::unique_ptr<BCOfficeXLayoutNode> root;
    BCOfficeXDMDataProperty* dataModel;
    FennikPackage* package;
    // Set when the layout nests deeper than kFennikOfficeXLayoutDepth: MakeLayout refuses it.
    bool tooDeep = false;
};

// Readers of one element each.
BCOfficeXLayoutNode* OfficeXLayoutNodeProcess(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                              BCOfficeXDMDataProperty* dataModel, BCOfficeXLayoutNode* parent);
BCOfficeXAlgorithm* OfficeXAlgorithmProcess(TQ_XML_Parser_Callback_Info* info, BCOfficeXLayoutNode* node);
std::unique_ptr<BCOfficeXShapeNode> OfficeXShapeNodeProcess(TQ_XML_Parser_Callback_Info* info,
                                                            BCOfficeXDMDataProperty* dataModel);
std::unique_ptr<_tagXPRESENT> OfficeXPresOfProcess(TQ_XML_Parser_Callback_Info* info);
_tagXCONSTATT OfficeXConstListProcess(TQ_XML_Parser_Callback_Info* info, const BCOfficeXDMDataProperty& dataModel);
_tagXRULE OfficeXRuleListProcess(TQ_XML_Parser_Callback_Info* info, const BCOfficeXDMDataProperty& dataModel);
void OfficeXVariableListProcess(TQ_XML_Parser_Callback_Info* info, _tagXPRESLOVARS& variables);
void OfficeX_AddAdjustmet(TQ_XML_Parser_Callback_Info* info, BCOfficeXShapeNode& shape);

// The vocabulary: the codes of the tables the readers store.
int16_t OfficeX_SetDMCatType(const char* value, int16_t unchanged);
uint8_t OfficeX_SetElementType(const char* value);
uint8_t OfficeX_SetConstraintType(const char* value);
uint8_t OfficeX_SetAxisType(const char* value);
uint8_t OfficeX_SetConstRShipValue(const char* value);
uint8_t OfficeX_GetHierBranchType(const char* value);
int16_t OfficeX_GetShpeType(const char* value);
uint8_t OfficeX_GetAlgorithmType(const char* value);
// One attribute of a selection; false when the name is not one of a selection's.
bool OfficeX_SetPresentationValue(_tagXPRESENT& selection, const char* name, const char* value);
// One `param`: its entry added to the list; nothing for a name not known.
void OfficeX_AddAlgorithmParameter(BCOfficeXAlgPara& params, const char* type, const char* value);

// Conditions: a compared with b by operator 0 to 5 (`equ`, `gt`, `gte`, `lt`, `lte`, `neq`).
bool OfficeX_CheckValue(int32_t a, int32_t b, uint8_t op);
// The comparison of a reversed position, which may decide the choose either way.
bool OfficeX_CheckValueForRevPos(int32_t a, int32_t b, uint8_t op, bool& decided);
// The index of the first digit of `name`, or -1; `after` the length of what follows the
// first run of digits.
int OfficeX_DigitValueIndex(const char* name, int& after);
