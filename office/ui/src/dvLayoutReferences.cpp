#include "ui/dvLayoutReferences.h"

#include <algorithm>
#include <utility>

void dvLayoutReferences::Add(uint32_t key, const dvViewGroupData& body)
{
    Layout layout;
    Collect(body, 0, layout);
    byKey_.emplace(key, layouts_.size());
    layouts_.push_back(std::move(layout));
}

void dvLayoutReferences::Collect(const dvObjectData& record, int depth, Layout& layout)
{
    ++layout.records;
    const auto note = [&](uint32_t target) {
        if (target != 0) {
            layout.references.push_back({target, depth});
        }
    };
    if (dvObjectData::isWidgetData(record.type)) {
        const auto& widget = static_cast<const dvWidgetData&>(record);
        note(widget.widget.childLayout);
        if (record.type == kDvTabItemWidget) {
            note(static_cast<const dvTabItemWidgetData&>(record).part.tabContentLayout);
        }
        return;
    }
    const auto& group = static_cast<const dvViewGroupData&>(record);
    layout.depth = std::max(layout.depth, depth);
    note(group.group.includeLayout);
    for (const dvObjectData* child = group.firstChild; child != nullptr; child = child->next) {
        Collect(*child, dvObjectData::isWidgetData(child->type) ? depth : depth + 1, layout);
    }
}

bool dvLayoutReferences::Sound(int maxNesting) const
{
    std::vector<Reach> reach(layouts_.size());
    for (size_t i = 0; i < layouts_.size(); ++i) {
        if (!Visit(i, 0, maxNesting, reach)) {
            return false;
        }
    }
    return true;
}

// `at` is the nesting the layout's root is built at: past the limit the chain is refused
// before it is followed further, so that this walk's own depth stays bounded too.
bool dvLayoutReferences::Visit(size_t index, int at, int maxNesting, std::vector<Reach>& reach) const
{
    Reach& mine = reach[index];
    if (mine.state == Reach::State::Open) {
        return false;
    }
    if (mine.state == Reach::State::Done) {
        return at + mine.depth <= maxNesting;
    }
    const Layout& layout = layouts_[index];
    if (at + layout.depth > maxNesting) {
        return false;
    }
    mine.state = Reach::State::Open;
    uint32_t records = layout.records;
    int depth = layout.depth;
    for (const Reference& reference : layout.references) {
        const auto target = byKey_.find(reference.target);
        if (target == byKey_.end()) {
            continue;
        }
        const int below = reference.depth + 1;
        if (!Visit(target->second, at + below, maxNesting, reach)) {
            return false;
        }
        records += reach[target->second].records;
        depth = std::max(depth, below + reach[target->second].depth);
        if (records > kMaxBuiltRecords) {
            return false;
        }
    }
    reach[index] = {Reach::State::Done, records, depth};
    return true;
}
