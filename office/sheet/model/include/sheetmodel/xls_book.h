// The workbook: the ordered sheets and the tables they share (fonts, extended formats,
// number formats, validation rules, names, fills, borders), the palette, the calculation
// settings, the views' listeners, the window settings and the book's calculation group.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"

class xlsAutoFiller;
class xlsBookListener;
class xlsFormulaContainer;
class xlsGRObject;
class xlsTextLayout;
class xlsWndDC;
class xlsBookViewInfo;
class xlsCell;
class xlsDefinedName;
class xlsFont;
class xlsPalette;
class xlsRow;
class xlsSSCopyInfo;
class xlsValidationRule;
class xlsValueFormat;

// One loaded, visible sheet as the viewer counts them.
class xlsSheetInfo : public xlsBaseObj {
public:
    const char* className() const override { return "xlsSheetInfo"; }
    int32_t m_number = -1;
};

// An embedded picture: its name and bytes.
class xlsImageStruct : public xlsBaseObj {
public:
    const char* className() const override { return "xlsImageStruct"; }
    BString m_name;
    BArray<char> m_bytes;
    // The picture record's instance in the drawing store (0x46A JPEG, 0x6E0 PNG, 0x6E4 TIFF,
    // 0x7A8 bitmap, 0x216 WMF, 0x3D4 EMF, or kGifKind, which the store has no instance for
    // and packages do; 0 for none) and how many shapes use it.
    static constexpr int kGifKind = 0x7E0;
    int m_kind = 0;
    int32_t m_refCount = 0;
};

class xlsBook : public xlsModel, public xlsParseConstants, public xlsRunnable {
public:
    static constexpr int kMaxSheets = 32768;
    static constexpr int kBuiltInFormats = 21;
    static constexpr int kDefaultFonts = 6;
    static constexpr int kMissingFont = 4;

    xlsBook() : xlsBook(nullptr, false) {}
    xlsBook(xlsGroup* group, bool detached) : xlsBook(group, detached, false) {}
    // With largeGrid, a book of 1,048,576 rows and 16,384 columns and the OOXML palette.
    xlsBook(xlsGroup* group, bool detached, bool largeGrid);
    xlsBook(const xlsBook&) = delete;
    xlsBook& operator=(const xlsBook&) = delete;
    ~xlsBook() override;

    void clear() override;
    void shrink() override;
    const char* className() const override { return "xlsBook"; }
    void setGroup(xlsGroup* group) override;
    virtual xlsSheetInfo* addSheetInfo();
    virtual void closeFile() {}
    void run() override {}
    virtual void addSheet(bool withCornerFormat);
    virtual xlsSheet* newSheet(int index);

    void setDef(xlsGroup* group, bool detached, bool largeGrid);
    void init();
    void init(bool newBook);
    void onNewBook();
    void InitBuiltInFormat();
    BString getGroupName() const;
    void setGroupName(const BString& name);
    void incRefCount() { ++m_refCount; }
    void decRefCount();
    int getRefCount() const { return m_refCount; }
    static void staticInit();
    static void staticFree();
    static xlsSSCopyInfo* getNullCopyInfo();

