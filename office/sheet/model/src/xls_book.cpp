// The workbook: set-up, the default tables of a new book, the shared tables, calculation
// requests, listeners and notification.
#include "sheetmodel/xls_book.h"

#include <algorithm>

#include "sheetmodel/xls_auto_filler.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

// The format number of built-in number format j, 0 from 27 on.
const uint16_t kBuiltInFormatNumbers[27] = {
    0,      1, 0x0101, 0x0201, 0x0301, 0x0401, 0x0501, 0x0601, 0x0701, 2,      0x0102, 0x0202, 0x0302, 5,
    0x0105, 7, 6,      0x0106, 3,      0x0103, 0x0203, 0x0303, 4,      0x0104, 0x0204, 0x0304, 0x0404,
};

// Bit 1 bold, bit 0 italic, for default fonts 0 to 4; font 5 takes the fifth.
const uint8_t kDefaultFontStyles[5] = {0, 2, 1, 3, 2};

const int kParseOptions = 768;

// Stores the object in a slot the table has, or destroys it when the table could not grow.
void StoreOrDelete(xlsArray* table, int index, std::unique_ptr<xlsObj> object)
{
    if (index < table->getSize()) {
        table->setObject(index, object.release());
    }
}

}  // namespace

xlsSSCopyInfo* xlsBook::m_nullCopyInfo = nullptr;

xlsBook::xlsBook(xlsGroup* group, bool detached, bool largeGrid) { setDef(group, detached, largeGrid); }

xlsBook::~xlsBook()
{
    m_listeners.clear();
    m_relatedBooks.reset();
    m_viewInfo.reset();
    DropSnapshots();
    DestroyTables();
    sheetsDelete();
    quitGroup();
    m_palette.reset();
    for (xlsImageStruct* image : m_images) {
        delete image;
    }
    for (xlsSheetInfo* info : m_sheetInfo) {
        delete info;
    }
}

void xlsBook::staticInit()
{
    if (m_nullCopyInfo == nullptr) {
        m_nullCopyInfo = xlsSSCopyInfo::makeNull();
    }
}

void xlsBook::staticFree()
{
    delete m_nullCopyInfo;
    m_nullCopyInfo = nullptr;
}

xlsSSCopyInfo* xlsBook::getNullCopyInfo()
{
    staticInit();
    return m_nullCopyInfo;
}

void xlsBook::MakeTables()
{
    m_fonts = std::make_unique<xlsIndexArray>();
    m_formats = std::make_unique<xlsFormats>();
    m_valueFormats = std::make_unique<xlsIndexArray>();
    m_validationRules = std::make_unique<xlsIndexArray>();
    m_names = std::make_unique<xlsIndexArray>();
    m_fills = std::make_unique<xlsFills>();
    m_borders = std::make_unique<xlsBorders>();
}

void xlsBook::DestroyTables()
{
    m_fonts.reset();
    m_formats.reset();
    m_valueFormats.reset();
    m_validationRules.reset();
    m_names.reset();
    m_fills.reset();
    m_borders.reset();
}

std::array<xlsIndexArray*, 5> xlsBook::IndexedTables() const
{
    return {m_names.get(), m_fonts.get(), m_valueFormats.get(), m_validationRules.get(), m_formats.get()};
}

void xlsBook::setDef(xlsGroup* group, bool detached, bool largeGrid)
{
    m_relatedBooks = std::make_unique<xlsRelatedBooks>(this);
    m_name = "Workbook";
    m_viewInfo = std::make_unique<xlsBookViewInfo>(this, nullptr);
    MakeTables();
    m_detached = detached;
    m_largeGrid = largeGrid;
    joinGroup(group);
}

void xlsBook::setGroup(xlsGroup* group)
{
    if (group != getGroup() && m_cache != nullptr) {
        m_cache->remove(this);
    }
    m_cache = nullptr;
    xlsModel::setGroup(group);
    if (group != nullptr) {
        m_cache = dynamic_cast<xlsCache*>(group->getTLS(xlsCache::kClassNumber));
        // A detached book is no open book of the engine's.
        if (m_cache != nullptr) {
            m_cache->setGroupLink(group);
            if (!m_detached) {
                m_cache->add(this);
            }
        }
    }
}

BString xlsBook::getGroupName() const { return getGroup() != nullptr ? getGroup()->getName() : BString(); }

void xlsBook::setGroupName(const BString& name)
{
    xlsGroup* old = getGroup();
    if (old == nullptr) {
        return;
    }
    old->setName(name, this);
    if (old != getGroup() && old->getMemberCount() == 0) {
        delete old;
    }
}

void xlsBook::decRefCount()
{
    if (--m_refCount == 0) {
        quitGroup();
    }
}

void xlsBook::init()
{
    m_autoRecalc = true;
    m_recalcBeforeSave = true;
    m_colWidthInTwips = true;
    m_ready = false;
    m_iteration = false;
    m_1904 = false;
    m_iterationLimit = 100;
    m_maxChange = 0.001;
    if (m_palette != nullptr) {
        m_palette->setDefaultRGBs();
    }
    m_viewInfo->init();
    addSheet(false);
    invalidateAll();
}

void xlsBook::init(bool newBook)
{
    clear();
    init();
    if (newBook) {
        onNewBook();
        invalidateAll();
    }
}

