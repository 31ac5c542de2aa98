#include "wordproc/bookmark.h"

#include <memory>
#include <new>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/owned_records.h"
#include "wordproc/page.h"

namespace {

bool MayHoldMarks(const CLine* line) { return line->getStatus(CLine::kBookmarks) != 0 || line->isDirty(); }

}  // namespace

int CBookMarkArray::findMarksInLines(CLine* line, CLine* last, CBookMark* bookmark)
{
    bool started = false;
    for (; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        if (!MayHoldMarks(line)) {
            continue;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->getLinkType() != CCharSet::kBookmark || c->code != static_cast<uint16_t>(bookmark->id)) {
                continue;
            }
            if (c->isBookmarkStartLink()) {
                bookmark->setStartPos(line, i);
                started = true;
            } else if (c->isBookmarkEndLink()) {
                bookmark->setEndPos(line, i);
                return started ? 1 : 0;
            }
        }
    }
    return 0;
}

int CBookMarkArray::findMarksInFrame(CFrame* frame, CBookMark* bookmark)
{
    if (frame == nullptr) {
        return 0;
    }
    if (CFrameList* children = frame->getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (findMarksInFrame(child, bookmark) != 0) {
                return 1;
            }
        }
        return 0;
    }
    return frame->isTextFrame() && frame->getFirstLine() != nullptr
               ? findMarksInLines(frame->getFirstLine(), frame->getLastLine(), bookmark)
               : 0;
}

namespace {

CFrame* FirstOfType(const CPage* page, int type)
{
    return page != nullptr ? page->getFirstSpecialOfType(type) : nullptr;
}

}  // namespace

CBookMarkArray::~CBookMarkArray() { DeleteOwned(items_); }

void CBookMarkArray::clear()
{
    DeleteOwned(items_);
    byName_.clear();
    byId_.clear();
    nextId = 0;
}

std::u16string CBookMarkArray::NameKey(const BString& name)
{
    std::u16string key(name.length(), u'\0');
    for (uint32_t i = 0; i < name.length(); ++i) {
        key[i] = static_cast<char16_t>(name.at(i).unicode);
    }
    return key;
}

CBookMark* CBookMarkArray::addItem(const BString& name, const CLocation& start, const CLocation& end)
{
    // Held until the table takes it: the engine may stop while the table grows.
    std::unique_ptr<CBookMark> held(new (std::nothrow) CBookMark());
    if (held == nullptr || items_.Add(held.get()) == nullptr) {
        return nullptr;
    }
    CBookMark* item = held.release();
    item->id = nextId++;
    item->name = name;
    item->start = start;
    item->end = end;
    byName_.emplace(NameKey(name), item);
    byId_.emplace(item->id, item);
    return item;
}

int CBookMarkArray::appendItem(CBookMark* item)
{
    if (item == nullptr || items_.Add(item) == nullptr) {
        return 0;
    }
    byName_.emplace(NameKey(item->name), item);
    byId_.emplace(item->id, item);
    return 1;
}

CBookMark* CBookMarkArray::getItem(const BString& name) const
{
    const std::u16string key = NameKey(name);
    if (!byName_.empty()) {
        comparisons_ += byName_.bucket_size(byName_.bucket(key));
    }
    const auto found = byName_.find(key);
    return found != byName_.end() ? found->second : nullptr;
}

CBookMark* CBookMarkArray::getItem(const BString& name, int& index) const
{
    CBookMark* item = getItem(name);
    for (uint32_t i = 0; item != nullptr && i < items_.count(); ++i) {
        if (items_[i] == item) {
            index = static_cast<int>(i);
            return item;
        }
    }
    return nullptr;
}

CBookMark* CBookMarkArray::getItem(int id) const
{
    if (!byId_.empty()) {
        comparisons_ += byId_.bucket_size(byId_.bucket(id));
    }
    const auto found = byId_.find(id);
    return found != byId_.end() ? found->second : nullptr;
}

// The entry leaves both indexes; a later entry of its name or id is found by them now.
void CBookMarkArray::unindex(const CBookMark* item)
{
    const std::u16string key = NameKey(item->name);
    const auto named = byName_.find(key);
    bool nameLeaves = named != byName_.end() && named->second == item;
    if (nameLeaves) {
        byName_.erase(named);
    }
    const auto numbered = byId_.find(item->id);
    bool idLeaves = numbered != byId_.end() && numbered->second == item;
    if (idLeaves) {
        byId_.erase(numbered);
    }
    for (uint32_t i = 0; (nameLeaves || idLeaves) && i < items_.count(); ++i) {
        if (nameLeaves && NameKey(items_[i]->name) == key) {
            byName_.emplace(key, items_[i]);
            nameLeaves = false;
        }
        if (idLeaves && items_[i]->id == item->id) {
            byId_.emplace(item->id, items_[i]);
            idLeaves = false;
        }
    }
}

CBookMark* CBookMarkArray::takeItem(int id)
{
    for (uint32_t i = 0; i < items_.count(); ++i) {
        CBookMark* item = items_[i];
        if (item->id == id) {
            items_.RemoveAt(i);
            unindex(item);
            return item;
        }
    }
    return nullptr;
}

int CBookMarkArray::getRangeOfBookMarkItem(CLine* line, CBookMark* bookmark) const
{
    return line != nullptr && bookmark != nullptr ? findMarksInLines(line, nullptr, bookmark) : 0;
}

int CBookMarkArray::getRangeOfBookMarkItem(FennikDoc* doc, CBookMark* bookmark) const
{
    if (doc == nullptr || bookmark == nullptr) {
        return 0;
    }
    if (getRangeOfBookMarkItem(doc->getFirstLineOfNormalPage(), bookmark) != 0) {
        return 1;
    }
    for (int n = 1; n <= static_cast<int>(doc->bodyPages.count()); ++n) {
        const CPage* page = doc->bodyPages.getPage(n);
        if (findMarksInFrame(FirstOfType(page, CFrame::kHeader), bookmark) != 0 ||
            findMarksInFrame(FirstOfType(page, CFrame::kFooter), bookmark) != 0) {
            return 1;
        }
    }
    return getBookMarkItemInFrameList(&doc->frameList, bookmark);
}

int CBookMarkArray::getBookMarkItemInFrameList(CFrameList* list, CBookMark* bookmark)
{
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
        if (findMarksInFrame(f, bookmark) != 0) {
            return 1;
        }
    }
    return 0;
}
