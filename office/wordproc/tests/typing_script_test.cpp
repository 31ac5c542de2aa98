// Seeded keystroke scripts typed into the document and judged by a Python list model of the
// same keys after every key; after every key one undo gives back the text before the
// key's action and one redo the text after it, byte for byte in the saved stream; at the
// end undo and redo of the whole history, and the typed document against one arranged from
// scratch.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "typing_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

enum class Kind { kChar, kString, kBackspace, kDelete, kStepLeft, kStepRight, kHome, kEnd };

struct Step {
    Kind kind;
    bool shift = false;
    std::u16string text;
};

char16_t RandomLetter(std::mt19937& rng)
{
    switch (rng() % 6) {
        case 0: return static_cast<char16_t>(0xAC00 + rng() % 400);  // Hangul
        case 1: return static_cast<char16_t>(0x05D0 + rng() % 27);   // Hebrew
        case 2: return u' ';
        default: return static_cast<char16_t>(u'a' + rng() % 26);
    }
}

std::vector<Step> Script(unsigned seed, int length)
{
    std::mt19937 rng(seed);
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        const unsigned pick = rng() % 100;
        Step s{Kind::kChar, false, {}};
        if (pick < 40) {
            s.text = std::u16string(1, RandomLetter(rng));
        } else if (pick < 45) {
            s.text = u"\r";  // Enter
        } else if (pick < 47) {
            s.kind = Kind::kString;
            for (int k = 0; k < 250; ++k) {
                s.text.push_back(k % 7 == 6 ? u' ' : RandomLetter(rng));
            }
        } else if (pick < 49) {
            s.kind = Kind::kString;
            s.text = u"ab\r\ncd";
        } else if (pick < 60) {
            s.kind = Kind::kBackspace;
        } else if (pick < 67) {
            s.kind = Kind::kDelete;
        } else {
            const Kind moves[] = {Kind::kStepLeft, Kind::kStepRight, Kind::kHome, Kind::kEnd};
            s.kind = moves[rng() % 4];
            s.shift = rng() % 3 == 0;
        }
        steps.push_back(s);
    }
    return steps;
}

std::string Hex(const std::u16string& text)
{
    std::ostringstream out;
    for (size_t i = 0; i < text.size(); ++i) {
        out << (i ? " " : "") << std::hex << static_cast<unsigned>(text[i]);
    }
    return out.str();
}

class TypingScripts : public Typing {
protected:
    // The key run in the document; its line for the model.
    std::string Run(const Step& s)
    {
        CCaret& c = caret();
        const bool selected = c.status == CCaret::kSelection;
        const bool reversed = AppStatic().selectionReversed != 0;
        const int modifiers = s.shift ? 1 : 0;
        switch (s.kind) {
            case Kind::kChar: Type(s.text); return "chr " + Hex(s.text == u"\r" ? u"\n" : s.text);
            case Kind::kString:
                engine().doInsertString(reinterpret_cast<const uint16_t*>(s.text.data()),
                                        static_cast<int>(s.text.size()), 1, 1, 0, 0);
                return "str " + Hex(s.text);
            case Kind::kBackspace: Type(u"\b"); return "bs";
            case Kind::kDelete: Key(CCaret::kDelete); return "del";
            case Kind::kStepLeft: Key(CCaret::kLeft, modifiers); return s.shift ? "sleft" : "left";
            case Kind::kStepRight: Key(CCaret::kRight, modifiers); return s.shift ? "sright" : "right";
            case Kind::kHome:
            case Kind::kEnd: {
                const bool home = s.kind == Kind::kHome;
                CLine* line = c.line;
                if (s.shift && selected && reversed) {
                    line = c.anchorLine;
                } else if (!s.shift && home && selected) {
                    line = c.anchorLine;
                }
                bool ends = line->isParaEnd();
                if (s.shift && !home) {
                    ends = ends || line->m_pLineList->getLast() == line;
                }
                std::ostringstream args;
                args << Offset(line, 0) << ' ' << line->getCharNum() << ' ' << (ends ? 1 : 0);
                Key(home ? CCaret::kHome : CCaret::kEnd, modifiers);
                return std::string(s.shift ? "s" : "") + (home ? "home " : "end ") + args.str();
            }
        }
        return "";
    }

    struct Place {
        int caret;
        int anchor;
        bool selected;
        uint8_t reversed;
        CTextAtt typing;
    };
    Place Save()
    {
        CCaret& c = caret();
        return {Offset(c.line, c.column), c.anchorLine != nullptr ? Offset(c.anchorLine, c.anchorColumn) : -1,
                c.status == CCaret::kSelection, AppStatic().selectionReversed, c.typingAttr};
    }
    void Restore(const Place& p)
    {
        CCaret& c = caret();
        c.update(At(p.caret), CCaret::kCaret, 0, 0);
        if (p.selected) {
            CLocation anchor = At(p.anchor);
            c.updateMS(anchor.line, anchor.index, -1);
            c.setCaretStatus(CCaret::kSelection);
        }
        AppStatic().selectionReversed = p.reversed;
        c.typingAttr = p.typing;
    }

