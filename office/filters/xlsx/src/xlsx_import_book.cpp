// The book and its importer: the workbook part (sheets, defined names, external references,
// the reservation password), the theme's colours into the palette, and the order in which
// the workbook-level parts are read.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ebase/tq_numtext.h"
#include "ebase/tq_text.h"
#include "ooxml/drawingml_color_scheme.h"
#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_ssformat.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_strings.h"
#include "xlsx/xlsx_styles.h"
#include "xlsx/xlsx_text.h"

namespace {

constexpr int kNameFormulaOptions = 256;
constexpr int32_t kDefinedNameState = 45;
constexpr char kBuiltinPrefix[] = "_xlnm.";

// The state of the external link part's elements below `sheetData`, `row` and `cell`.
constexpr int32_t kExternalValue = 1;

}  // namespace

BString xlsxBook::ConvertUTF8ToUnicode(const char* text) { return xlsx::Utf8Text(text); }

char* xlsxBook::ConvertWideCharToMultiByte(int codePage, const BString& text)
{
    constexpr uint32_t kLongest = (INT32_MAX - 32) / 3;
    if (text.isEmpty() || text.length() > kLongest) {
        return nullptr;
    }
    const int size = static_cast<int>(text.length()) * 3 + 32;
    auto* bytes = static_cast<char*>(TqMalloc(size));
    if (bytes == nullptr) {
        return nullptr;
    }
    std::memset(bytes, 0, static_cast<size_t>(size));
    const auto* units = reinterpret_cast<const uint16_t*>(text.unicode());
    if (TqWideCharToMultiByte(codePage, units, static_cast<int>(text.length()), bytes, size - 1) <= 0) {
        TqFree(bytes);
        return nullptr;
    }
    return bytes;
}

void xlsxBook::ReplaceXmlCodeToText(BString& text, const char* entity)
{
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"&quot;", u'"'}, {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
    std::u16string units(reinterpret_cast<const char16_t*>(text.unicode()), text.length());
    bool changed = false;
    for (const auto& [name, character] : kEntities) {
        if (entity != nullptr && std::u16string(name) != std::u16string(entity, entity + std::strlen(entity))) {
            continue;
        }
        std::u16string replaced;
        size_t from = 0;
        for (size_t at = units.find(name); at != std::u16string::npos; at = units.find(name, from)) {
            replaced.append(units, from, at - from);
            replaced += character;
            from = at + name.size();
            changed = true;
        }
        replaced.append(units, from, std::u16string::npos);
        units = std::move(replaced);
    }
    if (changed) {
        text = BString(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(units.size()));
    }
}

xlsxBook::xlsxBook(xlsGroup* group) : xlsBook(group, false, true)
{
    auto palette = std::make_unique<xlsxPalette>();
    m_palette = palette.get();
    replacePalette(std::move(palette));
}

xlsxBook::~xlsxBook()
{
    // Sheets hold importers that point at the package: they go before it.
    sheetsDelete();
    m_importer.reset();
}

void xlsxBook::closeFile() { m_package.CloseZipFile(); }

void xlsxBook::addSheet(bool withCornerFormat) { xlsBook::addSheet(withCornerFormat); }

xlsSheet* xlsxBook::newSheet(int index) { return new xlsxSheet(this, index, &m_package); }

BCOfficeXColorSchemeAtom* xlsxBook::GetSchemeColor() const
{
    const auto* read = theme();
    return read != nullptr ? read->colorScheme.get() : nullptr;
}

const FennikDrawingCompImporter::BCOfficeXThemeX* xlsxBook::theme() const
{
    const FennikDrawingCompImporter* reader = m_importer != nullptr ? m_importer->themeReader() : nullptr;
    return reader != nullptr ? reader->theme.get() : nullptr;
}

BCOfficeXFillStyle* xlsxBook::GetBgFillStyle(int index) const
{
    constexpr int kBackgroundStyles = 1000;
    const auto* read = theme();
    if (read == nullptr || index <= 0 || index == kBackgroundStyles) {
        return nullptr;
    }
    const BCOfficeXFillStyleList* list =
        index > kBackgroundStyles ? read->bgFillStyleList.get() : read->fillStyleList.get();
    return list != nullptr ? list->GetFillStyle((index > kBackgroundStyles ? index - kBackgroundStyles : index) - 1)
                           : nullptr;
}

