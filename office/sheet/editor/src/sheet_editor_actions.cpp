// The sheet editor's editing commands: each hands its arguments to the frame's command and
// answers what the frame answers.
#include "sheeteditor/sheet_editor_actions.h"

#include "engine/print_and_save.h"
#include "painter/painter.h"
#include "sheet_editor_frame.h"
#include "sheetframe/sheet_format_events.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"

namespace {

// The frame's answer of `command`, or 0 without a frame.
template <class Command>
int WithFrame(Command&& command)
{
    return g_pXLSFrame != nullptr ? command(*g_pXLSFrame) : 0;
}

// The colour's red, green and blue as the frame takes them; automatic (-1) is -1 in each.
struct Rgb {
    int r, g, b;
};

Rgb RgbOf(int32_t colour)
{
    if (colour == -1) {
        return {-1, -1, -1};
    }
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

constexpr const char* kHorizontalActions[] = {"alignleftCHKAction", "aligncenterCHKAction", "alignrightCHKAction",
                                              "alignjustifyCHKAction"};
constexpr const char* kVerticalActions[] = {"alignverticalTopCHKAction", "alignverticalMiddleCHKAction",
                                            "alignverticalBottomCHKAction"};

}  // namespace

int save_Editor(Painter* painter, const FennikSaveEvent* event)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    return DezizEvavido_SavePagePtr_Xls(painter, const_cast<FennikSaveEvent*>(event));
}

int setFont_Editor(Painter* painter, _tagEDITFONTEVENTTYPE* font)
{
    const int result = WithFrame([&](xlsFrame& frame) { return frame.OnSetFont(font); });
    if (result == 1) {
        RebuildDocumentFormats(painter);
    }
    return result;
}

int setColor_Editor(Painter*, uint16_t kind, int32_t colour)
{
    return WithFrame([&](xlsFrame& frame) {
        const Rgb rgb = RgbOf(colour);
        if (kind == 0) {
            return colour == -1 ? 0 : frame.OnTextColor(rgb.r, rgb.g, rgb.b);
        }
        return kind == 1 ? frame.OnBKColor(rgb.r, rgb.g, rgb.b) : 0;
    });
}

int setAlign_Editor(Painter*, int horizontal, int vertical)
{
    return WithFrame([&](xlsFrame& frame) {
        int across = 0;
        if (horizontal >= 265 && horizontal <= 268) {
            across = frame.format(kHorizontalActions[horizontal - 265], 1);
        }
        int down = 0;
        if (vertical >= 269 && vertical <= 271) {
            // The second change of one command joins the first's undo step.
            down = frame.format(kVerticalActions[vertical - 269], across == 1 ? 0 : 1);
        }
        return across != 0 || down != 0 ? 1 : 0;
    });
}

int setFormat_Editor(Painter*, int16_t code, uint16_t decimals, uint8_t thousands, uint16_t currency,
                     uint16_t negativeStyle, uint16_t dateKind, uint16_t timeKind, uint16_t fractionKind)
{
    if (code == -1) {
        return 0;
    }
    return WithFrame([&](xlsFrame& frame) {
        return frame.OnSetTextFormat(code, decimals, static_cast<char>(thousands), currency, negativeStyle, dateKind,
                                     timeKind, fractionKind);
    });
}

int setFunction_Editor(Painter*, uint16_t function)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnSetFunction(function); });
}

int setRecalculate_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnRecalc(); });
}

int undo_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.undo(0); });
}

int undoex_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.undo(1); });
}

int redo_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.redo(); });
}

int fixFrame_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnFixFrame(); });
}

int pageBreak_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnPageBreak(); });
}

int protection_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnProtectionSheet(); });
}

int insertCell_Editor(Painter*, uint16_t shift, uint8_t insert)
{
    // The frame's shifts: 1 right, 2 down, 3 whole rows, 4 whole columns; the editor's code
    // 1 is down, 2 whole rows, 3 whole columns, any other right.
    const short frameShift = shift >= 1 && shift <= 3 ? static_cast<short>(shift + 1) : 1;
    return WithFrame(
        [&](xlsFrame& frame) { return insert != 0 ? frame.OnInsertCell(frameShift) : frame.OnDeleteCell(frameShift); });
}

int insertRow_Editor(Painter*, uint16_t count, uint8_t insert)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnInsertRow(count, static_cast<char>(insert)); });
}

int insertCol_Editor(Painter*, uint16_t count, uint8_t insert)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnInsertCol(count, static_cast<char>(insert)); });
}

int showRow_Editor(Painter*, uint16_t show)
{
    return WithFrame([&](xlsFrame& frame) { return show != 0 ? frame.OnShowRow() : frame.OnHideRow(); });
}

int showCol_Editor(Painter*, uint16_t show)
{
    return WithFrame([&](xlsFrame& frame) { return show != 0 ? frame.OnShowCol() : frame.OnHideCol(); });
}

int rowHeight_Editor(Painter* painter, uint16_t points, uint8_t automatic)
{
    return WithFrame([&](xlsFrame& frame) {
        return automatic != 0 ? frame.OnSetRowHeightAuto(painter) : frame.OnSetRowHeight(painter, points);
    });
}

int columnWidth_Editor(Painter* painter, uint16_t points, uint8_t automatic)
{
    return WithFrame([&](xlsFrame& frame) {
        return automatic != 0 ? frame.OnSetColWidthAuto(painter) : frame.OnSetColWidth(painter, points);
    });
}

int deleteContent_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnDeleteContent(); });
}

int deleteFormat_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnDeleteFormat(); });
}

int deleteAll_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnDeleteAll(); });
}

int sort_Editor(Painter*, uint8_t flag, int32_t key1, int32_t key2, int32_t key3)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnSort(flag != 0, key1, key2, key3); });
}

int copy_Editor(Painter*, void* clipboard)
{
    return WithFrame([&](xlsFrame& frame) { return frame.copy(clipboard); });
}

int cut_Editor(Painter*, void* clipboard)
{
    return WithFrame([&](xlsFrame& frame) { return frame.cut(clipboard); });
}

int paste_Editor(Painter*, void* clipboard)
{
    return WithFrame([&](xlsFrame& frame) { return frame.paste(clipboard); });
}

int onFocus_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnFocusInputField(); });
}

int onInputField_Editor(Painter* painter, uint16_t& character)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnTextInput(painter, character); });
}

int setChart_Editor(Painter*, _tagSHEETCHARTEVENTTYPE* chart)
{
    if (chart == nullptr) {
        return 0;
    }
    return WithFrame([&](xlsFrame& frame) { return frame.OnInsertChart(chart); });
}

int onScroll_Editor(Painter*, uint8_t, int32_t) { return 0; }

int setMerge_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnMergeCells(); });
}

int setWrap_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.OnSetTextWrap(); });
}

int setBorder_Editor(Painter* painter, _tagBORDEREVENTTYPE* border)
{
    if (border == nullptr) {
        return 0;
    }
    return WithFrame([&](xlsFrame& frame) { return frame.OnSetBorder(painter, border); });
}

int setObjAtt_Editor(Painter* painter, int32_t first, int32_t second)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnSetObjAtt(painter, first, second); });
}

int deleteObj_Editor(Painter* painter)
{
    return WithFrame([&](xlsFrame& frame) { return frame.OnDeleteObj(painter); });
}

int FindEnd_Editor(Painter*)
{
    return WithFrame([](xlsFrame& frame) {
        frame.OnFindEnd();
        return 1;
    });
}

int readHiddenPage(Painter*)
{
    return WithFrame([](xlsFrame& frame) { return frame.readHiddenPage(); });
}