    void RunScript(unsigned seed, int length)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Start(
            {u"The first paragraph of the page, long enough to wrap onto a second line of the "
             u"body when it is set in this face and size.",
             u"", u"A short one."});
        const std::vector<Step> steps = Script(seed, length);
        char path[] = "/tmp/wordproc-keys-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        // The script goes however the test ends.
        struct Removed {
            const char* path;
            ~Removed() { std::remove(path); }
        } removed{path};
        std::unique_ptr<FILE, int (*)(FILE*)> file(fdopen(fd, "w"), std::fclose);
        FILE* script = file.get();
        std::fprintf(script, "%s\n", Hex(BodyText()).c_str());

        std::vector<std::string> texts;
        std::string before = Stream();
        std::string beforeDump = Dump();
        std::string beforeLayout = LayoutDump();
        struct State {
            std::string stream;
            std::string dump;
            std::string layout;
        };
        std::vector<State> groupStarts;
        const CUndoCommand* top = nullptr;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const std::string key = Run(steps[i]);
            if (std::getenv("WORDPROC_TYPING_TRACE") != nullptr) {
                std::fprintf(stderr, "%zu %s | %s\n", i, key.substr(0, 40).c_str(), Utf8(BodyText()).c_str());
            }
            std::fprintf(script, "%s\n", key.c_str());
            texts.push_back(Hex(BodyText()) + " " + std::to_string(MovingEnd()));
            const std::string after = Stream();
            const std::string afterDump = Dump();
            const std::string afterLayout = LayoutDump();
            if (undo().undoStack.peek() != top && undo().undoStack.peek() != nullptr) {
                top = undo().undoStack.peek();
                groupStarts.push_back({before, beforeDump, beforeLayout});
            }
            if (undo().isUndoAvailable() != 0) {
                // One undo goes back to the start of the newest action, one redo forward again.
                const Place place = Save();
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
                EXPECT_EQ(Dump(), groupStarts.back().dump);
                EXPECT_EQ(LayoutDump(), groupStarts.back().layout);
                EXPECT_TRUE(Stream() == groupStarts.back().stream) << "undo";
                ASSERT_EQ(engine().OnRedo(nullptr), 1);
                EXPECT_EQ(Dump(), afterDump);
                EXPECT_EQ(LayoutDump(), afterLayout);
                EXPECT_TRUE(Stream() == after) << "redo";
                Restore(place);
                top = undo().undoStack.peek();
            }
            before = after;
            beforeDump = afterDump;
            beforeLayout = afterLayout;
        }
        file.reset();
        std::istringstream model(RunPython("import sys\nsys.argv = ['model', '" + std::string(path) +
                                           "']\nexec(open('" WORDPROC_TESTS_DIR "/keystroke_model.py').read())"));
        std::string line;
        size_t judged = 0;
        for (; judged < texts.size() && std::getline(model, line); ++judged) {
            ASSERT_EQ(texts[judged], line) << "after step " << judged;
        }
        ASSERT_EQ(judged, texts.size()) << "the model judged every key";

        // The whole history back and forward.
        const int groups = GroupCount();
        ASSERT_LE(groups, CUndoEngine::kMaxGroups);
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        }
        ASSERT_GE(groupStarts.size(), static_cast<size_t>(groups));
        const auto& oldest = groupStarts[groupStarts.size() - static_cast<size_t>(groups)];
        EXPECT_EQ(Dump(), oldest.dump);
        EXPECT_EQ(LayoutDump(), oldest.layout);
        EXPECT_TRUE(Stream() == oldest.stream) << "undo all";
        while (undo().isRedoAvailable() != 0) {
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
        }
        EXPECT_EQ(Dump(), beforeDump);
        EXPECT_TRUE(Stream() == before) << "redo all";

        // The same text arranged from scratch.
        const std::string typedLayout = LayoutDump();
        Rebuild(Copy());
        EXPECT_EQ(LayoutDump(), typedLayout);
        EXPECT_TRUE(Stream() == before) << "the typed layout differs from one made from scratch";
    }
};

// WORDPROC_TYPING_SCRIPTS runs that many scripts instead of the sample (from the seed
// WORDPROC_TYPING_FIRST), WORDPROC_TYPING_KEYS as many keys each instead of 60.
TEST_F(TypingScripts, TheDocumentFollowsTheKeysAndUndoesThem)
{
    const char* all = std::getenv("WORDPROC_TYPING_SCRIPTS");
    const char* first = std::getenv("WORDPROC_TYPING_FIRST");
    const int from = first != nullptr ? std::atoi(first) : 1;
    const int scripts = all != nullptr ? std::atoi(all) : 3;
    const char* keys = std::getenv("WORDPROC_TYPING_KEYS");
    const int length = keys != nullptr ? std::atoi(keys) : 60;
    for (int seed = from; seed < from + scripts; ++seed) {
        RunScript(static_cast<unsigned>(seed), length);
        Renew();
    }
}

}  // namespace
}  // namespace wordproc_testing
