// The formula's tokens as the expression tree they stand for, each identifier a node, and
// the class each node takes from its parent. Parents follow their children in postfix
// order, so one walk backwards hands every node its context before the node is reached,
// however deep the tree (a formula read from a file may chain thousands of operators).
#include "xls_written_classes.h"

#include <vector>

#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_value.h"

namespace {

constexpr int kRef = xlsToken::kRefClass;
constexpr int kValue = xlsToken::kValueClass;
constexpr int kArray = xlsToken::kArrayClass;

enum class Kind { kPlain, kOperand, kArrayConstant, kOperator, kCall };
// What an operator does to the class of an operand it takes.
enum class Taken { kAsIs, kAsReference, kAsValue };

struct Node {
    const xlsToken* token = nullptr;
    const xlsToken* first = nullptr;  // where the node's operands start in the formula
    bool second = false;              // the function a fused token writes after its reference
    Kind kind = Kind::kPlain;
    const xlsFunc* func = nullptr;
    bool referenceOperator = false;
    std::vector<int> children;
    // Set by the parent: the class wanted here and the function whose argument this is.
    int expected = kValue;
    const xlsFunc* enclosing = nullptr;
    Taken taken = Taken::kAsIs;
    int written = 0;
};

Node MakeNode(const xlsToken* token, Kind kind, bool second = false)
{
    Node node;
    node.token = token;
    node.kind = kind;
    node.second = second;
    return node;
}

class ClassWalk {
public:
    ClassWalk(bool referenceRoot, bool arrayFormula) : m_root(referenceRoot ? kRef : kValue), m_array(arrayFormula) {}

    void add(const xlsToken* token)
    {
        if (dynamic_cast<const xlsTokenGoto*>(token) != nullptr || token->getClass() == xlsTokenArrayStart::kClass) {
            return;  // jumps and the array's range take no operand
        }
        int step = FusedStep(token->getClass());
        if (step != 0) {
            bool reference = dynamic_cast<const xlsTokenRef*>(token) != nullptr;
            push(MakeNode(token, reference ? Kind::kOperand : Kind::kPlain), 0);
            if (step > 0) {
                addOperator(token, false, step);
            } else {
                Node call = MakeNode(token, Kind::kCall, true);
                call.func = xlsFunc::getFunc(-step);
                push(call, 1);
            }
            return;
        }
        if (const auto* call = dynamic_cast<const xlsTokenFunc*>(token)) {
            Node node = MakeNode(token, Kind::kCall);
            node.func = call->getFunc();
            push(node, call->getArgCount());
        } else if (dynamic_cast<const xlsTokenArray*>(token) != nullptr) {
            push(MakeNode(token, Kind::kArrayConstant), 0);
        } else if (dynamic_cast<const xlsTokenRef*>(token) != nullptr ||
                   dynamic_cast<const xlsTokenArea*>(token) != nullptr ||
                   dynamic_cast<const xlsTokenName*>(token) != nullptr ||
                   dynamic_cast<const xlsTokenName3d*>(token) != nullptr || IsDeletedReference(token)) {
            push(MakeNode(token, Kind::kOperand), 0);
        } else if (dynamic_cast<const xlsTokenValue*>(token) == nullptr && xlsOp::getOp(token->getToken()) != nullptr) {
            addOperator(token, false, token->getToken());
        } else {
            push(MakeNode(token, Kind::kPlain), 0);  // a constant or a missing argument
        }
    }

    std::unordered_map<const xlsToken*, xlsWrittenClass> finish()
    {
        // What is left on the stack is the top; more than one only in a formula cut short.
        for (int root : m_stack) {
            m_nodes[static_cast<size_t>(root)].expected = m_root;
        }
        std::unordered_map<const xlsToken*, xlsWrittenClass> classes;
        for (size_t i = m_nodes.size(); i-- > 0;) {
            Node& node = m_nodes[i];
            node.written = afterOperator(node, converted(node));
            handDown(node);
            if (node.written != 0) {
                xlsWrittenClass& entry = classes[node.token];
                (node.second ? entry.call : entry.operand) = node.written;
            }
            // Parents come before their children here: an outer call's name goes first.
            if (node.kind == Kind::kCall && !node.second && IsEngineAddIn(node.func)) {
                classes[node.first].addInsCalled.push_back(node.func);
            }
        }
        return classes;
    }

private:
    void addOperator(const xlsToken* token, bool second, int type)
    {
        const xlsOp* op = xlsOp::getOp(type);
        Node node = MakeNode(token, Kind::kOperator, second);
        node.referenceOperator = op != nullptr && op->referenceOperator;
        push(node, op != nullptr ? op->getOperandCount() : 2);
    }

