// A PowerPoint 97 shape: its anchors, text box and placeholder as read, the group fit, and
// the text and runs the writer builds for it.

#include "ppt/ppt97_shape.h"

#include <new>

#include <algorithm>
#include <limits>

#include "ebase/tq_alloc.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_units.h"
#include "ppt/qbshape.h"
#include "fcommon/tqutil.h"
#include "ole/ms_record_walk.h"
#include "ppt/ppt_progress.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/line.h"

namespace {

// Four values of an anchor body: i16 each in the small form, i32 in the large.
bool ReadAnchorValues(const uint8_t* data, uint32_t length, int32_t (&values)[4])
{
    if (data == nullptr || (length != CPPShape::kSmallAnchor && length != CPPShape::kLargeAnchor)) {
        return false;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        values[i] = length == CPPShape::kSmallAnchor ? TqUtil::getShort(data, i * 2) : TqUtil::getInt(data, i * 4);
    }
    return true;
}

// The characters of a line list to write: text characters, a line-break link as the
// paragraph end; bullets, anchors and other links are no text. At most `count`.
std::u16string LineListCharacters(CLineList* lines, int count)
{
    std::u16string text;
    if (lines == nullptr || count <= 0) {
        return text;
    }
    const auto most = static_cast<size_t>(count);
    for (CLine* line = lines->getFirst(); line != nullptr && text.size() < most; line = lines->getNext(line)) {
        for (int i = 0; i < line->getCharNum() && text.size() < most; ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (entry == nullptr || !entry->isReadable() || entry->isBulletLink()) {
                continue;
            }
            text.push_back(entry->isCRLink() ? CPPShape::kParagraphEnd : static_cast<char16_t>(entry->code));
        }
        ppt::AdvanceOneStep();
    }
    return text;
}

bool FitsLatin1(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

}  // namespace

CPPShape::~CPPShape()
{
    TqFree(m_pText);
    if (m_pChildList != nullptr) {
        for (uint32_t i = 0; i < m_pChildList->size(); ++i) {
            delete m_pChildList->at(i);
        }
        m_pChildList->clear();
        delete m_pChildList;
    }
}

bool CPPShape::addChild(CPPShape* child)
{
    if (m_pChildList == nullptr) {
        m_pChildList = new (std::nothrow) BVector<CPPShape>();
    }
    if (m_pChildList == nullptr || m_pChildList->Add(child) == 0) {
        delete child;
        return false;
    }
    return true;
}

bool CPPShape::readClientAnchor(const uint8_t* data, uint32_t length)
{
    int32_t v[4];
    if (!ReadAnchorValues(data, length, v)) {
        return false;
    }
    // Top, left, right, bottom.
    m_rect.init4(PptMasterToTwips(v[1]), PptMasterToTwips(v[0]), PptMasterToTwips(v[2]), PptMasterToTwips(v[3]));
    return true;
}

bool CPPShape::readChildAnchor(const uint8_t* data, uint32_t length)
{
    int32_t v[4];
    if (!ReadAnchorValues(data, length, v)) {
        return false;
    }
    m_rect.init4(PptMasterToTwips(v[0]), PptMasterToTwips(v[1]), PptMasterToTwips(v[2]), PptMasterToTwips(v[3]));
    return true;
}

void CPPShape::setTextBytes(const uint8_t* data, uint32_t length, bool unicode)
{
    TqFree(m_pText);
    m_pText = nullptr;
    m_nTextLength = 0;
    m_b16BitText = unicode ? 1 : 0;
    if (length == 0) {
        return;
    }
    m_pText = static_cast<uint8_t*>(TqMalloc(static_cast<int>(length)));
    if (m_pText != nullptr) {
        std::copy(data, data + length, m_pText);
        m_nTextLength = length;
    }
}

int CPPShape::readTextRecord(const CMSRecordHeader& header, const uint8_t* body)
{
    const uint32_t size = header.length();
    switch (header.type()) {
        case kPPTShapeTextHeaderAtom:
            if (size >= 4) {
                m_nTextType = TqUtil::getInt(body, 0);
            }
            return 1;
        case kPPTShapeTextCharsAtom: setTextBytes(body, size & ~1u, true); return 1;
        case kPPTShapeTextBytesAtom: setTextBytes(body, size, false); return 1;
        case kPPTShapeStyleTextPropAtom:
            if (m_styleRuns.resize(size) == 0 && size > 0) {
                return 0;
            }
            std::copy(body, body + size, m_styleRuns.at(0));
            return 1;
        default: return 1;
    }
}

int CPPShape::readClientTextBox(const uint8_t* data, uint32_t length)
{
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        switch (header.type()) {
            case kPPTShapeTextRulerAtom: return readTextRulerAtom(body, header.length()) != 0;
            case kPPTShapeOutlineTextRefAtom:
                if (header.length() >= 4) {
                    m_nOutlineTextRef = TqUtil::getInt(body, 0);
                }
                return true;
            case kPPTShapeSlideNumberField: m_bField = 1; return true;
            default: return readTextRecord(header, body) != 0;
        }
    });
    return whole ? 1 : 0;
}

