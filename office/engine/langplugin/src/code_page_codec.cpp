#include "langplugin/code_page_codec.h"

#include <iconv.h>

#include <mutex>
#include <utility>

namespace langplugin {

namespace {

constexpr uint8_t kFirstLead = 0x81;
constexpr uint8_t kFirstTrail = 0x40;
constexpr size_t kTrails = 0x100 - kFirstTrail;
constexpr size_t kPairSlots = (0x100 - 0x80) * kTrails;
constexpr uint16_t kReplacement = 0xFFFD;

struct Substitute {
    uint16_t unit;
    uint16_t code;  // up to 0xFF one byte
};

// Characters outside CP949's mapping that the Korean filters still want to write legibly.
// The dot operator takes the middle dot: its own bytes, 22 C5, would end in a lead byte
// that swallows the character after it.
// clang-format off
constexpr Substitute kCp949Substitutes[] = {
    {0x00A0, 0x20},   {0x00A2, 0xA1CB}, {0x00A3, 0xA1CC}, {0x00A5, 0xA1CD}, {0x00A6, 0xA2B0},
    {0x00A9, 0xA8CF}, {0x00AB, 0xA1EC}, {0x00AC, 0xA6A4}, {0x00B5, 0xA5EC}, {0x00BB, 0xA1B7},
    {0x02DC, 0xA2A6}, {0x2002, 0xA1A1}, {0x2003, 0xA1A1}, {0x2009, 0x3F20}, {0x200C, 0x3F20},
    {0x200D, 0x3F20}, {0x200E, 0x3F20}, {0x200F, 0x3F20}, {0x2013, 0xA1AA}, {0x201A, 0x3F20},
    {0x203E, 0xA3FE}, {0x2044, 0xA3AF}, {0x2205, 0xA8AA}, {0x2212, 0xA3AD}, {0x2217, 0xA3AA},
    {0x2245, 0xA1D6}, {0x22C5, 0xA1A4}, {0x230B, 0xA1B9}, {0x2329, 0xA3A9}, {0x232A, 0xA1B5},
    {0x25CA, 0xA1DE}, {0x2666, 0xA1DF},
};
// clang-format on

// The CP949 user-defined rows C9 and FE, which carry private-use characters.
constexpr struct {
    uint8_t lead;
    uint16_t firstUnit;
} kCp949UserRows[] = {{0xC9, 0xE000}, {0xFE, 0xE05E}};

// Visits every pair of the rows above with the unit it stands for.
template <class Visit>
void ForEachUserDefinedPair(Visit visit)
{
    for (const auto& row : kCp949UserRows) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            visit(row.lead, trail, static_cast<uint16_t>(row.firstUnit + trail - 0xA1));
        }
    }
}

}  // namespace

struct CodePageCodec::Rules {
    const char* iconvName;
    bool doubleByte;
    // Units below it are their own byte; for single-byte pages, bytes below it their own unit.
    uint32_t identityBelow;
    // What a byte without a mapping decodes to; kNoUnit: the byte's own value.
    uint16_t unmappedByte;
    // The byte an unmappable character encodes to.
    uint8_t unmappedChar;
    const Substitute* substitutes;
    size_t substituteCount;
    bool userDefinedRows;
};

namespace {

// clang-format off
const CodePageCodec::Rules kRules[] = {
    /* Cp949 */     {"CP949", true, 0x81, kNoUnit, '?', kCp949Substitutes, std::size(kCp949Substitutes), true},
    /* Gb2312 */    {"GB2312", true, 0x80, kNoUnit, ' ', nullptr, 0, false},
    /* Big5 */      {"BIG5", true, 0x80, kNoUnit, ' ', nullptr, 0, false},
    /* Armscii8 */  {"ARMSCII-8", false, 0xA0, kReplacement, '?', nullptr, 0, false},
    /* Iso8859_2 */ {"ISO-8859-2", false, 0xA0, kReplacement, '?', nullptr, 0, false},
    /* Latin1 */    {"ISO-8859-1", false, 0x100, kReplacement, '?', nullptr, 0, false},
    /* Iso8859_8 */ {"ISO-8859-8", false, 0xA0, kReplacement, '?', nullptr, 0, false},
};
// clang-format on

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; the bytes produced, or 0 when iconv refuses any of it.
    size_t Convert(const uint8_t* in, size_t n, uint8_t* out, size_t room)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(reinterpret_cast<const char*>(in));
        char* target = reinterpret_cast<char*>(out);
        size_t left = n;
        size_t space = room;
        if (iconv(cd_, &source, &left, &target, &space) == static_cast<size_t>(-1) || left != 0) {
            return 0;
        }
        return room - space;
    }