BCOfficeXLineStyle* xlsxBook::GetThemeLineStyle(int index) const
{
    const auto* read = theme();
    return read != nullptr && read->lineStyleList != nullptr && index > 0 ? read->lineStyleList->GetLineStyle(index - 1)
                                                                          : nullptr;
}

int xlsxBook::ModelIndex(int base, int32_t fileIndex)
{
    const int64_t index = int64_t{base} + std::max(fileIndex, 0);
    return index <= INT32_MAX ? static_cast<int>(index) : base;
}

int xlsxBook::Remapped(const std::vector<int>* table, int base, int index)
{
    const int64_t slot = int64_t{index} - base;
    return table != nullptr && slot >= 0 && slot < static_cast<int64_t>(table->size())
               ? (*table)[static_cast<size_t>(slot)]
               : index;
}

int xlsxBook::fileFirstFont() const
{
    const int index = GetNewFontIndex(ModelIndex(m_fontBase, 0));
    return getFont(index) != nullptr ? index : 0;
}

int xlsxBook::ReadWorkbookParts()
{
    const tagCallbackParam param = {m_importer.get(), 0, 0};
    if (m_package.ReadMainTheme_XLSX(&param) == 0) {
        return 0;
    }
    if (g_FennikThreadAtom.errorCode == kReservationRefused) {
        return 0;
    }
    if (BCOfficeXColorSchemeAtom* scheme = GetSchemeColor()) {
        for (int slot = 0; slot < xlsxPalette::kThemeColours; ++slot) {
            uint8_t r = 0, g = 0, b = 0;
            scheme->GetXlsxThemeColor(slot, r, g, b);
            m_palette->AddColor(r, g, b);
        }
    }
    m_palette->GrowDefaultSize();
    m_fontBase = getFontCount();
    m_fillBase = getFillCount();
    m_borderBase = getBorderCount();
    m_formatBase = getFormatCount();
    return m_package.ReadStyle_XLSX(&param);
}

int xlsxBook::ReadXlsxMain()
{
    init(true);
    m_importer = std::make_unique<xlsxBookImporter>(this);
    m_nextSheet = 0;
    if (ReadWorkbookParts() == 0) {
        return 0;
    }
    CheckDuplicatedFont();
    CheckDuplicatedFill();
    CheckDuplicatedBorder();
    InitBuiltInFormat();
    CheckDuplicatedFormat();
    for (const std::unique_ptr<xls2007ExternalLink>& link : m_links) {
        m_package.ReadExternalLinkFileName(Utf8Of(link->relationshipId).c_str(), link->fileName);
        link->ReadXlsxExternalLink(m_package);
    }
    remakeSheetInfo(0);
    onNewBook();
    return 1;
}

xlsxBook::xlsxBookImporter::xlsxBookImporter(xlsxBook* book)
    : m_book(book), m_styles(std::make_unique<xlsxStyleImporter>(book))
{}

xlsxBook::xlsxBookImporter::~xlsxBookImporter() = default;

const xls2007sst* xlsxBook::xlsxBookImporter::sharedString(int32_t index) const
{
    return index >= 0 && index < sharedStringCount() ? m_strings[static_cast<size_t>(index)].get() : nullptr;
}

int xlsxBook::xlsxBookImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word2) {
        case kRoot: StartRoot(info); break;
        case kWorkbook: StartWorkbook(info); break;
        case kStrings: StartStrings(info); break;
        default: info->flags |= kTqXmlSkip; break;
    }
    return 1;
}