    // Tables.
    xlsIndexArray* getFonts() const { return m_fonts.get(); }
    xlsFormats* getFormats() const { return m_formats.get(); }
    xlsIndexArray* getValueFormats() const { return m_valueFormats.get(); }
    xlsIndexArray* getValidationRules() const { return m_validationRules.get(); }
    xlsIndexArray* getDefinedNames() const { return m_names.get(); }
    xlsFills* getFills() const { return m_fills.get(); }
    xlsBorders* getBorders() const { return m_borders.get(); }
    int getFontCount() const { return m_fonts->getSize(); }
    xlsFont* getFont(int index) const;
    xlsFont* getFont(const xlsSSFormat* format) const;
    xlsFont* getDefaultFont() const { return getFont(0); }
    xlsFont* getDefaultBoldFont() const { return getFont(1); }
    int appendFont(xlsFont* font);
    int makeNewFont(xlsFont* font, bool deleteDuplicate);
    void setDefaultFont(const BString& name, int height);
    int getFormatCount() const { return m_formats->getSize(); }
    xlsSSFormat* getFormat(int index) const { return m_formats->getFormat(index); }
    xlsSSFormat* getFormat(const xlsCell* cell) const;
    // The index of an equal XF (the one given destroyed) or of the one given, stored; -1,
    // the XF destroyed, when the table cannot grow.
    int newFormat(xlsSSFormat* format);
    int getValueFormatCount() const { return m_valueFormats->getSize(); }
    xlsValueFormat* getValueFormat(int index) const;
    xlsValueFormat* getValueFormat(const xlsSSFormat* format) const;
    xlsValueFormat* getValueFormat(const xlsCell* cell) const;
    int getValueFormatIndex(const BString& code) const;
    // The index of an equal number format (the one given destroyed) or of the one given.
    int newValueFormat(xlsValueFormat* format);
    // The 8-bit code page of text exchanged with other programs.
    int getCodePage() const { return m_codePage; }
    void setCodePage(int codePage) { m_codePage = codePage; }
    void GrowSizeValFormat(int n) { m_valueFormats->growSize(n); }
    static int valueFmt2SSFmt(int16_t code);
    int getValidationRuleCount() const { return m_validationRules->getSize(); }
    xlsValidationRule* getValidationRule(int index) const;
    xlsValidationRule* getValidationRule(const xlsSSFormat* format) const;
    // The index of an equal rule (the one given destroyed) or of the one given.
    int newValidationRule(xlsValidationRule* rule);
    void clearFormatHits();
    void clearFormatHit2s();
    int getFillCount() const { return m_fills->getSize(); }
    xlsFill* getFill(int index) const { return static_cast<xlsFill*>(m_fills->getMember(index)); }
    int AppendFill(int pattern, int foreground, int background);
    int newFillFormat(xlsFill* fill) { return AddOrDelete(m_fills.get(), fill); }
    int getBorderCount() const { return m_borders->getSize(); }
    xlsBorder* getBorder(int index) const { return static_cast<xlsBorder*>(m_borders->getMember(index)); }
    int AppendBorder(int leftStyle, int topStyle, int rightStyle, int bottomStyle, int diagonalStyle, int leftColour,
                     int topColour, int rightColour, int bottomColour, int diagonalColour, int diagonalFlags);
    int newBorderFormat(xlsBorder* border) { return AddOrDelete(m_borders.get(), border); }
    xlsPalette* getPalette();
    void setPaletteEntry(int index, int red, int green, int blue);
    int AddImage(xlsImageStruct* image);
    int FindImage(const BString& name) const;
    int getImageCount() const { return static_cast<int>(m_images.size()); }
    // Null outside the list.
    const xlsImageStruct* getImage(int index) const
    {
        return index >= 0 && index < getImageCount() ? m_images[static_cast<size_t>(index)] : nullptr;
    }

    // Defined names.
    int getDefinedNameCount() const { return m_names->getSize(); }
    xlsDefinedName* getDefinedName(int index) const;
    xlsDefinedName* makeDefinedName(int index);
    int findDefinedNameIndex(const BString& text) const;
    xlsDefinedName* findDefinedName(const BString& text) const { return getDefinedName(findDefinedNameIndex(text)); }
    int findPrintAreaDefinedNameIndex(const BString& text, int sheet) const;
    xlsDefinedName* findPrintAreaDefinedName(const BString& text, int sheet) const
    {
        return getDefinedName(findPrintAreaDefinedNameIndex(text, sheet));
    }
    BString getBuiltinName(int16_t code, int options);
    BString getDefinedName(const BString& name, int row, int col, int options);
    int setDefinedName(int row, int col, const BString& name, const BString& formula, int options);
    void deleteDefinedName(int index);
    void deleteDefinedName(const BString& text, int sheet);
    void deleteDefinedName(const BString& text);
    void setPrintArea(int sheet, const BString& reference);
    void setPrintTitles(const BString& reference, int options);

