// The viewer interface's name box and formula field, as the sheet editor reaches them:
// functions that hand on to the calls the interface registers. Until it registers any, the
// name box and formula field show nothing and read back empty.
#pragma once

// The formula field's text is read into a buffer of this many bytes, terminator included.
constexpr int kFormulaFieldBytes = 3073;

struct SheetUICallbacks {
    void (*setNameBoxText)(const char* utf8) = nullptr;
    // Copies the field's text into `buffer` (kFormulaFieldBytes) and returns its length.
    int (*getFormulaFieldText)(char* buffer) = nullptr;
    void (*setFormulaFieldText)(const char* utf8) = nullptr;
    void (*getFormulaFieldSelection)(int* start, int* end) = nullptr;
    void (*setFormulaFieldSelection)(int start, int end) = nullptr;
};

// Null takes the calls away again.
void SetSheetUICallbacks(const SheetUICallbacks* callbacks);
// Whether the interface registered a formula field to read back from.
bool HasFormulaField();

void BOnSetNameBoxText(const char* utf8);
int BOnGetFormulaFieldText(char* buffer);
void BOnSetFormulaFieldText(const char* utf8);
void BOnGetFormulaFieldSelection(int* start, int* end);
void BOnSetFormulaFieldSelection(int start, int end);
// The sheet's scroll information is not the interface's to keep: both do nothing.
void BOnGetSheetScrollIInfo();
void BOnSetSheetScrollIInfo();
