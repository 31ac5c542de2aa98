#include "hwp/hwp50_import.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/bstring.h"
#include "hwp/hwp50_special_code.h"
#include "hwp50_tags.h"
#include "hwp_line_marks.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/bullet.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/style_att.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace hwp {

namespace {

constexpr uint32_t kColumnDefinition = 0x636F6C64;   // 'cold'
constexpr uint32_t kHeaderControl = 0x68656164;      // 'head'
constexpr uint32_t kFooterControl = 0x666F6F74;      // 'foot'
constexpr uint32_t kFootnoteControl = 0x666E2020;    // 'fn  '
constexpr uint32_t kEndnoteControl = 0x656E2020;     // 'en  '
constexpr uint32_t kAutoNumberControl = 0x61746E6F;  // 'atno'
// The overlapping characters, a ruby over its base text and a comment.
constexpr uint32_t kOverlapControls[] = {0x74637073, 0x74647574, 0x74636D74};
constexpr uint32_t kRubyControl = 0x74647574;  // 'tdut'
constexpr uint16_t kPageNumber = 132;
constexpr uint8_t kPageNumberSubType = 16;
// A character of the HWP special-symbol set, whose code is the engine's.
constexpr uint8_t kSpecialSymbolSubType = 128;
// The fields whose text the document keeps: click-here, hyperlink, formula.
constexpr uint32_t kKeptFields[] = {0x25636C6B, 0x25686C6B, 0x25666D75};
constexpr size_t kFaceCharacters = 63;

int32_t PagedHeight(int32_t height) { return std::clamp(height, 720, 31680); }

// The controls that take 8 code units of the text: the code and 7 more.
bool IsExtendedControl(char16_t c) { return (c >= 1 && c <= 9) || c == 11 || c == 12 || (c >= 14 && c <= 23); }

// The control id an 8-unit control carries in its second and third units (0 when cut off).
uint32_t ControlIdAt(const std::vector<char16_t>& text, size_t at)
{
    return at + 2 < text.size() ? text[at + 1] | static_cast<uint32_t>(text[at + 2]) << 16 : 0;
}

// Where the characters of a paragraph stand toward its fields.
enum class InField : uint8_t { kNo, kKept, kDropped };

}  // namespace

CHwp50Import::CHwp50Import() = default;

CHwp50Import::~CHwp50Import()
{
    if (storage != nullptr) {
        storage->close();
    }
}

int32_t CHwp50Import::H50UNIT2TWIP(int64_t value)
{
    // value x 1440 / 7200 to the nearest twip.
    const int64_t twips = value >= 0 ? (value + 2) / 5 : -((-value + 2) / 5);
    return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

int CHwp50Import::getPaperKind(int32_t width, int32_t height)
{
    static constexpr struct {
        int32_t width, height;
        int kind;
    } kPapers[] = {{20183, 15817, 0}, {11906, 16838, 4}, {12246, 15817, 1}, {10318, 14570, 2},
                   {14570, 14570, 3}, {12246, 20126, 6}, {16838, 23811, 5}};
    for (const auto& paper : kPapers) {
        if (paper.width == width && paper.height == height) {
            return paper.kind;
        }
    }
    return 11;
}

char16_t CHwp50Import::mapCode(char16_t code)
{
    switch (code) {
        case 0xA81A:
        case 0xA80F: return u'-';
        case 0xA832: return u'=';
        case 0xF53A: return 0xD55C;
        default: return code;
    }
}

int CHwp50Import::importFirst(FennikDoc& document, const BString& name, int pageLimit)
{
    return doImportHwp(document, name, pageLimit);
}

int CHwp50Import::importMore(FennikDoc& document, int pageLimit) { return doImportHwp(document, BString(), pageLimit); }

int CHwp50Import::doImportHwp(FennikDoc& document, const BString& path, int pageLimit)
{
    return openedFile(document, pageLimit, [&](LoadOleFile& file) { file.Open(path); });
}

int CHwp50Import::doImportHwp(FennikDoc& document, const void* image, uint32_t length, int pageLimit)
{
    return openedFile(document, pageLimit, [&](LoadOleFile& file) {
        file.SetImageLength(length);
        file.Open(image);
    });
}

int CHwp50Import::openedFile(FennikDoc& document, int pageLimit, const std::function<void(LoadOleFile&)>& open)
{
    doc = &document;
    if (first) {
        storage.reset(new (std::nothrow) LoadOleFile());
        if (storage == nullptr) {
            doc->resultCode = kOutOfMemory;
            return 0;
        }
        open(*storage);
        first = false;
        if (storage->GetError() != LoadOleFile::kOleNoError) {
            document.resultCode = kNotHwp;
            return 0;
        }
        if (!getFileHeader()) {
            return 0;
        }
        if (!getDocInfo()) {
            document.resultCode = kNotHwp;
            return 0;
        }
        readDocInfo();
        if (!sectionsCounted) {
            sectionCount = UINT16_MAX;
        }
        if (storage->openStorage("BodyText") == 0) {
            document.resultCode = kNotHwp;
            return 0;
        }
        document.fontArray.init();
    }
    const int result = getBodyText(pageLimit);
    if (memoryShort) {
        document.resultCode = kOutOfMemory;
        return 0;
    }
    return result;
}

bool CHwp50Import::readStream(const char* name, bool second, std::string& out)
{
    SvOleStream* stream = second ? storage->openSecondStream(name) : storage->openStream(name);
    if (stream == nullptr) {
        return false;
    }
    out.resize(stream->Size());
    stream->Seek(0);
    // The storage's streams stay until the reader closes: releasing one releases them all.
    return stream->Read(out.data(), static_cast<uint32_t>(out.size())) == out.size();
}

bool CHwp50Import::getFileHeader()
{
    std::string header;
    if (!readStream("FileHeader", false, header) || header.size() < 40 ||
        std::memcmp(header.data(), "HWP Document File", 17) != 0) {
        doc->resultCode = kNotHwp;
        return false;
    }
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(header[i])); };
    const uint32_t properties = byte(36) | byte(37) << 8 | byte(38) << 16 | byte(39) << 24;
    if ((properties & 2) != 0) {
        // A password: refused, nothing decoded.
        doc->resultCode = kPassword;
        return false;
    }
    compressed = (properties & 1) != 0;
    return true;
}

