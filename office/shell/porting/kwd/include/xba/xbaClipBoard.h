// The platform clipboard and its picker popup for the middleware: texts both ways, pictures
// by file (a picture copied from a file, a picture pasted saved into the clipboard image file).
// Kinds answered: 1 text, 2 HTML, 3 picture; texts are UTF-16.
#pragma once

#include <cstdint>

#include "kwd/base/string.h"
#include "kwd/ui/clipboard.h"
#include "xba/xbaObject.h"

class xbaClipBoard : public xbaObject, public Kwd::Ui::IClipboardPopupEventListener {
public:
    static xbaClipBoard* instance();
    // The bytes of a text of `characters` UTF-16 units, or -1 when that is not a count above
    // zero whose bytes and a terminator's fit an int.
    static int TextBytes(int64_t characters);
    ~xbaClipBoard() override;

    // The platform path into which pasted pictures are saved.
    static const char* m_pszImagePath;

    void SetDirty(bool dirty) { dirty_ = dirty ? 1 : 0; }
    bool IsDirty() const { return dirty_ != 0; }
    void Clear() { dirty_ = 1; }
    // 1 when the clipboard holds an item of the offered kinds, else 0.
    int GetCount();
    // `size` bytes of UTF-16 at `data`: kinds 0 to 2 a text; 3 and above the protocol path of a
    // picture file (placed as that text when the file is no picture). True when placed.
    bool Copy(int kind, const uint16_t* data, int size);
    // The current item: its kind, and its text (a picture's: the saved file's protocol path)
    // into `buffer` of `size` bytes, cut to fit; `size` becomes the whole text's length in
    // bytes. 0 when there is no item, or it is another medium or a picture that cannot be
    // saved; else 1.
    int Retrieve(int& kind, uint16_t* buffer, int& size);
    // The same for the item picked in the popup; 0 when none was.
    int RetrieveUI(int& kind, uint16_t* buffer, int& size);
    void OpenUI();
    // Bit 0 texts, bit 1 pictures, bit 2 HTML.
    void SetSupportType(int mask);

    void OnClipboardPopupClosed(const Kwd::Ui::ClipboardItem* item) override;

private:
    xbaClipBoard() = default;
    // The kind and text of a platform item; false for another medium or a picture unsaved.
    static bool ItemText(const Kwd::Ui::ClipboardItem& item, int& kind, Kwd::Base::String& text);
    int CopyOut(int itemKind, const Kwd::Base::String& text, int& kind, uint16_t* buffer, int& size);

    Kwd::Ui::Clipboard* clipboard_ = Kwd::Ui::Clipboard::GetInstance();
    int count_ = 0;
    uint8_t dirty_ = 1;
    unsigned long offered_ = 7;
    int pickedKind_ = 0;
    Kwd::Base::String pickedText_;
};
