// Row and column attributes stored as runs: a gap-free chain of intervals that share size,
// default format, outline and visibility, split where an interval inside one changes and
// merged where neighbours become equal, with a cursor that makes walking in order cheap.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sheetmodel/xls_obj.h"

class xlsBook;

class xlsRCInfoItem : public xlsObj {
public:
    static constexpr int kDefaultXf = 15;

    xlsRCInfoItem(int32_t last, int32_t size, bool automatic);
    xlsRCInfoItem(const xlsRCInfoItem& other) { TqCopy(&other); }
    xlsRCInfoItem(const xlsRCInfoItem* other, xlsCopyInfo* info) { copy(other, info); }
    xlsRCInfoItem& operator=(const xlsRCInfoItem&) = delete;
    ~xlsRCInfoItem() override = default;

    xlsObj* clone(xlsCopyInfo* info) const override { return new xlsRCInfoItem(this, info); }
    // Maps the format into the destination book when the copy crosses books.
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    const char* className() const override { return "xlsRCInfoItem"; }

    void setDefs(int32_t size, bool automatic);
    // A size of 0 hides the run and keeps its size; a positive one replaces it.
    void setSize(int32_t size, bool usesDefault, bool automatic);
    void TqCopy(const xlsRCInfoItem* other);
    bool isHidden() const { return m_hidden; }
    // The size shown: 0 while hidden.
    int32_t getEffectiveSize() const { return m_hidden ? 0 : m_size; }

    int32_t m_first = 0;
    int32_t m_last = 0;
    int32_t m_size = 0;
    int32_t m_xf = kDefaultXf;
    bool m_usesDefaultSize = true;
    bool m_automatic = false;
    bool m_collapsed = false;
    bool m_hidden = false;
    uint8_t m_outlineLevel = 0;
    // A column's width as a file gave it (1/256 of a character; 0: none): the model's twips
    // round away part of it, and a save writes it back while it still reads as m_size.
    int32_t m_fileSize = 0;
    xlsRCInfoItem* m_prev = nullptr;
    xlsRCInfoItem* m_next = nullptr;
};

class xlsRCInfoList : public xlsObj {
public:
    static constexpr int32_t kAutomaticRowHeight = 300;

    xlsRCInfoList() = default;
    xlsRCInfoList(const xlsRCInfoList&) = delete;
    xlsRCInfoList& operator=(const xlsRCInfoList&) = delete;
    ~xlsRCInfoList() override { clear(); }

    void clear() override;
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    const char* className() const override { return "xlsRCInfoList"; }

    void init(int32_t lastIndex, int32_t defaultSize, int32_t headerSize, bool defaultAutomatic);
    void update();
    void setDefSize(int32_t size, bool automatic);

    // The run covering the index, an index outside the list being taken to its nearer end:
    // file readers pass indexes as they find them.
    xlsRCInfoItem* getInfo(int32_t index);
    int getNext();
    int32_t getSize(int32_t index) { return getInfo(index)->getEffectiveSize(); }
    // The shown sizes (a hidden index counts 0) of indexes 0 to count - 1, or to the list's
    // end when that comes first, a run at a time: each run's size goes through `unit` before
    // it is multiplied out, so that a unit that rounds does so once a run. `walked` receives
    // the number of indexes summed.
    template <class Unit>
    int64_t sumSizes(int32_t count, Unit unit, int* walked = nullptr) const
    {
        int64_t sum = 0;
        int indexes = 0;
        for (const xlsRCInfoItem* run = m_head; run != nullptr && run->m_first < count; run = run->m_next) {
            const int32_t inside = std::min(run->m_last, count - 1) - run->m_first + 1;
            sum += int64_t{inside} * unit(run->getEffectiveSize());
            indexes += inside;
        }
        if (walked != nullptr) {
            *walked = indexes;
        }
        return sum;
    }
    int64_t sumSizes(int32_t count) const
    {
        return sumSizes(count, [](int32_t size) { return size; });
    }

    void setInfo(int32_t first, int32_t last, bool usesDefault, bool automatic, int32_t size, int32_t xf,
                 int outlineLevel, bool collapsed, bool hidden);
    // Gives the interval the item's attributes, sizes and defaults included as they are.
    void setInfo(int32_t first, int32_t last, const xlsRCInfoItem* item);
    void setSize(int32_t first, int32_t last, int32_t size, bool usesDefault, bool automatic);
    void setHidden(int32_t first, int32_t last, bool hidden);
    void setFormat(int32_t first, int32_t last, int32_t xf);
    void copyInfo(int32_t dstFirst, int32_t dstCount, int32_t srcFirst, int32_t srcCount, xlsRCInfoList* source,
                  xlsCopyInfo* info);
    void move(int32_t to, int32_t from, int32_t count);
    void insertAfter(xlsRCInfoItem* item, int32_t splitLast, xlsRCInfoItem* newItem);
    void Delete(xlsRCInfoItem* item);
    int allLocked(const xlsBook* book) const;

    int32_t getLastIndex() const { return m_lastIndex; }
    int32_t getDefSize() const { return m_defaultSize; }
    bool isDefAutomatic() const { return m_defaultAutomatic; }
    int32_t getHeaderSize() const { return m_headerSize; }
    void setHeaderSize(int32_t size) { m_headerSize = static_cast<int16_t>(size); }
    xlsRCInfoItem* getHead() const { return m_head; }
    xlsRCInfoItem* getCursor() const { return m_cursor; }
    int getRunCount() const;

private:
    // The part of [first, last] inside the list; false when none is.
    bool Clamp(int32_t* first, int32_t* last) const;
    // Whether the interval is the whole list, after which the default follows the request.
    bool TakeDefaults(int32_t first, int32_t last, bool usesDefault, int32_t size, bool automatic);
    void Apply(int32_t first, int32_t last, const xlsRCInfoItem& wanted, bool anySize);
    void MergeAround(xlsRCInfoItem* item);
    xlsRCInfoItem DefaultRun() const;

    int32_t m_lastIndex = 0;
    xlsRCInfoItem* m_head = nullptr;
    xlsRCInfoItem* m_cursor = nullptr;
    int16_t m_defaultSize = 0;
    bool m_defaultAutomatic = false;
    int16_t m_headerSize = 0;
};
