// The document's styles into the style sheet: Normal and the headings in the slots the
// format fixes for them, the default paragraph font, then every other style a paragraph
// names, with the styles their bases and next styles name; each with its properties as the
// runs and paragraphs write theirs.
#include "word97/word97_writer_styles.h"

#include "word97/word97_records.h"
#include "word97/word97_styles.h"
#include "word97/word97_writer.h"
#include "word97/word97_writer_records.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/style_att.h"

namespace {

constexpr uint16_t kBaseSize = 10;
constexpr uint16_t kHeaderSize = 18;
constexpr uint16_t kStiMaxWhenSaved = 0x5B;
constexpr uint16_t kStiDefaultParagraphFont = 65;
constexpr uint16_t fStdStylenamesWritten = 0x0001;
constexpr size_t kMostNameUnits = 253;
// The document's own default style, which every new paragraph takes.
constexpr int kStandardStyle = 1;

bool SameName(const std::u16string& name, const char* ascii)
{
    size_t i = 0;
    for (; i < name.size() && ascii[i] != '\0'; ++i) {
        const char16_t c = name[i];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (lower != static_cast<unsigned char>(ascii[i])) {
            return false;
        }
    }
    return i == name.size() && ascii[i] == '\0';
}

void AddUpx(std::string& std, const std::string& upx)
{
    w97::Add16(std, static_cast<uint32_t>(upx.size()));
    std += upx;
    if (upx.size() % 2 == 1) {
        w97::Add8(std, 0);
    }
}

}  // namespace

void CSTSHI::saveInit(uint16_t slots)
{
    cbStshi = kHeaderSize;
    cstd = slots;
    cbSTDBaseInFile = kBaseSize;
    flags = fStdStylenamesWritten;
    stiMaxWhenSaved = kStiMaxWhenSaved;
    istdMaxFixedWhenSaved = w97::kFixedStyles;
    nVerBuiltInNamesWhenSaved = 0;
    ftcAsci = ftcFE = ftcOther = 0;
}

std::string CSTSHI::Serialize() const
{
    std::string s;
    w97::Add16(s, cbStshi);
    for (uint16_t value :
         {cstd, cbSTDBaseInFile, flags, stiMaxWhenSaved, istdMaxFixedWhenSaved, nVerBuiltInNamesWhenSaved}) {
        w97::Add16(s, value);
    }
    for (int16_t font : {ftcAsci, ftcFE, ftcOther}) {
        w97::Add16(s, static_cast<uint16_t>(font));
    }
    return s;
}

std::string MsSTD::Serialize() const
{
    std::string std;
    w97::Add16(std, sti & 0x0FFF);
    w97::Add16(std, kind | static_cast<uint32_t>(istdBase) << 4);
    const uint16_t cupx = kind == kParagraph ? 2 : 1;
    w97::Add16(std, cupx | static_cast<uint32_t>(istdNext) << 4);
    const size_t nameSize = 2 + 2 * (name.size() + 1);
    w97::Add16(std, static_cast<uint32_t>(kBaseSize + nameSize));  // bchUpe
    w97::Add16(std, 0);
    w97::Add16(std, static_cast<uint32_t>(name.size()));
    for (char16_t c : name) {
        w97::Add16(std, c);
    }
    w97::Add16(std, 0);
    if (kind == kParagraph) {
        AddUpx(std, upd.papx);
    }
    AddUpx(std, upd.chpx);
    std::string s;
    w97::Add16(s, static_cast<uint32_t>(std.size()));
    return s + std;
}

uint16_t DOvizWriter::istdOf(int styleNo)
{
    const CStyleAtt* style = doc.styleAttArray.getAttr(styleNo);
    if (style == nullptr) {
        return w97::kNormalStyle;
    }
    const std::u16string name = w97::Text(style->name);
    // The document's default style and a file's own Normal are the one Normal: a paragraph
    // of either is a Normal paragraph where the file is read again.
    if (styleNo == kStandardStyle || SameName(name, "normal")) {
        return w97::kNormalStyle;
    }
    if (styleSlots.size() < w97::kFixedStyles) {
        styleSlots.assign(w97::kFixedStyles, 0);
    }
    if (const auto held = styleIstds.find(styleNo); held != styleIstds.end()) {
        return held->second;
    }
    // The format numbers styles in 12 bits, the last value standing for none.
    if (styleSlots.size() >= MsSTD::kUserStyle) {
        return w97::kNormalStyle;
    }
    const auto istd = static_cast<uint16_t>(styleSlots.size());
    styleSlots.push_back(styleNo);
    styleIstds.emplace(styleNo, istd);
    return istd;
}

const CStyleAtt* DOvizWriter::styleOfSlot(size_t istd) const
{
    if (istd == w97::kNormalStyle) {
        const CStyleAtt* normal = doc.styleAttArray.getAtt(BString("Normal"));
        return normal != nullptr ? normal : doc.styleAttArray.getAttr(kStandardStyle);
    }
    return istd < styleSlots.size() && styleSlots[istd] != 0 ? doc.styleAttArray.getAttr(styleSlots[istd]) : nullptr;
}

std::string DOvizWriter::WriteStyleSheet()
{
    if (styleSlots.size() < w97::kFixedStyles) {
        styleSlots.assign(w97::kFixedStyles, 0);
    }
    // The styles a written style bases itself on or hands on to are written too; each of
    // them may name more, which stand after it.
    for (size_t istd = 0; istd < styleSlots.size(); ++istd) {
        if (const CStyleAtt* style = styleOfSlot(istd)) {
            istdOf(style->baseStyleNo);
            istdOf(style->nextStyleNo);
        }
    }
    CSTSHI header;
    header.saveInit(static_cast<uint16_t>(styleSlots.size()));
    std::string sheet = header.Serialize();
    for (size_t istd = 0; istd < styleSlots.size(); ++istd) {
        const CStyleAtt* style = styleOfSlot(istd);
        MsSTD std;
        if (istd == w97::kDefaultParagraphFont) {
            std.sti = kStiDefaultParagraphFont;
            std.kind = MsSTD::kCharacter;
            std.name = u"Default Paragraph Font";
        } else if (style == nullptr) {
            w97::Add16(sheet, 0);  // an empty slot
            continue;
        } else {
            const auto slot = static_cast<uint16_t>(istd);
            const std::u16string name = w97::Text(style->name);
            if (slot == w97::kNormalStyle) {
                std.sti = 0;
                std.name = u"Normal";
            } else {
                // Longer names the format's readers take for none and skip the style's
                // properties with it.
                std.name = name.substr(0, kMostNameUnits);
                // A style of itself as its base has none.
                std.istdBase = style->baseStyleNo == style->styleNo ? MsSTD::kNoStyle : istdOf(style->baseStyleNo);
            }
            std.istdNext = style->nextStyleNo == style->styleNo ? slot : istdOf(style->nextStyleNo);
            w97::Add16(std.upd.papx, slot);
            std.upd.papx += paraSprms(&style->para.att);
            std.upd.chpx = textSprms(&style->text.att);
        }
        sheet += std.Serialize();
    }
    return sheet;
}
