#include "input_script.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hangul_keys.h"

namespace apphost {

namespace {

// A wait longer than this is a mistake in the script, not a pause.
constexpr long long kLongestWait = 600000;
// Screen pixels run well below this on every phone.
constexpr long kLargestCoordinate = 100000;
// A finger's path is a few hundred moves at most.
constexpr long kMostMoves = 1000;
// A keypad key without a name (the phone's OK and clear keys, its digits) by its code.
constexpr long kLargestKeyCode = 255;

struct KeyName {
    const char* name;
    Kwd::Ui::KeyCode key;
};

constexpr KeyName kKeys[] = {
    {"ENTER", Kwd::Ui::KEY_ENTER},
    {"BACK", Kwd::Ui::KEY_BACK},
    {"MENU", Kwd::Ui::KEY_MENU},
    {"HOME", Kwd::Ui::KEY_HOME},
    {"BACKSPACE", Kwd::Ui::KEY_BACKSPACE},
    {"SIDE_UP", Kwd::Ui::KEY_SIDE_UP},
    {"SIDE_DOWN", Kwd::Ui::KEY_SIDE_DOWN},
    {"CAMERA", Kwd::Ui::KEY_CAMERA},
    {"POWER_HOLD", Kwd::Ui::KEY_POWER_HOLD},
};

struct SideName {
    const char* name;
    Kwd::Ui::OrientationStatus side;
};

constexpr SideName kSides[] = {
    {"portrait", Kwd::Ui::ORIENTATION_STATUS_PORTRAIT},
    {"landscape", Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE},
    {"portrait-reverse", Kwd::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE},
    {"landscape-reverse", Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE},
};

// The names of a table's entries, for a message.
template <class Table>
std::string NamesOf(const Table& table)
{
    std::string names;
    for (const auto& entry : table) {
        names += std::string(names.empty() ? "" : ", ") + entry.name;
    }
    return names;
}

bool Number(const std::string& word, long lowest, long highest, long long& out)
{
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < lowest || value > highest) {
        return false;
    }
    out = value;
    return true;
}

bool ValidUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8CharacterLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// The next two words as a point in screen pixels: false when either is missing or out of range.
bool ReadPoint(std::istringstream& words, int& x, int& y)
{
    std::string a, b;
    long long readX = 0, readY = 0;
    words >> a >> b;
    if (!Number(a, 0, kLargestCoordinate, readX) || !Number(b, 0, kLargestCoordinate, readY)) {
        return false;
    }
    x = static_cast<int>(readX);
    y = static_cast<int>(readY);
    return true;
}

// The next word as a finger's number of moves, 1 to kMostMoves.
bool ReadMoves(std::istringstream& words, int& moves)
{
    std::string n;
    long long read = 0;
    words >> n;
    if (!Number(n, 1, kMostMoves, read)) {
        return false;
    }
    moves = static_cast<int>(read);
    return true;
}

// The step of one line's words; the complaint when it is none.
std::string ParseStep(const std::string& verb, std::istringstream& words, const std::string& rest, InputStep& step)
{
    std::string a, more;
    if (verb == "tap" || verb == "doubletap") {
        if (!ReadPoint(words, step.x, step.y) || (words >> more)) {
            return verb + " wants X Y, two pixel coordinates";
        }
        step.kind = InputStep::Kind::kTap;
        step.fingerPaced = verb == "doubletap";
        return std::string();
    }
    if (verb == "drag" || verb == "flick") {
        if (!ReadPoint(words, step.x, step.y) || !ReadPoint(words, step.toX, step.toY) ||
            !ReadMoves(words, step.moves) || (words >> more)) {
            return verb + " wants X Y TX TY N: from, to, and 1 to " + std::to_string(kMostMoves) + " moves";
        }
        step.kind = InputStep::Kind::kDrag;
        step.fingerPaced = verb == "flick";
        return std::string();
    }
    if (verb == "pinch") {
        if (!ReadPoint(words, step.x, step.y) || !ReadPoint(words, step.fromX, step.fromY) ||
            !ReadPoint(words, step.toX, step.toY) || !ReadMoves(words, step.moves) || (words >> more)) {
            return "pinch wants X Y FX FY TX TY N: the held finger, the second's start and end, and 1 to " +
                   std::to_string(kMostMoves) + " moves";
        }
        step.kind = InputStep::Kind::kPinch;
        return std::string();
    }
    if (verb == "hold") {
        if (!ReadPoint(words, step.x, step.y) || !(words >> a) || !Number(a, 1, kLongestWait, step.milliseconds) ||
            (words >> more)) {
            return "hold wants X Y MS: a pixel and 1 to " + std::to_string(kLongestWait) + " milliseconds";
        }
        step.kind = InputStep::Kind::kHold;
        return std::string();
    }
    if (verb == "key") {
        words >> a;
        long long code = 0;
        if (Number(a, 1, kLargestKeyCode, code) && !(words >> more)) {
            step.kind = InputStep::Kind::kKey;
            step.key = static_cast<Kwd::Ui::KeyCode>(code);
            return std::string();
        }
        for (const KeyName& key : kKeys) {
            if (a == key.name && !(words >> more)) {
                step.kind = InputStep::Kind::kKey;
                step.key = key.key;
                return std::string();
            }
        }
        return "key wants one of " + NamesOf(kKeys) + " or a code from 1 to " + std::to_string(kLargestKeyCode) +
               ", not '" + a + "'";
    }
    if (verb == "turn") {
        words >> a;
        for (const SideName& side : kSides) {
            if (a == side.name && !(words >> more)) {
                step.kind = InputStep::Kind::kTurn;
                step.side = side.side;
                return std::string();
            }
        }
        return "turn wants one of " + NamesOf(kSides) + ", not '" + a + "'";
    }
    if (verb == "text" || verb == "keys") {
        if (rest.empty()) {
            return verb + " wants the text to type";
        }
        if (verb == "keys" && !ValidUtf8(rest)) {
            return "keys wants UTF-8 text: each character is a key";
        }
        step.kind = verb == "text" ? InputStep::Kind::kText : InputStep::Kind::kKeys;
        step.text = rest;
        return std::string();
    }
    if (verb == "jamo") {
        std::vector<std::string> shown;
        std::string wrong;
        if (rest.empty()) {
            return "jamo wants the Korean jamo to type";
        }
        // A byte that starts no character is not written back into the message.
        if (!ValidUtf8(rest)) {
            return "jamo wants UTF-8 text: Korean jamo, a key each";
        }
        if (!ComposeHangul(rest, shown, wrong)) {
            return "jamo wants Korean jamo, a key each (ㄱ to ㅎ, ㅏ to ㅣ), not '" + wrong + "'";
        }
        step.kind = InputStep::Kind::kJamo;
        step.text = rest;
        return std::string();
    }
    if (verb == "wait") {
        words >> a;
        if (!Number(a, 0, kLongestWait, step.milliseconds) || (words >> more)) {
            return "wait wants milliseconds, from 0 to " + std::to_string(kLongestWait);
        }
        step.kind = InputStep::Kind::kWait;
        return std::string();
    }
    if (verb == "until") {
        words >> a;
        // The text is the line's rest after the number, its spaces inside it kept.
        const size_t text = a.empty() ? std::string::npos : rest.find_first_not_of(' ', rest.find(a) + a.size());
        if (!Number(a, 1, kLongestWait, step.milliseconds) || text == std::string::npos) {
            return "until wants MS TEXT: 1 to " + std::to_string(kLongestWait) + " milliseconds and the text awaited";
        }
        step.kind = InputStep::Kind::kUntil;
        step.text = rest.substr(text);
        return std::string();
    }
    if (verb == "shot" || verb == "texts") {
        // A file name's spaces around it are the line's, not the name's.
        const size_t first = rest.find_first_not_of(" \t");
        if (first == std::string::npos) {
            return verb == "shot" ? "shot wants the PNG file to write" : "texts wants the file to write";
        }
        step.kind = verb == "shot" ? InputStep::Kind::kShot : InputStep::Kind::kTexts;
        step.text = rest.substr(first, rest.find_last_not_of(" \t") + 1 - first);
        return std::string();
    }
    return "no step '" + verb + "' (tap, drag, hold, key, text, keys, jamo, turn, wait, until, shot, texts)";
}

}  // namespace