private:
    iconv_t cd_;
};

bool IsSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// The single unit that iconv decodes `n` bytes to, or kNoUnit.
uint16_t DecodeWithIconv(Iconv& decoder, const uint8_t* bytes, size_t n)
{
    uint8_t out[8];
    if (decoder.Convert(bytes, n, out, sizeof(out)) != 2) {
        return kNoUnit;
    }
    uint16_t unit = static_cast<uint16_t>(out[0] | out[1] << 8);
    return IsSurrogate(unit) ? kNoUnit : unit;
}

}  // namespace

namespace {

constexpr uint16_t kNotAsked = 0xFFFF;

}  // namespace

class CodePageCodec::Encoder {
public:
    explicit Encoder(const char* page) : iconv_(page, "UTF-16LE") {}
    bool ok() const { return iconv_.ok(); }

    // The code iconv gives `unit`: up to 0xFF one byte, else lead << 8 | trail; 0 when it
    // has none.
    uint16_t Encode(uint16_t unit, bool doubleByte)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        const uint8_t in[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
        uint8_t out[8];
        const size_t n = iconv_.Convert(in, 2, out, sizeof(out));
        if (n == 1) {
            return out[0];
        }
        return n == 2 && doubleByte ? static_cast<uint16_t>(out[0] << 8 | out[1]) : 0;
    }

private:
    std::mutex lock_;
    Iconv iconv_;
};

class CodePageCodec::Decoder {
public:
    explicit Decoder(const char* page) : iconv_("UTF-16LE", page) {}
    bool ok() const { return iconv_.ok(); }

    // The single unit iconv decodes `n` bytes to, or kNoUnit.
    uint16_t Decode(const uint8_t* bytes, size_t n) { return DecodeWithIconv(iconv_, bytes, n); }

private:
    Iconv iconv_;
};

CodePageCodec::CodePageCodec(const Rules& rules)
    : rules_(rules),
      codes_(new std::atomic<uint16_t>[0x10000]),
      encoder_(new Encoder(rules.iconvName)),
      decoder_(new Decoder(rules.iconvName))
{
    for (unsigned b = 0; b < 256; ++b) {
        uint8_t byte = static_cast<uint8_t>(b);
        uint16_t unit = b < rules.identityBelow ? byte : decoder_->Decode(&byte, 1);
        if (unit == kNoUnit) {
            unit = rules.unmappedByte == kNoUnit ? byte : rules.unmappedByte;
        }
        singles_[b] = unit;
    }
    for (uint32_t u = 0; u < 0x10000; ++u) {
        codes_[u].store(u < rules.identityBelow || IsSurrogate(u) ? 0 : kNotAsked, std::memory_order_relaxed);
    }
    if (rules.userDefinedRows) {
        ForEachUserDefinedPair([this](unsigned lead, unsigned trail, uint16_t unit) {
            codes_[unit].store(static_cast<uint16_t>(lead << 8 | trail), std::memory_order_relaxed);
        });
    }
}

CodePageCodec::~CodePageCodec() = default;

bool CodePageCodec::Opened() const { return encoder_->ok() && decoder_->ok(); }