bool CHwp50Import::getDocInfo()
{
    std::string bytes;
    return readStream("DocInfo", false, bytes) && source.install(std::move(bytes), compressed);
}

void CHwp50Import::readDocInfo()
{
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    size_t faces = 0;
    while (source.readRecordHeader(header)) {
        if (!source.readBody(header, body, kLongestRecord)) {
            continue;
        }
        Hwp50Fields f(body);
        switch (header.tag) {
            case kDocumentProperties:
                if (f.remaining() >= 2) {
                    sectionCount = f.readWORD();
                    sectionsCounted = true;
                }
                break;
            case kIdMappings:
                idMappings.clear();
                while (f.remaining() >= 4) {
                    idMappings.push_back(f.readDWORD());
                }
                break;
            case kFaceName: {
                uint8_t property = f.readBYTE();
                if (property == 0x13) {
                    f.skip(3);
                    property = f.readBYTE();
                }
                const uint16_t length = f.readWORD();
                std::u16string name;
                for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
                    const char16_t c = f.readWORD();
                    if (name.size() < kFaceCharacters) {
                        name.push_back(c);
                    }
                }
                // The faces come language by language, as the mappings count them.
                const size_t hangul = idMappings.size() > 1 ? idMappings[1] : 0;
                const size_t latin = idMappings.size() > 2 ? idMappings[2] : 0;
                if (faces < hangul) {
                    hangulFaces.push_back(name);
                } else if (faces < hangul + latin) {
                    latinFaces.push_back(name);
                }
                ++faces;
                break;
            }
            case kCharShape: {
                tagHwp50CharShape shape;
                for (uint16_t& id : shape.faceIds) {
                    id = f.readWORD();
                }
                f.skip(28);  // width ratios, spacings, relative sizes, offsets
                shape.baseSize = f.readINT();
                shape.property = f.readDWORD();
                f.skip(2);
                shape.textColour = f.readDWORD();
                f.skip(4);  // the underline's colour
                shape.shadeColour = f.remaining() >= 4 ? f.readDWORD() : shape.shadeColour;
                f.skip(4);  // the shadow's colour
                shape.borderFillId = f.readWORD();
                charShapes.push_back(shape);
                break;
            }
            case kBinData: {
                tagHwp50BinData entry;
                entry.property = f.readWORD();
                const auto text = [&f] {
                    const uint16_t length = f.readWORD();
                    std::u16string out;
                    for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
                        out.push_back(static_cast<char16_t>(f.readWORD()));
                    }
                    return out;
                };
                if (entry.kind() == tagHwp50BinData::kLink) {
                    entry.path = text();
                } else if (entry.kind() <= tagHwp50BinData::kStorage) {
                    entry.id = f.readWORD();
                    entry.extension = text();
                }
                binData.push_back(std::move(entry));
                break;
            }
            case kTabDef: tabDefs.push_back(readTabDef(f)); break;
            case kStyle: styles.push_back(readStyle(f)); break;
            case kNumbering: numberings.push_back(readNumbering(f)); break;
            case kBullet: bullets.push_back(readBullet(f)); break;
            case kBorderFill: {
                tagHwp50BorderFill fill;
                readBoderFill(f, fill);  // one cut short keeps what it holds
                borderFills.push_back(fill);
                break;
            }
            case kParaShape: {
                tagHwp50ParaShape shape;
                shape.property1 = f.readDWORD();
                // The margins are kept in tenths of what the layout counts: twips.
                shape.left = f.readINT() / 10;
                shape.right = f.readINT() / 10;
                shape.indent = f.readINT() / 10;
                shape.above = f.readINT() / 10;
                shape.below = f.readINT() / 10;
                shape.lineSpacing = f.readINT();
                if (f.remaining() >= 2) {
                    shape.tabDefId = f.readWORD();
                    shape.headId = f.readWORD();
                    shape.borderFillId = f.readWORD();
                }
                paraShapes.push_back(shape);
                break;
            }
            default: break;
        }
    }
    textIds.assign(charShapes.size(), 0xFFFF);
    styleIds.assign(styles.size(), 0);
}

tagHwp50Style CHwp50Import::readStyle(Hwp50Fields& f)
{
    const auto text = [&f] {
        const uint16_t length = f.readWORD();
        std::u16string name;
        for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
            name.push_back(static_cast<char16_t>(f.readWORD()));
        }
        return name;
    };
    tagHwp50Style style;
    style.localName = text();
    style.englishName = text();
    style.property = f.readBYTE();
    style.nextStyle = f.readBYTE();
    style.languageId = f.readWORD();
    style.paraShapeId = f.readWORD();
    style.charShapeId = f.readWORD();
    return style;
}

CHwp50Number CHwp50Import::readNumbering(Hwp50Fields& f)
{
    CHwp50Number numbering;
    for (CHwp50Number::Level& level : numbering.levels) {
        level.property = f.readDWORD();
        level.widthAdjust = f.readWORD();
        level.distance = f.readWORD();
        level.charShapeId = f.readDWORD();
        const uint16_t length = f.readWORD();
        for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
            level.format.push_back(static_cast<char16_t>(f.readWORD()));
        }
    }
    numbering.start = f.readWORD();
    return numbering;
}

tagHwp50Bullet CHwp50Import::readBullet(Hwp50Fields& f)
{
    tagHwp50Bullet bullet;
    bullet.property = f.readDWORD();
    bullet.widthAdjust = f.readWORD();
    bullet.distance = f.readWORD();
    bullet.charShapeId = f.readDWORD();
    bullet.character = static_cast<char16_t>(f.readWORD());
    return bullet;
}

int CHwp50Import::getNumType(uint32_t format)
{
    static constexpr int kTypes[15] = {0, 7, 1, 2, 3, 4, 3, 4, 5, 5, 8, 8, 0, 0, 0};
    return format < 15 ? kTypes[format] : 0;
}

