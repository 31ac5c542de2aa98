// Diagram constraint values: what a layout node's constraints become once analysed (a factor
// of another frame's dimension, an absolute length, or infinite), the lists a presentation
// frame keeps them in, the standard and secondary factors the algorithms size children by,
// and the helpers that turn a value into a length, an edge or a font size.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Constraint and reference types as the layout reader codes them.
enum BCOfficeXConstType : uint8_t {
    kXConstNone = 0,
    kXConstB = 2,
    kXConstBegPad = 4,
    kXConstBMarg = 6,
    kXConstBOff = 7,
    kXConstConnDist = 8,
    kXConstCtrX = 9,
    kXConstCtrY = 11,
    kXConstDiam = 13,
    kXConstEndPad = 15,
    kXConstH = 16,
    kXConstHOff = 18,
    kXConstL = 19,
    kXConstLMarg = 20,
    kXConstLOff = 21,
    kXConstPrimFontSz = 22,
    kXConstPyraAcctRatio = 23,
    kXConstR = 24,
    kXConstRMarg = 25,
    kXConstROff = 26,
    kXConstSibSp = 29,
    kXConstSp = 30,
    kXConstT = 32,
    kXConstTMarg = 33,
    kXConstUserA = 35,
    kXConstUserC = 37,
    kXConstW = 61,
    kXConstWOff = 63,
};

// Kinds of a constraint value.
enum BCOfficeXConstKind : uint8_t {
    kXConstRelative = 2,    // a factor on the reference
    kXConstFactorOnly = 4,  // the bare factor, no reference
    kXConstAbsolute = 5,    // the value itself
    kXConstInfinite = 6,    // as much as there is; value 0
};

// Constraint operators as the layout reader codes them (the codes `OfficeX_CheckValue`
// compares by); 255 is none.
enum BCOfficeXConstOp : uint8_t { kXConstOpEqu = 0, kXConstOpGte = 2, kXConstOpLte = 4, kXConstOpNone = 255 };

// A source below this refers to no frame: sources are (name index + 1) * 256 + reference type.
constexpr uint16_t kXConstFirstFrameSource = 256;
inline uint16_t MakeConstSource(int32_t nameIndex, uint8_t refType)
{
    return static_cast<uint16_t>(((nameIndex >= 0 && nameIndex < 255) ? nameIndex + 1 : 0) * 256 + refType);
}

// One constraint value of a frame.
struct _tagXCONST {
    uint8_t type = 0;
    uint8_t kind = kXConstRelative;
    uint16_t source = 0;
    uint16_t firstSource = 0;
    double value = 1;

    uint8_t ReferenceType() const { return static_cast<uint8_t>(source & 0xFF); }
    // -1 when the value refers to no frame.
    int32_t SourceNameIndex() const { return static_cast<int32_t>(source >> 8) - 1; }
};

// The unit a layout node's children's relative sizes are expressed in.
struct _tagCONST_STDFACT {
    uint8_t primaryType = 0;
    uint8_t referenceType = 0;
    uint8_t secondaryType = 0;
    uint16_t sourceNameIndex = 0;
    int32_t value = 0;  // twips; 0 until computed
};

// The factor passed down while laying out.
struct _tagCONST_SECFACT {
    uint8_t type = 0;
    int32_t value = 0;
};

// The constraint lists of one presentation frame: list 0 holds for every point of the frame,
// list n for the point whose constraint-list index is n.
class BCOfficeXConstLists {
public:
    // Searches list `list`, then list 0 when `list` exists; with `create` a missing value is
    // appended to `list` as a relative 1.
    _tagXCONST* GetConst(int32_t list, uint8_t type, bool create);
    // Appends to `list`, or to one new list when the frame has no list of that index yet.
    _tagXCONST* AddConst(int32_t list, uint8_t type, uint8_t kind, uint16_t source, double value);
    _tagXCONST* AddConst(int32_t list, const _tagXCONST& constant);
    int32_t ListCount() const { return static_cast<int32_t>(lists_.size()); }

private:
    _tagXCONST* Find(int32_t list, uint8_t type);
    std::vector<std::vector<_tagXCONST>> lists_;
};

