// One way for the host tools to declare and read their command lines: long options with
// and without values, operands, --help, and usage errors that name the tool and the
// option. A tool declares each option with what it does to the tool's settings, then
// parses; the options are read left to right, and the first error ends the parse.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::tools {

// The exit status of every usage error.
constexpr int kExitUsage = 2;

class CommandLine {
public:
    // Takes an option's value or an operand into the tool's settings: an empty string
    // when it was taken, else what is wrong with it, reported as a usage error.
    using Take = std::function<std::string(const std::string& value)>;

    CommandLine(std::string tool, std::string usage);

    // An option without a value.
    CommandLine& flag(const std::string& name, std::function<void()> set);
    CommandLine& flag(const std::string& name, bool& target);
    // An option with a value: the argument after it, whatever it looks like.
    CommandLine& option(const std::string& name, Take take);
    CommandLine& text(const std::string& name, std::string& target);
    // A whole number (decimal, or hexadecimal after 0x) from `lowest` to `highest`;
    // `what` names the range in the complaint (default "a number from LOWEST to HIGHEST").
    CommandLine& number(const std::string& name, uint64_t lowest, uint64_t highest, std::function<void(uint64_t)> set,
                        const std::string& what = {});
    // A positive number of seconds.
    CommandLine& seconds(const std::string& name, std::function<void(double)> set);
    // Another name for --help, such as -h.
    CommandLine& help_alias(const std::string& name);
    // The arguments that are not options; a tool that declares none takes only options.
    // With `options_first` the first operand ends the options: what follows it belongs to
    // a command of the tool (vorn-fs IMAGE ls -l). "--" always ends the options.
    CommandLine& operands(Take take, bool options_first = false);

    // Reads the command line: nothing when the tool goes on, else the status to exit with:
    // 0 after --help printed the usage on stdout, kExitUsage after an error on stderr.
    std::optional<int> parse(int argc, const char* const* argv) const;
    // Reports a usage error found after parsing (options that do not go together) the way
    // parse does; returns kExitUsage.
    int usage_error(const std::string& complaint) const;

    const std::string& usage() const { return usage_; }

private:
    struct Option {
        std::string name;
        bool takes_value;
        Take take;
    };
    const Option* find(const std::string& name) const;
    bool asks_for_help(const std::string& arg) const;

    std::string tool_;
    std::string usage_;
    std::vector<Option> options_;
    std::vector<std::string> help_names_{"--help"};
    Take take_operand_;
    bool options_first_ = false;
};

// The readers of values that the tools share with their own checks.
std::optional<uint64_t> parse_whole_number(const std::string& text, uint64_t lowest, uint64_t highest);
std::optional<double> parse_positive_number(const std::string& text);
// The tools' complaint about a value: "OPTION wants WHAT, not 'VALUE'".
std::string wants(const std::string& option, const std::string& what, const std::string& value);

}  // namespace vorn::tools
