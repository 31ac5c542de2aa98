#include "sheetbiff/xls_reader.h"

#include <cstdio>

#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_parser.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value.h"

namespace {

const char* const kBinaryOperators[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};

BString Text(const char* s) { return BString(s); }

BString ErrorText(int biffCode)
{
    switch (biffCode) {
        case 0x00: return Text("#NULL!");
        case 0x07: return Text("#DIV/0!");
        case 0x0F: return Text("#VALUE!");
        case 0x17: return Text("#REF!");
        case 0x1D: return Text("#NAME?");
        case 0x24: return Text("#NUM!");
        default: return Text("#N/A");
    }
}

BString NumberText(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    BString out(text);
    return out;
}

BString QuotedText(const BString& text)
{
    BString out("\"");
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i).unicode == '"') {
            out += BChar('"');
        }
        out += text.at(i);
    }
    out += BChar('"');
    return out;
}

// A sheet name as a reference writes it: quoted unless letters, digits and underscores.
bool NeedsQuotes(const BString& name)
{
    if (name.length() == 0) {
        return true;
    }
    for (uint32_t i = 0; i < name.length(); ++i) {
        uint16_t c = name.at(i).unicode;
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c > 127 ||
                     (i > 0 && ((c >= '0' && c <= '9') || c == '.'));
        if (!plain) {
            return true;
        }
    }
    return false;
}

}  // namespace

BString xlsReader::cellText(int row, int col, bool rowRelative, bool colRelative)
{
    BString text;
    if (!colRelative) {
        text += BChar('$');
    }
    char letters[8];
    int n = 0;
    for (int c = col + 1; c > 0 && n < 7; c = (c - 1) / 26) {
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    }
    while (n > 0) {
        text += BChar(static_cast<uint16_t>(letters[--n]));
    }
    if (!rowRelative) {
        text += BChar('$');
    }
    text += BString::number(row + 1);
    return text;
}

BString xlsReader::encodeFileName(const BString& path)
{
    auto separator = [](uint16_t c) { return c == '/' || c == '\\' || c == ':'; };
    const uint32_t n = path.length();
    auto at = [&](uint32_t i) { return i < n ? path.at(i).unicode : static_cast<uint16_t>(0); };
    BString out;
    out += BChar(1);
    uint32_t i = 0;
    if (n >= 2 && (at(0) == '/' || at(0) == '\\') && at(1) == at(0)) {
        out += BChar(1);
        out += BChar('@');
        i = 2;
    }
    for (; i < n; ++i) {
        uint16_t c = at(i);
        bool partStart = i == 0 || separator(at(i - 1));
        if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && at(i + 1) == ':' && i == 0) {
            out += BChar(1);
            out += BChar(static_cast<uint16_t>(c >= 'a' ? c - 32 : c));
            i += at(i + 2) == '\\' ? 2 : 1;
        } else if (c == '.' && at(i + 1) == '.' && partStart && separator(at(i + 2))) {
            out += BChar(4);
            i += 2;
        } else if (separator(c)) {
            out += BChar(static_cast<uint16_t>(i == 0 ? 2 : 3));
        } else {
            out += BChar(c);
        }
    }
    return out;
}

BString xlsReader::quotedSheet(const BString& name)
{
    if (!NeedsQuotes(name)) {
        return name;
    }
    BString out("'");
    for (uint32_t i = 0; i < name.length(); ++i) {
        if (name.at(i).unicode == '\'') {
            out += BChar('\'');
        }
        out += name.at(i);
    }
    out += BChar('\'');
    return out;
}

xlsExternTables* xlsReader::tables() const
{
    xlsCalCalcEngine* engine = m_book != nullptr ? xlsCalCalcEngine::startFor(m_book) : nullptr;
    return engine != nullptr ? &engine->getExternTables() : nullptr;
}