// The kind and value a constraint without a usable reference takes from its own value.
struct BCOfficeXConstKindValue {
    uint8_t kind;
    double value;
};
BCOfficeXConstKindValue ConstKindFromValue(bool infinite, double value, double factor, uint8_t op);

// Position types (edges, centres, margins and offsets): a reference between them is not a
// factor of a length.
bool IsPositionConstType(uint8_t type);

// The value of a constraint with a reference type: `factor` times the reference's value (the
// bare factor without a usable reference, for an absolute reference of another type, or for
// a primFontSz reference). Without an operator the value takes the reference's source when
// that names another frame than `ownNameIndex`, or when this one does and the reference is a
// factor other than 1 of a length.
_tagXCONST RelativeConstValue(uint8_t type, uint16_t source, double factor, const _tagXCONST* reference,
                              bool withOperator, int32_t ownNameIndex);

// A second constraint of a type a frame already has: a factor other than 1 is multiplied by
// the new factor, a 1 stays against a factor-only value, anything else is replaced.
void MergeConstValue(_tagXCONST& existing, const _tagXCONST& incoming, double factor);

// For each entry of a child group (child indices), the point of that child the entry stands
// for: from the child's group counter upwards, or, backwards, from the counter minus 1
// downwards. Empty for an empty group.
std::vector<int32_t> MakeChildNodeEnumIndex(const std::vector<int16_t>& group,
                                            const std::function<int32_t(int16_t child)>& groupCounter, bool backwards);

// A new standard factor copied from `copy`, or with all three types `type` and the given
// source; its value is 0 either way.
_tagCONST_STDFACT MakeDefaultStdFact(uint8_t type, const _tagCONST_STDFACT* copy, uint16_t ownNameIndex);

// A length a file can make infinite, NaN or past 32 bits, held to [-frame, frame] (NaN is 0)
// so that no position built from it overflows.
int32_t ClampConstLength(double length, int32_t frameExtent);
// Lengths the helpers compute without knowing the diagram's frame are held to this many twips
// (about 4.6 km), far past any page, so that sums of a few of them stay in 32 bits.
constexpr int32_t kXConstLengthLimit = 1 << 28;
// A computed length truncated and held to kXConstLengthLimit.
inline int32_t HeldConstLength(double length) { return ClampConstLength(length, kXConstLengthLimit); }
constexpr double kXRadiansPerDegree = 3.14159265358979323846 / 180;

// `PrimFontSzToConstUnit` for a frame whose primFontSz value is `fontSize` (points; <= 0
// when it has none) and whose default height is `frameHeight`; the result in twips.
int32_t PrimFontSzToConstUnit(double fontSize, int32_t frameHeight, double factorSum);

// An operator constraint applied to a box about to be used for a point of a frame.
struct BCOfficeXOpConst {
    uint8_t type;
    uint8_t refType;
    uint8_t op;
    double factor;
    bool refersToOwnNode;
    int32_t referenceWidth;  // the reference frame's default box; ignored for the own node
    int32_t referenceHeight;
};
// Bits of the box dimensions `CheckConstOPCode` changed.
enum : uint8_t { kXOpChangedWidth = 1, kXOpChangedHeight = 2, kXOpPassedOnly = 128 };
uint8_t CheckConstOPCode(const std::vector<BCOfficeXOpConst>& constraints, int32_t& width, int32_t& height);

struct BCOfficeXConstBox {
    int32_t x, y, w, h;
};
// The coordinate a position constraint of type `asked` takes from a value referring to
// `reference` (the reference frame's placed box, or the box itself).
int32_t GetSpecialConstOffsetValue(const _tagXCONST& value, int32_t d, uint8_t asked,
                                   const BCOfficeXConstBox& reference);
// `begPad`/`endPad` lengths: connDist values measure `m` (or the points' distance when 0),
// `w` values measure `m`.
int32_t GetSpecialConstRefValue(const _tagXCONST& value, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t m);
