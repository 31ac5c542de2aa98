// The line choosers of the fill and borders and shape forms: the border style (none, normal,
// bold), the five dash patterns and the five arrow heads of a line's start or end. A chosen
// item closes the popup positively, its value the first parameter of its user data.
#pragma once

#include <cstdint>

#include "ui/dvChooserPopup.h"

// An item id and the value it stands for.
struct dvLineChoice {
    const char* item;
    long value;
};

class dvLineChooser : public dvChooserPopup {
public:
    int OnListItemSelected(const dvListItem& item) override;

protected:
    // `choices` are what its items stand for; an item of another id answers `otherValue`
    // when `otherKeeps` is false, else the value its user data already carries.
    dvLineChooser(const dvLineChoice* choices, int count, bool otherKeeps, long otherValue)
        : choices_(choices), count_(count), otherKeeps_(otherKeeps), otherValue_(otherValue)
    {}

private:
    const dvLineChoice* choices_;
    int count_;
    bool otherKeeps_;
    long otherValue_;
};

class dvBorderStyle final : public dvLineChooser {
public:
    static constexpr const char* kLayout = "dvBorderStyle";
    static constexpr dvLineChoice kChoices[] = {{"listitem_none", 0}, {"listitem_normal", 1}, {"listitem_bold", 2}};

    dvBorderStyle() : dvLineChooser(kChoices, 3, true, 0) {}
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent) { return dvChooserPopup::Create(parent, kLayout); }
};

class dvLineShapePopup final : public dvLineChooser {
public:
    static constexpr const char* kLayout = "dvLineShapePopup";
    static constexpr dvLineChoice kChoices[] = {{"listitem_dashes_01", 15},
                                                {"listitem_dashes_02", 4},
                                                {"listitem_dashes_03", 3},
                                                {"listitem_dashes_04", 11},
                                                {"listitem_dashes_05", 9}};

    dvLineShapePopup() : dvLineChooser(kChoices, 5, true, 0) {}
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent) { return dvChooserPopup::Create(parent, kLayout); }
};

class dvArrowShapePopup final : public dvLineChooser {
public:
    enum : uint8_t { kEnd = 0, kStart = 1 };
    static constexpr const char* kStartLayout = "dvLArrowShapePopup";
    static constexpr const char* kEndLayout = "dvRArrowShapePopup";
    // The start's codes; the end's are the same moved into the high nibble.
    static constexpr dvLineChoice kStartChoices[] = {{"listitem_arrow_01", 0},
                                                     {"listitem_arrow_02", 1},
                                                     {"listitem_arrow_03", 2},
                                                     {"listitem_arrow_04", 4},
                                                     {"listitem_arrow_05", 8}};
    static constexpr dvLineChoice kEndChoices[] = {{"listitem_arrow_01", 0},
                                                   {"listitem_arrow_02", 16},
                                                   {"listitem_arrow_03", 32},
                                                   {"listitem_arrow_04", 64},
                                                   {"listitem_arrow_05", 128}};

    explicit dvArrowShapePopup(uint8_t side)
        : dvLineChooser(side == kStart ? kStartChoices : kEndChoices, 5, false, 0), side_(side)
    {}
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent)
    {
        return dvChooserPopup::Create(parent, side_ == kStart ? kStartLayout : kEndLayout);
    }
    uint8_t GetSide() const { return side_; }

private:
    uint8_t side_;
};
