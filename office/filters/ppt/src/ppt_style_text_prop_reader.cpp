#include "ppt/ppt_style_text_prop_reader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "ebase/sv_stream.h"
#include "ppt/ppt_text_ruler.h"
#include "ppt_text_read.h"

using namespace ppt_text;

namespace {

BString TextOf(const std::vector<uint16_t>& text, uint32_t from, uint32_t to)
{
    BString out;
    if (to > from) {
        out.setUnicodeCodes(text.data() + from, to - from);
    }
    return out;
}

}  // namespace

void ReadParagraphException(SvStream& body, ImplPPTParaPropSet& set)
{
    uint32_t mask = Get<uint32_t>(body);
    uint16_t bulletFlags = 0;
    if ((mask & 0xF) != 0) {
        bulletFlags = Get<uint16_t>(body);
        set.bulletOn = bulletFlags & 1;
    }
    if (Has(mask, 7)) {
        set.bulletChar = Get<uint16_t>(body);
    }
    if (Has(mask, 4)) {
        set.bulletFont = Get<uint16_t>(body);
    }
    if (Has(mask, 6)) {
        set.bulletSize = Get<uint16_t>(body);
        if (!Has(mask, 3) || bulletFlags == 0) {
            mask &= ~(1u << 6);
        }
    }
    if (Has(mask, 5)) {
        const uint32_t colour = Get<uint32_t>(body);
        set.bulletColour = Has(mask, 2) && bulletFlags != 0 ? PptColourWord(colour) : 0xFF000000u;
    }
    if (Has(mask, 11)) {
        set.alignment = Get<uint16_t>(body);
    }
    if (Has(mask, 12)) {
        set.lineSpacing = Get<uint16_t>(body);
    }
    if (Has(mask, 13)) {
        set.spaceBefore = Get<uint16_t>(body);
    }
    if (Has(mask, 14)) {
        set.spaceAfter = Get<uint16_t>(body);
    }
    if (Has(mask, 8)) {
        set.textOffset = Get<int16_t>(body);
    }
    if (Has(mask, 10)) {
        set.bulletOffset = Get<int16_t>(body);
    }
    if (Has(mask, 15)) {
        set.defaultTab = Get<int16_t>(body);
    }
    if (Has(mask, 20)) {
        const uint16_t tabs = Get<uint16_t>(body);
        for (uint32_t i = 0; i < tabs && HasData(body); ++i) {
            Get<uint32_t>(body);
        }
    }
    if (Has(mask, 16)) {
        Get<uint16_t>(body);
    }
    if ((mask & 0xE0000) != 0) {
        const uint16_t wrap = Get<uint16_t>(body);
        if (Has(mask, 17) && (wrap & 1) != 0) {
            set.wrapBit17 = 0;
        }
        if (Has(mask, 18) && (wrap & 2) != 0) {
            set.wrapBit18 = 0;
        }
        if (Has(mask, 19) && (wrap & 4) != 0) {
            set.wrapBit19 = 1;
        }
    }
    if (Has(mask, 21)) {
        set.textDirection = Get<uint16_t>(body);
    }
    set.mask = mask & 0x1FDF1;
}

void ReadCharacterException(SvStream& body, ImplPPTCharPropSet& set)
{
    const uint32_t mask = Get<uint32_t>(body);
    if ((mask & 0xFFFF) != 0) {
        set.mask |= mask & 0xFFFF;
        set.style = Get<uint16_t>(body);
    }
    ForEachCharacterField(mask, [&](int bit) {
        switch (bit) {
            case 16: set.font = Get<uint16_t>(body); break;
            case 21: set.eastAsianFont = Get<int16_t>(body); break;
            case 22: set.ansiFont = Get<int16_t>(body); break;
            case 23: set.symbolFont = Get<uint16_t>(body); break;
            case 17: set.size = Get<uint16_t>(body); break;
            case 18: set.colour = PptColourWord(Get<uint32_t>(body)); break;
            case 19: set.escapement = Get<int16_t>(body); break;
            default: Get<uint16_t>(body); return;
        }
        set.mask |= 1u << bit;
    });
}

