// The operator table and the function table; IF, CHOOSE and SUM are the engine's own, the
// function library evaluates the others, and a function it has no evaluation for answers
// "#NAME?".
#include "sheetformula/xls_func.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_value.h"
#include "xls_function_library.h"

xlsOp* xlsOp::m_firstOp = nullptr;
const xlsFunc* xlsFunc::m_funcs[xlsFunc::kTableSize] = {};

namespace {

struct OpRow {
    const char* text;
    int type;
    int precedence;
    bool prefix;
    bool postfix;
    bool reference;
};

// In the order they are made; each goes to the head of the list.
const OpRow kOps[] = {
    {":", 17, 0, false, false, true},   {" ", 15, 1, false, false, true},  {",", 16, 2, false, false, true},
    {"%", 20, 4, false, true, false},   {"-", 19, 3, true, false, false},  {"+", 18, 3, true, false, false},
    {">", 13, 9, false, false, false},  {"<", 9, 9, false, false, false},  {"<>", 14, 9, false, false, false},
    {">=", 12, 9, false, false, false}, {"=", 11, 9, false, false, false}, {"<=", 10, 9, false, false, false},
    {"&", 8, 8, false, false, false},   {"^", 7, 5, false, false, false},  {"/", 6, 6, false, false, false},
    {"*", 5, 6, false, false, false},   {"-", 4, 7, false, false, false},  {"+", 3, 7, false, false, false},
};

std::vector<std::unique_ptr<xlsOp>>& OpStore()
{
    static std::vector<std::unique_ptr<xlsOp>> store;
    return store;
}

struct FuncRow {
    const char* name;
    int num;
    int min;
    int max;
    bool var;
    bool isVolatile;
    uint16_t argTypes;
    uint8_t returnType;
    uint8_t libraryClass;
    int32_t writeFlags;
    int32_t writeDeleteFlags;
};

const FuncRow kFuncs[] = {
#include "xls_func_table.inc"
};

std::vector<std::unique_ptr<xlsFunc>>& FuncStore()
{
    static std::vector<std::unique_ptr<xlsFunc>> store;
    return store;
}

// The name list by first letter (A to Z, then the rest), as the lexer walks it.
std::vector<const xlsFunc*> g_byLetter[27];
std::vector<const xlsFunc*> g_addins;

size_t Bucket(BChar c)
{
    BChar u = c.upper();
    return u.unicode >= 'A' && u.unicode <= 'Z' ? static_cast<size_t>(u.unicode - 'A') : 26;
}

// IF and CHOOSE leave their chosen branch's value on the stack: their call token only
// marks the end that the jumps aim at.
void TakeBranch(xlsEvaluator*, int, int) {}

void Sum(xlsEvaluator* evaluator, int index, int count) { evaluator->sum(index, count); }

constexpr int kRangeOperator = 17;

bool IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether the text ends with a number literal (digits, a point, an exponent), not with the
// row of a reference or the digits of a name.
bool EndsWithNumber(const std::u16string& text)
{
    size_t at = text.size();
    auto digits = [&text, &at]() {
        size_t end = at;
        while (at > 0 && (IsDigitUnit(text[at - 1]) || text[at - 1] == u'.')) {
            --at;
        }
        return at < end;
    };
    if (!digits()) {
        return false;
    }
    size_t mantissaEnd = at;
    if (at >= 2 && (text[at - 1] == u'+' || text[at - 1] == u'-') && (text[at - 2] == u'E' || text[at - 2] == u'e')) {
        at -= 2;
    } else if (at >= 1 && (text[at - 1] == u'E' || text[at - 1] == u'e')) {
        at -= 1;
    }
    if (at != mantissaEnd && !digits()) {
        at = mantissaEnd;
    }
    char16_t before = at > 0 ? text[at - 1] : u' ';
    bool partOfName = (before >= u'A' && before <= u'Z') || (before >= u'a' && before <= u'z') || before == u'$' ||
                      before == u'_' || before == u'\\' || before > 0x7F;
    return !partOfName;
}

}  // namespace