void xlsReader::readSupBook(bool own, bool addIn, const BString& path, const std::vector<BString>& sheets, bool link)
{
    SupBook book{own, addIn, link, path, sheets, {}, nullptr};
    if (xlsExternTables* engine = tables()) {
        // The engine keeps the book past this reader: formulas into it name its entry.
        xlsCache* cache = m_book->getCache();
        xlsBook* open = own ? m_book : addIn || cache == nullptr ? nullptr : cache->findBook(path);
        book.entry = engine->makeSupBook(open, addIn, own || addIn ? BString() : path, m_book);
        book.entry->setLink(link);
        // An entry the engine had already keeps its sheets: a file naming one book many
        // times does not grow it.
        if (book.entry->getSupSheetCount() == 0) {
            for (const BString& sheet : sheets) {
                book.entry->makeSheet(sheet);
            }
        }
        engine->invalidateSupBooks();
    }
    m_supBooks.push_back(book);
}

void xlsReader::readExternName(const BString& name, int options, uint32_t linkStorage, std::vector<uint8_t> linkValues)
{
    if (m_layout == 1) {
        if (!m_oldExternSheets.empty()) {
            m_oldExternSheets.back().names.push_back(name);
        }
    } else if (!m_supBooks.empty()) {
        m_supBooks.back().names.push_back(name);
        if (xlsSupBook* entry = m_supBooks.back().entry) {
            xlsExternName* known = entry->makeExternName(name);
            known->setName(name, options);
            if (m_supBooks.back().link) {
                known->setLinkData(linkStorage, std::move(linkValues));
            }
        }
    }
}

void xlsReader::readOldExternSheet(int kind, const BString& book, const BString& sheet)
{
    m_oldExternSheets.push_back({kind, book, sheet, {}});
}

BString xlsReader::oldSheetPrefix(int first, int last) const
{
    int count = static_cast<int>(m_oldExternSheets.size());
    if (first < 1 || first > count) {
        return BString();
    }
    const OldExternSheet& from = m_oldExternSheets[static_cast<size_t>(first - 1)];
    const OldExternSheet* to = last >= 1 && last <= count && last != first ? &m_oldExternSheets[last - 1] : nullptr;
    BString span;
    if (from.kind == 1 && from.sheet.length() > 0) {
        span = BString("[");
        span += from.book;
        span += BChar(']');
    } else if (from.kind != 3 || m_book == nullptr || m_book->findSheet(from.sheet) == nullptr) {
        return BString();  // the sheet itself, the whole book, the add-ins: no sheet to name
    }
    span += from.sheet;
    if (to != nullptr && to->kind == from.kind && to->sheet.length() > 0) {
        span += BChar(':');
        span += to->sheet;
    }
    BString out = quotedSheet(span);
    out += BChar('!');
    return out;
}

void xlsReader::readXCT(int count, int sheet)
{
    if (!m_supBooks.empty() && m_supBooks.back().entry != nullptr) {
        m_supBooks.back().entry->appendExternCache(count, sheet);
    }
}

void xlsReader::readCacheCell(const CachedValue& value)
{
    if (!m_supBooks.empty() && m_supBooks.back().entry != nullptr) {
        m_supBooks.back().entry->readCacheCell(value);
    }
}

void xlsReader::readExternSheet(int index, int supBook, int first, int last)
{
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= m_externSheets.size()) {
        m_externSheets.resize(static_cast<size_t>(index) + 1);
    }
    m_externSheets[static_cast<size_t>(index)] = {supBook, first, last};
}

BString xlsReader::sheetName(int index) const
{
    xlsSheet* sheet = m_book != nullptr ? m_book->getSheet(index) : nullptr;
    return sheet != nullptr ? sheet->getName() : BString();
}

BString xlsReader::sheetPrefix(int xti) const
{
    // An index without an entry is the own book's first sheet.
    ExternSheet entry =
        xti >= 0 && static_cast<size_t>(xti) < m_externSheets.size() ? m_externSheets[xti] : ExternSheet{-1, 0, 0};
    const SupBook* book = entry.supBook >= 0 && static_cast<size_t>(entry.supBook) < m_supBooks.size()
                              ? &m_supBooks[entry.supBook]
                              : nullptr;
    if (book != nullptr && !book->own) {
        // Another book: its file name in brackets and its sheets, which the parser finds in
        // the engine's entry the SUPBOOK made.
        int count = static_cast<int>(book->sheets.size());
        if (book->addIn || entry.first < 0 || entry.first >= count) {
            return BString();
        }
        BString span("[");
        span += book->path;
        span += BChar(']');
        span += book->sheets[static_cast<size_t>(entry.first)];
        if (entry.last > entry.first && entry.last < count) {
            span += BChar(':');
            span += book->sheets[static_cast<size_t>(entry.last)];
        }
        BString out = quotedSheet(span);
        out += BChar('!');
        return out;
    }
    return ownSheetPrefix(entry.first, entry.last);
}