ImplPPTCharPropSet PPTStyleTextPropReader::DefaultCharAttributes(uint16_t textType)
{
    ImplPPTCharPropSet set;
    set.colour = 0x08000003;
    switch (textType) {
        case 0:
        case 6: set.size = 44; break;
        case 2: set.size = 12; break;
        case 3:
        case 4: set.size = 24; break;
        default: set.size = 32; break;
    }
    set.eastAsianFont = 0;
    set.ansiFont = 0;
    return set;
}

PPTStyleTextPropReader::PPTStyleTextPropReader(const PPTTextAtoms& atoms)
{
    const uint32_t length = static_cast<uint32_t>(atoms.text.size());
    if (atoms.specialInfo != nullptr && length >= 2) {
        ReadSpecialInfo(*atoms.specialInfo, atoms.text, atoms.defaultLanguage, atoms.defaultAltLanguage);
    }
    std::vector<PPTParaPropSet> paraRuns;
    std::vector<CharRun> charRuns;
    if (atoms.styleTextProp != nullptr) {
        paraRuns = ReadParagraphRuns(*atoms.styleTextProp, atoms);
        charRuns = ReadCharacterRuns(*atoms.styleTextProp, length, atoms.textType);
    }
    uint32_t covered = 0;
    for (const CharRun& run : charRuns) {
        covered += run.length;
    }
    if (covered < length || charRuns.empty()) {
        // What the runs leave uncovered takes the text type's defaults.
        CharRun rest;
        rest.set.attributes = DefaultCharAttributes(atoms.textType);
        rest.set.firstPos = covered;
        rest.length = length - covered;
        charRuns.push_back(rest);
    }
    if (atoms.styleTextProp9 != nullptr) {
        // No run can select an entry past 16 for each run before it and 15 more.
        SelectExtEntries(charRuns, ReadExtEntries(*atoms.styleTextProp9, 16 * (charRuns.size() + 1)));
    }
    SplitIntoPortions(atoms.text, charRuns, paraRuns);
    NumberParagraphs(atoms.text);
}

void PPTStyleTextPropReader::ReadSpecialInfo(SvStream& body, const std::vector<uint16_t>& text, uint16_t language,
                                             uint16_t altLanguage)
{
    const uint32_t textLength = static_cast<uint32_t>(text.size());
    uint32_t position = 0;
    while (position < textLength && HasData(body)) {
        const int32_t length = Get<int32_t>(body);
        const uint32_t mask = Get<uint32_t>(body);
        PPT_BIDI_Info run;
        run.language = language;
        run.altLanguage = altLanguage;
        if (Has(mask, 0)) {
            run.spelling = Get<uint16_t>(body);
        }
        if (Has(mask, 1)) {
            run.language = Get<uint16_t>(body);
        }
        if (Has(mask, 2)) {
            run.altLanguage = Get<uint16_t>(body);
        }
        if (Has(mask, 6)) {
            run.direction = Get<uint16_t>(body);
        }
        if (Has(mask, 5)) {
            Get<uint32_t>(body);
        }
        if (Has(mask, 9)) {
            const int16_t count = Get<int16_t>(body);
            for (int16_t i = 0; i < count && HasData(body); ++i) {
                Get<uint32_t>(body);
            }
        }
        if (length <= 0) {
            break;  // a run that covers nothing would never end the walk
        }
        run.first = position;
        const uint32_t end = static_cast<uint32_t>(length) < textLength - position ? position + length : textLength;
        run.last = end - 1;
        directionRuns.push_back(run);
        position = end;
    }
    // The runs count characters of the paragraphs' text, where carriage returns are gone.
    uint32_t shift = 0;
    std::vector<PPT_BIDI_Info> kept;
    for (PPT_BIDI_Info run : directionRuns) {
        uint32_t returns = 0;
        for (uint32_t i = run.first; i <= run.last; ++i) {
            returns += text[i] == ppt_text::kCarriageReturn ? 1 : 0;
        }
        if (returns == run.last - run.first + 1) {
            shift += returns;
            continue;  // a run of carriage returns alone
        }
        run.first -= shift;
        shift += returns;
        run.last -= shift;
        kept.push_back(run);
    }
    directionRuns = std::move(kept);
}