    // Calculation settings and requests.
    xlsCache* getCache() const { return m_cache; }
    xlsCalcEngine* getCalcEngine() const;
    void setCalcEngine(xlsCalcEngine* engine);
    void checkRecalc(bool automaticOnly);
    void checkRecalc() { checkRecalc(false); }
    void recalc(bool flag);
    void recalc();
    void invalidateRecalc();
    void invalidateOrder();
    bool isNeedsRecalc() const;
    void invalidateSupBooks();
    void setIterationEnabled(bool on);
    void setIterationMax(int count);
    void setIterationMaxChange(double change);
    void setAutoRecalc(bool on);
    void setPrecisionAsDisplayed(bool on);
    // Date serial numbers count from 1904 (a file's date system, kept for its save).
    void set1904(bool on) { m_1904 = on; }
    void setFinishedLoading(bool on);
    void setFinishedLoadingHidden(bool on) { m_hiddenLoaded = on; }
    // Every visible (hidden) sheet has been read from the file.
    bool isFinishedLoading() const { return m_visibleLoaded; }
    bool isFinishedLoadingHidden() const { return m_hiddenLoaded; }
    void gc(bool compactTables, bool engine);
    void update(bool flag);
    void recalcObjects() {}
    bool isAutoRecalc() const { return m_autoRecalc; }
    bool isIterationEnabled() const { return m_iteration; }
    int getIterationMax() const { return m_iterationLimit; }
    double getIterationMaxChange() const { return m_maxChange; }
    bool isPrecisionAsDisplayed() const { return m_precisionAsDisplayed; }
    bool isRecalcBeforeSave() const { return m_recalcBeforeSave; }
    bool isDetached() const { return m_detached; }
    bool isReady() const { return m_ready; }
    bool isColWidthInTwips() const { return m_colWidthInTwips; }
    // The width of the widest digit of the font at `fontIndex` (the first by default) at 100 %
    // and 96 dots an inch, twips: the character a stored column width counts (nine pixels while
    // no font answers). Not cut to whole pixels, as other readers of the formats count it.
    int measureDigitTwips(int fontIndex = 0) const;
    bool is1904() const { return m_1904; }
    bool isLargeGrid() const { return m_largeGrid; }
    int getModificationCount() const { return m_modifications; }

    // Listeners and notification.
    void addBookListener(xlsBookListener* listener);
    void removeBookListener(xlsBookListener* listener);
    int getBookListenerCount() const { return static_cast<int>(m_listeners.size()); }
    void notifyStartRecalc();
    void notifyEndRecalc(bool flag);
    void notifyRefreshNameBox();
    void notifyInvalidateObjects(xlsSheet* sheet, bool a, bool b);
    void notifyInvalidateObject(xlsGRObject* object, bool a, bool b);
    void notifyObjectValueChanged(xlsGRObject* object);
    // The first text layout a listener makes, whether the book is ready or not.
    xlsTextLayout* getTextLayout(xlsWndDC* context);
    void addUndoFormulaContainer(xlsFormulaContainer* container) { m_undoContainers.push_back(container); }
    // Every occurrence, or all of them for null.
    void removeUndoFormulaContainer(xlsFormulaContainer* container);
    void notifyModified(int flags, int parts, int sheet1, int row1, int col1, int sheet2, int row2, int col2);
    int16_t notifyValidationFailed(xlsSheet* sheet, int row, int col, int16_t style, xlsCharBuffer& title,
                                   xlsCharBuffer& text);
    void invalidate(int flags, int parts, int sheet1, int row1, int col1, int sheet2, int row2, int col2);
    void invalidate(int flags) { invalidate(flags, 63); }
    void invalidate(int flags, int parts);
    void invalidateAll() { invalidate(-1, 255); }
    void invalidateRowHeight();
    void modified(bool repaint);

    // Reference texts.
    static void formatRowNr(int row, xlsCharBuffer& out);
    static void formatColNr(int col, xlsCharBuffer& out);
    static void formatRCNr(int row, int col, bool rowAbsolute, bool colAbsolute, xlsCharBuffer& out);
    static BString formatRCNr(int row, int col);
    static void formatRange(int row1, int col1, int row2, int col2, bool row1Absolute, bool col1Absolute,
                            bool row2Absolute, bool col2Absolute, bool forceArea, xlsCharBuffer& out);
    static void formatRange(const xlsSheet* sheet, int row1, int col1, int row2, int col2, bool row1Absolute,
                            bool col1Absolute, bool row2Absolute, bool col2Absolute, bool forceArea,
                            xlsCharBuffer& out);
    static void formatRange(int row, int col, int row1, int col1, int row2, int col2, char showSize,
                            xlsCharBuffer& out);
    BString getRealName() const;
    bool matchName(xlsStringParser* parser, bool withPath) const;
    BString getName() const { return m_name; }
    void setName(const BString& name) { m_name = name; }

    // Maintenance.
    void cleanupAfterError();
    void setColWidthInTwips(bool on);
    bool compact();