std::u16string CHwp50Import::numberText(CHwp50Number& numbering, int level)
{
    CHwp50Number::Level& own = numbering.levels[level];
    own.running = own.running == INT32_MAX ? INT32_MAX : own.running + 1;
    for (int deeper = level + 1; deeper < CHwp50Number::kLevels; ++deeper) {
        numbering.levels[deeper].running = 0;
    }
    uint16_t units[CNumType::kMaxUnits + 1];
    const int n = CNumType::getSpecialNumString(own.running, units, getNumType((own.property >> 5) & 0xF));
    const std::u16string number(units, units + std::clamp(n, 0, CNumType::kMaxUnits));
    std::u16string text;
    for (const char16_t c : own.format) {
        if (c == u'^') {
            continue;
        }
        // Only the digit of the paragraph's own level stands for its number.
        if (c == static_cast<char16_t>(u'1' + level)) {
            text += number;
        } else {
            text.push_back(c);
        }
    }
    text.push_back(u' ');
    return text;
}

bool CHwp50Import::createBullet(uint16_t paraShape, uint16_t attId)
{
    if (paraShape >= paraShapes.size() || paraFirst == nullptr) {
        return true;
    }
    const tagHwp50ParaShape& shape = paraShapes[paraShape];
    const uint32_t head = (shape.property1 >> 23) & 3;
    const int level = static_cast<int>((shape.property1 >> 25) & 7) % CHwp50Number::kLevels;
    CBullet bullet;
    std::u16string text;
    if (head == 3 && shape.headId >= 1 && shape.headId <= bullets.size()) {
        const char16_t mark = bullets[shape.headId - 1u].character;
        auto item = std::make_unique<CBulletItem>();
        item->numberType = CBulletItem::kBulletChar;
        item->character = static_cast<uint16_t>(mark & 0xFF);
        if (bullet.addBulletItem(item.get()) != 0) {
            item.release();
        }
        text = {mark, u' '};
    } else if ((head == 2 && shape.headId >= 1 && shape.headId <= numberings.size()) ||
               (head == 1 && !numberings.empty())) {
        CHwp50Number& numbering = numberings[head == 1 ? 0 : shape.headId - 1u];
        for (const CHwp50Number::Level& each : numbering.levels) {
            auto item = std::make_unique<CBulletItem>();
            item->numberType = static_cast<uint16_t>(getNumType((each.property >> 5) & 0xF));
            item->leftMargin = static_cast<int16_t>(std::min<uint16_t>(each.distance, INT16_MAX));
            if (bullet.addBulletItem(item.get()) != 0) {
                item.release();
            }
        }
        text = numberText(numbering, level);
    } else {
        return true;
    }
    const int id = doc->bulletArray.getAttrID(bullet);
    if (id < 0 || !InsertListNumber(paraFirst, text, attId)) {
        memoryShort = true;
        return false;
    }
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->setBulletDepth(head == 3 ? 1 : level);
        line->m_nBulletID = id + 1;
    }
    return true;
}

int32_t CHwp50Import::convertStyleAtt(uint16_t index)
{
    if (index >= styles.size()) {
        return 1;
    }
    if (styleIds[index] != 0) {
        return styleIds[index];
    }
    const tagHwp50Style& hwpStyle = styles[index];
    const BString name = ToBString(hwpStyle.localName);
    if (const CStyleAtt* known = doc->styleAttArray.getAtt(name); known != nullptr) {
        return styleIds[index] = known->styleNo;
    }
    CStyleAtt style;
    style.setStyleName(name);
    const tagHwp50CharShape* shape =
        charShapes.empty() ? nullptr : &charShapes[hwpStyle.charShapeId < charShapes.size() ? hwpStyle.charShapeId : 0];
    const auto face = [](const std::vector<std::u16string>& list, uint16_t id) {
        return list.empty() ? BString() : ToBString(list[id < list.size() ? id : 0]);
    };
    style.hanFaceName = face(hangulFaces, shape != nullptr ? shape->faceIds[0] : 0);
    style.engFaceName = face(latinFaces, shape != nullptr ? shape->faceIds[1] : 0);
    // The values the style's shapes give, all of them set.
    style.text.att =
        *doc->textAttArray.getAttr(getTextID(hwpStyle.charShapeId < charShapes.size() ? hwpStyle.charShapeId : 0));
    style.para.att = *doc->paraAttArray.getAttr(getParaID(hwpStyle.paraShapeId));
    style.text.mask = style.para.mask = 0xFFFFFFFF;
    style.nextStyleNo = hwpStyle.nextStyle + 2;
    const int id = doc->styleAttArray.addNewAttr(style);
    if (id == 0) {
        memoryShort = true;
        return 1;
    }
    return styleIds[index] = id;
}

uint16_t CHwp50Import::getTextID(uint32_t index)
{
    if (index >= charShapes.size()) {
        return 0;
    }
    if (textIds[index] != 0xFFFF) {
        return textIds[index];
    }
    const tagHwp50CharShape& shape = charShapes[index];
    CTextAtt att = doc->textAttArray.defaultAttr;
    const auto face = [&](const std::vector<std::u16string>& list, uint16_t id) {
        const std::u16string& name = list.empty() ? std::u16string() : list[id < list.size() ? id : 0];
        return name.empty() ? -1 : doc->fontArray.getFontID(name.c_str());
    };
    if (const int id = face(hangulFaces, shape.faceIds[0]); id >= 0) {
        att.hanFontId = static_cast<uint16_t>(id);
    }
    if (const int id = face(latinFaces, shape.faceIds[1]); id >= 0) {
        att.engFontId = static_cast<uint16_t>(id);
    }
    const int64_t size = int64_t{shape.baseSize} * 20 / 100;
    att.hanSize = att.engSize = static_cast<uint16_t>(size > 0 && size <= 65535 ? size : 200);
    uint16_t bits = 0;
    bits |= (shape.property & 0x1) != 0 ? CTextAtt::kItalic : 0;
    bits |= (shape.property & 0x2) != 0 ? CTextAtt::kBold : 0;
    bits |= (shape.property & 0xC) != 0 ? CTextAtt::kUnderline : 0;
    bits |= (shape.property & (1u << 15)) != 0 ? CTextAtt::kSuperscript : 0;
    bits |= (shape.property & (1u << 16)) != 0 ? CTextAtt::kSubscript : 0;
    bits |= (shape.property & (7u << 18)) != 0 ? CTextAtt::kStrikeout : 0;
    att.styleBits = bits;
    att.textColor = shape.textColour;
    shadeText(shape, att);
    textIds[index] = doc->textAttArray.getAttrID(att);
    return textIds[index];
}