int CPPShape::readOutlineTextBox(const uint8_t* data, uint32_t length)
{
    // A text header, a text, an optional run atom, in a row; the first other record ends it.
    int expected = 0;
    bool ok = true;
    msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        const uint16_t type = header.type();
        const bool inOrder = (expected == 0 && type == kPPTShapeTextHeaderAtom) ||
                             (expected == 1 && (type == kPPTShapeTextCharsAtom || type == kPPTShapeTextBytesAtom)) ||
                             (expected == 2 && type == kPPTShapeStyleTextPropAtom);
        if (!inOrder) {
            return false;
        }
        ok = readTextRecord(header, body) != 0;
        ++expected;
        return ok && expected < 3;
    });
    return ok && expected >= 2 ? 1 : 0;
}

int CPPShape::readTextRulerAtom(const uint8_t* data, uint32_t length)
{
    if (m_pRuler == nullptr) {
        m_pRuler.reset(new (std::nothrow) CPPTextRulerAtom());
        if (m_pRuler == nullptr) {
            return 0;
        }
    }
    if (m_pRuler->setData(data, length) == 0) {
        // A ruler whose fields pass the atom is not applied; the text stays.
        m_pRuler.reset();
    }
    return 1;
}

bool CPPShape::readPlaceholerAtom(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length != CPPPlaceholderAtom::kSize) {
        return false;
    }
    if (m_pPlaceholder == nullptr) {
        m_pPlaceholder.reset(new (std::nothrow) CPPPlaceholderAtom());
        if (m_pPlaceholder == nullptr) {
            return false;
        }
    }
    m_pPlaceholder->m_nPosition = static_cast<uint32_t>(TqUtil::getInt(data, 0));
    m_pPlaceholder->m_nId = data[4];
    m_pPlaceholder->m_nSize = data[5];
    m_pPlaceholder->m_nUnused = static_cast<uint16_t>(TqUtil::getShort(data, 6));
    return true;
}

void CPPShape::resizeObjs()
{
    if (m_pChildList == nullptr || m_pChildList->size() == 0) {
        return;
    }
    BRect box(m_pChildList->at(0)->m_rect);
    for (uint32_t i = 1; i < m_pChildList->size(); ++i) {
        const BRect& r = m_pChildList->at(i)->m_rect;
        box.init4(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                  std::max(box.bottom, r.bottom));
    }
    // Anchors come from the file: every sum and product in 64 bits, held to 32 at the end.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    const int64_t boxWidth = int64_t{box.right} - box.left;
    const int64_t boxHeight = int64_t{box.bottom} - box.top;
    const int64_t width = int64_t{m_rect.right} - m_rect.left;
    const int64_t height = int64_t{m_rect.bottom} - m_rect.top;
    const int64_t dx = int64_t{m_rect.left} - box.left;
    const int64_t dy = int64_t{m_rect.top} - box.top;
    for (uint32_t i = 0; i < m_pChildList->size(); ++i) {
        CPPShape* child = m_pChildList->at(i);
        BRect& r = child->m_rect;
        if (m_bTable != 0 || boxWidth <= 0 || boxHeight <= 0) {
            // A table keeps its cells' sizes: it only moves them.
            r.init4(clamp(r.left + dx), clamp(r.top + dy), clamp(r.right + dx), clamp(r.bottom + dy));
        } else {
            // Differences reach 2^32, so their products go through doubles.
            const auto scale = [](int64_t v, int64_t by, int64_t of) {
                return static_cast<int64_t>(static_cast<double>(v) * static_cast<double>(by) / static_cast<double>(of));
            };
            const int64_t left = m_rect.left + scale(int64_t{r.left} - box.left, width, boxWidth);
            const int64_t top = m_rect.top + scale(int64_t{r.top} - box.top, height, boxHeight);
            r.init4(clamp(left), clamp(top), clamp(left + scale(int64_t{r.right} - r.left, width, boxWidth)),
                    clamp(top + scale(int64_t{r.bottom} - r.top, height, boxHeight)));
        }
        child->resizeObjs();
    }
}

