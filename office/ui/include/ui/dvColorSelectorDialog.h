// The colour choice of every format form: a table of 40 colours (the current one marked),
// in the mode with "no colour" a cell answering -1, and "more" for the free picker, while
// which the selector is hidden. A chosen cell closes it positively: its user data carries
// the colour as first parameter; the picker's answer becomes the selector's.
#pragma once

#include <cstdint>

#include "ui/dvPopupWindow.h"

class dvColorPickerDialog;

class dvColorSelectorDialog final : public dvPopupWindow, public dvIDismissEventListener {
public:
    // Modes: the table alone, or with the cell for no colour.
    enum : uint8_t { kModePlain = 0, kModeWithNone = 1 };
    static constexpr int kRows = 8, kColumns = 5;
    static constexpr int kTitleUnits = 128;
    // The table's colours by row and column (red in the low byte).
    static constexpr uint32_t COLOR_TABLE[kRows][kColumns] = {
        {0x000000, 0x000080, 0x0000FF, 0xFF00FF, 0xFF99FF}, {0x003499, 0x0066FF, 0x0099FE, 0x01CDFD, 0x9ACEFD},
        {0x003232, 0x008080, 0x00CB98, 0x00FFFF, 0x9BFFFF}, {0x003301, 0x008000, 0x679935, 0x00FF00, 0xCCFFCD},
        {0x663301, 0x808000, 0xCCCB33, 0xFFFF00, 0xFEFFCD}, {0x800000, 0xFF0000, 0xFF6633, 0xFCCD00, 0xFCCC98},
        {0x983233, 0x666666, 0x800080, 0x653397, 0xFF98CD}, {0x333333, 0x808080, 0x999999, 0xC0C0C0, 0xFFFFFF},
    };

    // The selector in `mode` marking `colour`, titled by the pack's string `titleId`, shown
    // over `parent`, which hears its answer; null without the title or when it cannot be made.
    static dvColorSelectorDialog* open(dvViewGroup* parent, unsigned char mode, long colour, const char* titleId);

    // `colour` is marked when it is one of the table's, else black is.
    dvColorSelectorDialog(unsigned char mode, long colour);
    ~dvColorSelectorDialog() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // Over `parent` with `title` (at most 128 units kept); 0 when the popup cannot be made.
    int Create(dvViewGroup* parent, const uint16_t* title);
    // The cells of the group "content" coloured, carrying their colours, the marked one
    // selected; a cell without its "color" child ends the setup there.
    void SetColors();
    int OnWidgetClicked(const dvWidget& widget) override;
    // The picker's answers, passed on.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    // The picker gone without an answer closes the selector too.
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The id of the table's cell at `row` and `column` (both from 1): "color_ROW_COLUMN".
    static void CellId(int row, int column, char (&id)[16]);
    uint32_t GetMarkedColor() const { return marked_; }
    dvColorPickerDialog* GetPicker() const { return picker_; }

private:
    void OpenPicker();

    uint8_t mode_;
    uint32_t marked_ = 0;
    uint16_t title_[kTitleUnits + 1] = {};
    dvWidget* markedCell_ = nullptr;
    dvViewGroup* parent_ = nullptr;
    dvColorPickerDialog* picker_ = nullptr;
    bool pickerAnswered_ = false;
};