void CHwp50Import::shadeText(const tagHwp50CharShape& shape, CTextAtt& att) const
{
    if (shape.borderFillId != 0 && shape.borderFillId <= borderFills.size()) {
        att.backColor = static_cast<uint32_t>(borderFills[shape.borderFillId - 1u].background);
        att.backColorSet = 1;
    }
    if (shape.textColour == 0x00FFFFFF) {
        // White text on the white page is shaded black to stay readable.
        att.backColor = 0;
        att.backColorSet = 1;
    } else if (shape.shadeColour != 0xFFFFFFFF) {
        att.backColor = shape.shadeColour;
        att.backColorSet = 1;
    }
}

std::u16string CHwp50Import::readTextOverlap(Hwp50Fields& f)
{
    std::u16string base;
    if (f.readDWORD() == kRubyControl) {
        const uint16_t length = f.readWORD();
        for (uint16_t i = 0; i < length && f.remaining() >= 2; ++i) {
            base.push_back(static_cast<char16_t>(f.readWORD()));
        }
    }
    return base;  // the ruby's own text, and a comment's paragraphs, have no place
}

CHwp50Import::AutoNumber CHwp50Import::readAutoNumber(Hwp50Fields& f)
{
    f.skip(4);  // the control id
    AutoNumber number;
    number.kind = static_cast<uint8_t>(f.readDWORD() & 0xF);
    number.number = f.readWORD();
    return number;
}

tagHwp50TabDef CHwp50Import::readTabDef(Hwp50Fields& f)
{
    tagHwp50TabDef def;
    def.property = f.readDWORD();
    const uint32_t count = f.readDWORD();
    // A tab takes 8 bytes; the count is held to what the record holds.
    for (uint32_t i = 0; i < count && f.remaining() >= 6; ++i) {
        def.positions.push_back(f.readINT());
        def.types.push_back(f.readBYTE());
        def.fillTypes.push_back(f.readBYTE());
        f.skip(2);
    }
    return def;
}

void CHwp50Import::convertTabs(const tagHwp50TabDef& def, CParaAtt& att)
{
    if ((def.property & 1) == 0 && (def.property & 2) != 0) {
        att.paraFlags = static_cast<uint8_t>((att.paraFlags & ~7) | 4);
    }
    // From the first tab with a position (the first when none has one), as many as fit.
    size_t from = 0;
    while (from < def.positions.size() && def.positions[from] == 0) {
        ++from;
    }
    from = from == def.positions.size() ? 0 : from;
    att.deleteAllTab();
    for (size_t i = from; i < def.positions.size() && i - from < CParaAtt::kTabs; ++i) {
        const uint8_t type = def.types[i] <= 3 ? def.types[i] : 0;
        const uint8_t fill = def.fillTypes[i];
        const int32_t leader = fill == 0 ? 0 : fill == 3 || fill == 7 ? 0x2026 : fill == 6 ? 0x2014 : u'-';
        att.addOneTab(static_cast<int32_t>(static_cast<uint32_t>(def.positions[i]) / 10), leader, type);
    }
}

int32_t CHwp50Import::getColor(uint32_t colour)
{
    return colour == 0xFF000000 ? -1 : static_cast<int32_t>(colour & 0xFFFFFF);
}

int8_t CHwp50Import::getLineType(uint8_t type)
{
    switch (type) {
        case 8: return 2;
        case 9: return 4;
        case 10: return 3;
        case 11: return 5;
        default: return 1;
    }
}

uint8_t CHwp50Import::getDashType(uint8_t type)
{
    // Solid, dash, dot, dash-dot, dash-dot-dot, long dash, round dots; the compound ones solid.
    static constexpr uint8_t kDashes[8] = {1, 1, 4, 2, 5, 9, 4, 2};
    return type < 8 ? kDashes[type] : 1;
}

int32_t CHwp50Import::getArrowType(uint32_t type)
{
    // Arrow, spear, concave arrow, diamond, circle, box, and the empty diamond, circle and box.
    static constexpr int32_t kHeads[10] = {0, 1, 2, 2, 4, 5, 4, 4, 5, 4};
    return type < 10 ? kHeads[type] : 0;
}

int32_t CHwp50Import::getLineWidth(uint8_t widthClass)
{
    // 0.1 to 5 mm in twips, cut to whole ones.
    static constexpr int32_t kWidths[16] = {5, 6, 8, 11, 14, 17, 22, 28, 34, 39, 56, 85, 113, 170, 226, 283};
    return widthClass < 16 ? kWidths[widthClass] : 0;
}

uint16_t CHwp50Import::getPatternType(int32_t pattern)
{
    static constexpr uint16_t kPatterns[6] = {19, 18, 12, 13, 42, 46};
    return pattern >= 0 && pattern < 6 ? kPatterns[pattern] : 0;
}

bool CHwp50Import::readBoderFill(Hwp50Fields& f, tagHwp50BorderFill& out)
{
    bool whole = true;
    const auto holds = [&](size_t n) { return whole = whole && f.remaining() >= n; };
    holds(36);  // the fixed part; what is missing reads as 0
    out.property = f.readWORD();
    for (tagHwp50BorderFill::Side& side : out.sides) {
        side.type = f.readBYTE();
        side.width = f.readBYTE();
        side.colour = getColor(f.readDWORD());
    }
    out.diagonal.type = f.readBYTE();
    out.diagonal.width = f.readBYTE();
    out.diagonal.colour = getColor(f.readDWORD());
    out.fillKind = f.readDWORD();
    if ((out.fillKind & 1) != 0 && holds(12)) {
        out.background = getColor(f.readDWORD());
        out.patternColour = getColor(f.readDWORD());
        out.patternType = f.readINT();
    }
    // A gradient's kind, angle, centre, blur, count and two colours, whatever the count says.
    if ((out.fillKind & 4) != 0 && holds(1 + 5 * 4 + 2 * 4)) {
        out.gradientType = f.readBYTE();
        f.skip(5 * 4);
        out.gradientColours[0] = getColor(f.readDWORD());
        out.gradientColours[1] = getColor(f.readDWORD());
    }
    if ((out.fillKind & 2) != 0 && holds(4 + 2)) {
        f.skip(4 + 2);
    }
    return whole;
}

