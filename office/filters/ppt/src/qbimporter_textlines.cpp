// The slide model's text from a shape's text object: one text line a paragraph, one cell
// a character, and the document-wide pool of text attributes the cells name.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "ppt/ppt_text_obj.h"
#include "ppt/ppt_text_state.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbtext.h"

namespace {

constexpr uint32_t kMaxLineCharacters = 65535;
constexpr uint32_t kFollowTextColour = 0x08000000;

QbColor ColourOf(uint32_t colour) { return QbColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF); }

// What tells two formats of the pool apart, as one key: the face and the measured and
// drawn fields (not the index, the shadow colour or the engine's style bit 7).
std::string FormatKey(const QbTextAtt& att)
{
    std::string key;
    auto put = [&key](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            key.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    put(static_cast<uint32_t>(att.size), 4);
    for (const uint8_t flag : {att.bold, att.italic, att.underline, att.shadow, att.styleBit8, att.styleBit9,
                               att.superscript, att.subscript, att.color.red, att.color.green, att.color.blue}) {
        put(flag, 1);
    }
    for (uint32_t i = 0; i < att.faceName.length(); ++i) {
        put(att.faceName.at(i).unicode, 2);
    }
    return key;
}

QbTextAtt AttributeOf(const PPTCharLevel& level, const BString& name)
{
    QbTextAtt att;
    att.index = static_cast<int32_t>(level.further);
    att.faceName = name;
    att.size = level.size;
    att.italic = level.italic;
    att.underline = level.underline;
    att.bold = level.bold;
    att.styleBit8 = level.styleBit8;
    att.shadow = level.shadow;
    att.styleBit9 = level.styleBit9;
    att.color = ColourOf(level.colour);
    att.styleBit7 = static_cast<uint8_t>(level.styleBit7);
    att.shadowColor = -1;
    att.superscript = level.escapement > 0 || level.furtherOffset > 0 ? 1 : 0;
    att.subscript = att.superscript == 0 && (level.escapement != 0 || level.furtherOffset != 0) ? 1 : 0;
    return att;
}

// The size of text in a line of a non-zero direction word.
uint16_t ScaledSize(uint16_t size)
{
    const int percent = size <= 36 ? 75 : size > 48 ? 65 : 70;
    return static_cast<uint16_t>((size * percent + 50) / 100);
}

}  // namespace

QbTextLine* QbTextLineFromLevel(const PPTParaLevel& level)
{
    // Held until the caller takes it: an engine error may unwind from any request below.
    std::unique_ptr<QbTextLine> line(new (std::nothrow) QbTextLine());
    if (line == nullptr) {
        return nullptr;
    }
    line->lineSpacing = level.lineSpacing;
    line->spaceAfter = level.spaceAfter;
    line->spaceBefore = level.spaceBefore;
    line->bulletPos = level.bulletOffset;
    line->textPos = level.textOffset;
    line->bulletPos2 = level.bulletOffset2;
    line->textPos2 = level.textOffset2;
    line->further = level.furtherWord;
    line->alignment = level.alignment;
    line->defaultTab = level.defaultTab;
    line->lineSpacingInPoints = level.lineSpacingAbsolute;
    line->spaceBeforeInPoints = level.spaceBeforeAbsolute;
    line->spaceAfterInPoints = level.spaceAfterAbsolute;
    line->direction = level.textDirection;
    line->furtherLevel = static_cast<int32_t>(level.further);
    line->wrapFlags[0] = level.wrapBit18;
    line->wrapFlags[1] = level.wrapBit17;
    line->wrapFlags[2] = level.wrapBit19;
    if (level.bulletOn == 0) {
        return line.release();
    }
    const uint32_t colour = level.bulletColour;
    const QbColor rgb = colour == kFollowTextColour ? QbColor(255, 255, 255) : ColourOf(colour);
    if (level.numberingOn != 0) {
        std::unique_ptr<QbNumber> number(new (std::nothrow)
                                             QbNumber(level.numberingType, rgb.red, rgb.green, rgb.blue,
                                                      level.bulletSize, static_cast<int32_t>(level.startNumber)));
        if (number != nullptr) {
            number->followText = colour > 0xFEFFFFFF ? 1 : 0;
        }
        line->setNumber(number.release());
        return line.release();
    }
    std::unique_ptr<QbBullet> bullet(new (std::nothrow) QbBullet());
    if (bullet != nullptr) {
        bullet->fontName = BString("Wingdings");
        bullet->size = 100;
        bullet->ch = level.bulletChar;
        bullet->followText = colour != kFollowTextColour && colour >= 0xFF000000 ? 1 : 0;
        bullet->color = colour == kFollowTextColour || colour < 0xFF000000 ? rgb : QbColor();
    }
    line->setBullet(bullet.release());
    return line.release();
}

QbTextAttTable& PptImportManager::TextAttributes() { return TextState().QbTextAttLine; }

QbTextEnv PptImportManager::TextEnvironment(KDWDoc* document) const
{
    QbTextEnv env;
    env.document = document;
    env.attributes = m_pTextState != nullptr ? &m_pTextState->QbTextAttLine : nullptr;
    return env;
}

