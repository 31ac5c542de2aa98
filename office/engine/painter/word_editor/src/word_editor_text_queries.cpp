#include "painter/word_editor_text_queries.h"

#include <algorithm>
#include <vector>

#include "painter/word_editor.h"
#include "painter/word_editor_queries.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"
#include "font_style_fields.h"

namespace {

constexpr uint32_t kHighlightOn = 0x8000;

bool CaretOrSelection(const CCaret& caret)
{
    return caret.status == CCaret::kCaret || caret.status == CCaret::kSelection;
}

int UnitsBefore(const std::vector<uint16_t>& units)
{
    return static_cast<int>(std::find(units.begin(), units.end(), 0) - units.begin());
}

// Up to `count` characters on one side of the caret, as UTF-8 in the caret-text buffer.
int CaretText(char* text, int count, bool before)
{
    FennikDoc* doc = theDOvizDoc;
    if (text == nullptr) {
        return 0;
    }
    text[0] = '\0';
    if (doc == nullptr || count <= 0) {
        return 0;
    }
    std::vector<uint16_t> units(static_cast<size_t>(std::min(count, kCaretTextBytes)) + 1, 0);
    CCmdEngine& engine = doc->cmdEngine;
    const int n = static_cast<int>(units.size()) - 1;
    const int found =
        before ? engine.getCaretBeforeString(units.data(), n) : engine.getCaretAfterString(units.data(), n);
    if (found == 0) {
        return 0;
    }
    EditorUtf8(units.data(), UnitsBefore(units), text, kCaretTextBytes);
    return 1;
}

// The interface's style bits of the attribute; subscript wins over superscript.
uint32_t StyleBitsOf(uint16_t attributeBits)
{
    uint32_t bits = 0;
    for (const StyleField& f : kStyleFields) {
        if ((attributeBits & f.attribute) == 0) {
            continue;
        }
        if (f.attribute == CTextAtt::kSuperscript && (attributeBits & CTextAtt::kSubscript) != 0) {
            continue;
        }
        bits |= f.value;
    }
    return bits;
}

}  // namespace

int GetMarkingString_ZAD(Painter*, char* text, int size)
{
    FennikDoc* doc = theDOvizDoc;
    if (text == nullptr || size <= 0 || doc == nullptr) {
        return 0;
    }
    text[0] = '\0';
    // No more characters than bytes fit in the text.
    std::vector<uint16_t> units(static_cast<size_t>(size) + 1, 0);
    doc->cmdEngine.GetMarkingString(units.data(), static_cast<int>(units.size()));
    EditorUtf8(units.data(), UnitsBefore(units), text, size);
    return 1;
}

int GetCaretBeforeString_ZAD(Painter*, char* text, int count) { return CaretText(text, count, true); }

int GetCaretAfterString_ZAD(Painter*, char* text, int count) { return CaretText(text, count, false); }

int GetSeparateMarkString_ZAD(char* text)
{
    FennikDoc* doc = theDOvizDoc;
    if (text == nullptr || doc == nullptr || doc->cmdEngine.caret.status != CCaret::kSelection) {
        return 0;
    }
    BString word;
    doc->cmdEngine.getSeparateMarkString(word);
    EditorUtf8(reinterpret_cast<const uint16_t*>(word.unicode()), static_cast<int>(word.length()), text,
               kCaretTextBytes);
    return 1;
}

int GetBulletType_ZAD(int32_t* type, int32_t* level)
{
    FennikDoc* doc = theDOvizDoc;
    if (type == nullptr || level == nullptr) {
        return 0;
    }
    if (doc == nullptr || !CaretOrSelection(doc->cmdEngine.caret)) {
        *level = -1;
        return 0;
    }
    int listType = -1, kind = 0;
    const int found = doc->cmdEngine.GetBulletType(listType, kind);
    *type = listType;
    *level = kind;
    return found;
}

int GetFontAtt_ZAD(char* face, uint16_t* points, uint32_t* styleBits, uint32_t* textColour, uint32_t* highlight,
                   uint32_t* extraBits)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || face == nullptr || points == nullptr || styleBits == nullptr || textColour == nullptr ||
        highlight == nullptr || extraBits == nullptr) {
        return 0;
    }
    CDlgSetFont dialog;
    doc->cmdEngine.makeCharApplyData(dialog, 1);
    const uint16_t* name = doc->fontArray.getFaceName(dialog.att.engFontId);
    int length = 0;
    while (name != nullptr && name[length] != 0) {
        ++length;
    }
    EditorUtf8(name, length, face, kFaceNameBytes);
    *points = static_cast<uint16_t>(dialog.att.engSize / 20);
    *styleBits = StyleBitsOf(dialog.att.styleBits);
    *textColour = dialog.att.textColor;
    *highlight = dialog.att.backColor;
    *extraBits = dialog.att.backColorSet != 0 ? kHighlightOn : 0;
    return 1;
}

int CanInsertBookmark_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || !CaretOrSelection(doc->cmdEngine.caret) || doc->cmdEngine.caret.line == nullptr) {
        return 0;
    }
    const CFrame* frame = doc->cmdEngine.caret.line->getFrame();
    return frame != nullptr && (frame->m_nType == CFrame::kBasic || frame->m_nType == CFrame::kCell) ? 1 : 0;
}
