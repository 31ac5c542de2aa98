// The master text style atom: for each level of a text type, a paragraph and a character
// exception (a level word before them from text type 5 on).

#include "ppt/ppt97_text_master.h"
#include "ppt97_text_fields.h"

uint32_t CPPTTxMasterStyleAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr) {
        return 0;
    }
    ppt97_text::FieldReader header(data, length);
    uint16_t levels = 0;
    header.field(levels);
    if (!header.ok()) {
        return 0;
    }
    m_paraFormats.clear();
    m_charFormats.clear();
    const bool levelWord = m_nTextType >= kFirstTypeWithLevelWord;
    uint32_t at = header.consumed();
    for (uint16_t level = 0; level < levels; ++level) {
        if (levelWord) {
            if (length - at < 2) {
                return 0;
            }
            at += 2;
        }
        auto para = std::make_unique<CPPTParaFormat>();
        const uint32_t paraBytes = para->setFormatData(data + at, length - at);
        if (paraBytes == 0) {
            return 0;
        }
        at += paraBytes;
        auto character = std::make_unique<CPPTCharFormat>();
        const uint32_t charBytes = character->setFormatData(data + at, length - at);
        if (charBytes == 0) {
            return 0;
        }
        at += charBytes;
        m_paraFormats.push_back(std::move(para));
        m_charFormats.push_back(std::move(character));
    }
    return at;
}

const CPPTParaFormat* CPPTTxMasterStyleAtom::paraFormat(int level) const
{
    return level >= 0 && level < levelCount() ? m_paraFormats[static_cast<size_t>(level)].get() : nullptr;
}

const CPPTCharFormat* CPPTTxMasterStyleAtom::charFormat(int level) const
{
    return level >= 0 && level < levelCount() ? m_charFormats[static_cast<size_t>(level)].get() : nullptr;
}
