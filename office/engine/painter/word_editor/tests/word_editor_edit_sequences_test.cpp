// Editing sequences through the engine's dispatch tried to break: a refused request at every
// step of a cut, an undo and a redo; undo after random edits; the find run across edits that
// free its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/search_call.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/find_replace.h"
#include "testing/case_sample.h"
#include "wordproc/style_att.h"
#include "dispatch_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorSequences : public WordEditorDispatch {
protected:
    // The delete event with the backspace key, `count` characters before the caret.
    int Backspace(uint16_t count)
    {
        auto input = EventOf<FennikInputCharEvent>(kEditDelete);
        input.character = 8;
        input.value6 = count;
        return Dispatch(input);
    }
    int Search(const char* find, const char* replace, uint8_t mode)
    {
        auto search = EventOf<FennikSearchEvent>(13);
        std::strncpy(search.text, find, sizeof search.text);
        std::strncpy(search.replacement, replace, sizeof search.replacement);
        search.replaceMode = mode;
        return B_Search(&search.header);
    }
    // `operation` run with the engine's pool refusing its 1st, 2nd, ... request (in CI a
    // spread of them; VORN_EVERY_CASE=WordEditorSequences each one), the refusal
    // answered with null and then unwound by the engine's escape, until a run refuses
    // nothing; `check` after each refused run, on the document `prepare` made; no block
    // left behind. (The dispatch draws the page after an edit, whose large requests are
    // refused quietly: no report of the refusal is asked for.)
    int EachRefusal(const std::function<void()>& prepare, const std::function<void()>& operation,
                    const std::function<void()>& check, const std::vector<long>& kept = {})
    {
        int refusals = 0;
        const case_sample::Steps steps = case_sample::Spread(case_sample::CurrentTest(), 16);
        // The first request and those that once caught a fault always, then CI's spread.
        const auto taken = [&](long n) {
            return n == 1 || std::find(kept.begin(), kept.end(), n) != kept.end() ||
                   (n >= steps.first && (n - steps.first) % steps.stride == 0);
        };
        for (const bool escape : {false, true}) {
            for (long n = 1; n < 100000; ++n) {
                if (!taken(n)) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "request " << n << (escape ? ", unwound" : ", answered null"));
                const long blocks = rt::HeapPoolBlocksInUse();
                prepare();
                rt::RefuseHeapPoolRequest(n);
                if (escape) {
                    FennikEscapePoint(0, [&] {
                        operation();
                        return 1;
                    });
                } else {
                    operation();
                }
                const bool refused = !rt::HeapPoolRefusalPending();
                rt::RefuseHeapPoolRequest(0);
                g_FennikThreadAtom.errorCode = 0;
                Tqcontext.fatalErrorPending = 0;
                if (refused) {
                    check();
                }
                Renew();
                EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "blocks left behind";
                if (!refused || HasFailure()) {
                    break;
                }
                ++refusals;
            }
        }
        return refusals;
    }
};

// A cut whose copy to the clipboard was refused takes nothing away: the selected text is
// either still in the document or on the clipboard to paste back.
TEST_F(WordEditorSequences, ARefusedCutLosesNoText)
{
    std::u16string before;
    std::u16string selected;
    const int refusals = EachRefusal(
        [&] {
            Open(Pangrams());
            before = BodyText();
            Select(3, 25);
            selected = before.substr(3, 22);
        },
        [&] { Clipboard(kEditCut); },
        [&] {
            if (BodyText() == before) {
                return;
            }
            CaretAt(0);
            Clipboard(kEditPaste);
            EXPECT_NE(BodyText().find(selected), std::u16string::npos) << "cut text neither kept nor on the clipboard";
        });
    EXPECT_GT(refusals, 0);
}

// Undo and redo of each kind of edit through the dispatch, with a request refused at each
// step, answered or unwound: the characters and their attributes are those before the step
// or those after it, never a third state.
TEST_F(WordEditorSequences, ARefusedUndoOrRedoLeavesOneOfTheTwoStates)
{
    const struct Edit {
        const char* name;
        std::function<void()> run;
    } edits[] = {
        {"typing",
         [this] {
             CaretAt(20);
             Type(u"abcd");
         }},
        {"bold",
         [this] {
             Select(4, 60);
             Font(0, 0x20, 0x400);
         }},
        {"cut",
         [this] {
             Select(30, 70);
             Clipboard(kEditCut);
         }},
        {"paste",
         [this] {
             Select(3, 25);
             Clipboard(kEditCopy);
             CaretAt(60);
             Clipboard(kEditPaste);
         }},
        {"replace all",
         [this] {
             CaretAt(0);
             Search("o", "0", kWordReplaceAll);
         }},
    };
    for (const Edit& edit : edits) {
        for (const uint16_t code : {kEditUndo, kEditRedo}) {
            SCOPED_TRACE(testing::Message() << edit.name << (code == kEditUndo ? " undone" : " redone"));
            std::string plain;
            std::string edited;
            const int refusals = EachRefusal(
                [&] {
                    Open(Pangrams());
                    plain = Dump();
                    edit.run();
                    Search("", "", kWordFindEnd);
                    edited = Dump();
                    if (code == kEditRedo) {
                        Plain(kEditUndo);
                    }
                },
                [&] { Plain(code); },
                [&] {
                    const std::string now = Dump();
                    EXPECT_TRUE(now == edited || now == plain);
                });
            EXPECT_GT(refusals, 0);
        }
    }
}

