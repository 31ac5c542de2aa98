// The builder's fields: what of a field's characters shows (its result, not its marks and
// instructions), links as the document's hyperlink fields between their marks, and a
// header's page number as the page's own.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "word97/bfennik_doc.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/import_marks.h"

namespace {

// Field types: a page number and a link.
constexpr uint8_t kPageField = 33;
constexpr uint8_t kLinkField = 88;
// The page's number where it stands, and its sub-type.
constexpr uint16_t kPageNumber = 132;
constexpr uint8_t kPageNumberMark = 16;

// The words of a field's instructions: quoted ones whole, switches as they stand.
std::vector<std::u16string> Words(const std::u16string& text)
{
    std::vector<std::u16string> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u' ' || text[i] == u'\t') {
            ++i;
        } else if (text[i] == u'"') {
            const size_t end = text.find(u'"', i + 1);
            words.push_back(text.substr(i + 1, end == std::u16string::npos ? std::u16string::npos : end - i - 1));
            i = end == std::u16string::npos ? text.size() : end + 1;
        } else {
            const size_t end = text.find_first_of(u" \t\"", i);
            words.push_back(text.substr(i, end == std::u16string::npos ? std::u16string::npos : end - i));
            i = end == std::u16string::npos ? text.size() : end;
        }
    }
    return words;
}

bool StartsWith(const std::u16string& text, const char16_t* head)
{
    const std::u16string h(head);
    if (text.size() < h.size()) {
        return false;
    }
    for (size_t i = 0; i < h.size(); ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
        if (c != h[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

BFennikDoc::FieldShow BFennikDoc::fieldShows(uint32_t at, uint16_t code, uint16_t attId)
{
    const CDocField* field =
        code >= DOvizDoc::kFieldBegin && code <= DOvizDoc::kFieldEnd ? reader.fieldAt(at) : nullptr;
    if (field != nullptr && field->ch == code) {
        // Fields deeper than the stack holds are counted, so that their ends close them.
        if (code == DOvizDoc::kFieldBegin) {
            if (fieldStates.size() < kDeepestField) {
                W97OpenField open;
                open.flt = field->flt;
                fieldStates.push_back(std::move(open));
            } else {
                ++fieldsTooDeep;
            }
        } else if (fieldsTooDeep > 0) {
            fieldsTooDeep -= code == DOvizDoc::kFieldEnd ? 1 : 0;
        } else if (!fieldStates.empty()) {
            if (code == DOvizDoc::kFieldEnd) {
                endField(attId);
            } else if (fieldStates.back().state == W97OpenField::kInstructions) {
                startFieldResult(attId);
            }
        }
        return kHidden;
    }
    // A field's instructions are not its text; paragraph and cell marks stand wherever they are.
    if (code == 13 || code == 7 || code == 12) {
        return kShown;
    }
    if (!fieldStates.empty() && fieldStates.back().state == W97OpenField::kInstructions) {
        if (fieldStates.back().instructions.size() < 2048) {
            fieldStates.back().instructions.push_back(static_cast<char16_t>(code));
        }
        return kHidden;
    }
    const bool shown = fieldsTooDeep == 0 && std::all_of(fieldStates.begin(), fieldStates.end(), [](const auto& f) {
                           return f.state == W97OpenField::kResult;
                       });
    if (shown) {
        for (W97OpenField& open : fieldStates) {
            if (open.linked && open.display.size() < 2048) {
                open.display.push_back(static_cast<char16_t>(code));
            }
        }
    }
    return shown ? kShown : kHidden;
}

void BFennikDoc::startFieldResult(uint16_t attId)
{
    W97OpenField& open = fieldStates.back();
    open.state = W97OpenField::kResult;
    if (open.flt == kPageField && inHeader) {
        // A header's page number: the page's own in place of the stored result.
        open.state = W97OpenField::kHiddenResult;
        appendChar(kPageNumber, attId, kPageNumberMark);
        return;
    }
    // A link of the main text whose start mark can carry its field's id; a link in a link
    // is the outer one's text.
    const bool nested = std::any_of(fieldStates.begin(), fieldStates.end() - 1, [](const auto& f) { return f.linked; });
    if (open.flt != kLinkField || inHeader || noteKind != 0 || nested ||
        doc.fieldArray.count() > import_marks::kLargestMarkId) {
        return;
    }
    open.linked = true;
    appendChar(static_cast<uint16_t>(doc.fieldArray.count()), attId, import_marks::kStartMark, CCharSet::kField);
}

void BFennikDoc::endField(uint16_t attId)
{
    W97OpenField open = std::move(fieldStates.back());
    fieldStates.pop_back();
    if (!open.linked) {
        return;
    }
    // HYPERLINK "address", or with \l the bookmark it goes to.
    const std::vector<std::u16string> words = Words(open.instructions);
    std::u16string target;
    bool toBookmark = false;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == u"\\l" && i + 1 < words.size()) {
            target = words[++i];
            toBookmark = true;
        } else if (words[i].rfind(u"\\", 0) != 0 && target.empty()) {
            target = words[i];
        } else if (words[i].rfind(u"\\", 0) == 0 && words[i].size() == 2 && i + 1 < words.size()) {
            ++i;  // a switch's argument: a frame, a tip
        }
    }
    // Only web and mail addresses are handed on as addresses: other schemes stay links to
    // bookmarks, which nothing opens.
    int kind = CFieldHyper::kBookmark;
    if (!toBookmark && StartsWith(target, u"mailto:")) {
        kind = CFieldHyper::kEmail;
    } else if (!toBookmark && StartsWith(target, u"https://")) {
        kind = CFieldHyper::kAddress;
    }
    std::unique_ptr<CFieldHyper> link(new CFieldHyper(kind, 0, toBString(open.display), toBString(target), BString()));
    if (link == nullptr) {
        memoryShort = true;
        return;
    }
    link->setFieldName(BString(kind == CFieldHyper::kBookmark ? "BookMark" : "HyperLink"));
    link->makePresentationData();
    const int id = doc.fieldArray.insertField(link.get(), 0);
    if (id < 0) {
        memoryShort = true;
        return;
    }
    link.release();
    appendChar(static_cast<uint16_t>(id), attId, import_marks::kEndMark, CCharSet::kField);
}