std::vector<PPTParaPropSet> PPTStyleTextPropReader::ReadParagraphRuns(SvStream& body, const PPTTextAtoms& atoms) const
{
    // One entry a paragraph: a run gives one for every carriage return inside it (its own
    // closing one not counted) and one more.
    std::vector<PPTParaPropSet> runs;
    const uint32_t textLength = static_cast<uint32_t>(atoms.text.size());
    uint32_t position = 0;
    while (position <= textLength && HasData(body)) {
        const uint32_t length = Get<uint32_t>(body);
        PPTParaPropSet set;
        set.attributes.depth = Get<uint16_t>(body);
        ReadParagraphException(body, set.attributes);
        if (atoms.ruler != nullptr) {
            ImplPPTParaPropSet& a = set.attributes;
            if (atoms.ruler->GetTextOfs(a.depth, a.textOffset)) {
                a.mask |= 1u << 8;
            }
            if (atoms.ruler->GetBulletOfs(a.depth, a.bulletOffset)) {
                a.mask |= 1u << 10;
            }
            if (atoms.ruler->GetDefaultTab(a.depth, a.defaultTab)) {
                a.mask |= 1u << 15;
            }
        }
        const bool pastEnd = length > textLength - position;
        const uint32_t end = pastEnd ? textLength : position + length;
        size_t count = 1;
        for (uint32_t i = position; i + 1 < end || (pastEnd && i < end); ++i) {
            count += atoms.text[i] == ppt_text::kCarriageReturn ? 1 : 0;
        }
        runs.insert(runs.end(), count, set);
        if (pastEnd || length == 0) {
            break;
        }
        position = end;
    }
    return runs;
}

std::vector<PPTStyleTextPropReader::CharRun> PPTStyleTextPropReader::ReadCharacterRuns(SvStream& body,
                                                                                       uint32_t textLength,
                                                                                       uint16_t textType) const
{
    std::vector<CharRun> runs;
    uint32_t position = 0;
    while (position < textLength && HasData(body)) {
        CharRun run;
        run.set.attributes = DefaultCharAttributes(textType);
        run.set.firstPos = position;
        // Only the low half of the 32-bit length counts.
        uint32_t length = Get<uint16_t>(body);
        Get<uint16_t>(body);
        ReadCharacterException(body, run.set.attributes);
        const bool farPast = length > textLength - position + 1;
        if (length > textLength - position) {
            length = textLength - position;
        }
        if (farPast) {
            run.set.attributes = DefaultCharAttributes(textType);
        }
        if (length == 0) {
            break;
        }
        run.length = length;
        runs.push_back(run);
        position += length;
        if (farPast) {
            break;
        }
    }
    return runs;
}

std::vector<PPTStyleTextPropReader::ExtEntry> PPTStyleTextPropReader::ReadExtEntries(SvStream& body, size_t most)
{
    std::vector<ExtEntry> entries;
    while (HasData(body) && entries.size() < most) {
        ExtEntry entry;
        body >> entry.level;
        entry.mask = Get<uint32_t>(body);
        if (Has(entry.mask, 5)) {
            Get<uint32_t>(body);
        }
        if (Has(entry.mask, 6)) {
            entry.direction = Get<uint16_t>(body);
        }
        entries.push_back(entry);
    }
    return entries;
}