// Other editing events with a request refused at each step, answered or unwound: the
// characters and their attributes are those before the event or those after it (the lines
// may wait for their arrangement), and nothing is left behind. A backspace of several
// characters is several deletions: refused part way it deletes fewer of the characters
// before the caret, never others.
TEST_F(WordEditorSequences, ARefusedEditingEventLeavesOneOfTheTwoStates)
{
    const struct Event {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> run;
        int partialBefore;  // the caret's offset, for a deletion that may stop part way
    } events[] = {
        {"centred", [this] { Select(10, 70); }, [this] { Plain(kEditAlignCentre); }, -1},
        {"a size", [this] { Select(10, 70); }, [this] { Font(16, 0xC, 0); }, -1},
        {"a backspace of three", [this] { CaretAt(30); }, [this] { Backspace(3); }, 30},
        {"a paragraph joined", [this] { CaretAt(45); }, [this] { Backspace(1); }, -1},
        {"a selection deleted", [this] { Select(5, 80); }, [this] { Character(kEditDelete, 0); }, -1},
    };
    // The characters with their attributes and paragraph bits, whatever lines hold them.
    const auto content = [this] {
        std::string dump = Dump();
        dump.erase(std::remove(dump.begin(), dump.end(), '\n'), dump.end());
        return dump;
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        Open(Pangrams());
        event.prepare();
        event.run();
        const std::string after = content();
        Renew();
        std::string before;
        std::u16string text;
        const int refusals = EachRefusal(
            [&] {
                Open(Pangrams());
                before = content();
                text = BodyText();
                event.prepare();
            },
            event.run,
            [&] {
                const std::string now = content();
                if (now == before || now == after) {
                    return;
                }
                bool shorter = false;
                for (int k = 1; event.partialBefore >= k && k < 3; ++k) {
                    std::u16string fewer = text;
                    fewer.erase(static_cast<size_t>(event.partialBefore - k), static_cast<size_t>(k));
                    shorter = shorter || BodyText() == fewer;
                }
                EXPECT_TRUE(shorter) << testing::PrintToString(BodyText());
            });
        EXPECT_GT(refusals, 0);
    }
}

// A replace-all with a request refused at each step, the refusal answered or unwound: the
// history holds a step for each replacement made and no other, so one undo takes back what
// it did; the next edit is a step of its own, and the next find shows its match.
TEST_F(WordEditorSequences, ARefusedReplaceAllIsUndoneWhole)
{
    std::u16string before;
    const int refusals = EachRefusal(
        [&] {
            Open(std::vector<std::u16string>(4, u"a cat, the cat; cats and a catalogue, cat"));
            CaretAt(0);
            before = BodyText();
        },
        [&] { Search("cat", "tiger", kWordReplaceAll); },
        [&] {
            const std::u16string refused = BodyText();
            CaretAt(0);
            Type(u"#");
            Plain(kEditUndo);
            EXPECT_EQ(BodyText(), refused) << "the next edit joined the replace-all";
            if (refused.find(u"cat") != std::u16string::npos) {
                Search("cat", "", kWordFind);
                EXPECT_EQ(caret().status, CCaret::kSelection) << "the find engine was left silent";
            }
            Search("cat", "", kWordFindEnd);
            if (refused != before) {
                Plain(kEditUndo);
                EXPECT_EQ(BodyText(), before);
            }
        },
        {3, 9, 27, 248, 249});
    EXPECT_GT(refusals, 0);
}