void xlsOp::staticInit()
{
    if (m_firstOp != nullptr) {
        return;
    }
    for (const OpRow& row : kOps) {
        auto op = std::make_unique<xlsOp>();
        op->text = row.text;
        op->type = static_cast<int16_t>(row.type);
        op->precedence = static_cast<int8_t>(row.precedence);
        op->prefix = row.prefix;
        op->postfix = row.postfix;
        op->referenceOperator = row.reference;
        op->next = m_firstOp;
        m_firstOp = op.get();
        OpStore().push_back(std::move(op));
    }
}

const xlsOp* xlsOp::getOp(int type)
{
    for (const xlsOp* op = m_firstOp; op != nullptr; op = op->next) {
        if (op->type == type) {
            return op;
        }
    }
    return nullptr;
}

void xlsOp::unparse(int type, xlsUnparser* unparser)
{
    const xlsOp* op = getOp(type);
    if (op == nullptr || unparser->depth() == 0) {
        return;
    }
    std::u16string text(op->text, op->text + std::char_traits<char>::length(op->text));
    if (op->prefix) {
        unparser->top().insert(0, text);
    } else if (op->postfix) {
        unparser->top() += text;
    } else if (unparser->depth() >= 2) {
        std::u16string right = unparser->pop();
        // A number may not touch ":" (2:2 reads as no number): the range operator after one
        // keeps a space.
        unparser->top() += (type == kRangeOperator && EndsWithNumber(unparser->top()) ? u" " : u"") + text + right;
    }
}

void xlsFunc::staticInit()
{
    if (!FuncStore().empty()) {
        return;
    }
    for (const FuncRow& row : kFuncs) {
        auto func = std::make_unique<xlsFunc>();
        func->name = row.name;
        func->funcNum = static_cast<int16_t>(row.num);
        func->minArgs = static_cast<uint8_t>(row.min);
        func->maxArgs = static_cast<uint8_t>(row.max);
        func->isVarArgs = row.var;
        func->isVolatile = row.isVolatile;
        func->argTypes = row.argTypes;
        func->returnType = row.returnType;
        func->libraryClass = row.libraryClass;
        func->writeFlags = row.writeFlags;
        func->writeDeleteFlags = row.writeDeleteFlags;
        func->entry = row.num == kIf || row.num == kChoose ? TakeBranch
                      : row.num == kSum                    ? Sum
                                                           : xlsFunctionFor(row.num);
        if (row.num >= 0 && row.num < kTableSize) {
            m_funcs[row.num] = func.get();
        }
        g_byLetter[Bucket(BChar(static_cast<uint8_t>(row.name[0])))].push_back(func.get());
        FuncStore().push_back(std::move(func));
    }
    std::vector<xlsAddinEntry> addins(xlsAddinFunctions().begin(), xlsAddinFunctions().end());
    addins.insert(addins.end(), xlsBondFunctions().begin(), xlsBondFunctions().end());
    addins.insert(addins.end(), xlsEngineeringFunctions().begin(), xlsEngineeringFunctions().end());
    for (const xlsAddinEntry& row : addins) {
        auto func = std::make_unique<xlsFunc>();
        func->name = row.name;
        func->funcNum = kUserDefined;
        func->minArgs = static_cast<uint8_t>(row.min);
        func->maxArgs = static_cast<uint8_t>(row.max);
        func->isVarArgs = true;
        func->isVolatile = row.isVolatile;
        func->argTypes = row.argTypes;
        func->returnType = 0;
        func->writeFlags = 4128;
        func->entry = row.evaluate;
        g_addins.push_back(func.get());
        FuncStore().push_back(std::move(func));
    }
}

namespace {

// A call by name: its first operand names the function, which nothing here provides; the
// result is that operand's error.
void CallByName(xlsEvaluator* evaluator, int index, int count)
{
    evaluator->popAndSetError(count, index, xlsValue::kName);
}

}  // namespace

