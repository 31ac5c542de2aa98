// The layout definition importer: categories, the tree of layout nodes bound to the data
// model's presentation frames, and each node's algorithm, shapes, constraints and rules.
#include "ooxml/smartart_layout.h"

#include <cmath>
#include <cstring>

#include "ooxml_reading.h"

using ooxml_read::HandChildrenTo;
using ooxml_read::Is;
using ooxml_read::Named;
using ooxml_read::Skip;

namespace {

// The value of the attribute at `position` (0-based), null when there are fewer.
const char* AttributeValue(const TQ_XML_Parser_Callback_Info* info, int position)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        if (i / 2 == position) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

const char* AttributeName(const TQ_XML_Parser_Callback_Info* info, int position)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        if (i / 2 == position) {
            return attributes[i];
        }
    }
    return nullptr;
}

template <typename Visit>
void ForEachAttribute(const TQ_XML_Parser_Callback_Info* info, Visit visit)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        visit(attributes[i], attributes[i + 1]);
    }
}

int16_t NameIndex(const BCOfficeXDMDataProperty& model, const char* name)
{
    return static_cast<int16_t>(model.GetRegPresName(name));
}

// The parts that nest in a node's body, past which a layout is read no further.
constexpr int32_t kVariables = 1;
constexpr int32_t kConstraints = 2;
constexpr int32_t kRules = 3;
constexpr int32_t kAdjustments = 4;
constexpr int32_t kCategories = 5;

}  // namespace

const _tagXALGPARA* BCOfficeXAlgPara::Find(uint8_t id) const
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->id == id) {
            return &*entry;
        }
    }
    return nullptr;
}

int32_t BCOfficeXAlgPara::Value(uint8_t id, int32_t fallback) const
{
    const _tagXALGPARA* entry = Find(id);
    return entry != nullptr && entry->kind <= _tagXALGPARA::kInteger ? entry->value : fallback;
}

double BCOfficeXAlgPara::Double(uint8_t id, double fallback) const
{
    const _tagXALGPARA* entry = Find(id);
    return entry != nullptr && entry->kind == _tagXALGPARA::kDouble ? doubles[static_cast<size_t>(entry->value)]
                                                                    : fallback;
}

const std::string& BCOfficeXAlgPara::String(uint8_t id) const
{
    static const std::string kNone;
    const _tagXALGPARA* entry = Find(id);
    return entry != nullptr && entry->kind == _tagXALGPARA::kString ? strings[static_cast<size_t>(entry->value)]
                                                                    : kNone;
}

int BCOfficeXAlgorithm::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "param")) {
        OfficeX_AddAlgorithmParameter(params, AttributeValue(info, 0), AttributeValue(info, 1));
    }
    Skip(info);
    return 1;
}

int BCOfficeXShapeNode::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kAdjustments) {
        if (Named(info, "adj")) {
            OfficeX_AddAdjustmet(info, *this);
        }
        Skip(info);
    } else if (Named(info, "adjLst")) {
        info->word2 = kAdjustments;
    } else {
        Skip(info);
    }
    return 1;
}

void OfficeX_AddAdjustmet(TQ_XML_Parser_Callback_Info* info, BCOfficeXShapeNode& shape)
{
    // The order of appearance counts, not `idx`; a pie's angles scale by 60000.
    const double scale = shape.type == 316 ? 60000.0 : 100000.0;
    shape.adjustments.push_back(ooxml_read::Truncated(TqAtof(AttributeValue(info, 1)) * scale));
}

std::unique_ptr<BCOfficeXShapeNode> OfficeXShapeNodeProcess(TQ_XML_Parser_Callback_Info* info,
                                                            BCOfficeXDMDataProperty* dataModel)
{
    auto shape = std::make_unique<BCOfficeXShapeNode>();
    bool typed = false;
    ForEachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "type")) {
            shape->type = OfficeX_GetShpeType(value);
            typed = true;
        } else if (Is(name, "rot")) {
            // Only the turn within one circle is used; a value of no finite size turns nothing.
            const double rot = TqAtof(value);
            shape->rot = std::isfinite(rot) ? std::fmod(rot, 360.0) : 0;
        } else if (Is(name, "zOrderOff")) {
            shape->zOrderOff = TqAtoi(value);
        } else if (Is(name, "blipPhldr")) {
            shape->blipPhldr = TqAtoi(value) != 0;
        } else if (Is(name, "hideGeom")) {
            shape->hideGeom = TqAtoi(value) != 0;
        } else if (Is(name, "lkTxEntry")) {
            shape->lkTxEntry = TqAtoi(value) != 0;
        } else if (Is(name, "r:blip") || Is(name, "blip")) {
            shape->blip = value;
        }
    });
    if (!typed) {
        Skip(info);
        return nullptr;
    }
    if (shape->zOrderOff != 0 && dataModel != nullptr) {
        dataModel->zOrder = true;
    }
    HandChildrenTo(info, shape.get());
    return shape;
}