void PPTStyleTextPropReader::SelectExtEntries(std::vector<CharRun>& runs, const std::vector<ExtEntry>& entries) const
{
    uint32_t offset = 0;
    for (CharRun& run : runs) {
        const ImplPPTCharPropSet& a = run.set.attributes;
        const uint32_t number = (a.mask & 0x3C00) != 0 ? (a.style >> 10 & 0xF) : 0;
        uint32_t index = number;
        if (number + offset < entries.size()) {
            index = number + offset;
        }
        if (number == 0xF) {
            offset += 16;
        }
        PPTCharPropSet& set = run.set;
        set.hasExt = true;
        if (index >= entries.size()) {
            continue;  // no extension values: all 0, no bullet picture
        }
        const ExtEntry& entry = entries[index];
        set.extFlags = entry.level.mask;
        set.bulletPictureRef = entry.level.bulletPictureRef;
        set.hasScheme = entry.level.hasScheme;
        set.scheme = entry.level.scheme;
        set.direction = entry.direction;
    }
}

void PPTStyleTextPropReader::SplitIntoPortions(const std::vector<uint16_t>& text, const std::vector<CharRun>& runs,
                                               const std::vector<PPTParaPropSet>& paraRuns)
{
    auto newParagraph = [&] {
        PPTReadParagraph paragraph;
        const size_t i = paragraphs.size();
        if (i < paraRuns.size()) {
            paragraph.props = paraRuns[i];
        } else if (!paraRuns.empty()) {
            // Paragraphs past the runs keep the last run's attributes.
            paragraph.props = paraRuns.back();
        }
        const ImplPPTParaPropSet& a = paragraph.props.attributes;
        paragraph.numbering.indent = a.textOffset + a.bulletOffset;
        paragraphs.push_back(paragraph);
    };
    newParagraph();
    for (const CharRun& run : runs) {
        const uint32_t end = run.set.firstPos + run.length;
        uint32_t from = run.set.firstPos;
        auto addPortion = [&](uint32_t to) {
            if (to > from) {
                PPTCharPropSet portion = run.set;
                portion.firstPos = from;
                portion.text = TextOf(text, from, to);
                paragraphs.back().portions.push_back(portion);
            }
        };
        for (uint32_t i = run.set.firstPos; i < end; ++i) {
            const uint16_t c = text[i];
            if (c == ppt_text::kCarriageReturn) {
                addPortion(i);
                if (paragraphs.back().portions.empty()) {
                    PPTCharPropSet empty = run.set;
                    empty.firstPos = i;
                    empty.text = BString(BChar(kLineFeed));
                    paragraphs.back().portions.push_back(empty);
                }
                newParagraph();
                from = i + 1;
            } else if (IsSymbol(c)) {
                addPortion(i);
                PPTCharPropSet symbol = run.set;
                symbol.firstPos = i;
                symbol.text = BString(BChar(c));
                if (Has(run.set.attributes.mask, 23)) {
                    symbol.SetFont(run.set.attributes.symbolFont);
                }
                paragraphs.back().portions.push_back(symbol);
                from = i + 1;
            }
        }
        addPortion(end);
    }
    if (paragraphs.back().portions.empty()) {
        // The text ended with a carriage return (or had none): the last paragraph is a line
        // feed in the attributes of the text's last run.
        PPTCharPropSet feed = runs.empty() ? PPTCharPropSet() : runs.back().set;
        for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it) {
            if (!it->portions.empty()) {
                feed = it->portions.back();
                break;
            }
        }
        feed.firstPos = static_cast<uint32_t>(text.size());
        feed.text = BString(BChar(kLineFeed));
        feed.hasHyperlink = false;
        paragraphs.back().portions.push_back(feed);
    }
}