void xlsxBook::xlsxBookImporter::StartRoot(TQ_XML_Parser_Callback_Info* info)
{
    if (xlsx::Named(info, "workbook")) {
        info->word2 = kWorkbook;
    } else if (xlsx::Named(info, "theme")) {
        if (m_theme == nullptr) {
            m_theme = std::make_unique<FennikDrawingCompImporter>(&m_book->package());
        }
        m_theme->ReadXlsxTheme(info);
        info->word1 = info->word2 = 0;
    } else if (xlsx::Named(info, "styleSheet")) {
        info->handler = m_styles.get();
        info->word1 = info->word2 = 0;
    } else if (xlsx::Named(info, "sst")) {
        m_strings.clear();
        m_counter = 0;
        // The count announced is a hint only: items are kept as they come, and no more
        // room is asked for ahead than the part's bytes could fill.
        const int64_t announced = xlsx::IntAttribute(info, "uniqueCount", 0);
        m_strings.reserve(SharedStringRoom(announced, m_book->package().entrySize(info->partName)));
        info->word2 = kStrings;
    } else {
        info->flags |= kTqXmlSkip;  // any other root (a `calcChain`, say) changes nothing
    }
}

void xlsxBook::xlsxBookImporter::StartWorkbook(TQ_XML_Parser_Callback_Info* info)
{
    if (xlsx::Named(info, "fileSharing")) {
        if (xlsx::Attribute(info, "reservationPassword") != nullptr) {
            g_FennikThreadAtom.errorCode = kReservationRefused;
        }
        info->flags |= kTqXmlSkip;
    } else if (xlsx::Named(info, "sheets") || xlsx::Named(info, "definedNames") ||
               xlsx::Named(info, "externalReferences")) {
        return;
    } else if (xlsx::Named(info, "sheet")) {
        ReadSheetEntry(info);
    } else if (xlsx::Named(info, "definedName")) {
        ReadDefinedName(info);
    } else if (xlsx::Named(info, "externalReference")) {
        if (const char* id = xlsx::Attribute(info, "id")) {
            m_book->m_links.push_back(std::make_unique<xls2007ExternalLink>(xlsx::Utf8Text(id)));
        }
        info->flags |= kTqXmlSkip;
    } else {
        info->flags |= kTqXmlSkip;
    }
}

void xlsxBook::xlsxBookImporter::ReadSheetEntry(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    if (m_book->m_nextSheet >= xlsBook::kMaxSheets) {
        return;
    }
    if (m_book->m_nextSheet >= m_book->getSheetCount()) {
        m_book->addSheet(false);
    }
    auto* sheet = dynamic_cast<xlsxSheet*>(m_book->getSheet(m_book->m_nextSheet));
    if (sheet == nullptr) {
        return;
    }
    const char* state = xlsx::Attribute(info, "state");
    const int visibility = state == nullptr                        ? 0
                           : std::strcmp(state, "hidden") == 0     ? 1
                           : std::strcmp(state, "veryHidden") == 0 ? 2
                                                                   : 0;
    if (const char* name = xlsx::Attribute(info, "name")) {
        sheet->setName(xlsx::Utf8Text(name), false, false);
    }
    sheet->setIndex(m_book->m_nextSheet);
    const char* id = xlsx::Attribute(info, "id");
    sheet->setRelationshipId(id != nullptr ? id : "");
    sheet->setVisibility(visibility);
    ++m_book->m_nextSheet;
}

void xlsxBook::xlsxBookImporter::ReadDefinedName(TQ_XML_Parser_Callback_Info* info)
{
    const int index = m_book->getDefinedNameCount();
    xlsDefinedName* name = m_book->makeDefinedName(index);
    if (name == nullptr) {
        m_counter = -1;
        info->flags |= kTqXmlSkip;
        return;
    }
    const char* text = xlsx::Attribute(info, "name");
    const char* plain = text != nullptr && std::strncmp(text, kBuiltinPrefix, sizeof kBuiltinPrefix - 1) == 0
                            ? text + sizeof kBuiltinPrefix - 1
                            : text;
    name->setName(xlsx::Utf8Text(plain != nullptr ? plain : ""));
    if (const char* local = xlsx::Attribute(info, "localSheetId")) {
        const int32_t sheet = xlsx::SaturatedInt(local);
        name->setSheetNumber(sheet >= 0 && sheet < xlsBook::kMaxSheets ? sheet + 1 : 0);
    }
    m_counter = index;
    info->flags |= kTqXmlWantEnd;
    info->word1 = kDefinedNameState;
}