std::unique_ptr<_tagXPRESENT> OfficeXPresOfProcess(TQ_XML_Parser_Callback_Info* info)
{
    auto selection = std::make_unique<_tagXPRESENT>();
    ForEachAttribute(
        info, [&](const char* name, const char* value) { OfficeX_SetPresentationValue(*selection, name, value); });
    return selection;
}

_tagXCONSTATT OfficeXConstListProcess(TQ_XML_Parser_Callback_Info* info, const BCOfficeXDMDataProperty& dataModel)
{
    _tagXCONSTATT constraint;
    ForEachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "fact")) {
            constraint.fact = TqAtof(value);
        } else if (Is(name, "val")) {
            if (Is(value, "INF")) {
                constraint.val = 6;
                constraint.flags |= _tagXCONSTATT::kInfinite;
            } else {
                constraint.val = TqAtof(value);
            }
        } else if (Is(name, "for")) {
            constraint.forRel = OfficeX_SetConstRShipValue(value);
        } else if (Is(name, "refFor")) {
            constraint.refFor = OfficeX_SetConstRShipValue(value);
        } else if (Is(name, "forName")) {
            constraint.forName = NameIndex(dataModel, value);
        } else if (Is(name, "refForName")) {
            constraint.refForName = NameIndex(dataModel, value);
        } else if (Is(name, "op")) {
            constraint.op = value[0] == 'g' ? 2 : value[0] == 'l' ? 4 : value[0] == 'e' ? 0 : 255;
        } else if (Is(name, "ptType")) {
            constraint.ptType = OfficeX_SetElementType(value);
        } else if (Is(name, "refPtType")) {
            constraint.refPtType = OfficeX_SetElementType(value);
        } else if (Is(name, "type")) {
            constraint.type = OfficeX_SetConstraintType(value);
        } else if (Is(name, "refType")) {
            constraint.refType = OfficeX_SetConstraintType(value);
        }
    });
    // A factor of 1000 or more is a length written as a factor.
    if (constraint.type != 0 && constraint.fact >= 1000) {
        constraint.val = constraint.fact;
        constraint.flags |= _tagXCONSTATT::kFactorWasValue;
        constraint.fact /= 1000;
    }
    return constraint;
}

_tagXRULE OfficeXRuleListProcess(TQ_XML_Parser_Callback_Info* info, const BCOfficeXDMDataProperty& dataModel)
{
    _tagXRULE rule;
    ForEachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "fact")) {
            rule.fact = TqAtof(value);
        } else if (Is(name, "for")) {
            rule.forRel = OfficeX_SetConstRShipValue(value);
        } else if (Is(name, "forName")) {
            rule.forName = NameIndex(dataModel, value);
        } else if (Is(name, "max")) {
            rule.max = TqAtof(value);
        } else if (Is(name, "ptType")) {
            rule.ptType = OfficeX_SetElementType(value);
        } else if (Is(name, "type")) {
            rule.type = OfficeX_SetConstraintType(value);
        } else if (Is(name, "val")) {
            rule.val = TqAtof(value);
        }
    });
    return rule;
}

void OfficeXVariableListProcess(TQ_XML_Parser_Callback_Info* info, _tagXPRESLOVARS& variables)
{
    const char* name = trimNamespace(info->element->name);
    const char* value = AttributeValue(info, 0);
    if (value == nullptr) {
        return;
    }
    if (Is(name, "bulletEnabled")) {
        variables.bulletEnabled = static_cast<uint8_t>(TqAtoi(value) != 0 || value[0] == 't' ? 1 : 0);
    } else if (Is(name, "chMax")) {
        variables.chMax = TqAtoi(value);
    } else if (Is(name, "chPref")) {
        variables.chPref = TqAtoi(value);
    } else if (Is(name, "dir")) {
        variables.dir = value[0] == 'r' ? 1 : 0;
    } else if (Is(name, "hierBranch")) {
        variables.hierBranch = OfficeX_GetHierBranchType(value);
    } else if (Is(name, "resizeHandles")) {
        variables.resizeHandles = value[0] == 'r' ? 1 : 0;
    }
}