const xlsFunc* xlsFunc::getCallByName()
{
    static const xlsFunc call = [] {
        xlsFunc func{};
        func.name = "";
        func.funcNum = kUserDefined;
        func.minArgs = 1;
        func.maxArgs = 255;
        func.isVarArgs = true;
        func.entry = CallByName;
        return func;
    }();
    return &call;
}

const xlsFunc* xlsFunc::getAddin(const BString& name)
{
    for (const xlsFunc* func : g_addins) {
        if (std::char_traits<char>::length(func->name) != name.length()) {
            continue;
        }
        bool same = true;
        for (uint32_t i = 0; same && i < name.length(); ++i) {
            same = name.at(i).upper() == BChar(static_cast<uint8_t>(func->name[i])).upper();
        }
        if (same) {
            return func;
        }
    }
    return nullptr;
}

int xlsFunc::getArgType(int i) const
{
    int slot = i < 1 ? 0 : (i > 8 ? 7 : i - 1);
    return ((argTypes >> (2 * slot)) & 3) << 5;
}

void xlsFunc::setArgType(int i, int16_t type)
{
    if (i < 1 || i > 8 || (type != kReferenceClass && type != kValueClass && type != kArrayClass)) {
        return;
    }
    int shift = 2 * (i - 1);
    argTypes = static_cast<uint16_t>((argTypes & ~(3u << shift)) | (static_cast<unsigned>(type >> 5) << shift));
}

void xlsFunc::shellSort(BArray<xlsValue*>& values, int n, bool descending)
{
    n = std::min(n, static_cast<int>(values.count()));
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            xlsValue* entry = values[i];
            int j = i;
            // Descending moves an entry past smaller or equal neighbours.
            while (j >= gap && (values[j - gap]->getNumber() > entry->getNumber()) != descending) {
                values[j] = values[j - gap];
                j -= gap;
            }
            values[j] = entry;
        }
    }
}

const xlsFunc* xlsFunc::getFunc(int num) { return num >= 0 && num < kTableSize ? m_funcs[num] : nullptr; }

const xlsFunc* xlsFunc::findByName(const BString& name)
{
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const xlsFunc* func : g_byLetter[Bucket(name.at(0))]) {
        if (std::char_traits<char>::length(func->name) != name.length()) {
            continue;
        }
        bool same = true;
        for (uint32_t i = 0; same && i < name.length(); ++i) {
            same = name.at(i).upper() == BChar(static_cast<uint8_t>(func->name[i]));
        }
        if (same) {
            return func;
        }
    }
    return getAddin(name);
}

void xlsFunc::evaluate(xlsEvaluator* evaluator, int count, bool overElements) const
{
    if (entry == TakeBranch) {
        return;
    }
    int index = evaluator->getTopIndex() - count + 1;
    if (count == 0) {
        index = evaluator->getTopIndex() + 1;
        evaluator->getPreIncVal();
    }
    if (entry == nullptr) {
        evaluator->getSlot(index)->setErrorCode(xlsValue::kName);
    } else if (!overElements || !evaluator->evaluateOverElements(this, index, count)) {
        entry(evaluator, index, count);
    }
    evaluator->setTopIndex(index);
}

void xlsFunc::unparse(xlsUnparser* unparser, int count) const
{
    std::vector<std::u16string> args(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        args[static_cast<size_t>(i)] = unparser->pop();
    }
    // A call by name prints its first operand as the function.
    int first = this == getCallByName() && count > 0 ? 1 : 0;
    std::u16string& text = unparser->push();
    if (first == 1) {
        text += args[0];
    } else {
        text.append(name, name + std::char_traits<char>::length(name));
    }
    text += u'(';
    for (int i = first; i < count; ++i) {
        if (i > first) {
            text += unparser->getListSeparator();
        }
        text += args[static_cast<size_t>(i)];
    }
    text += u')';
}