    // The sheet list.
    int getSheetCount() const { return getSize(); }
    xlsSheet* getSheet(int index) const;
    int insertSheets(int start, int count, xlsCalcFixupListener* listener);
    int insertSheets(int start, int count) { return insertSheets(start, count, nullptr); }
    int deleteSheets(int start, int count, xlsCalcFixupListener* listener);
    int deleteSheets(int start, int count) { return deleteSheets(start, count, nullptr); }
    int moveSheets(int start, int count, int destination, xlsCalcFixupListener* listener);
    void setNumSheets(int count);
    xlsSheet* findSheet(const BString& name) const;
    void clearSheet(int index);
    void setSheet(int index, xlsSheet* sheet) { setObject(index, sheet); }
    void sheetsDelete();
    xlsCell* getCell(int sheet, int row, int col) const;
    xlsRow* getRow(int sheet, int row) const;
    bool remakeSheetInfo(char markAll);
    // The visible sheets' list emptied, so that the next remakeSheetInfo builds it anew.
    void clearSheetInfo();
    xlsSheetInfo* getSheetInfo(int index) const;
    int getSheetInfoCount() const { return static_cast<int>(m_sheetInfo.size()); }
    void invalidateSheets(int flags);

    // Copies and snapshots.
    // False when the source holds more sheets than a book may (the book unchanged) or the
    // heap cut the copy short.
    bool copy(const xlsBook* source);
    using xlsArray::copy;
    // The sheet array never grows past the cap, whichever operation asks.
    void setSize(int n, bool exact) override;
    void setSize(int n, bool exact, bool keep) override;
    xlsSSCopyInfo* prepareForCopy(xlsSheet* destination, xlsSheet* source);
    // Whether a snapshot was pushed: none is when the copy could not be made whole.
    bool transactStart();
    void transactRollback();
    void transactDelete();
    xlsBook* getSnapshot() const { return m_snapshot; }
    xlsBookViewInfo* getViewInfo() const { return m_viewInfo.get(); }
    // The book's list filler, made at the first need.
    xlsAutoFiller* getAutoFiller();
    bool equals(const xlsObj* other, xlsCopyInfo* info) const override;
    using xlsObj::equals;

protected:
    // The palette the book's colours index from now on (the book owns it).
    void replacePalette(std::unique_ptr<xlsPalette> palette);

private:
    // Listeners hear of a book only while it is ready, in registration order.
    template <class Call>
    void Notify(Call call)
    {
        if (m_ready) {
            for (xlsBookListener* listener : m_listeners) {
                call(listener);
            }
        }
    }
    // Appends the object, or destroys it when the table cannot grow; its index or -1.
    static int AddOrDelete(xlsArray* table, xlsObj* object);
    void DestroyTables();
    // The tables whose entries a copy between books maps through their new indexes.
    std::array<xlsIndexArray*, 5> IndexedTables() const;
    void MakeTables();
    void ReplaceBuiltInFormats();
    void MarkUsedFormats();
    void RemapFormats();
    void moveSheetIndex(int from, bool inserted);
    void prepareForMove(int& start, int& count, int& destination);
    void DropSnapshots();

    static xlsSSCopyInfo* m_nullCopyInfo;

    std::unique_ptr<xlsRelatedBooks> m_relatedBooks;
    bool m_autoRecalc = true;
    bool m_detached = false;
    bool m_precisionAsDisplayed = false;
    bool m_recalcBeforeSave = true;
    bool m_iteration = false;
    bool m_ready = false;
    bool m_colWidthInTwips = true;
    int32_t m_modifications = 0;
    int16_t m_refCount = 0;
    int32_t m_iterationLimit = 100;
    bool m_1904 = false;
    bool m_reading = false;
    xlsCache* m_cache = nullptr;
    BString m_name;
    std::unique_ptr<xlsPalette> m_palette;
    std::vector<xlsBookListener*> m_listeners;
    double m_maxChange = 0.001;
    std::unique_ptr<xlsBookViewInfo> m_viewInfo;
    std::unique_ptr<xlsIndexArray> m_fonts;
    std::unique_ptr<xlsFormats> m_formats;
    std::unique_ptr<xlsIndexArray> m_valueFormats;
    std::unique_ptr<xlsIndexArray> m_validationRules;
    std::unique_ptr<xlsIndexArray> m_names;
    std::vector<xlsSheetInfo*> m_sheetInfo;
    bool m_unsupportedExternal = false;
    bool m_unsupportedSheet = false;
    xlsBook* m_snapshot = nullptr;
    bool m_largeGrid = false;
    bool m_biff8Formulas = false;
    bool m_fourteenGroups = false;
    std::unique_ptr<xlsFills> m_fills;
    std::unique_ptr<xlsAutoFiller> m_autoFiller;
    std::unique_ptr<xlsBorders> m_borders;
    std::vector<xlsImageStruct*> m_images;
    std::vector<xlsFormulaContainer*> m_undoContainers;
    bool m_visibleLoaded = false;
    bool m_hiddenLoaded = false;
    int32_t m_codePage = 1252;
};