void CPPShape::AddParaFormat(std::unique_ptr<CPPTParaFormat> run)
{
    if (run != nullptr && styleTextProp() != nullptr) {
        m_pStyleTextProp->AddParaFormat(std::move(run));
    }
}

void CPPShape::AddCharFormat(std::unique_ptr<CPPTCharFormat> run)
{
    if (run == nullptr || styleTextProp() == nullptr) {
        return;
    }
    if (m_nExtFormatIndex >= 0) {
        const uint32_t index = static_cast<uint32_t>(m_nExtFormatIndex & 0xF) << CPPTCharFormat::kExtIndexShift;
        run->m_nMask = (run->m_nMask & ~CPPTCharFormat::kExtIndexBits) | index;
        run->m_nStyle = static_cast<uint16_t>((run->m_nStyle & ~CPPTCharFormat::kExtIndexBits) | index);
    }
    m_pStyleTextProp->AddCharFormat(std::move(run));
}

void CPPShape::AddTextSpecInfo(std::unique_ptr<CPPTSIRun> run)
{
    if (run != nullptr && styleTextProp() != nullptr) {
        m_pStyleTextProp->AddSIRunInfo(std::move(run));
    }
}

int CPPShape::AddExtStyleTextProp(CLine* line, CBullet* bullet, char first)
{
    const CBulletItem* item =
        bullet != nullptr && line != nullptr ? bullet->getBulletItem(line->bulletDepth()) : nullptr;
    if (item == nullptr) {
        return 0;
    }
    if (m_pStyleTextProp9 == nullptr) {
        m_pStyleTextProp9.reset(new (std::nothrow) CPPTStyleTextProp9AtomArray());
        if (m_pStyleTextProp9 == nullptr) {
            return 0;
        }
    }
    const bool numbered = item->numberType != CBulletItem::kBulletChar;
    if (first != 0 && numbered) {
        m_pStyleTextProp9->push_back(CPPTStyleTextProp9Atom());
    }
    CPPTStyleTextProp9Atom entry;
    if (numbered) {
        entry.setAttribute(line, item);
    }
    m_pStyleTextProp9->push_back(entry);
    // The runs that follow carry the entry's index, which has four bits.
    m_nExtFormatIndex = std::min<int32_t>(static_cast<int32_t>(m_pStyleTextProp9->size() - 1), 15);
    return 1;
}

CPPTStyleTextPropAtom* CPPShape::styleTextProp()
{
    if (m_pStyleTextProp == nullptr) {
        m_pStyleTextProp.reset(new (std::nothrow) CPPTStyleTextPropAtom());
    }
    return m_pStyleTextProp.get();
}

uint8_t* CPPShape::createStyleTextPropAtom(unsigned& length)
{
    length = 0;
    return m_pStyleTextProp != nullptr ? m_pStyleTextProp->createStyleTextPropAtom(length) : nullptr;
}

uint8_t* CPPShape::createTextSpecInfoAtom(unsigned& length)
{
    length = 0;
    return m_pStyleTextProp != nullptr ? m_pStyleTextProp->createTextSpecInfoAtom(length) : nullptr;
}

uint8_t* CPPShape::createStyleTextProp9Atom(unsigned& length)
{
    length = 0;
    return m_pStyleTextProp9 != nullptr ? m_pStyleTextProp9->create(length) : nullptr;
}

uint8_t* CPPShape::createTextRulerAtom(unsigned& length)
{
    length = 0;
    return m_pRulerToWrite != nullptr ? m_pRulerToWrite->create(length) : nullptr;
}

uint8_t* CPPShape::createNumberInfo(unsigned& length)
{
    length = 0;
    return nullptr;
}