void CHwp50Import::convertBorder(const tagHwp50BorderFill& fill, CParaAtt& att)
{
    static constexpr uint8_t kSides[4] = {tagPARABORDER::kLeft, tagPARABORDER::kRight, tagPARABORDER::kTop,
                                          tagPARABORDER::kBottom};
    tagPARABORDER& border = att.border;
    uint32_t sides = 0;
    const tagHwp50BorderFill::Side* drawn = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (fill.sides[i].type != 0) {
            sides |= kSides[i];
            drawn = &fill.sides[i];  // the last one drawn gives the line
        }
    }
    border.flagWord = (border.flagWord & ~0xFFu) | sides;
    if (drawn != nullptr) {
        // The type is the line's single or compound kind; the border's dash is solid.
        border.lineStyle = 1;
        border.penType = getLineType(drawn->type);
        border.lineWidth = static_cast<uint16_t>(getLineWidth(drawn->width) / 8 * 20);
        border.lineColor = drawn->colour;
    } else {
        border.lineWidth = 0;
        border.lineColor = -1;
    }
    border.shadePattern = 0xFF;
    if ((fill.fillKind & 1) == 0) {
        border.shadeBackColor = border.shadeForeColor = -1;
    } else if (fill.patternType == -1) {
        // A solid fill is its background colour: the painter draws the shading's colour.
        border.shadeBackColor = border.shadeForeColor = fill.background;
    } else {
        // The pattern's lines over the background.
        border.shadePattern = getPatternType(fill.patternType);
        border.shadeForeColor = fill.patternColour;
        border.shadeBackColor = fill.background;
    }
}

int CHwp50Import::getParaID(uint16_t index)
{
    CParaAtt att = doc->paraAttArray.defaultAttr;
    if (index < paraShapes.size()) {
        const tagHwp50ParaShape& shape = paraShapes[index];
        // Alignment (bits 2-4): justified, left, right, centred, distributed, divided.
        static constexpr uint8_t kAlignments[8] = {3, 0, 1, 2, 4, 4, 0, 0};
        att.paraFlags = static_cast<uint8_t>((att.paraFlags & 0x30) | kAlignments[(shape.property1 >> 2) & 7] |
                                             CParaAtt::kLatinWordWrap);
        att.leftIndent = shape.left;
        att.rightIndent = shape.right;
        att.firstIndent = shape.indent;
        att.spaceBefore = std::max(shape.above, 0);
        att.spaceAfter = std::max(shape.below, 0);
        if ((shape.property1 & 3) == 0) {
            att.lineSpaceKind = CParaAtt::kPercent;
            att.lineSpace = std::clamp(shape.lineSpacing, 0, 500);
        }
        if (shape.tabDefId < tabDefs.size()) {
            convertTabs(tabDefs[shape.tabDefId], att);
        }
        if (shape.borderFillId != 0 && shape.borderFillId <= borderFills.size()) {
            convertBorder(borderFills[shape.borderFillId - 1u], att);
        }
    }
    return std::max(doc->paraAttArray.getAttrID(att), 0);
}

void CHwp50Import::readPageDef(const std::vector<uint8_t>& body)
{
    Hwp50Fields f(body);
    tagHwp50PageDef def;
    int32_t* fields[] = {&def.width,  &def.height, &def.left,   &def.right, &def.top,
                         &def.bottom, &def.header, &def.footer, &def.gutter};
    for (int32_t* field : fields) {
        *field = H50UNIT2TWIP(f.readINT());
    }
    def.property = f.readDWORD();
    if ((def.property & 1) != 0) {
        std::swap(def.width, def.height);
    }
    def.columns = page.columns;
    def.columnGap = page.columnGap;
    page = def;
    sectionPending = pageReady;
}

void CHwp50Import::readColumnDef(const std::vector<uint8_t>& body)
{
    Hwp50Fields f(body);
    f.skip(4);  // the control's id
    const uint16_t property = f.readWORD();
    // A count of 0 is one column.
    page.columns = std::max((property >> 2) & 0xFF, 1);
    page.columnGap = H50UNIT2TWIP(f.readWORD());
    sectionPending = pageReady;
}

void CHwp50Import::fillSection(CSectionInfomation& info) const
{
    // The header and footer stand within the top and bottom margins' room.
    const int32_t margins[4] = {page.left + page.gutter, page.top + page.header, page.right, page.bottom + page.footer};
    FitSectionToPage(info, page.width, page.height, margins, page.columns, page.columnGap);
    info.startKind = CSectionInfomation::kNewPage;
}

bool CHwp50Import::setFirstPage()
{
    CSectionInfomation info;
    fillSection(info);
    if (!SetUpFirstPage(*doc, info, getPaperKind(info.pageWidth, info.pageHeight), (page.property & 1) != 0)) {
        return false;
    }
    if (const int32_t set = furnitureOfSection(); set != CPageFurniture::kNone) {
        CPage* firstPage = doc->bodyPages.getPage(1);
        firstPage->m_nFurniture = set;
        return CTextProc::furnishPage(doc, firstPage, true) != 0;
    }
    return true;
}

int32_t CHwp50Import::furnitureOfSection()
{
    if (!furnitureChanged) {
        return CPageFurniture::kNone;  // the pages go on with the set before
    }
    furnitureChanged = false;
    CPageFurniture::Set set = furnitureSet;
    set.titlePage = false;
    for (int32_t* places : {set.header, set.footer}) {
        places[CPageFurniture::kFirstPage] = places[CPageFurniture::kOddPage];
    }
    set.headerDistance = std::clamp(page.top, 0, PagedHeight(page.height) / 2);
    set.footerDistance = std::clamp(page.bottom, 0, PagedHeight(page.height) / 2);
    return doc->pageFurniture.addSet(set);
}

