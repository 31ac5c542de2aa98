// The sheet editor's number and currency formats: each keeps its own copy of the editor's
// format information, whose decimal places, negative-number style (and currency symbol) are
// chosen in small choosers and shown at once, the number format's thousands separator
// toggled; "positive" answers with the address of the copy, which the editor takes whole.
#pragma once

#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvPopupWindow.h"

class dvSheetEditor;

// What the two share: the copy, its rows' shown values and the choosers they open.
class dvSheetFormatCopy : public dvPopupWindow {
public:
    // The chooser a row opens, and which format value its answer writes.
    struct Row {
        const char* id;
        uint8_t chooser;
        int parameter;
    };

    using dvPopupWindow::Create;
    int OnWidgetClicked(const dvWidget& widget) override;
    // A chooser's answer written into its value (the low 16 bits), shown at once.
    int OnPopupPositive(const dvWidget& button) override;
    const _tagEV_SHEET_FORMAT_INFO& GetFormat() const { return format_; }

protected:
    dvSheetFormatCopy(const char* layoutId, const Row* rows, int rowCount)
        : layoutId_(layoutId), rows_(rows), rowCount_(rowCount)
    {}
    // Over `editor`, its format information copied and the rows listened to; 0 without the
    // popup.
    int Create(dvSheetEditor* editor);
    virtual void ShowValues();
    // The chooser of `row` opened over the editor; the dialog hears its answer.
    virtual dvPopupWindow* OpenChooser(const Row& row) = 0;
    void SetParameter(int index, int value);
    int Parameter(int index) const;
    dvSheetEditor* Editor() const { return editor_; }

private:
    const char* layoutId_;
    const Row* rows_;
    int rowCount_;
    dvSheetEditor* editor_ = nullptr;
    _tagEV_SHEET_FORMAT_INFO format_{};
    const Row* open_ = nullptr;
};

class dvSheetNumber final : public dvSheetFormatCopy {
public:
    static constexpr const char* kLayout = "dvSheetNumber";
    enum Chooser : uint8_t { kNoChooser = 0, kDecimalChooser = 1, kNegativeChooser = 2 };

    dvSheetNumber();
    int Create(dvSheetEditor* editor);
    int OnWidgetClicked(const dvWidget& widget) override;

private:
    dvPopupWindow* OpenChooser(const Row& row) override;
};

class dvSheetCurrency final : public dvSheetFormatCopy {
public:
    static constexpr const char* kLayout = "dvSheetCurrency";
    enum Chooser : uint8_t { kNoChooser = 0, kDecimalChooser = 1, kSymbolChooser = 2, kNegativeChooser = 3 };

    dvSheetCurrency();
    using dvSheetFormatCopy::Create;
    // The resource string of the currency symbol `symbol` ("NONE" for none or one unknown).
    static const char* SymbolText(int symbol);

private:
    void ShowValues() override;
    dvPopupWindow* OpenChooser(const Row& row) override;
};
