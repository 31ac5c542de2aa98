#include "ui/dvSlideSubToolbar.h"

#include <iterator>
#include <vector>

#include "ui/dvSlideEditor.h"
#include "ui/dvWordSubToolbar.h"

namespace {

int Insert(const dvStatusChecker&) { return dvStatusChecker::CanInsert(); }

constexpr dvSlideSubToolbar::Item kSlideItems[] = {
    {"newslide", Insert, false, dvSlideEditor::kCommandNewSlide},
    {"dupslide", Insert, false, dvSlideEditor::kCommandDuplicateSlide},
    {"textbox", Insert, false, dvSlideEditor::kCommandTextBox},
};

// The slide items, then the word editor's, made once.
std::vector<dvSlideSubToolbar::Item> AllItems()
{
    std::vector<dvSlideSubToolbar::Item> all(std::begin(kSlideItems), std::end(kSlideItems));
    size_t count = 0;
    const dvWordSubToolbar::Item* word = dvWordSubToolbar::Items(count);
    for (size_t i = 0; i < count; ++i) {
        all.push_back({word[i].id, word[i].enabled, word[i].hidesKeypad, word[i].command});
    }
    return all;
}

}  // namespace

const dvSlideSubToolbar::Item* dvSlideSubToolbar::Items(size_t& count)
{
    static const std::vector<Item> items = AllItems();
    count = items.size();
    return items.data();
}

dvStatusChecker dvSlideSubToolbar::Checker(const dvSlideEditor& editor) { return dvWordSubToolbar::Checker(editor); }
