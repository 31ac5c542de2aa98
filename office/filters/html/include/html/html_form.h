// Form controls and horizontal rules: each control becomes a drawing object anchored in the
// text like a character, marked with its control kind so that the writer can write it back.
#pragma once

#include <cstdint>
#include <vector>

#include "html/html_object.h"
#include "html/html_output_stream.h"

class CHtmlTextPool;

// Control kinds, kept in the document frame (CFrame::m_nFormKind).
enum HtmlControlKind : uint16_t {
    kControlOther = 0,
    kControlCheckboxOn = 1,
    kControlCheckboxOff = 2,
    kControlRadioOn = 3,
    kControlRadioOff = 4,
    kControlButton = 5,
    kControlTextField = 6,
    kControlTextArea = 7,
    kControlListBox = 8,
    kControlHidden = 9,
};

// The height of a control's line, in pixels.
inline constexpr int32_t kControlHeight = 20;

class CHtmlInput : public CHtmlObject {
public:
    CHtmlInput() : CHtmlObject(kHtmlInput) {}
    // Reader: the type name, value, "1" when checked is present, the size text (null absent).
    void set(const char* type, const char* value, const char* checked, const char* size);
    // Writer: the kind as the document frame has it.
    void set(int kind, const char* value, bool checked, int size);
    // The element's resolved style: text colour and alignment.
    void setStyleAtt();
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    uint16_t m_nKind = kControlTextField;
    CHString m_value;
    uint8_t m_bChecked = 0;
    int32_t m_nSize = 0;
    int32_t m_nTextColor = -1, m_nTextAlign = -1;
    int32_t m_nParaValues[3] = {-1, -1, -1};
};

class CHtmlOption : public CHtmlObject {
public:
    CHtmlOption() : CHtmlObject(kHtmlOption) {}
    void set(bool selected) { m_bSelected = selected ? 1 : 0; }
    // Text objects only.
    int addContents(CHtmlObject* child) override;
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    uint8_t m_bSelected = 0;
};

class CHtmlSelect : public CHtmlObject {
public:
    CHtmlSelect() : CHtmlObject(kHtmlSelect) {}
    void set(const char* size);
    // Option objects only.
    int addContents(CHtmlObject* child) override;
    void decodeContent(FennikDoc* doc, CFrame* frame);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    int32_t m_nSize = 1;
    std::vector<CHString> m_options;
    CHString m_displayed;
    int32_t m_nLongest = 0;
    int32_t m_nSelected = -1;
};

class CHtmlTextArea : public CHtmlObject {
public:
    CHtmlTextArea() : CHtmlObject(kHtmlTextArea) {}
    // cols, rows and the element's style text; display none or visibility hidden hide it.
    void set(const char* cols, const char* rows, const char* style);
    // Text objects, and anything inside the editor's dummy area.
    int addContents(CHtmlObject* child) override;
    void decodeContent(FennikDoc* doc, CFrame* frame);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    int32_t m_nCols = 20, m_nRows = 1;
    CHString m_text;
    uint8_t m_bHidden = 0;
};

class CHtmlDraw : public CHtmlObject {
public:
    CHtmlDraw() : CHtmlObject(kHtmlDraw) {}
    void set(const char* align, const char* color, bool noshade, const char* size, const char* width);
    // The document's horizontal-line character at the caret.
    void insertDrawing(FennikDoc* doc, CFrame* frame);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    int32_t m_nAlign = 0;
    int32_t m_nColor = -1;
    uint8_t m_bNoShade = 0;
    int32_t m_nSize = 2;
    int32_t m_nWidth = -100;
    uint8_t m_bApplet = 0;
};