void xlsxBook::xlsxBookImporter::StartStrings(TQ_XML_Parser_Callback_Info* info)
{
    if (!xlsx::Named(info, "si")) {
        info->flags |= kTqXmlSkip;
        return;
    }
    m_strings.push_back(std::make_unique<xls2007sst>(m_book));
    info->handler = m_strings.back().get();
    info->word1 = info->word2 = 0;
    if (++m_counter % 100 == 0) {
        FennikThreadYield(Tqcontext);
    }
}

int xlsxBook::xlsxBookImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kDefinedNameState && xlsx::Named(info, "definedName")) {
        xlsDefinedName* name = m_counter >= 0 ? m_book->getDefinedName(m_counter) : nullptr;
        if (name != nullptr) {
            name->setFormula(m_book, 0, 0, xlsx::Utf8Text(info->element->text), kNameFormulaOptions);
        }
        m_counter = -1;
    }
    return 1;
}

int xls2007ExternalLink::ReadXlsxExternalLink(FennikPackage& package)
{
    const tagCallbackParam param = {this, 0, 0};
    return package.ReadExternalLink_XLSX(&param, Utf8Of(relationshipId).c_str());
}

int xls2007ExternalLink::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (xlsx::Named(info, "sheetName")) {
        sheets.push_back(std::make_unique<xls2007ExternalSheet>());
        sheets.back()->name = xlsx::Utf8Text(xlsx::Attribute(info, "val"));
    } else if (xlsx::Named(info, "sheetData")) {
        const int32_t id = xlsx::IntAttribute(info, "sheetId", -1);
        m_sheet = id >= 0 && id < static_cast<int32_t>(sheets.size()) ? sheets[static_cast<size_t>(id)].get() : nullptr;
        if (m_sheet == nullptr) {
            info->flags |= kTqXmlSkip;
        }
    } else if (xlsx::Named(info, "row") && m_sheet != nullptr) {
        const int32_t row = xlsx::IntAttribute(info, "r", 0) - 1;
        m_row = nullptr;
        if (row < 0 || row > xlsx::kLastRow) {
            info->flags |= kTqXmlSkip;
            return 1;
        }
        if (m_sheet->rows.size() <= static_cast<size_t>(row)) {
            m_sheet->rows.resize(static_cast<size_t>(row) + 1);
        }
        m_sheet->rows[static_cast<size_t>(row)] = std::make_unique<xls2007ExternalRow>();
        m_row = m_sheet->rows[static_cast<size_t>(row)].get();
    } else if (xlsx::Named(info, "cell") && m_row != nullptr) {
        const int32_t col = xlsx::GetCol(xlsx::Attribute(info, "r"));
        m_cell = nullptr;
        if (col == xlsx::kNoIndex) {
            info->flags |= kTqXmlSkip;
            return 1;
        }
        if (m_row->cells.size() <= static_cast<size_t>(col)) {
            m_row->cells.resize(static_cast<size_t>(col) + 1);
        }
        m_row->cells[static_cast<size_t>(col)] = std::make_unique<xls2007ExternalCell>();
        m_cell = m_row->cells[static_cast<size_t>(col)].get();
        if (const char* type = xlsx::Attribute(info, "t")) {
            m_cell->type = std::strcmp(type, "b") == 0 ? 3 : 6;
        }
    } else if (xlsx::Named(info, "v") && m_cell != nullptr) {
        info->flags |= kTqXmlWantEnd;
        info->word1 = kExternalValue;
    }
    return 1;
}

int xls2007ExternalLink::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kExternalValue && m_cell != nullptr && xlsx::Named(info, "v")) {
        if (m_cell->type == 1) {
            m_cell->number = xlsx::ParseDouble(info->element->text);
        } else {
            m_cell->text = xlsx::Utf8Text(info->element->text);
        }
    }
    return 1;
}