// Random edits through the dispatch, each undone in turn: after each undo the page stream and
// every line's place are those before that edit.
TEST_F(WordEditorSequences, EachUndoOfRandomEditsRestoresThePageStream)
{
    // In CI a spread of the seeds; VORN_EVERY_CASE=WordEditorSequences runs them all.
    const case_sample::Sample seeds(case_sample::CurrentTest(), 64, 16, {18});
    for (const size_t index : seeds.cases()) {
        const auto seed = static_cast<unsigned>(index + 1);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Open(Pangrams());
        std::minstd_rand random(seed);
        std::vector<std::string> states{Stream()};
        std::vector<std::u16string> texts{BodyText()};
        std::vector<int> groups{GroupCount()};
        std::vector<std::string> layouts{LayoutDump()};
        std::string steps;
        for (int step = 0; step < 10; ++step) {
            const int length = static_cast<int>(BodyText().size());
            const int at = static_cast<int>(random() % static_cast<unsigned>(length - 10));
            const unsigned kind = random() % 5;
            steps += std::to_string(kind) + "@" + std::to_string(at) + " ";
            switch (kind) {
                case 0:
                    CaretAt(at);
                    Type(u"xyz");
                    break;
                case 1:
                    Select(at, at + 7);
                    Font(0, 0x20, 0x400);
                    break;
                case 2:
                    Select(at, at + 5);
                    Clipboard(kEditCut);
                    break;
                case 3:
                    Select(at, at + 9);
                    Font(20, 0xC, 0);
                    break;
                default:
                    Select(at, at + 4);
                    Clipboard(kEditCopy);
                    CaretAt(length / 2);
                    Clipboard(kEditPaste);
                    break;
            }
            states.push_back(Stream());
            texts.push_back(BodyText());
            groups.push_back(GroupCount());
            layouts.push_back(LayoutDump());
        }
        for (size_t i = states.size() - 1; i > 0; --i) {
            // An edit that changed nothing may still leave its step: each step is undone.
            if (groups[i] == groups[i - 1]) {
                EXPECT_EQ(states[i], states[i - 1]) << "step " << i << " of " << steps << "changed without a step";
                continue;
            }
            for (int n = groups[i - 1]; n < groups[i]; ++n) {
                Plain(kEditUndo);
            }
            const bool same = Stream() == states[i - 1];
            EXPECT_TRUE(same) << "undo of step " << i << " of " << steps << "\n"
                              << testing::PrintToString(BodyText()) << "\nwanted\n"
                              << testing::PrintToString(texts[i - 1]);
            EXPECT_EQ(LayoutDump(), layouts[i - 1]) << "the lines after the undo of step " << i << " of " << steps;
            if (!same || HasFailure()) {
                break;
            }
        }
        Renew();
    }
}

// A replace run started, then edits that make its lines anew (undo, redo, a replace-all):
// going on with the run or ending it touches no line the edits freed.
TEST_F(WordEditorSequences, TheFindRunOutlivesTheLinesItStartedOn)
{
    const std::vector<std::u16string> body(6, u"a cat and the cat with cats");
    for (const uint16_t code : {kEditUndo, kEditRedo}) {
        SCOPED_TRACE(code);
        Open(body);
        CaretAt(0);
        EXPECT_EQ(Search("cat", "dog", kWordReplace), 1);
        EXPECT_EQ(Search("cat", "dog", kWordReplace), 1);
        Plain(kEditUndo);
        if (code == kEditRedo) {
            Plain(kEditRedo);
        }
        EXPECT_EQ(Search("cat", "dog", kWordReplaceAll), 1);
        Plain(kEditUndo);
        Plain(kEditRedo);
        Plain(kEditUndo);
        for (int i = 0; i < 30; ++i) {
            Search("cat", "dog", kWordReplace);
        }
        Search("cat", "dog", kWordFindEnd);
        Renew();
    }
}

