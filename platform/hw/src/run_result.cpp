#include "hw/run_result.h"

namespace vorn::hw {

std::string_view to_string(RunEnd end)
{
    switch (end) {
        case RunEnd::Returned: return "returned";
        case RunEnd::Halted: return "halted";
        case RunEnd::PowerOff: return "power off";
        case RunEnd::WatchdogReset: return "watchdog reset";
        case RunEnd::Jump: return "jump";
        case RunEnd::Hang: return "hang";
        case RunEnd::Fault: return "fault";
    }
    return "unknown";
}

namespace {

class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }
    void bytes(const void* data, size_t size)
    {
        u64(size);
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    void str(const std::string& s) { bytes(s.data(), s.size()); }
    std::vector<uint8_t> out;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& in) : in_(in) {}
    bool u8(uint8_t& v)
    {
        if (pos_ + 1 > in_.size())
            return false;
        v = in_[pos_++];
        return true;
    }
    bool u64(uint64_t& v)
    {
        if (pos_ + 8 > in_.size())
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(in_[pos_++]) << (8 * i);
        return true;
    }
    template <typename Container>
    bool bytes(Container& c)
    {
        uint64_t size = 0;
        if (!u64(size) || size > in_.size() - pos_)
            return false;
        c.assign(in_.begin() + long(pos_), in_.begin() + long(pos_ + size));
        pos_ += size;
        return true;
    }
    bool done() const { return pos_ == in_.size(); }

private:
    const std::vector<uint8_t>& in_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> RunResult::serialize() const
{
    Writer w;
    w.u8(uint8_t(end));
    w.str(detail);
    w.str(uart);
    w.u64(unbuilt.size());
    for (const auto& s : unbuilt)
        w.str(s);
    w.u64(symbols.size());
    for (const auto& [name, data] : symbols) {
        w.str(name);
        w.bytes(data.data(), data.size());
    }
    w.u64(sim_time_ns);
    return std::move(w.out);
}

std::optional<RunResult> RunResult::deserialize(const std::vector<uint8_t>& bytes)
{
    Reader r(bytes);
    RunResult result;
    uint8_t end = 0;
    uint64_t count = 0;
    if (!r.u8(end) || end > uint8_t(RunEnd::Fault) || !r.bytes(result.detail) || !r.bytes(result.uart) || !r.u64(count))
        return std::nullopt;
    result.end = RunEnd(end);
    for (uint64_t i = 0; i < count; ++i) {
        std::string s;
        if (!r.bytes(s))
            return std::nullopt;
        result.unbuilt.push_back(std::move(s));
    }
    if (!r.u64(count))
        return std::nullopt;
    for (uint64_t i = 0; i < count; ++i) {
        std::string name;
        std::vector<uint8_t> data;
        if (!r.bytes(name) || !r.bytes(data))
            return std::nullopt;
        result.symbols.emplace(std::move(name), std::move(data));
    }
    if (!r.u64(result.sim_time_ns) || !r.done())
        return std::nullopt;
    return result;
}

}  // namespace vorn::hw
