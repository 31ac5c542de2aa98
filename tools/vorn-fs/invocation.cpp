#include "invocation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "tools_common/command_line.h"

namespace {

constexpr size_t kSummaryColumn = 20;  // where the usage lists what each command does

std::string UsageText()
{
    std::string usage =
        "Usage: vorn-fs IMAGE[@PARTITION] COMMAND [ARGS]\n\n"
        "Works on the FAT volume of a disk image through the boot loader's own file-system\n"
        "stack. PARTITION selects an MBR partition (1-4 primary, 5 and up logical); without\n"
        "it the image's first partition, or the whole image when it holds one volume.\n"
        "Paths on the volume start at its root (\"/\"). A command's options follow its name;\n"
        "-- ends them, before a path that starts with '-'.\n\nCommands:\n";
    for (const Command& c : AllCommands()) {
        std::string line = "  " + std::string(c.name) + (*c.synopsis ? " " : "") + c.synopsis;
        line.resize(std::max(line.size() + 1, kSummaryColumn + 2), ' ');
        usage += line + c.summary + "\n";
    }
    return usage +
           "\n  --help, -h          this text\n\n"
           "Exit status: 0 on success, 1 when the operation or the image fails, 2 on a usage\n"
           "error.\n"
           "More in tools/README.md, section \"vorn-fs\".\n";
}

// Reads what follows the command's name as a command line of its own, so that its options
// and its mistakes read as the tool's. `words` starts with the command's name.
std::optional<int> ReadCommandArgs(const Command& command, const std::string& usage,
                                   const std::vector<std::string>& words, CommandArgs* args)
{
    vorn::tools::CommandLine line("vorn-fs", usage);
    line.help_alias("-h");
    for (const std::string& flag : command.flags)
        line.flag(flag, [args, flag] { args->flags.insert(flag); });
    for (const std::string& option : command.valueOptions)
        line.option(option, [args, option](const std::string& value) {
            args->values[option] = value;
            return std::string();
        });
    line.operands([&command, args](const std::string& operand) {
        if (args->operands.size() == command.maxOperands)
            return "unexpected argument " + operand;
        args->operands.push_back(operand);
        return std::string();
    });
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    if (const std::optional<int> status = line.parse(static_cast<int>(argv.size()), argv.data()))
        return status;
    if (args->operands.size() < command.minOperands)
        return line.usage_error(std::string(command.name) + " needs " + command.synopsis);
    return std::nullopt;
}

}  // namespace

std::variant<Invocation, int> ReadInvocation(int argc, const char* const* argv)
{
    // The image comes first; what follows the command's name is the command's.
    std::vector<std::string> words;
    vorn::tools::CommandLine line("vorn-fs", UsageText());
    line.help_alias("-h").operands(
        [&words](const std::string& word) {
            words.push_back(word);
            return std::string();
        },
        true);
    if (const std::optional<int> status = line.parse(argc, argv))
        return *status;
    if (words.empty())
        return line.usage_error("no IMAGE given");
    if (words.size() < 2)
        return line.usage_error("no COMMAND given");
    const Command* command = FindCommand(words[1]);
    if (command == nullptr)
        return line.usage_error("unknown command " + words[1]);
    Invocation invocation{words[0], command, {}};
    const std::vector<std::string> commandWords(words.begin() + 1, words.end());
    if (const std::optional<int> status = ReadCommandArgs(*command, line.usage(), commandWords, &invocation.args))
        return *status;
    return invocation;
}