int PptImportManager::GetFontAttID(int32_t& runFont, int32_t& eastAsianFont, int32_t& ansiFont, PPTCharLevel& level,
                                   const BString& runName, const BString& eastAsianName, const BString& ansiName)
{
    QbTextAttTable& pool = TextAttributes();
    std::unordered_map<std::string, int32_t>& indexOf = TextState().attIndexOfFormat;
    // Found in the pool, or added with the next free index; the East Asian first, then the
    // ANSI, then the run's, so that names they share find the one attribute.
    auto findOrAdd = [&](const BString& name) -> int32_t {
        std::string key = FormatKey(AttributeOf(level, name));
        if (const auto known = indexOf.find(key); known != indexOf.end()) {
            return known->second;
        }
        level.further = pool.count();
        // The pool owns it from here on, and frees it when it cannot hold it.
        const int32_t added = pool.Add(new (std::nothrow) QbTextAtt(AttributeOf(level, name)));
        if (added >= 0) {
            indexOf.emplace(std::move(key), added);
        }
        return added;
    };
    eastAsianFont = findOrAdd(eastAsianName);
    ansiFont = findOrAdd(ansiName);
    runFont = findOrAdd(runName);
    return 1;
}

void PptImportManager::setBulletInfo(QbTextLine* line, const PPTParaLevel& level)
{
    if (line == nullptr || line->bullet == nullptr) {
        return;
    }
    const uint32_t font = level.bulletFont < m_aFonts.size() ? level.bulletFont : 0;
    if (font < m_aFonts.size() && m_aFonts[font] != nullptr) {
        line->bullet->fontName = m_aFonts[font]->aName;
    }
    line->bullet->size = level.bulletSize;
}

QbTextLine* PptImportManager::MakeTextLine(PptSlidePersistEntry& entry, PPTParagraphObj& paragraph, QbShape* shape,
                                           int textType, PPTParagraphObj*)
{
    if (shape == nullptr || paragraph.GetTextSize() > kMaxLineCharacters) {
        return nullptr;
    }
    if (shape->textBox == nullptr) {
        shape->OnNewTextBox(1);
    }
    PPTParaLevel level;
    paragraph.GetParaContent(entry, level, *this, textType);
    paragraph.ApplyTo(level, *this, textType);
    std::unique_ptr<QbTextLine> line(QbTextLineFromLevel(level));
    if (line == nullptr) {
        return nullptr;
    }
    setBulletInfo(line.get(), level);
    line->direction = level.textDirection;
    line->indentLevel = std::min<uint16_t>(paragraph.aParaSet.attributes.depth, 4);
    // The shape owns the line from here on: it frees it when it cannot hold it, also when an
    // engine error unwinds from its growth.
    QbTextLine* made = line.release();
    return shape->setTextLine(made) != 0 ? made : nullptr;
}

int PptImportManager::MakeText(PptSlidePersistEntry& entry, QbTextLine* line, PPTPortionObj& run, int textType,
                               int& textBoxMode)
{
    textBoxMode = 0;
    if (line == nullptr) {
        return 0;
    }
    PPTCharLevel level;
    run.GetCharContent(*this, level, textType);
    if (line->direction != 0) {
        level.size = ScaledSize(level.size);
    }
    if ((level.colour & 0xFFFFFF) == 0 && level.colour >> 24 != 0) {
        const uint32_t index = level.colour >> 24 == 8 ? 0 : level.colour >> 24;
        level.colour = entry.aColorScheme.GetColor(static_cast<uint16_t>(index)) & 0xFFFFFF;
    }
    auto nameOf = [&](int32_t font) {
        const size_t index = font >= 0 && static_cast<size_t>(font) < m_aFonts.size() ? static_cast<size_t>(font) : 0;
        return index < m_aFonts.size() && m_aFonts[index] != nullptr ? m_aFonts[index]->aName : BString();
    };
    const BString runName = nameOf(level.font);
    const BString eastAsianName = level.eastAsianFont != -1 ? nameOf(level.eastAsianFont) : runName;
    const BString ansiName = level.ansiFont != -1 ? nameOf(level.ansiFont) : runName;
    int32_t runAtt = -1;
    int32_t eastAsianAtt = -1;
    int32_t ansiAtt = -1;
    GetFontAttID(runAtt, eastAsianAtt, ansiAtt, level, runName, eastAsianName, ansiName);
    if (runAtt < 0 || eastAsianAtt < 0 || ansiAtt < 0) {
        return 0;
    }
    const uint32_t first = line->count();
    const uint32_t length = run.text.length();
    if (length == 0 || line->resize(first + length) == 0) {
        return length == 0 ? 1 : 0;
    }
    const bool runIsEastAsian = runName == eastAsianName;
    const bool runIsAnsi = runName == ansiName;
    for (uint32_t i = 0; i < length; ++i) {
        const uint16_t c = run.text.at(i).unicode;
        QbText cell;
        if (c >= 0xF000 && c <= 0xF0FF) {
            cell.attIndex = runAtt;
        } else if (c > 0x00FF || runIsEastAsian) {
            cell.attIndex = eastAsianAtt;
        } else if (!runIsAnsi) {
            cell.attIndex = runAtt;
        } else {
            cell.attIndex = ansiAtt;
        }
        cell.ch = c;
        cell.direction = run.direction;
        cell.flag = 0;
        cell.lineNumber = 0;
        cell.width = 0;
        line->text(static_cast<int>(first + i)) = cell;
    }
    if (run.hasHyperlink) {
        QbTextHyperlink link;
        link.target = run.hyperlink.target;
        link.first = static_cast<int32_t>(std::max<uint32_t>(run.hyperlink.start - run.firstPos + first, first));
        link.count = static_cast<int32_t>(length);
        line->hyperlinks.push_back(link);
    }
    textBoxMode = level.styleBit7 != 0 ? 2 : 0;
    return 1;
}