// Replace-all through the search event, by what the replacement holds, then undone and
// redone: the count, the text after each, and a find run after it that ends cleanly.
TEST_F(WordEditorSequences, ReplaceAllThenUndoAndRedo)
{
    const std::string longest(256, 'q');
    struct Row {
        const char* name;
        std::string find;
        std::string replace;
        int count;
    } rows[] = {
        {"longer", "cat", "dog", 40},
        {"holding the found text", "cat", "catcat", 40},
        {"empty", "cat", "", 40},
        {"the longest texts", longest, std::string(256, 'z'), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::u16string> body(8, u"a cat, the cat; cats and a catalogue, cat");
        body[3] += u" " + std::u16string(longest.begin(), longest.end());
        body[6] += u" " + std::u16string(longest.begin(), longest.end()) + u".";
        Open(body);
        CaretAt(0);
        const std::u16string before = BodyText();
        EXPECT_EQ(Search(row.find.c_str(), row.replace.c_str(), kWordReplaceAll), 1);
        EXPECT_EQ(WordEditorReplaceCount(), row.count);
        const std::u16string after = BodyText();
        const std::u16string find(row.find.begin(), row.find.end());
        const std::u16string replace(row.replace.begin(), row.replace.end());
        std::u16string expected = before;
        for (size_t at = expected.find(find); at != std::u16string::npos;
             at = expected.find(find, at + replace.size())) {
            expected.replace(at, find.size(), replace);
        }
        EXPECT_EQ(after, expected);
        EXPECT_EQ(Plain(kEditUndo), 1);
        EXPECT_EQ(BodyText(), before) << "one undo takes the whole replace-all back";
        EXPECT_EQ(Plain(kEditRedo), 1);
        EXPECT_EQ(BodyText(), after);
        Plain(kEditUndo);
        Search(row.find.c_str(), row.replace.c_str(), kWordReplace);
        Search(row.find.c_str(), row.replace.c_str(), kWordFindEnd);
        Renew();
    }
}

// Replace one after another from the caret: the run replaces each match once and ends when
// it comes back to its first, whether the replacement is shorter, longer, or holds the found
// text at its start or further in (the find engine's own first-match mark must not stand in
// for the run's start, and the first match's own replacement counts as the start, or such a
// run goes round for ever).
TEST_F(WordEditorSequences, ReplacingOneByOneEndsWhereTheRunBegan)
{
    struct Row {
        const char* replace;
        std::u16string after;
    } rows[] = {{"c", u"a c and a c"},
                {"dog", u"a dog and a dog"},
                {"cats", u"a cats and a cats"},
                {"xcat", u"a xcat and a xcat"},
                {"the cat", u"a the cat and a the cat"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.replace);
        Open(std::vector<std::u16string>(2, u"a cat and a cat"));
        CaretAt(0);
        uint8_t code = 0;
        int calls = 0;
        while (calls < 12 && code != kWordFindEnded && code != kWordFindNotFound) {
            ASSERT_EQ(DezizEvavido_FindAndReplace_ZAD(&painter, "cat", 0, 0, 0, row.replace, kWordReplace, &code), 1);
            ++calls;
        }
        EXPECT_EQ(code, kWordFindEnded) << "the run never came back to its start";
        EXPECT_EQ(BodyText(), row.after + u"\n" + row.after + u"\n");
        Search("cat", "", kWordFindEnd);
        Renew();
    }
}

// Input-method text with composition lengths from the far ends of their range: the text
// before the composition stays, and no length overflows.
TEST_F(WordEditorSequences, InputMethodLengthsFromOutsideDeleteOnlyTheComposition)
{
    struct Row {
        const char* name;
        int32_t previous;
    } rows[] = {{"negative", -5}, {"least", INT32_MIN}, {"most", INT32_MAX}, {"beyond the composition", 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(Pangrams());
        CaretAt(10);
        const std::u16string before = BodyText();
        auto insert = EventOf<FennikInsertStringEvent>(538);
        std::strcpy(insert.text, "ab");
        insert.values[0] = 0;
        insert.values[1] = 0;
        insert.values[2] = 2;
        Dispatch(insert);
        insert.values[1] = row.previous;
        Dispatch(insert);
        const std::u16string now = BodyText();
        EXPECT_EQ(now.substr(0, 10), before.substr(0, 10)) << "text before the composition deleted";
        EXPECT_EQ(now.substr(now.size() - (before.size() - 10)), before.substr(10));
        Renew();
    }
}

// Input-method text of bytes that are no character (a lead byte alone, at the end or before
// a line feed, 0x80 and 0xFF): each costs at most one character of the document.
TEST_F(WordEditorSequences, InvalidInputBytesCostNoMoreThanThemselves)
{
    for (const char* text : {"\xB0", "a\xB0", "\xB0\n", "\x80\xFF\xFF", "\xC8\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        Open(Pangrams());
        CaretAt(10);
        const size_t before = BodyText().size();
        auto insert = EventOf<FennikInsertStringEvent>(538);
        std::strcpy(insert.text, text);
        insert.values[0] = 1;
        insert.values[2] = static_cast<int32_t>(std::strlen(text));
        Dispatch(insert);
        EXPECT_LE(BodyText().size(), before + std::strlen(text));
        EXPECT_GE(BodyText().size(), before);
        Renew();
    }
}

// Taps, drags and long presses at the ends of the pointer's range, at the least and the most
// zoom: nothing overflows (UBSan) and the caret stays on a line of the document.
TEST_F(WordEditorSequences, PointerActionsAtExtremeCoordinates)
{
    const int16_t ends[] = {INT16_MIN, -1, 0, INT16_MAX};
    for (const int16_t zoom : {10, 400}) {
        Open(Pages(12), 96, zoom);
        for (const int16_t x : ends) {
            for (const int16_t y : ends) {
                SCOPED_TRACE(testing::Message() << zoom << "% at " << x << ", " << y);
                for (const uint16_t action : {kPointerDown, kPointerMove, kPointerUp, kPointerLongPress,
                                              kPointerDoubleClick, kPointerDown, kPointerCancel}) {
                    auto touch = EventOf<FennikHidActionEvent>(284);
                    touch.action = action;
                    touch.x = x;
                    touch.y = y;
                    Dispatch(touch);
                }
                EXPECT_TRUE(caret().status == CCaret::kNone || caret().line != nullptr);
            }
        }
        Renew();
    }
}

}  // namespace
}  // namespace word_editor_testing