const uint16_t* CodePageCodec::Pairs() const
{
    if (!rules_.doubleByte) {
        return nullptr;
    }
    std::call_once(pairsRead_, [this] {
        pairs_.reset(new uint16_t[kPairSlots]);
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            for (unsigned trail = kFirstTrail; trail < 0x100; ++trail) {
                const uint8_t pair[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
                pairs_[(lead - 0x80) * kTrails + trail - kFirstTrail] =
                    lead >= kFirstLead ? decoder_->Decode(pair, 2) : kNoUnit;
            }
        }
        if (rules_.userDefinedRows) {
            ForEachUserDefinedPair([this](unsigned lead, unsigned trail, uint16_t unit) {
                pairs_[(lead - 0x80) * kTrails + trail - kFirstTrail] = unit;
            });
        }
    });
    return pairs_.get();
}

uint16_t CodePageCodec::CodeOf(uint16_t unit) const
{
    const uint16_t known = codes_[unit].load(std::memory_order_relaxed);
    if (known != kNotAsked) {
        return known;
    }
    uint16_t code = encoder_->Encode(unit, rules_.doubleByte);
    for (size_t i = 0; code == 0 && i < rules_.substituteCount; ++i) {
        if (rules_.substitutes[i].unit == unit) {
            code = rules_.substitutes[i].code;
        }
    }
    codes_[unit].store(code, std::memory_order_relaxed);
    return code;
}

const CodePageCodec* CodePageCodec::For(CodePage page)
{
    constexpr size_t kPages = std::size(kRules);
    static std::unique_ptr<CodePageCodec> codecs[kPages];
    static std::once_flag built[kPages];
    size_t i = static_cast<size_t>(page);
    if (i >= kPages) {
        return nullptr;
    }
    std::call_once(built[i], [i] {
        std::unique_ptr<CodePageCodec> codec(new CodePageCodec(kRules[i]));
        if (codec->Opened()) {
            codecs[i] = std::move(codec);
        }
    });
    return codecs[i].get();
}

uint16_t CodePageCodec::DecodeOne(const uint8_t* in, size_t n, size_t* length) const
{
    uint8_t lead = in[0];
    const uint16_t* pairs = lead >= kFirstLead && n >= 2 && in[1] >= kFirstTrail ? Pairs() : nullptr;
    if (pairs != nullptr) {
        uint16_t unit = pairs[(lead - 0x80) * kTrails + in[1] - kFirstTrail];
        if (unit != kNoUnit) {
            *length = 2;
            return unit;
        }
    }
    *length = 1;
    return singles_[lead];
}

uint16_t CodePageCodec::EncodeOne(uint16_t unit) const
{
    if (unit < rules_.identityBelow) {
        return unit;
    }
    uint16_t code = CodeOf(unit);
    return code != 0 ? code : rules_.unmappedChar;
}

size_t CodePageCodec::Decode(const uint8_t* in, size_t n, uint16_t* out, size_t capacity, size_t* used) const
{
    size_t i = 0;
    size_t units = 0;
    while (i < n && (out == nullptr || units < capacity)) {
        size_t length = 1;
        uint16_t unit = in[i] < 0x80 ? in[i] : DecodeOne(in + i, n - i, &length);
        if (out != nullptr) {
            out[units] = unit;
        }
        ++units;
        i += length;
    }
    if (used != nullptr) {
        *used = i;
    }
    return units;
}

size_t CodePageCodec::Encode(const uint16_t* in, size_t n, uint8_t* out, size_t capacity, size_t* used) const
{
    size_t i = 0;
    size_t bytes = 0;
    for (; i < n; ++i) {
        uint16_t code = in[i] < 0x80 ? in[i] : EncodeOne(in[i]);
        size_t length = code > 0xFF ? 2 : 1;
        if (out != nullptr) {
            if (bytes + length > capacity) {
                break;
            }
            if (length == 2) {
                out[bytes] = static_cast<uint8_t>(code >> 8);
            }
            out[bytes + length - 1] = static_cast<uint8_t>(code);
        }
        bytes += length;
    }
    if (used != nullptr) {
        *used = i;
    }
    return bytes;
}

}  // namespace langplugin