BCOfficeXAlgorithm* OfficeXAlgorithmProcess(TQ_XML_Parser_Callback_Info* info, BCOfficeXLayoutNode* node)
{
    auto algorithm = std::make_unique<BCOfficeXAlgorithm>();
    algorithm->type = OfficeX_GetAlgorithmType(TqXmlAttribute(info, "type"));
    node->algorithm = std::move(algorithm);
    HandChildrenTo(info, node->algorithm.get());
    return node->algorithm.get();
}

BCOfficeXOperator::BCOfficeXOperator(BCOfficeXLayoutNode* owner, int nesting) : node(owner), depth(nesting) {}

BCOfficeXOperator::~BCOfficeXOperator() = default;

int BCOfficeXOperator::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kConstraints || info->word2 == kRules) {
        const bool constraints = info->word2 == kConstraints;
        if (constraints) {
            const _tagXCONSTATT constraint = OfficeXConstListProcess(info, *node->dataModel);
            if (constraint.type != 0) {
                node->AddConstAtt(constraint);
            }
        } else {
            const _tagXRULE rule = OfficeXRuleListProcess(info, *node->dataModel);
            if (rule.type != 0) {
                node->rules.push_back(rule);
            }
        }
        Skip(info);
        return 1;
    }
    if (Named(info, "alg")) {
        OfficeXAlgorithmProcess(info, node);
    } else if (Named(info, "choose")) {
        if (!Is(AttributeName(info, 0) != nullptr ? AttributeName(info, 0) : "", "name") || !node->MayNest(depth + 1)) {
            // Not entered: its `if` and `else` come here and are skipped.
            return 1;
        }
        if (choose == nullptr) {
            choose = std::make_unique<BCOfficeXChoose>(node, depth + 1);
        }
        choose->Reset();
        choose->body = this;
        HandChildrenTo(info, choose.get());
        info->flags |= kTqXmlWantEnd;
    } else if (Named(info, "constrLst")) {
        info->word2 = kConstraints;
    } else if (Named(info, "ruleLst")) {
        info->word2 = kRules;
    } else if (Named(info, "forEach")) {
        if (!node->MayNest(depth + 1)) {
            Skip(info);
            return 1;
        }
        if (forEach == nullptr) {
            forEach = std::make_unique<BCOfficeXForEash>(node, depth + 1);
        }
        forEach->Reset();
        ForEachAttribute(info, [&](const char* name, const char* value) {
            if (Is(name, "ref")) {
                forEach->ref = value;
            } else {
                OfficeX_SetPresentationValue(forEach->selection, name, value);
            }
        });
        HandChildrenTo(info, forEach.get());
    } else if (Named(info, "layoutNode")) {
        if (!node->MayNest(depth + 1)) {
            Skip(info);
            return 1;
        }
        BCOfficeXLayoutNode* child = OfficeXLayoutNodeProcess(info, node->package, node->dataModel, node);
        if (child != nullptr) {
            child->depth = depth + 1;
            node->children.emplace_back(child);
        }
    } else if (Named(info, "presOf")) {
        node->selection = OfficeXPresOfProcess(info);
        Skip(info);
    } else if (Named(info, "shape")) {
        std::unique_ptr<BCOfficeXShapeNode> shape = OfficeXShapeNodeProcess(info, node->dataModel);
        if (shape != nullptr && node->frame != nullptr) {
            node->frame->SetShapeNode(node->currentPoint, std::move(shape));
        } else if (shape != nullptr) {
            // A node without a frame draws nothing; its shape's children are passed over.
            Skip(info);
        }
    } else {
        Skip(info);
    }
    return 1;
}

int BCOfficeXOperator::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (choose != nullptr && Named(info, "choose")) {
        choose->CallbackEndElement(info);
    }
    return 1;
}

void BCOfficeXForEash::Reset()
{
    selection = _tagXPRESENT();
    ref.clear();
}

BCOfficeXLayoutNode::BCOfficeXLayoutNode(BCOfficeXDMDataProperty* model, FennikPackage* p,
                                         BCOfficeXLayoutNode* parentNode)
    : dataModel(model), package(p), constraints(1), parent(parentNode)
{}