    void push(Node node, int operands)
    {
        size_t taken = static_cast<size_t>(operands) < m_stack.size() ? static_cast<size_t>(operands) : m_stack.size();
        node.children.assign(m_stack.end() - static_cast<long>(taken), m_stack.end());
        node.first = node.children.empty() ? node.token : m_nodes[static_cast<size_t>(node.children[0])].first;
        m_stack.resize(m_stack.size() - taken);
        m_nodes.push_back(std::move(node));
        m_stack.push_back(static_cast<int>(m_nodes.size()) - 1);
    }

    // The class the node's place gives it, as the parser converts a value-class code.
    int converted(const Node& node) const
    {
        if (node.kind == Kind::kPlain || node.kind == Kind::kOperator) {
            return 0;
        }
        bool call = node.kind == Kind::kCall;
        int returns = call && node.func != nullptr ? node.func->getReturnType() : 0;
        // A call's own function stands where the enclosing one does for an operand.
        const xlsFunc* enclosing = call ? node.func : node.enclosing;
        bool enclosingArray = enclosing != nullptr && enclosing->getReturnType() == kArray;
        bool arrayConstant = node.kind == Kind::kArrayConstant;
        if (node.expected == kArray) {
            bool whole = m_array || arrayConstant || !enclosingArray;
            return whole && (!call || returns == kArray) ? kArray : kValue;
        }
        if (node.expected == kRef && (!call || returns == kRef)) {
            return arrayConstant ? kArray : kRef;
        }
        return kValue;
    }

    int afterOperator(const Node& node, int written) const
    {
        if (node.taken == Taken::kAsReference && written == kValue) {
            return kRef;
        }
        if (node.taken == Taken::kAsValue && (written == kRef || written == kValue)) {
            return m_array ? kArray : kValue;
        }
        return written;
    }

    void handDown(const Node& node)
    {
        for (size_t i = 0; i < node.children.size(); ++i) {
            Node& child = m_nodes[static_cast<size_t>(node.children[i])];
            if (node.kind == Kind::kCall) {
                child.expected = node.func != nullptr ? node.func->getArgType(static_cast<int>(i) + 1) : kValue;
                child.enclosing = node.func;
            } else {
                // An operator's operands stand where the operator does.
                child.expected = node.expected;
                child.enclosing = node.enclosing;
                child.taken = node.referenceOperator ? Taken::kAsReference : Taken::kAsValue;
            }
        }
    }

    int m_root;
    bool m_array;
    std::vector<Node> m_nodes;
    std::vector<int> m_stack;
};

}  // namespace

bool IsDeletedReference(const xlsToken* token)
{
    const auto* constant = dynamic_cast<const xlsTokenValue*>(token);
    return constant != nullptr && constant->getValue().getType() == xlsValue::kError &&
           constant->getValue().getError() == xlsValue::kRef;
}

bool IsEngineAddIn(const xlsFunc* func)
{
    return func != nullptr && func->getFuncNum() == xlsFunc::kUserDefined && func != xlsFunc::getCallByName();
}

int FusedStep(int tokenClass)
{
    switch (tokenClass) {
        case 171:
        case 179:
        case 167: return 3;
        case 173:
        case 181:
        case 168: return 4;
        case 172:
        case 180:
        case 166: return 5;
        case 175:
        case 185:
        case 165: return 6;
        case 174:
        case 182: return 19;
        case 176:
        case 183: return -20;
        case 178:
        case 184: return -294;
        default: return 0;
    }
}

std::unordered_map<const xlsToken*, xlsWrittenClass> WrittenClasses(const xlsFormula* formula, bool referenceRoot,
                                                                    bool arrayFormula)
{
    ClassWalk walk(referenceRoot, arrayFormula || formula->isArrayFormula());
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next) {
        walk.add(t);
    }
    return walk.finish();
}