int CPPShape::storeText(const std::u16string& text, bool unicode)
{
    TqFree(m_pText);
    m_pText = nullptr;
    m_nTextLength = 0;
    m_b16BitText = unicode ? 1 : 0;
    if (text.empty()) {
        return 1;
    }
    const uint64_t bytes = static_cast<uint64_t>(text.size()) * (unicode ? 2 : 1);
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        return 0;
    }
    m_pText = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes)));
    if (m_pText == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (unicode) {
            TqUtil::setShort(m_pText, static_cast<uint32_t>(i * 2), static_cast<int16_t>(text[i]));
        } else {
            m_pText[i] = static_cast<uint8_t>(text[i]);
        }
    }
    m_nTextLength = static_cast<uint32_t>(bytes);
    return 1;
}

int CPPShape::createTextBytesAtom(CLineList* lines, int count)
{
    const std::u16string text = LineListCharacters(lines, count);
    // Eight bits hold only Latin-1: a text with any other character is written as UTF-16,
    // never cut to its low bytes.
    return storeText(text, !FitsLatin1(text));
}

int CPPShape::createTextCharsAtom(CLineList* lines, int count)
{
    return storeText(LineListCharacters(lines, count), true);
}

int CPPShape::createTextCode(CLineList* lines, int count)
{
    return m_b16BitText != 0 ? createTextCharsAtom(lines, count) : createTextBytesAtom(lines, count);
}

const uint8_t* CPPShape::getTextData(unsigned& length) const
{
    length = m_pText != nullptr ? m_nTextLength : 0;
    return m_pText;
}

uint8_t* CPPShape::releaseTextData(unsigned& length)
{
    length = m_pText != nullptr ? m_nTextLength : 0;
    uint8_t* text = m_pText;
    m_pText = nullptr;
    m_nTextLength = 0;
    return text;
}

uint32_t CPPShape::textCharacterCount() const { return m_b16BitText != 0 ? m_nTextLength / 2 : m_nTextLength; }

std::u16string CPPShape::textCharacters() const
{
    std::u16string text;
    const uint32_t n = textCharacterCount();
    text.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        text.push_back(m_b16BitText != 0 ? TqUtil::getBChar(m_pText, i * 2) : static_cast<char16_t>(m_pText[i]));
    }
    return text;
}

CPPTableShape::~CPPTableShape() = default;

int CPPTableShape::createTableInfo(CBTable* table)
{
    if (table == nullptr) {
        return 0;
    }
    const std::vector<int32_t> rows = TqUtil::getRowPos(table);
    BArray<int32_t> positions;
    if (rows.size() < 2 || positions.resize(static_cast<uint32_t>(rows.size())) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < rows.size(); ++i) {
        positions[i] = rows[i];
        ppt::AdvanceOneStep();
    }
    std::unique_ptr<CPPTableProperty> property(new (std::nothrow) CPPTableProperty());
    if (property == nullptr || property->createTableInfo(positions) == 0) {
        return 0;
    }
    m_pTableProperty = std::move(property);
    return 1;
}

uint8_t* CPPTableShape::createTableProperty(unsigned& length, unsigned& instance)
{
    length = 0;
    instance = 0;
    if (m_pTableProperty == nullptr || m_pTableProperty->count == 0) {
        return nullptr;
    }
    const CPPTableProperty& rows = *m_pTableProperty;
    std::vector<uint8_t> heights(6 + size_t{rows.count} * 4);
    TqUtil::setShort(heights.data(), 0, static_cast<int16_t>(rows.count));
    TqUtil::setShort(heights.data(), 2, static_cast<int16_t>(rows.allocated));
    TqUtil::setShort(heights.data(), 4, static_cast<int16_t>(rows.elementSize));
    for (uint32_t i = 0; i < rows.count; ++i) {
        TqUtil::setInt(heights.data(), 6 + i * 4, static_cast<int32_t>(rows.values[i]));
    }
    CMSShapeProperty table;
    if (table.AddData(kTablePropertyId, 0, 0, static_cast<int>(m_nTableProperty)) == 0 ||
        table.AddComplex(kRowPropertyId, 0, heights.data(), static_cast<uint32_t>(heights.size())) == 0) {
        return nullptr;
    }
    uint32_t bytes = 0;
    uint8_t* data = table.writeData(bytes);
    if (data != nullptr) {
        length = bytes;
        instance = static_cast<unsigned>(table.entryCount());
    }
    return data;
}
