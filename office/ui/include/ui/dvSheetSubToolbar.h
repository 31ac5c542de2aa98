// The sheet editor's sub-toolbars: their items enabled by the sheet's checker.
#pragma once

#include "ui/dvSheetStatusChecker.h"
#include "ui/dvSubToolbar.h"

class dvSheetEditor;

class dvSheetSubToolbar final : public dvSubToolbarOf<dvSheetSubToolbar, dvSheetEditor, dvSheetStatusChecker> {
public:
    using dvSubToolbarOf::dvSubToolbarOf;
    static const Item* Items(size_t& count);
    static dvSheetStatusChecker Checker(const dvSheetEditor& editor);
};
