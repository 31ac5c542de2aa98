// The word editor's sub-toolbars: their items enabled by the word editor's checker.
#pragma once

#include "ui/dvStatusChecker.h"
#include "ui/dvSubToolbar.h"

class dvWordEditor;

class dvWordSubToolbar final : public dvSubToolbarOf<dvWordSubToolbar, dvWordEditor, dvStatusChecker> {
public:
    using dvSubToolbarOf::dvSubToolbarOf;
    static const Item* Items(size_t& count);
    static dvStatusChecker Checker(const dvWordEditor& editor);
};