// A numbered paragraph continues the nearest earlier paragraph of its indent. The last
// paragraph of each indent, and whether all before the previous one restart, are kept as the
// paragraphs go: walking back to them cost a time of paragraphs squared where none shares the
// indent (each empty paragraph moves its own on).
void PPTStyleTextPropReader::NumberParagraphs(const std::vector<uint16_t>& text)
{
    uint32_t lastScheme = 0;
    bool state = false;
    std::unordered_map<int32_t, size_t> lastOfIndent;
    bool allRestartBeforePrevious = true;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i >= 2) {
            allRestartBeforePrevious = allRestartBeforePrevious && paragraphs[i - 2].numbering.restart != 0;
        }
        if (i >= 1) {
            lastOfIndent[paragraphs[i - 1].numbering.indent] = i - 1;
        }
        PPTReadParagraph& paragraph = paragraphs[i];
        if (paragraph.portions.empty() || paragraph.schemeSet) {
            continue;
        }
        const PPTCharPropSet& run = paragraph.portions.front();
        if (!run.hasExt) {
            continue;
        }
        uint32_t scheme = run.scheme;
        const uint32_t flags = run.extFlags;
        PPTNumberingPosition& position = paragraph.numbering;
        const uint32_t first = run.firstPos;
        const bool breakAtStart =
            first < text.size() && (text[first] == ppt_text::kCarriageReturn || IsSymbol(text[first]));
        if (run.hasScheme != 0) {
            position.count = 0;
            if (paragraph.props.attributes.bulletOn == 0 || (i == 0 && breakAtStart)) {
                position.count = -1;
                lastScheme = scheme;
            } else if (i >= 1 && paragraphs[i - 1].numbering.indent < position.indent && allRestartBeforePrevious) {
                // Deeper than the previous paragraph, after only restarting ones: a new list.
                position.count = 0;
                lastScheme = scheme;
            } else if (const auto found = lastOfIndent.find(position.indent); found == lastOfIndent.end()) {
                lastScheme = scheme;
            } else {
                const PPTNumberingPosition& earlier = paragraphs[found->second].numbering;
                if (breakAtStart) {
                    position.indent += 256;
                    position.count = 0;
                    lastScheme = scheme;
                } else if (state) {
                    if (scheme == 0) {
                        position.count = 0;
                        lastScheme = 0;
                    } else if (scheme == lastScheme) {
                        position.count = earlier.count + 1;
                    } else {
                        lastScheme = scheme;
                        position.count = 0;
                    }
                    state = false;
                } else {
                    if (scheme == 0 || scheme == 0x00010003 || (lastScheme != 0 && lastScheme == scheme)) {
                        position.count = earlier.count + 1;
                    } else {
                        state = true;
                    }
                    lastScheme = scheme;
                }
            }
        }
        if (Has(flags, 25)) {
            position.restart = 0;
        }
        PPTParaPropSet& props = paragraph.props;
        props.extFlags = flags;
        if (Has(flags, 23)) {
            props.bulletPictureRef = run.bulletPictureRef;
        }
        if (Has(flags, 24)) {
            props.scheme = scheme;
        }
        if (Has(flags, 25)) {
            props.hasScheme = run.hasScheme;
        }
        if (props.hasScheme != 0 && props.scheme == 0) {
            props.scheme = 0x00010003;
        }
        if (props.scheme != 0) {
            const uint32_t start = (props.scheme >> 16) + static_cast<uint32_t>(position.count);
            props.scheme = (props.scheme & 0xFF) + (start << 16);
        }
        paragraph.schemeSet = true;
    }
}

PPTReadParagraph PPTStyleTextPropReader::readStyleTextPropAtom(SvStream& styleTextProp, uint16_t textType,
                                                               const PPTTextRulerInterpreter* ruler)
{
    PPTTextAtoms atoms;
    atoms.text = {ppt_text::kCarriageReturn};
    atoms.styleTextProp = &styleTextProp;
    atoms.ruler = ruler;
    atoms.textType = textType;
    PPTStyleTextPropReader reader(atoms);
    PPTReadParagraph paragraph = reader.paragraphs.front();
    paragraph.portions.resize(1);
    paragraph.portions.front().text = BString(BChar(kLineFeed));
    return paragraph;
}