BCOfficeXLayoutNode::~BCOfficeXLayoutNode()
{
    if (frame != nullptr && frame->layoutNode == this) {
        frame->layoutNode = nullptr;
    }
}

int BCOfficeXLayoutNode::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kVariables) {
        OfficeXVariableListProcess(info, variables);
        Skip(info);
        return 1;
    }
    if (Named(info, "varLst")) {
        info->word2 = kVariables;
        return 1;
    }
    return body->CallbackStartElement(info);
}

int BCOfficeXLayoutNode::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return body->CallbackEndElement(info);
}

bool BCOfficeXLayoutNode::MayNest(int nesting)
{
    if (nesting <= kFennikOfficeXLayoutDepth) {
        return true;
    }
    if (layout != nullptr) {
        layout->tooDeep = true;
    }
    return false;
}

BCOfficeXLayoutNode* BCOfficeXLayoutNode::GetDesLayoutNode(int index) const
{
    // The tree is no deeper than kFennikOfficeXLayoutDepth, so recursion is bounded.
    for (const auto& child : children) {
        if (child->nameIndex == index) {
            return child.get();
        }
        if (BCOfficeXLayoutNode* found = child->GetDesLayoutNode(index)) {
            return found;
        }
    }
    return nullptr;
}

void BCOfficeXLayoutNode::AddConstAtt(const _tagXCONSTATT& constraint)
{
    if (currentPoint < 0 || frame == nullptr || static_cast<size_t>(currentPoint) >= frame->points.size()) {
        constraints.front().push_back(constraint);
        return;
    }
    BCOfficeXDMPresPoint& point = *frame->points[static_cast<size_t>(currentPoint)];
    if (point.constraintListIndex == 0) {
        if (constraints.size() >= static_cast<size_t>(INT16_MAX)) {
            return;
        }
        constraints.emplace_back();
        point.constraintListIndex = static_cast<int16_t>(constraints.size() - 1);
    }
    constraints[static_cast<size_t>(point.constraintListIndex)].push_back(constraint);
}

BCOfficeXLayoutNode* OfficeXLayoutNodeProcess(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                              BCOfficeXDMDataProperty* dataModel, BCOfficeXLayoutNode* parent)
{
    auto node = std::make_unique<BCOfficeXLayoutNode>(dataModel, package, parent);
    node->layout = parent != nullptr ? parent->layout : nullptr;
    node->depth = parent != nullptr ? parent->depth + 1 : 0;
    bool known = true;
    ForEachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "chOrder")) {
            node->chOrder = value[0] == 'b' ? 1 : 0;
        } else if (Is(name, "name")) {
            const int index = dataModel->GetRegPresName(value);
            BCOfficeXDMPresFrame* frame = dataModel->GetPresFrame(index);
            if (index < 0) {
                known = false;
                return;
            }
            node->nameIndex = static_cast<int16_t>(index);
            node->frame = frame;
            if (frame != nullptr) {
                frame->layoutNode = node.get();
            }
        } else if (Is(name, "styleLbl")) {
            node->styleLbl = value;
        }
    });
    if (!known) {
        Skip(info);
        return nullptr;
    }
    node->body = std::make_unique<BCOfficeXOperator>(node.get(), node->depth);
    HandChildrenTo(info, node.get());
    return node.release();
}

BCOfficeXDMLayoutProperty::~BCOfficeXDMLayoutProperty() = default;

int BCOfficeXDMLayoutProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kCategories) {
        // A category counts only when its first attribute is its type.
        if (Named(info, "cat") && Is(AttributeName(info, 0) != nullptr ? AttributeName(info, 0) : "", "type")) {
            const int16_t type = OfficeX_SetDMCatType(AttributeValue(info, 0), 0);
            categories.push_back({type, static_cast<int16_t>(TqAtoi(AttributeValue(info, 1)))});
        }
        Skip(info);
    } else if (Named(info, "layoutDef")) {
        // Accepted; its children are read here.
    } else if (Named(info, "catLst")) {
        info->word2 = kCategories;
    } else if (Named(info, "layoutNode") && root == nullptr) {
        BCOfficeXLayoutNode* node = OfficeXLayoutNodeProcess(info, package, dataModel, nullptr);
        if (node != nullptr) {
            node->layout = this;
            root.reset(node);
        }
    } else {
        Skip(info);
    }
    return 1;
}