BString xlsReader::ownSheetPrefix(int first, int last) const
{
    // A span reaching past the book's sheets names none of them: without its last sheet the
    // text would not read at all.
    int sheets = m_book != nullptr ? m_book->getSheetCount() : 0;
    if (first < 0 || first >= sheets || last >= sheets) {
        return BString();
    }
    BString span = sheetName(first);
    if (last != first && last >= 0) {
        span += BChar(':');
        span += sheetName(last);
    }
    BString out = quotedSheet(span);
    out += BChar('!');
    return out;
}

namespace {
constexpr int kUserFunction = 255;
}

BString xlsReader::externName(xlsPostfixPtr* p) const
{
    int xti = p->getWord();
    int index = p->getWord();
    p->skip(2);
    const ExternSheet* entry =
        xti >= 0 && static_cast<size_t>(xti) < m_externSheets.size() ? &m_externSheets[xti] : nullptr;
    const SupBook* book =
        entry != nullptr && entry->supBook >= 0 && static_cast<size_t>(entry->supBook) < m_supBooks.size()
            ? &m_supBooks[entry->supBook]
            : nullptr;
    // A name past its tables, or an empty one, names nothing: empty, the formula unreadable.
    if (book == nullptr || index < 1) {
        return BString();
    }
    if (book->own) {
        return static_cast<size_t>(index) <= m_names.size() ? m_names[index - 1] : BString();
    }
    if (static_cast<size_t>(index) > book->names.size() || book->names[index - 1].isEmpty()) {
        return BString();
    }
    if (book->addIn) {
        return xlsParser::callByNameText(book->names[index - 1]);  // an add-in function, called by the name
    }
    BString bracketed("[");
    bracketed += book->path;
    bracketed += BChar(']');
    BString out = quotedSheet(bracketed);
    out += BChar('!');
    out += book->names[index - 1];
    return out;
}

BString xlsReader::oldExternName(xlsPostfixPtr* p) const
{
    int ixals = p->getShort();
    p->skip(8);
    int index = p->getWord();
    p->skip(12);
    if (ixals < 1) {
        return index >= 1 && static_cast<size_t>(index) <= m_names.size() ? m_names[index - 1] : BString();
    }
    if (static_cast<size_t>(ixals) > m_oldExternSheets.size()) {
        return BString();
    }
    const OldExternSheet& entry = m_oldExternSheets[static_cast<size_t>(ixals - 1)];
    if (index < 1 || static_cast<size_t>(index) > entry.names.size() || entry.names[index - 1].isEmpty()) {
        return BString();
    }
    if (entry.kind == ':') {
        return xlsParser::callByNameText(entry.names[index - 1]);  // the add-ins' function
    }
    if (entry.kind != 1) {
        return entry.names[index - 1];  // a name of the own book
    }
    BString bracketed("[");
    bracketed += entry.book.length() > 0 ? entry.book : entry.sheet;
    bracketed += BChar(']');
    BString out = quotedSheet(bracketed);
    out += BChar('!');
    out += entry.names[index - 1];
    return out;
}