size_t Utf8CharacterLength(const std::string& text, size_t at)
{
    if (at >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
    }
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // The second byte's range: no overlong form, no surrogate, nothing past U+10FFFF.
    if (length > 1) {
        const auto second = static_cast<unsigned char>(text[at + 1]);
        const unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < lowest || second > highest) {
            return 0;
        }
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool ParseInputScript(const std::string& script, const std::string& name, std::vector<InputStep>& steps,
                      std::string& error)
{
    steps.clear();
    std::istringstream lines(script);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A NUL would cut a typed text or a file name short where the platform takes them.
        if (line.find('\0') != std::string::npos) {
            error = name + ":" + std::to_string(number) + ": a NUL byte in the line";
            return false;
        }
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') {
            continue;
        }
        // What follows the verb and the one space after it: a text may hold any spaces.
        const size_t at = line.find(verb) + verb.size();
        const std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
        InputStep step;
        step.line = number;
        if (const std::string complaint = ParseStep(verb, words, rest, step); !complaint.empty()) {
            error = name + ":" + std::to_string(number) + ": " + complaint;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

bool ReadInputScript(const std::string& path, std::vector<InputStep>& steps, std::string& error)
{
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream script;
    if (file.is_open() && !std::filesystem::is_directory(path, ignored)) {
        script << file.rdbuf();
    }
    if (!file.is_open() || file.bad() || std::filesystem::is_directory(path, ignored)) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseInputScript(script.str(), path, steps, error);
}

}  // namespace apphost
