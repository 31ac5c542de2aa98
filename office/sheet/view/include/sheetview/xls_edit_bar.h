// The view behind the sheet's edit bar: what the name box shows (the selection's reference,
// a defined name, a dragged range's size, a drawing object's name, the function being
// typed), a name chosen there turned into a selection, and the formula field's text area,
// which the controller edits through.
#pragma once

#include <functional>
#include <memory>

#include "ebase/bstring.h"
#include "sheetmodel/xls_char_buffer.h"

class xlsPalette;
class xlsSSController;
class xlsSSView;
class xlsTextArea;
class xlsWindowDC;
class xlsEditBar;
struct WindowType;

// The name box's list lives in the user interface: the box only knows its bar.
class xlsNameBox {
public:
    explicit xlsNameBox(xlsEditBar* bar) : m_bar(bar) {}
    xlsEditBar* getEditBar() const { return m_bar; }

private:
    xlsEditBar* m_bar;
};

class xlsEditBar {
public:
    // The name box's text crosses as UTF-8 of at most this many characters.
    static constexpr int kNameBoxChars = 128;
    static constexpr int kNameBoxBytes = 384;
    // The area becomes the controller's edit field.
    xlsEditBar(WindowType* window, xlsSSController* controller, std::unique_ptr<xlsTextArea> area);
    ~xlsEditBar();
    xlsEditBar(const xlsEditBar&) = delete;
    xlsEditBar& operator=(const xlsEditBar&) = delete;

    // Where the name box's texts go (the viewer's BOnSetNameBoxText); none: nowhere.
    void setNameBoxSink(std::function<void(const char* utf8)> sink) { m_sink = std::move(sink); }
    void paint(xlsWindowDC& dc, int x, int y, int w, int h);
    void checkLayout();
    xlsPalette* getPalette() const;
    // The name box brought up to date with the selection or the edit.
    void update();
    // Every selected range's absolute reference with its sheet, by the list separator.
    BString getSelectionArea() const;
    // Whether a defined name of the sheet names exactly the area: then it is shown.
    bool isDefiendNameArea(const BString& area);
    // A name chosen in the name box.
    void OnSelchange(const BString& name);
    void refreshNameBox() {}
    int getEditHeight() const;
    const BString& getShownText() const { return m_shown; }
    xlsTextArea* getTextArea() const { return m_area.get(); }

    // The list of names is the interface's: these do nothing here.
    void addItem(const BString&) {}
    void removeAllItems() {}
    void hideItems() {}
    void showItems() {}
    void NameBoxRedraw() {}
    void keyInpitEnter() {}
    void comboEditTextChanged() {}
    void comboEditTextChanged(const BString&) {}

private:
    // The new text shown and sent when it differs from what shows.
    void Show(const BString& text);
    BString FunctionBeingTyped() const;
    BString ObjectName() const;
    BString CellReference() const;

    xlsSSController* m_controller;
    xlsSSView* m_view;
    WindowType* m_window;
    BString m_shown;
    BString m_printAreaName;
    bool m_showCellReference = false;
    std::unique_ptr<xlsTextArea> m_area;
    std::unique_ptr<xlsNameBox> m_nameBox;
    std::function<void(const char*)> m_sink;
};
