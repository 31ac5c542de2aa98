#pragma once

#include <span>

#include "kwd/base/string.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/store_form_parts.h"

class BaseForm;

// The header and footer of the catalogue lists: the player button (while the basic player is not
// stopped) and the basket button around the title; search and the two pick forms with the back
// button, the picks disabled until the list shows.
namespace CatalogueBars {

// False when a button's picture cannot be had; a form without a header has nothing to set.
bool InitializeHeader(Kwd::Ui::Controls::Header* header, const Kwd::Base::String& title, int playerAction,
                      int basketAction, Kwd::Ui::IActionEventListener& listener);
void InitializeFooter(Kwd::Ui::Controls::Footer* footer, std::span<const StoreFormParts::FooterEntry> items,
                      BaseForm& form, Kwd::Ui::IActionEventListener& listener);
// The footer's two pick items, once the list shows.
void EnablePicks(Kwd::Ui::Controls::Footer* footer, bool enabled);

constexpr int kSearchEntryHeight = 72;
// The tabs' search entry at the top, never typed in: a panel over it, with `listener` its touch
// listener, stands for it. False when either cannot be made.
bool AddSearchEntry(BaseForm& form, Kwd::Ui::ITouchEventListener& listener, Kwd::Ui::Controls::SearchBar*& bar,
                    Kwd::Ui::Controls::Panel*& touch);
// Whether a touch ended on the entry (its y within the panel, 0 to 72).
bool OnSearchEntry(const Kwd::Graphics::Point& point);

}  // namespace CatalogueBars