void xlsBook::clear()
{
    m_ready = false;
    DestroyTables();
    MakeTables();
    if (m_palette != nullptr) {
        m_palette->clear();
    }
    m_viewInfo->clear();
    DropSnapshots();
    sheetsDelete();
    invalidate(-1);
}

void xlsBook::onNewBook()
{
    m_ready = false;
    m_formats->growSize(kBuiltInFormats);
    for (int i = 0; i < kBuiltInFormats; ++i) {
        if (m_formats->getFormat(i) != nullptr) {
            continue;
        }
        // Owned until stored: the fill and border below ask the heap for room.
        auto format = std::make_unique<xlsSSFormat>();
        format->set(0, 0, true, false, true, false, xlsSSFormat::kNoParent, 0, false, 1, 0, 0, i<16, i> 15, true, true,
                    true, true, 0, false);
        if (i == 1 || i == 2) {
            format->setFontIndex(1);
        } else if (i == 3 || i == 4) {
            format->setFontIndex(2);
        }
        if (i == 15) {
            format->setStyle(false);
            format->setParent(0);
        }
        if (i == 0 || i == 15) {
            format->setUsedFlags(false, false, false, false, false, false);
        }
        static const int kNumberFormats[5] = {43, 41, 44, 42, 9};
        if (i >= 16) {
            format->setValueFormatIndex(kNumberFormats[i - 16]);
        }
        format->setFillIndex(AppendFill(0, 1, 0));
        format->setBorderIndex(AppendBorder(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        StoreOrDelete(m_formats.get(), i, std::move(format));
    }
    BString face("Times New Roman");
    m_fonts->growSize(kDefaultFonts);
    for (int j = 0; j < kDefaultFonts; ++j) {
        if (m_fonts->getMember(j) == nullptr) {
            int style = kDefaultFontStyles[std::min(j, 4)];
            auto font = std::make_unique<xlsFont>();
            font->setFont(j == kMissingFont ? 140 : 200, face, (style & 2) != 0, (style & 1) != 0);
            StoreOrDelete(m_fonts.get(), j, std::move(font));
        }
    }
    ReplaceBuiltInFormats();
    if (getSheetCount() == 0) {
        addSheet(false);
    }
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            sheet->checkTopLeftHdrFormat();
        }
    }
    if (m_validationRules->getSize() == 0) {
        AddOrDelete(m_validationRules.get(), new xlsValidationRule);
    }
    m_ready = true;
    gc(false, true);
}

// The locale's built-in number formats take their slots; a file's different format found
// in one moves to the end of the table, and the XFs that showed it follow it there.
void xlsBook::ReplaceBuiltInFormats()
{
    const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    int builtIns = locale->getBuiltInFormatCount();
    m_valueFormats->growSize(builtIns);
    m_valueFormats->setNewIndexToUnused();
    for (int i = 0; i < m_formats->getSize(); ++i) {
        if (const xlsSSFormat* format = m_formats->getFormat(i)) {
            if (xlsIndexObj* used = m_valueFormats->getMember(format->getValueFormatIndex())) {
                used->setNewIndexToUsed();
            }
        }
    }
    bool moved = false;
    for (int j = 0; j < builtIns; ++j) {
        auto made =
            std::make_unique<xlsValueFormat>(j < 27 ? kBuiltInFormatNumbers[j] : 0, locale->getBuiltInFormatHidden(j));
        made->setSpecialKind(locale->isBuiltInCurrencyFormat(j));
        xlsCharBuffer code(locale->getBuiltInFormat(j));
        made->parse(nullptr, &code, nullptr, kParseOptions);
        xlsIndexObj* old = m_valueFormats->getMember(j);
        if (old == nullptr) {
            made->setNewIndexToUnused();
            StoreOrDelete(m_valueFormats.get(), j, std::move(made));
        } else if (old->equals(made.get())) {
            continue;
        } else if (old->isNewIndexUnused()) {
            made->setNewIndexToUnused();
            m_valueFormats->setObject(j, made.release());
            delete old;
        } else {
            int end = m_valueFormats->add(old);
            if (end < 0) {
                continue;  // the table cannot grow: the file's format stays where it is
            }
            made->setNewIndex(end);
            m_valueFormats->setObject(j, made.release());
            moved = true;
        }
    }
    if (!moved) {
        return;
    }
    for (int i = 0; i < m_formats->getSize(); ++i) {
        xlsSSFormat* format = m_formats->getFormat(i);
        if (format == nullptr || format->getValueFormatIndex() >= builtIns) {
            continue;
        }
        const xlsIndexObj* shown = m_valueFormats->getMember(format->getValueFormatIndex());
        if (shown != nullptr && shown->isDefined()) {
            format->setValueFormatIndex(shown->getNewIndex());
        }
    }
}

void xlsBook::InitBuiltInFormat()
{
    int builtIns = xlsLocalInfo::getLocalInfo()->getBuiltInFormatCount();
    for (int n = builtIns; n < m_valueFormats->getSize(); ++n) {
        if (m_valueFormats->getMember(n) != nullptr) {
            continue;
        }
        auto hidden = std::make_unique<xlsValueFormat>(0, true);
        BString text("\"Hide ");
        text += BString::number(n);
        text += BChar('"');
        xlsCharBuffer code(text);
        hidden->parse(nullptr, &code, nullptr, kParseOptions);
        m_valueFormats->setObject(n, hidden.release());
    }
}
