// What a view registers with a book to hear about its changes.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsBook;
class xlsCharBuffer;
class xlsGRObject;
class xlsPalette;
class xlsSheet;
class xlsTextLayout;
class xlsWndDC;

class xlsBookListener {
public:
    virtual ~xlsBookListener() = default;
    virtual void bookUpdate(bool) {}
    virtual void endRecalc(bool) {}
    virtual void invalidateObject(xlsGRObject*, bool, bool) {}
    virtual void invalidateObjects(xlsSheet*, bool, bool) {}
    virtual xlsPalette* createPalette() { return nullptr; }
    // The listener keeps what it hands out; a sizing run gives it back with `release`.
    virtual xlsTextLayout* createTextLayout(xlsWndDC*) { return nullptr; }
    virtual void modified(int, int, int, int, int, int, int, int) {}
    virtual void modified(int, int) {}
    virtual void objectValueChanged(xlsGRObject*) {}
    virtual void showError(const BString&) {}
    virtual void startRecalc() {}
    virtual int16_t validationFailed(xlsSheet*, int, int, int16_t style, xlsCharBuffer*, xlsCharBuffer*)
    {
        return style;
    }
    virtual void refreshNameBox() {}
    // The book's sheets were laid over by a copy (a rollback, a whole-book undo): the old ones
    // are freed, so a listener drops what it kept of them, unread, and takes the new ones.
    // Told whether the book is ready or not, before anything else hears of the copy.
    virtual void sheetsReplaced() {}
};