void CHwp50Import::finishFurniture()
{
    std::unique_ptr<FurnitureList> list = std::move(furnitureList);
    if (list != nullptr && list->note) {
        notesWaiting.push_back(std::move(list));  // built once its reference stands
        return;
    }
    if (list == nullptr || list->paragraphs.empty()) {
        return;
    }
    CSectionInfomation info;
    fillSection(info);
    CFrame* frame = NewFurnitureFrame(*doc, list->header, info, list->header ? page.top : page.bottom);
    if (frame == nullptr) {
        memoryShort = true;
        return;
    }
    buildList(*list, frame->lineList());
    const int32_t index = AddFurnitureFrame(*doc, frame);
    int32_t* places = list->header ? furnitureSet.header : furnitureSet.footer;
    if (list->place != 1) {
        places[CPageFurniture::kOddPage] = index;
    }
    if (list->place != 2) {
        places[CPageFurniture::kEvenPage] = index;
    }
    furnitureChanged = true;
    sectionPending = pageReady;
}

void CHwp50Import::buildList(FurnitureList& from, CLineList* list) { buildParagraphs(from.paragraphs, list); }

void CHwp50Import::buildParagraphs(std::vector<NestedPara>& paragraphs, CLineList* list)
{
    CLine* bodyFirst = paraFirst;
    CLine* bodyLast = last;
    CLineList* bodyTarget = target;
    Objects* bodyObjects = paraObjects;
    const size_t bodyTaken = objectsTaken;
    std::vector<AutoNumber> bodyNumbers = std::move(paraNumbers);
    target = list;
    for (NestedPara& p : paragraphs) {
        paraNumbers = p.numbers;
        paraObjects = &p.objects;
        objectsTaken = 0;
        createOnePara(p.text, p.runs, p.shape, p.style, 0);
        for (CLine* line = paraFirst; line != nullptr && noteNumber != 0;
             line = line == last ? nullptr : line->getNext()) {
            line->m_nNoteNum = noteNumber;
        }
    }
    target = bodyTarget;
    paraFirst = bodyFirst;
    last = bodyLast;
    paraObjects = bodyObjects;
    objectsTaken = bodyTaken;
    paraNumbers = std::move(bodyNumbers);
}

void CHwp50Import::buildNotes()
{
    const std::vector<std::unique_ptr<FurnitureList>> notes = std::move(notesWaiting);
    notesWaiting.clear();
    const size_t taken = std::exchange(notesTaken, 0);
    for (size_t n = 0; n < taken; ++n) {
        FurnitureList& list = *notes[n];
        if (list.endnote && endnoteLines == nullptr) {
            endnoteLines.reset(new CLineList());  // the pool gives null when out of memory
        }
        CFrame* frame = list.endnote ? nullptr : FirstPageFootnoteFrame(*doc);
        CLineList* lines = list.endnote ? endnoteLines.get() : frame != nullptr ? frame->lineList() : nullptr;
        if (lines == nullptr) {
            memoryShort = true;
            return;
        }
        noteNumber = list.number;
        noteNumberKind = list.endnote ? CTextProc::kEndnoteNumber : CTextProc::kFootnoteNumber;
        buildList(list, lines);
    }
    noteNumber = 0;
}

bool CHwp50Import::setEndNoteFrame() { return endnoteLines == nullptr || MoveLinesToBodyEnd(*doc, *endnoteLines); }

CLine* CHwp50Import::createLine()
{
    if (target != nullptr) {
        CLine* line = AppendImportedLine(target, nullptr);
        memoryShort = memoryShort || line == nullptr;
        paraFirst = paraFirst == nullptr ? line : paraFirst;
        last = line != nullptr ? line : last;
        return line;
    }
    if (!FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); })) {
        memoryShort = true;
        return nullptr;
    }
    CLine* line = AppendSectionLine(*doc, sectionPending, [this](CSectionInfomation& info) {
        fillSection(info);
        info.furniture = furnitureOfSection();
    });
    if (line == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    paraFirst = paraFirst == nullptr ? line : paraFirst;
    last = line;
    return line;
}

