#include "word97/word97_writer_breaks.h"

#include "word97/word97_writer_records.h"

namespace {

// The high byte of a BKD's flag word: fMarked bit 2, fUnk bit 3.
constexpr uint16_t kMarkedBit = 0x0400;
constexpr uint16_t kUnkBit = 0x0800;

}  // namespace

uint32_t CPgd::Write(std::string& out) const
{
    w97::Add32(out, value);
    w97::Add16(out, static_cast<uint32_t>((fContinue & 1) | ((fUnk & 1) << 1) | ((fRight & 1) << 2) | (bkc << 12)));
    w97::Add16(out, static_cast<uint16_t>(lnn));
    w97::Add16(out, static_cast<uint16_t>(pgn));
    w97::Add32(out, static_cast<uint32_t>(dym));
    return kSize;
}

CBkd::CBkd(size_t n) : entries(n) {}

void CBkd::AddCp(uint32_t cp, uint16_t ipgd)
{
    // The entry of the range the CP closes.
    cps.push_back(cp);
    current = cps.size() - 2;
    if (ipgd != 0 && current < entries.size()) {
        entries[current].ipgd = ipgd;
    }
}

void CBkd::SetMarked(bool on)
{
    if (current < entries.size()) {
        entries[current].flags =
            static_cast<uint16_t>(on ? entries[current].flags | kMarkedBit : entries[current].flags & ~kMarkedBit);
    }
}

void CBkd::SetUnk(bool on)
{
    if (current < entries.size()) {
        entries[current].flags =
            static_cast<uint16_t>(on ? entries[current].flags | kUnkBit : entries[current].flags & ~kUnkBit);
    }
}

uint32_t CBkd::Write(std::string& out) const
{
    const size_t before = out.size();
    for (size_t i = 0; i <= entries.size(); ++i) {
        w97::Add32(out, i < cps.size() ? cps[i] : cps.back());
    }
    for (const Entry& e : entries) {
        w97::Add16(out, e.ipgd);
        w97::Add16(out, e.dcpDepend);
        w97::Add16(out, e.flags);
    }
    return static_cast<uint32_t>(out.size() - before);
}
