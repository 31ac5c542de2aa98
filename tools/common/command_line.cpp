#include "tools_common/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vorn::tools {

namespace {

// "-" alone names standard input or output by custom, so it is an operand.
bool looks_like_an_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

CommandLine::CommandLine(std::string tool, std::string usage) : tool_(std::move(tool)), usage_(std::move(usage)) {}

CommandLine& CommandLine::flag(const std::string& name, std::function<void()> set)
{
    options_.push_back({name, false, [set = std::move(set)](const std::string&) {
                            set();
                            return std::string();
                        }});
    return *this;
}

CommandLine& CommandLine::flag(const std::string& name, bool& target)
{
    return flag(name, [&target] { target = true; });
}

CommandLine& CommandLine::option(const std::string& name, Take take)
{
    options_.push_back({name, true, std::move(take)});
    return *this;
}

CommandLine& CommandLine::text(const std::string& name, std::string& target)
{
    return option(name, [&target](const std::string& value) {
        target = value;
        return std::string();
    });
}

CommandLine& CommandLine::number(const std::string& name, uint64_t lowest, uint64_t highest,
                                 std::function<void(uint64_t)> set, const std::string& what)
{
    const std::string range =
        what.empty() ? "a number from " + std::to_string(lowest) + " to " + std::to_string(highest) : what;
    return option(name, [=, set = std::move(set)](const std::string& value) {
        const std::optional<uint64_t> n = parse_whole_number(value, lowest, highest);
        if (!n)
            return wants(name, range, value);
        set(*n);
        return std::string();
    });
}

CommandLine& CommandLine::seconds(const std::string& name, std::function<void(double)> set)
{
    return option(name, [=, set = std::move(set)](const std::string& value) {
        const std::optional<double> s = parse_positive_number(value);
        if (!s)
            return wants(name, "a positive number of seconds", value);
        set(*s);
        return std::string();
    });
}

CommandLine& CommandLine::help_alias(const std::string& name)
{
    help_names_.push_back(name);
    return *this;
}

CommandLine& CommandLine::operands(Take take, bool options_first)
{
    take_operand_ = std::move(take);
    options_first_ = options_first;
    return *this;
}

const CommandLine::Option* CommandLine::find(const std::string& name) const
{
    for (const Option& option : options_)
        if (option.name == name)
            return &option;
    return nullptr;
}

bool CommandLine::asks_for_help(const std::string& arg) const
{
    for (const std::string& name : help_names_)
        if (arg == name)
            return true;
    return false;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv) const
{
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_ended && looks_like_an_option(arg)) {
            if (arg == "--") {
                options_ended = true;
                continue;
            }
            if (asks_for_help(arg)) {
                std::fputs(usage_.c_str(), stdout);
                return 0;
            }
            const Option* option = find(arg);
            if (!option)
                return usage_error("unknown option " + arg);
            if (option->takes_value && i + 1 >= argc)
                return usage_error("option " + arg + " needs a value");
            const std::string complaint = option->take(option->takes_value ? argv[++i] : "");
            if (!complaint.empty())
                return usage_error(complaint);
            continue;
        }
        if (!take_operand_)
            return usage_error("unexpected argument " + arg);
        if (const std::string complaint = take_operand_(arg); !complaint.empty())
            return usage_error(complaint);
        options_ended = options_ended || options_first_;
    }
    return std::nullopt;
}

int CommandLine::usage_error(const std::string& complaint) const
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool_.c_str(), complaint.c_str(), tool_.c_str());
    return kExitUsage;
}

std::optional<uint64_t> parse_whole_number(const std::string& text, uint64_t lowest, uint64_t highest)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    uint64_t n = 0;
    const auto [end, error] = std::from_chars(first, last, n, hex ? 16 : 10);
    if (first == last || error != std::errc() || end != last || n < lowest || n > highest)
        return std::nullopt;
    return n;
}

std::optional<double> parse_positive_number(const std::string& text)
{
    char* end = nullptr;
    const double n = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(n) || n <= 0)
        return std::nullopt;
    return n;
}

std::string wants(const std::string& option, const std::string& what, const std::string& value)
{
    return option + " wants " + what + ", not '" + value + "'";
}

}  // namespace vorn::tools