bool CHwp50Import::createOnePara(const std::vector<char16_t>& text,
                                 const std::vector<std::pair<uint32_t, uint32_t>>& runs, uint16_t shape, uint8_t style,
                                 uint8_t breakType)
{
    paraFirst = last = nullptr;
    // A page or section break before the paragraph ends the one before on its page.
    if (CLine* previous = doc->getLastLine();
        target == nullptr && previous != nullptr && (breakType & (1 | 4 | 8)) != 0) {
        if (CCharSet* end = previous->getLastLink(); end != nullptr && end->code == kParagraphEnd) {
            end->setSubType((breakType & (1 | 4)) != 0 ? kPageBreakMark : kColumnBreakMark);
        }
    }
    int32_t largest = 0;
    int64_t width = 0;
    uint16_t attId = 0;
    size_t run = 0;
    bool ended = false;
    InField field = InField::kNo;
    size_t numbersTaken = 0;
    size_t overlapsTaken = 0;
    const auto append = [&](char16_t code, uint8_t linkType, uint8_t subType) {
        if (last == nullptr || last->getCharNum() >= kLineCharacters) {
            createLine();
        }
        CCharSetArray* chars = last != nullptr ? last->charSets() : nullptr;
        if (chars == nullptr || chars->Add(CCharSet(code, attId, linkType, subType)) == nullptr) {
            memoryShort = true;
            return false;
        }
        width += largest / 2;
        return true;
    };
    for (size_t i = 0; i < text.size() && !ended; ++i) {
        while (run < runs.size() && runs[run].first <= i) {
            attId = getTextID(runs[run].second);
            largest = std::max<int32_t>(largest, doc->textAttArray.getAttr(attId)->engSize);
            ++run;
        }
        char16_t c = text[i];
        const size_t at = i;
        if (IsExtendedControl(c)) {
            i += 7;
        }
        uint8_t linkType = field == InField::kKept ? CCharSet::kField : 0;
        uint8_t subType = field == InField::kKept ? kFieldText : 0;
        switch (c) {
            case 3: {
                // A field's start stands in no line; its text goes with it unless kept.
                const uint32_t kind = ControlIdAt(text, at);
                const bool kept =
                    std::find(std::begin(kKeptFields), std::end(kKeptFields), kind) != std::end(kKeptFields);
                field = kept ? InField::kKept : InField::kDropped;
                continue;
            }
            case 4:
                if (field != InField::kKept) {
                    field = InField::kNo;
                    continue;
                }
                field = InField::kNo;
                c = static_cast<char16_t>(doc->fieldArray.count());
                linkType = CCharSet::kField;
                subType = kFieldEnd;
                break;
            case 17:
                // A footnote's reference, numbered; one in a header or another note has no place.
                if (target != nullptr || notesTaken >= notesWaiting.size()) {
                    continue;
                }
                if (FurnitureList& note = *notesWaiting[notesTaken]; note.endnote) {
                    note.number = endnotes == UINT16_MAX ? endnotes : ++endnotes;
                    subType = CTextProc::kEndnoteRef;
                    c = note.number;
                } else {
                    note.number = footnotes == UINT16_MAX ? footnotes : ++footnotes;
                    subType = CTextProc::kFootnoteRef;
                    c = note.number;
                }
                ++notesTaken;
                linkType = CCharSet::kTypeset;
                break;
            case 18: {
                // The number a note's own text shows; else the number its control names: the
                // page's, or a figure's, table's or equation's in decimal.
                const AutoNumber number =
                    numbersTaken < paraNumbers.size() ? paraNumbers[numbersTaken++] : AutoNumber{0xFF, 0};
                if (noteNumber != 0) {
                    c = noteNumber;
                    linkType = CCharSet::kTypeset;
                    subType = noteNumberKind;
                } else if (number.kind == 0) {
                    c = kPageNumber;
                    subType = kPageNumberSubType;
                } else if (number.kind >= 3 && number.kind <= 5) {
                    const std::string digits = std::to_string(number.number);
                    for (size_t d = 0; d + 1 < digits.size(); ++d) {
                        if (!append(static_cast<char16_t>(digits[d]), linkType, subType)) {
                            return false;
                        }
                    }
                    c = static_cast<char16_t>(digits.back());
                } else {
                    continue;  // a note's number outside its note has no place
                }
                break;
            }
            case 23: {
                // A ruby's base text stands in the line; the other overlaps leave nothing.
                const std::u16string base = overlapsTaken < paraOverlaps.size() && target == nullptr
                                                ? paraOverlaps[overlapsTaken++]
                                                : std::u16string();
                if (base.empty() || field == InField::kDropped) {
                    continue;
                }
                for (size_t b = 0; b + 1 < base.size(); ++b) {
                    if (!append(mapCode(base[b]), linkType, subType)) {
                        return false;
                    }
                }
                c = mapCode(base.back());
                break;
            }
            case 11:
                // A table, drawing or equation stands where its control does.
                if (paraObjects != nullptr && objectsTaken < paraObjects->size() &&
                    isObjectControl(ControlIdAt(text, at))) {
                    std::unique_ptr<CFrame> object = std::move((*paraObjects)[objectsTaken++]);
                    if (object != nullptr && field != InField::kDropped && !anchorObject(std::move(object))) {
                        return false;
                    }
                }
                continue;
            case 9: break;
            case 10: c = 11; break;
            case 13:
                c = kParagraphEnd;
                ended = true;
                break;
            case 24: c = u'-'; break;
            case 30:
            case 31: c = u' '; break;
            default:
                if (c < 32) {
                    continue;  // a control the document has no place for
                }
                if (const int special = i + 1 < text.size() ? SpecialCodeIndex(c, text[i + 1]) : -1; special >= 0) {
                    // A kept field's text stays the field's, whatever its characters.
                    c = HWP_SpecialCode[special];
                    ++i;
                    if (field != InField::kKept) {
                        subType = kSpecialSymbolSubType;
                    }
                    break;
                }
                c = mapCode(c);
                break;
        }
        if (field == InField::kDropped && !ended) {
            continue;
        }
        if (ended) {
            linkType = subType = 0;
        }
        if (!append(c, linkType, subType)) {
            return false;
        }
    }
    if (last == nullptr || !last->endsWithParagraphMark()) {
        if (last == nullptr || last->getCharNum() >= kLineCharacters) {
            createLine();
        }
        CCharSetArray* chars = last != nullptr ? last->charSets() : nullptr;
        if (chars == nullptr || chars->Add(CCharSet(kParagraphEnd, attId, 0, 0)) == nullptr) {
            memoryShort = true;
            return false;
        }
    }
    const int paraId = getParaID(shape);
    const int32_t styleId = convertStyleAtt(style);
    if (!createBullet(shape, getTextID(runs.empty() ? 0 : runs.front().second))) {
        return false;
    }
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->m_nParaAttrID = paraId;
        line->m_nStyleID = styleId;
        line->setStatus(CLine::kParaPosition, (line == paraFirst ? 1 : 0) | (line == last ? 2 : 0));
        line->setStatus(CLine::kDirty, 1);
    }
    if (target != nullptr) {
        return true;  // a header's text takes none of the body's height
    }
    buildNotes();
    // The running estimate of the text height, by which a step stops.
    CSectionInfomation info;
    fillSection(info);
    const int32_t frameWidth = std::max(1, (info.pageWidth - info.left - info.right) / info.columnCount);
    const int32_t pageHeight = std::max(1, (info.pageHeight - info.top - info.bottom) * info.columnCount);
    const int64_t lines = std::max<int64_t>(1, (width + frameWidth - 1) / frameWidth);
    runningHeight += lines * std::max(largest, 200) * 8 / 5;
    if ((breakType & (1 | 4)) != 0 || runningHeight >= pageHeight) {
        estimatedPages = estimatedPages == INT32_MAX ? INT32_MAX : estimatedPages + 1;
        runningHeight = 0;
    }
    return true;
}

