// The text of page-number fields, shared by measuring, drawing and export.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/roman_numerals.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

namespace {

constexpr int kLowerRoman = 133;
constexpr int kUpperRoman = 134;
constexpr int kPageCount = 136;

}  // namespace

void CTextProc::makeRomanString(int n, char* out)
{
    if (out != nullptr) {
        WriteRomanNumerals(n, out, false);
    }
}

void CTextProc::getPgNumString(FennikDoc* doc, int page, int code, char* out, int size)
{
    if (doc == nullptr || out == nullptr || size < 2) {
        return;
    }
    if ((doc->viewFlags & FennikDoc::kMasterEditing) != 0) {
        std::snprintf(out, static_cast<size_t>(size), "#");
        return;
    }
    const int n = doc->getDrawPageNum(page);
    char roman[kRomanNumeralBytes];
    switch (code) {
        case kLowerRoman:
        case kUpperRoman:
            makeRomanString(n, roman);
            if (code == kLowerRoman) {
                CUtil::StrLwr(roman);
            }
            std::snprintf(out, static_cast<size_t>(size), "%s", roman);
            break;
        case kPageCount: std::snprintf(out, static_cast<size_t>(size), "%d", doc->getEditingTotalPage()); break;
        default: std::snprintf(out, static_cast<size_t>(size), "%d", n); break;
    }
}

int FennikDoc::getDrawPageNumString(int n, char* out, int size, int dashes)
{
    if (out == nullptr || n == 0) {
        return 0;
    }
    const CPageNumItem* item = pagination.getItemOfCurPage(n);
    return item != nullptr ? item->makeItemString(out, size, getDrawPageNum(n), dashes, dashes) : 0;
}

int CTextProc::getPgNumTimeDateText(FennikDoc* doc, int page, const CCharSet* entry, uint16_t* out, int room)
{
    if (out == nullptr || room < 1) {
        return 0;
    }
    int n = 0;
    if (doc != nullptr && entry != nullptr && entry->isPageNumLink()) {
        char number[kPageNumberBytes] = {};
        getPgNumString(doc, page, entry->code, number);
        for (; number[n] != '\0' && n < room - 1; ++n) {
            out[n] = static_cast<uint8_t>(number[n]);
        }
    } else if (doc != nullptr && entry != nullptr && entry->isTimeDateLink()) {
        const BString date = CUtil::getSimpleDateFormat(0, 0);
        for (; static_cast<uint32_t>(n) < date.length() && n < room - 1; ++n) {
            out[n] = date.at(static_cast<uint32_t>(n)).unicode;
        }
    }
    out[n] = 0;
    return n;
}