BString xlsReader::readFormula(const uint8_t* bytes, int offset, int length, int total, int row, int col,
                               bool cellFormula)
{
    const BString notAvailable("#N/A");
    xlsPostfixPtr p(m_layout);
    p.setMode(cellFormula ? xlsPostfixPtr::kAbsoluteMode : 0, row, col);
    p.init(bytes, offset, offset + length);
    xlsPostfixPtr arrays(m_layout);
    arrays.init(bytes, offset + length, std::max(offset + length, total));
    std::vector<BString> stack;
    auto pop = [&]() {
        BString top = stack.empty() ? BString() : stack.back();
        if (!stack.empty()) {
            stack.pop_back();
        }
        return top;
    };
    auto call = [&](const xlsFunc* func, int count) {
        if (func == nullptr || static_cast<int>(stack.size()) < count) {
            return false;
        }
        BString text(func->name);
        text += BChar('(');
        const size_t first = stack.size() - static_cast<size_t>(count);
        for (size_t i = first; i < stack.size(); ++i) {
            if (i > first) {
                text += BChar(',');
            }
            text += stack[i];
        }
        text += BChar(')');
        stack.resize(stack.size() - static_cast<size_t>(count));
        stack.push_back(text);
        return true;
    };
    auto reference = [&](bool area, bool addBase, const BString& prefix) {
        p.getRef(area, addBase);
        auto at = [&](int r, int c, bool rr, bool cr) {
            int absRow = rr ? (r + (cellFormula ? row : 0)) & 0xFFFFF : r;
            int absCol = cr ? (c + (cellFormula ? col : 0)) & 0x3FFF : c;
            return cellText(absRow, absCol, rr, cr);
        };
        BString text = prefix;
        text += at(p.m_row1, p.m_col1, p.m_row1Rel, p.m_col1Rel);
        if (area) {
            text += BChar(':');
            text += at(p.m_row2, p.m_col2, p.m_row2Rel, p.m_col2Rel);
        }
        stack.push_back(text);
    };
    bool stopped = false;
    while (!p.atEnd() && !stopped) {
        int token = p.getToken();
        // Operand tokens come in three classes: 0x2n, 0x4n and 0x6n read alike.
        int base = token >= 0x20 ? (token & 0x1F) | 0x20 : token;
        if (base >= 0x03 && base <= 0x11) {
            if (stack.size() < 2) {
                return notAvailable;
            }
            BString right = pop();
            BString left = pop();
            left += Text(kBinaryOperators[base - 0x03]);
            left += right;
            stack.push_back(left);
            continue;
        }
        switch (base) {
            case 0x01:
                p.skip(m_layout == 1 ? 3 : 4);
                stopped = true;
                break;  // shared or array: the owner's
            case 0x12: stack.push_back(Text("+") += pop()); break;
            case 0x13: stack.push_back(Text("-") += pop()); break;
            case 0x14: {
                BString operand = pop();
                operand += BChar('%');
                stack.push_back(operand);
                break;
            }
            case 0x15: {
                BString inner("(");
                inner += pop();
                inner += BChar(')');
                stack.push_back(inner);
                break;
            }
            case 0x16: stack.push_back(BString()); break;
            case 0x17: stack.push_back(QuotedText(p.getString(false, 1252))); break;
            case 0x19: {
                int options = p.getByte();
                int word = p.getWord();
                if ((options & 0x04) != 0) {
                    p.skip((word + 1) * 2);  // CHOOSE's jump table
                } else if ((options & 0x10) != 0) {
                    call(xlsFunc::getFunc(4), 1);
                }
                break;
            }
            case 0x1C: stack.push_back(ErrorText(p.getByte())); break;
            case 0x1D: stack.push_back(Text(p.getByte() != 0 ? "TRUE" : "FALSE")); break;
            case 0x1E: stack.push_back(BString::number(p.getWord())); break;
            case 0x1F: stack.push_back(NumberText(p.getDouble())); break;
            case 0x20: {
                p.skip(7);
                int cols = arrays.getByte();
                int rows = arrays.getWord();
                if (m_layout == 1) {
                    cols = cols == 0 ? 256 : cols;
                } else {
                    cols += 1, rows += 1;
                }
                BString text("{");
                for (int r = 0; r < rows && !arrays.isShort(); ++r) {
                    for (int c = 0; c < cols && !arrays.isShort(); ++c) {
                        if (c > 0 || r > 0) {
                            text += BChar(c > 0 ? ',' : ';');
                        }
                        int type = arrays.getByte();
                        if (type == 1) {
                            text += NumberText(arrays.getDouble());
                        } else if (type == 2) {
                            text += QuotedText(arrays.getString(true, 1252));
                        } else if (type == 4) {
                            text += Text(arrays.getByte() != 0 ? "TRUE" : "FALSE");
                            arrays.skip(7);
                        } else {
                            text += ErrorText(arrays.getByte());
                            arrays.skip(7);
                        }
                    }
                }
                if (arrays.isShort()) {
                    return notAvailable;
                }
                text += BChar('}');
                stack.push_back(text);
                break;
            }
            case 0x21:
            case 0x22: {
                int count = base == 0x22 ? p.getByte() & 0x7F : -1;
                int number = p.getWord();
                if (number == kUserFunction && count >= 1 && static_cast<int>(stack.size()) >= count) {
                    // A call by name: its first operand (an add-in or a name) is the function.
                    size_t at = stack.size() - static_cast<size_t>(count);
                    BString text = stack[at];
                    text += BChar('(');
                    for (size_t i = at + 1; i < stack.size(); ++i) {
                        text += stack[i];
                        text += BChar(i + 1 < stack.size() ? ',' : ')');
                    }
                    text += count == 1 ? BString(")") : BString();
                    stack.resize(at);
                    stack.push_back(text);
                    break;
                }
                const xlsFunc* func = (number & 0x8000) == 0 ? xlsFunc::getFunc(number) : nullptr;
                if (func == nullptr) {
                    stopped = true;
                    break;
                }
                count = count < 0 ? func->minArgs : count;
                if (p.isShort() || count < func->minArgs || count > func->maxArgs || !call(func, count)) {
                    stopped = true;
                }
                break;
            }
            case 0x23: {
                int index = p.getWord();
                p.skip(m_layout == 1 ? 12 : 2);
                stack.push_back(index >= 1 && static_cast<size_t>(index) <= m_names.size() ? m_names[index - 1]
                                                                                           : Text("#NAME?"));
                break;
            }
            case 0x24:
            case 0x2C: reference(false, base == 0x2C, BString()); break;
            case 0x25:
            case 0x2D: reference(true, base == 0x2D, BString()); break;
            case 0x26:
            case 0x27:
            case 0x28: p.skip(m_layout == 1 ? 6 : 6); break;
            case 0x29:
            case 0x2E:
            case 0x2F: p.skip(2); break;
            case 0x2A: p.skip(m_layout == 1 ? 3 : 4), stack.push_back(Text("#REF!")); break;
            case 0x2B: p.skip(m_layout == 1 ? 6 : 8), stack.push_back(Text("#REF!")); break;
            case 0x3A:
            case 0x3B: {
                BString prefix;
                if (m_layout == 1) {
                    int ixals = p.getShort();
                    p.skip(8);
                    int first = p.getShort();
                    int last = p.getShort();
                    if (ixals > 0) {
                        prefix = oldSheetPrefix(ixals, last);
                    } else if (ixals < 0) {
                        prefix = ownSheetPrefix(first, last);
                    }
                } else {
                    prefix = sheetPrefix(p.getWord());
                }
                if (prefix.length() == 0) {
                    p.skip(base == 0x3A ? (m_layout == 1 ? 3 : 4) : (m_layout == 1 ? 6 : 8));
                    stack.push_back(Text("#REF!"));
                } else {
                    reference(base == 0x3B, !cellFormula, prefix);
                }
                break;
            }
            case 0x3C: p.skip(m_layout == 1 ? 17 : 6), stack.push_back(Text("#REF!")); break;
            case 0x3D: p.skip(m_layout == 1 ? 20 : 10), stack.push_back(Text("#REF!")); break;
            case 0x39: {
                BString name = m_layout == 1 ? oldExternName(&p) : externName(&p);
                if (name.isEmpty()) {
                    return name;  // unreadable: the cell keeps the value the file saved
                }
                stack.push_back(name);
                break;
            }
            default: return notAvailable;  // no operator has this code
        }
    }
    if (p.isShort() || stack.empty()) {
        return notAvailable;
    }
    return stack.back();
}