bool CHwp50Import::readOnePara()
{
    notesWaiting.clear();
    notesTaken = 0;
    tagHwp50RecordHeader header;
    std::vector<uint8_t> body;
    // The paragraph's header first: records of other kinds before it are read past, the
    // page and column definitions among them taken.
    bool found = false;
    uint16_t level = 0;
    uint16_t shape = 0;
    uint8_t style = 0;
    uint8_t breakType = 0;
    std::vector<char16_t> text;
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    std::vector<AutoNumber> numbers;
    std::vector<std::u16string> overlaps;
    Objects objects;
    for (;;) {
        if (hasPending) {
            header = pending;
            hasPending = false;
        } else if (!source.readRecordHeader(header)) {
            break;
        }
        if (header.tag == kParaHeader && header.level == 0 && found) {
            finishFurniture();
            pending = header;
            hasPending = true;
            break;
        }
        if (furnitureList != nullptr && header.level < furnitureList->level) {
            finishFurniture();
        }
        const bool body_read = source.readBody(header, body, kLongestRecord);
        if (!body_read) {
            continue;
        }
        Hwp50Fields f(body);
        if (furnitureList != nullptr) {
            // The header's own paragraphs, one level below its control.
            FurnitureList& list = *furnitureList;
            if (header.tag == kParaHeader && header.level == list.level) {
                f.skip(8);
                list.paragraphs.emplace_back();
                list.paragraphs.back().shape = f.readWORD();
                list.paragraphs.back().style = f.readBYTE();
            } else if (!list.paragraphs.empty() && header.level == list.level + 1 && header.tag == kParaText) {
                while (f.remaining() >= 2) {
                    list.paragraphs.back().text.push_back(static_cast<char16_t>(f.readWORD()));
                }
            } else if (!list.paragraphs.empty() && header.level == list.level + 1 && header.tag == kCtrlHeader &&
                       body.size() >= 4 && Hwp50Fields(body).readDWORD() == kAutoNumberControl) {
                list.paragraphs.back().numbers.push_back(readAutoNumber(f));
            } else if (!list.paragraphs.empty() && header.level == list.level + 1 && header.tag == kParaCharShape) {
                while (f.remaining() >= 8) {
                    const uint32_t start = f.readDWORD();
                    list.paragraphs.back().runs.emplace_back(start, f.readDWORD());
                }
            }
            continue;
        }
        if (header.tag == kPageDef) {
            readPageDef(body);
        } else if (header.tag == kCtrlHeader && body.size() >= 4) {
            Hwp50Fields id(body);
            const uint32_t control = id.readDWORD();
            if (control == kColumnDefinition) {
                readColumnDef(body);
            } else if (control == kAutoNumberControl && found && header.level == level + 1) {
                Hwp50Fields number(body);
                numbers.push_back(readAutoNumber(number));
            } else if (std::find(std::begin(kOverlapControls), std::end(kOverlapControls), control) !=
                           std::end(kOverlapControls) &&
                       found && header.level == level + 1) {
                Hwp50Fields overlap(body);
                overlaps.push_back(readTextOverlap(overlap));
            } else if (isObjectControl(control) && found && header.level == level + 1) {
                objects.push_back(readExtendedCtrl(header, body));
                if (memoryShort) {
                    return false;
                }
                continue;
            } else if ((control == kHeaderControl || control == kFooterControl || control == kFootnoteControl ||
                        control == kEndnoteControl) &&
                       found) {
                furnitureList = std::make_unique<FurnitureList>();
                furnitureList->header = control == kHeaderControl;
                furnitureList->note = control == kFootnoteControl || control == kEndnoteControl;
                furnitureList->endnote = control == kEndnoteControl;
                furnitureList->place = id.readDWORD() & 3;
                furnitureList->level = static_cast<uint16_t>(header.level + 1);
            }
        }
        if (header.tag == kParaHeader && header.level == 0) {
            found = true;
            level = header.level;
            f.skip(8);
            shape = f.readWORD();
            style = f.readBYTE();
            breakType = f.readBYTE();
        } else if (found && header.level == level + 1 && header.tag == kParaText) {
            text.clear();
            while (f.remaining() >= 2) {
                text.push_back(static_cast<char16_t>(f.readWORD()));
            }
        } else if (found && header.level == level + 1 && header.tag == kParaCharShape) {
            runs.clear();
            while (f.remaining() >= 8) {
                const uint32_t start = f.readDWORD();
                runs.emplace_back(start, f.readDWORD());
            }
        }
    }
    finishFurniture();
    if (!found) {
        return false;
    }
    paraNumbers = std::move(numbers);
    paraOverlaps = std::move(overlaps);
    paraObjects = &objects;
    objectsTaken = 0;
    const bool made = createOnePara(text, runs, shape, style, breakType);
    paraObjects = nullptr;
    return made;
}

int CHwp50Import::getBodyText(int pageLimit)
{
    estimatedPages = std::max<int32_t>(1, static_cast<int32_t>(doc->bodyPages.count()));
    runningHeight = 0;
    while (sectionIndex < sectionCount) {
        if (!sectionOpen) {
            // A section stream that is missing or cannot be read is passed over; uncounted,
            // it ends the sections.
            const std::string name = "Section" + std::to_string(sectionIndex);
            std::string bytes;
            if (!readStream(name.c_str(), true, bytes) || !source.install(std::move(bytes), compressed)) {
                if (!sectionsCounted) {
                    sectionCount = sectionIndex;
                    break;
                }
                ++sectionIndex;
                continue;
            }
            sectionOpen = true;
            hasPending = false;
        }
        while (readOnePara()) {
            FennikThreadYield(Tqcontext);
            if (pageLimit != INT_MAX && estimatedPages > static_cast<int64_t>(pageLimit) + 2) {
                return 1;
            }
        }
        if (memoryShort) {
            return 0;
        }
        sectionOpen = false;
        ++sectionIndex;
    }
    if (doc->getFirstLine() == nullptr) {
        // A document without paragraphs still has its page and one empty paragraph.
        createOnePara({}, {}, 0, 0, 0);
    }
    if (!setEndNoteFrame()) {
        return 0;
    }
    doc->setLoadFlag(FennikDoc::kFullyLoaded, true);
    return memoryShort ? 0 : 1;
}

}  // namespace hwp
