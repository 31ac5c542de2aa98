// Seeded scripts of editing commands run through the command engine as its menus and keys
// call it, and the same scripts through the Python model of the text (keystroke_model.py,
// --commands): after every command the plain-text export, every character's bold flag and
// size and every paragraph's spacing and indent equal the model's, and at the end the fonts
// of the exported viewer pages carry the sizes set. With undo and redo steps among the
// commands, each undo of the whole history gives back the state before its group, the page
// stream and text export byte for byte, and each redo the state after it. A failing script
// prints its seed and the shortest prefix of it that fails (VANTOR_EDIT_SCRIPT_TRACE=1
// prints each step and the history's record kinds).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "anchor_lines_judge.h"
#include "model/kdw_doc.h"
#include "scratch_folder.h"
#include "engine_view_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/mouse.h"
#include "wordproc/page.h"
#include "wordproc/app_static.h"
#include "wordproc/find_replace.h"
#include "wordproc/kdw_export.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"

namespace wordproc_testing {
namespace {

enum class Command {
    kType,
    kDelete,
    kCopyPaste,
    kCutPaste,
    kBold,
    kGrow,
    kShrink,
    kSpacing,
    kIndent,
    kReplaceAll,
    kDrag,
    kDrawBox,
    kResizeBox,
    kRotateBox,
    kDeleteBox,
    kUndo,
    kRedo
};

// A command with the random numbers that pick its places and values once the text it acts
// on is known.
struct Step {
    Command command;
    uint32_t r[4];
};

// What a script may run besides the text commands: undo and redo steps, drawing objects.
struct Mix {
    bool history;
    bool objects;
};

std::vector<Step> Script(unsigned seed, int length, Mix mix)
{
    std::mt19937 rng(seed);
    struct Weighted {
        Command command;
        unsigned weight;
    } const weights[] = {
        {Command::kType, 12},     {Command::kDelete, 8},     {Command::kCopyPaste, 12}, {Command::kCutPaste, 6},
        {Command::kBold, 8},      {Command::kGrow, 5},       {Command::kShrink, 4},     {Command::kSpacing, 6},
        {Command::kIndent, 6},    {Command::kReplaceAll, 6}, {Command::kDrag, 8},       {Command::kDrawBox, 6},
        {Command::kResizeBox, 4}, {Command::kRotateBox, 3},  {Command::kDeleteBox, 2},  {Command::kUndo, 8},
        {Command::kRedo, 4},
    };
    auto weight = [mix](const Weighted& w) {
        const bool step = w.command == Command::kUndo || w.command == Command::kRedo;
        const bool object = w.command >= Command::kDrawBox && w.command <= Command::kDeleteBox;
        return (step && !mix.history) || (object && !mix.objects) ? 0u : w.weight;
    };
    unsigned total = 0;
    for (const Weighted& w : weights) {
        total += weight(w);
    }
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        unsigned pick = rng() % total;
        size_t k = 0;
        while (pick >= weight(weights[k])) {
            pick -= weight(weights[k++]);
        }
        steps.push_back({weights[k].command,
                         {static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()),
                          static_cast<uint32_t>(rng())}});
    }
    return steps;
}

const char* Name(Command c)
{
    static const char* const names[] = {"type",          "delete",    "copy and paste", "cut and paste", "bold",
                                        "grow",          "shrink",    "spacing",        "indent",        "replace all",
                                        "drag and drop", "box drawn", "box resized",    "box turned",    "box deleted",
                                        "undo",          "redo"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(Command::kRedo) + 1);
    return names[static_cast<int>(c)];
}

std::string Hex(const std::u16string& text, const char* separator = " ")
{
    std::ostringstream out;
    for (size_t i = 0; i < text.size(); ++i) {
        out << (i ? separator : "") << std::hex << static_cast<unsigned>(text[i]);
    }
    return out.str();
}

std::u16string Words(std::mt19937& rng, int words)
{
    std::u16string text;
    for (int w = 0; w < words; ++w) {
        const int letters = 1 + static_cast<int>(rng() % 7);
        for (int l = 0; l < letters; ++l) {
            const char16_t base = rng() % 5 == 0 ? u'A' : u'a';
            text.push_back(static_cast<char16_t>(base + rng() % 26));
        }
        text.push_back(u' ');
    }
    return text;
}

// Where two long lines first part, with some of each around it.
std::string Parting(const std::string& engine, const std::string& model, const char* first = "engine",
                    const char* second = "model")
{
    size_t at = 0;
    while (at < engine.size() && at < model.size() && engine[at] == model[at]) {
        ++at;
    }
    const size_t from = at > 120 ? at - 120 : 0;
    return "at character " + std::to_string(at) + "\n  " + first + ": ..." + engine.substr(from, 400) + "\n  " +
           second + ": ..." + model.substr(from, 400);
}

class CommandScripts : public EngineView {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        EngineView::TearDown();
    }

    // [from, to) of the body's codes selected, `from` the anchor; a bare caret when equal.
    // The caret takes the attribute of the text where it lands, as a tap places it.
    void Choose(int from, int to)
    {
        const CLocation at = At(to);
        caret().update(at.line, at.index, CCaret::kCaret, 1, 0);
        if (from == to) {
            return;
        }
        const CLocation start = At(from);
        CCharPos anchor;
        ASSERT_EQ(anchor.setCharPos(doc, start.line->getFrame(), start.line, start.index), 1);
        ASSERT_EQ(caret().selectFrom(anchor), 1);
    }
    int Length() { return static_cast<int>(BodyText().size()); }
    // A range of up to `most` codes that keeps the text's final mark out; its anchor may
    // stand at either end.
    std::pair<int, int> Range(uint32_t r0, uint32_t r1, int most)
    {
        const int last = Length() - 1;
        const int a = static_cast<int>(r0 % static_cast<uint32_t>(last));
        const int span = 1 + static_cast<int>((r1 >> 1) % static_cast<uint32_t>(most));
        const int b = std::min(last, a + span);
        return (r1 & 1) != 0 ? std::make_pair(b, a) : std::make_pair(a, b);
    }
    std::string Sel(std::pair<int, int> range)
    {
        Choose(range.first, range.second);
        return "sel " + std::to_string(range.first) + " " + std::to_string(range.second) + "\n";
    }

    // The command run through the engine; its lines for the model.
    std::string Apply(const Step& s)
    {
        switch (s.command) {
            case Command::kType: {
                std::mt19937 rng(s.r[2]);
                std::u16string text = Words(rng, 1 + static_cast<int>(s.r[3] % 4));
                if (s.r[3] % 3 == 0) {
                    text.insert(text.size() / 2, u"\r\n");
                }
                const int at = static_cast<int>(s.r[0] % static_cast<uint32_t>(Length()));
                const std::string lines = s.r[1] % 4 == 0 ? Sel(Range(s.r[0], s.r[1], 12))
                                                          : (Choose(at, at), "caret " + std::to_string(at) + "\n");
                engine().doInsertString(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                                        1, 1, 0, 0);
                return lines + "str " + Hex(text) + "\n";
            }
            case Command::kDelete: {
                const std::string lines = Sel(Range(s.r[0], s.r[1], 200));
                engine().OnEditClear(nullptr);
                return lines + "del\n";
            }
            case Command::kCopyPaste:
            case Command::kCutPaste: {
                const bool cut = s.command == Command::kCutPaste;
                std::string lines = Sel(Range(s.r[0], s.r[1], 400));
                engine().OnEditCopy();
                if (cut) {
                    engine().OnEditClear(nullptr);
                }
                lines += cut ? "cut\n" : "copy\n";
                // Pasted at a caret or over a selection, anywhere in the text (across pages).
                const int at = static_cast<int>(s.r[2] % static_cast<uint32_t>(Length()));
                lines += s.r[3] % 3 == 0 ? Sel(Range(s.r[2], s.r[3], 30))
                                         : (Choose(at, at), "caret " + std::to_string(at) + "\n");
                engine().OnEditPaste(nullptr, nullptr, 0, 0);
                return lines + "paste\n";
            }
            case Command::kBold: {
                const std::string lines = Sel(Range(s.r[0], s.r[1], 300));
                const int on = s.r[2] % 3 != 0 ? 1 : 0;
                CDlgSetFont dialog;
                dialog.att.styleBits = on != 0 ? CTextAtt::kBold : 0;
                dialog.mask = 0x20;
                engine().doTypeSpecNew(&dialog, 0, 1);
                return lines + "bold " + std::to_string(on) + "\n";
            }
            case Command::kGrow:
            case Command::kShrink: {
                const std::string lines = Sel(Range(s.r[0], s.r[1], 300));
                const bool grow = s.command == Command::kGrow;
                engine().setFSize(0, 0, grow ? 1 : 2);
                return lines + (grow ? "grow\n" : "shrink\n");
            }
            case Command::kSpacing:
            case Command::kIndent: {
                const std::string lines = Sel(Range(s.r[0], s.r[1], 600));
                CDlgSetupPara dialog;
                int value = 0;
                if (s.command == Command::kSpacing) {
                    static const int spacings[] = {100, 120, 200, 250};
                    value = spacings[s.r[2] % 4];
                    dialog.att.lineSpaceKind = CParaAtt::kPercent;
                    dialog.att.lineSpace = static_cast<int16_t>(value);
                    dialog.mask = CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue;
                } else {
                    static const int indents[] = {0, 360, 720, 1440};
                    value = indents[s.r[2] % 4];
                    dialog.att.leftIndent = value;
                    dialog.mask = CDlgSetupPara::kLeftIndent;
                }
                engine().doParagraphNew(&dialog, 0, 0);
                return lines + (s.command == Command::kSpacing ? "spacing " : "indent ") + std::to_string(value) + "\n";
            }
            case Command::kReplaceAll: return ReplaceAll(s);
            case Command::kDrag: return Drag(s);
            case Command::kDrawBox:
            case Command::kResizeBox:
            case Command::kRotateBox:
            case Command::kDeleteBox: return Objects(s);
            // As the keys ask them, also with nothing to undo or redo.
            case Command::kUndo: engine().OnUndo(nullptr); return "undo\n";
            case Command::kRedo: engine().OnRedo(nullptr); return "redo\n";
        }
        return "";
    }

    // Twips a pixel at the view's zoom.
    double TwipsAPixel() const { return 144000.0 / (96.0 * doc->cmdEngine.zoom); }
    // A twip measure against the pixels' at the zoom: each edge is rounded to a twip on its
    // own, so a measure may be a twip off where a pixel is not a whole number of twips.
    void CheckMeasure(const char* what, int32_t got, int32_t from, int32_t pixels)
    {
        const double wanted = from + pixels * TwipsAPixel();
        if (std::abs(got - wanted) > (std::fmod(TwipsAPixel(), 1.0) != 0 ? 1.0 : 0.0)) {
            objectProblems_ += std::string(what) + " " + std::to_string(got) + " where " + std::to_string(wanted) +
                               " was set at " + std::to_string(doc->cmdEngine.zoom) + " %; ";
        }
    }
    // Drawing objects on the text's pages, by the pen at the view's zoom: a box drawn by a
    // drag, the newest one's corner dragged, turned or the box deleted. The text stays as
    // it was but for a box's anchor entry, which the export writes as a space: the model's
    // lines say where it went in or came out.
    std::string Objects(const Step& s)
    {
        Relayout();
        CFrame* newest = doc->frameList.getLast();
        const BPoint d(10 + static_cast<int32_t>(s.r[1] % 60), 10 + static_cast<int32_t>(s.r[2] % 60));
        std::string lines;
        if (s.command == Command::kDrawBox) {
            BPoint from(20 + static_cast<int32_t>(s.r[0] % 200), 20 + static_cast<int32_t>(s.r[3] % 300));
            e().editMode = CCmdEngine::kBoxMode;
            auto px = [](int32_t v) { return static_cast<int16_t>(v); };
            e().OnLButtonDown(&painter, painter.dc, 0, 0, px(from.x), px(from.y));
            e().OnMouseMove(&painter, painter.dc, 0, px(from.x + d.x / 2), px(from.y + d.y / 3));
            e().OnMouseMove(&painter, painter.dc, 0, px(from.x + d.x), px(from.y + d.y));
            e().OnLButtonUp(&painter, painter.dc, 0, px(from.x + d.x), px(from.y + d.y));
            CFrame* made = doc->frameList.getLast();
            if (made == newest || made == nullptr) {
                objectProblems_ += "no box drawn; ";
            } else {
                // Edge to edge: GetWidth counts both edges' twips.
                CheckMeasure("a drawn box's width", made->m_rcFrame.right - made->m_rcFrame.left, 0, d.x);
                CheckMeasure("a drawn box's height", made->m_rcFrame.bottom - made->m_rcFrame.top, 0, d.y);
                lines = AnchorLine("anchor", made);
            }
        } else if (newest != nullptr) {
            e().editMode = CCmdEngine::kArrowMode;
            e().selFrames->removeAll(0);
            e().selFrames->insertAtTail(newest);
            const BRect was = newest->m_rcFrame;
            const int anchor = AnchorOffset(newest);
            if (s.command == Command::kResizeBox && newest->m_nRotation == 0) {
                Handle(newest, d, false);
                CheckMeasure("a resized box's width", newest->m_rcFrame.GetWidth(), was.GetWidth(), d.x);
                CheckMeasure("a resized box's height", newest->m_rcFrame.GetHeight(), was.GetHeight(), d.y);
            } else if (s.command == Command::kRotateBox) {
                Handle(newest, d, true);
            } else if (s.command == Command::kDeleteBox) {
                lines = AnchorLine("unanchor", newest);
                e().clearSelFrame(&painter, 1);
            }
            if (s.command != Command::kDeleteBox && AnchorOffset(newest) != anchor) {
                objectProblems_ += "a box's anchor moved from " + std::to_string(anchor) + " by a turn or resize; ";
            }
        }
        e().selFrames->removeAll(0);
        e().editMode = CCmdEngine::kTextEditMode;
        Choose(0, 0);
        return lines + "caret 0\n";
    }
    // Where the frame's anchor entry stands in the body's codes, or -1.
    int AnchorOffset(const CFrame* frame)
    {
        int offset = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i, ++offset) {
                const CCharSet* c = l->getCharSet(i);
                if (c->isAnchorLink() && c->code == frame->anchorId()) {
                    return offset;
                }
            }
        }
        return -1;
    }
    // The model's line for a frame's anchor entry put in or taken out; none without one.
    std::string AnchorLine(const char* command, const CFrame* frame)
    {
        const int at = AnchorOffset(frame);
        return at < 0 ? std::string() : std::string(command) + " " + std::to_string(at) + "\n";
    }

    // A selection moved by drag and drop to a place outside it, before or after it.
    std::string Drag(const Step& s)
    {
        const std::pair<int, int> range = Range(s.r[0], s.r[1], 300);
        const int lo = std::min(range.first, range.second);
        const int hi = std::max(range.first, range.second);
        const int last = Length() - 1;
        if (lo == 0 && hi == last) {
            Choose(0, 0);
            return "caret 0\n";
        }
        int drop = static_cast<int>(s.r[2] % static_cast<uint32_t>(last + 1));
        if (drop >= lo && drop <= hi) {
            drop = lo > 0 ? static_cast<int>(s.r[3] % static_cast<uint32_t>(lo))
                          : hi + 1 + static_cast<int>(s.r[3] % static_cast<uint32_t>(last - hi));
        }
        DropAt(range.first, range.second, drop);
        return "drag " + std::to_string(range.first) + " " + std::to_string(range.second) + " " + std::to_string(drop) +
               "\n";
    }

    // Every occurrence replaced, as the interface asks: again while a request stops at its
    // limit. The requests made.
    int ReplaceEvery(const std::u16string& search, const std::u16string& replacement, int matchCase)
    {
        CFindReplace finder;
        finder.init();
        finder.matchCase = static_cast<uint8_t>(matchCase);
        finder.direction = CFindReplace::kForward;
        std::vector<uint16_t> units(search.begin(), search.end());
        units.push_back(0);
        finder.setFindString(units.data());
        units.assign(replacement.begin(), replacement.end());
        units.push_back(0);
        finder.setReplaceString(units.data());
        int requests = 0;
        for (int made = CFindReplace::kMaxReplacements; made == CFindReplace::kMaxReplacements && requests < 50;
             ++requests) {
            made = finder.replaceAll(doc);
        }
        return requests;
    }
    // Every occurrence of a few letters of the text replaced by digits.
    std::string ReplaceAll(const Step& s)
    {
        const std::u16string text = BodyText();
        const int letters = 1 + static_cast<int>(s.r[1] % 3);
        size_t at = s.r[0] % text.size();
        auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        while (at < text.size() && !letter(text[at])) {
            ++at;
        }
        std::u16string search;
        for (; at < text.size() && letter(text[at]) && static_cast<int>(search.size()) < letters; ++at) {
            search.push_back(text[at]);
        }
        if (search.empty()) {
            search = u"e";
        }
        std::u16string replacement;
        for (uint32_t n = 0; n <= s.r[2] % 3; ++n) {
            replacement.push_back(static_cast<char16_t>(u'0' + (s.r[2] >> (4 * n)) % 10));
        }
        const int matchCase = s.r[3] % 2 != 0 ? 1 : 0;
        ReplaceEvery(search, replacement, matchCase);
        return "replace " + std::to_string(matchCase) + " " + Hex(search, ",") + " " + Hex(replacement, ",") + "\n";
    }

    // The text as the plain-text export writes it, back in codes (a paragraph mark for each
    // CR LF); what is wrong with the file otherwise.
    std::string ExportedText(std::string* bytes = nullptr)
    {
        base_testing::ScratchFolder folder;
        const std::string path = folder.path() + "/doc.txt";
        if (doc->doExportText(BString::fromLatin1(path.c_str())) != 1) {
            return "<the export failed>";
        }
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        if (bytes != nullptr) {
            *bytes = file;
        }
        if (file.size() < 2 || file.size() % 2 != 0 || file.compare(0, 2, "\xFF\xFE") != 0) {
            return "<no byte order mark or an odd length>";
        }
        std::u16string text;
        for (size_t i = 2; i < file.size(); i += 2) {
            const auto u = static_cast<char16_t>(static_cast<unsigned char>(file[i]) |
                                                 static_cast<unsigned char>(file[i + 1]) << 8);
            if (!text.empty() && text.back() == u'\r') {
                if (u != u'\n') {
                    return "<a CR without its LF>";
                }
                text.back() = u'\n';
                continue;
            }
            text.push_back(u);
        }
        return Hex(text);
    }
    // Each character's bold flag and size ("-" for a paragraph mark), each paragraph's
    // spacing and indent: the model's form.
    std::string Settings()
    {
        std::ostringstream atts;
        std::ostringstream paras;
        const char* separator = "";
        const char* paraSeparator = "";
        int paraId = -1;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            if (paraId == -1) {
                paraId = l->m_nParaAttrID;
            } else if (paraId != l->m_nParaAttrID) {
                paraId = -2;  // the lines of one paragraph differ
            }
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                atts << separator;
                separator = " ";
                if (c->code == 10) {
                    atts << '-';
                    continue;
                }
                const CTextAtt* a = doc->textAttArray.getAttr(c->attrId);
                atts << ((a->styleBits & CTextAtt::kBold) != 0 ? 1 : 0) << ',' << a->engSize;
                if (a->hanSize != a->engSize) {
                    atts << "/" << a->hanSize;
                }
            }
            if (l->isParaEnd()) {
                paras << paraSeparator;
                paraSeparator = " ";
                if (paraId < 0) {
                    paras << "mixed";
                } else {
                    const CParaAtt* p = doc->paraAttArray.getAttr(static_cast<uint16_t>(paraId));
                    paras << (p->lineSpaceKind == CParaAtt::kPercent ? p->lineSpace : -p->lineSpace) << ','
                          << p->leftIndent;
                }
                paraId = -1;
            }
        }
        return atts.str() + " | " + paras.str();
    }
    std::string State() { return ExportedText() + " | " + Settings(); }

    // The characters the viewer pages draw with their fonts' bold flag and size, spaces left
    // out, page after page.
    std::string ExportedFonts()
    {
        std::ostringstream out;
        for (int page = 1; page <= doc->getEditingTotalPage(); ++page) {
            ViewerPageRequest request;
            if (DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", page, &request) != 1 || request.page == nullptr) {
                return "<page " + std::to_string(page) + " not exported>";
            }
            for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
                KDWData* data = request.page->dataObjects[i];
                if (data->GetType() != kKDWTextLine) {
                    continue;
                }
                auto* line = static_cast<KDWTextLine*>(data);
                for (uint32_t r = 0; r < line->runs.count(); ++r) {
                    const KDWText* run = line->runs[r];
                    const KDWFont* font =
                        run->fontId >= 0 && static_cast<uint32_t>(run->fontId) < request.document->fonts.count()
                            ? &request.document->fonts[static_cast<uint32_t>(run->fontId)]
                            : nullptr;
                    for (uint32_t k = 0; k < run->chars.count(); ++k) {
                        // Spaces, and the no-break space a wrapped line may end in, are
                        // not judged.
                        if (run->chars[k] == u' ' || run->chars[k] == 0xA0) {
                            continue;
                        }
                        out << std::hex << run->chars[k] << std::dec << ':';
                        if (font == nullptr) {
                            out << "? ";
                        } else {
                            out << (font->bold != 0 ? 1 : 0) << ',' << font->size << ' ';
                        }
                    }
                }
            }
            KDWDelete(request.page);
            KDWDelete(request.document);
        }
        return out.str();
    }
    // The same from the model's state line.
    static std::string ModelFonts(const std::string& state)
    {
        std::istringstream in(state);
        std::vector<std::string> codes;
        std::string word;
        while (in >> word && word != "|") {
            codes.push_back(word);
        }
        std::ostringstream out;
        for (size_t i = 0; i < codes.size() && in >> word; ++i) {
            if (codes[i] != "a" && codes[i] != "20") {
                out << codes[i] << ':' << word << ' ';
            }
        }
        return out.str();
    }

    // The history's kinds, oldest first, a group's later records after a "+", and the
    // number of redo records.
    std::string History()
    {
        std::ostringstream out;
        for (int i = 0; i < undo().undoStack.count();) {
            const CUndoCommand* entry = undo().undoStack.at(i);
            int same = 1;
            while (i + same < undo().undoStack.count() && undo().undoStack.at(i + same)->kind == entry->kind &&
                   undo().undoStack.at(i + same)->group != 0) {
                ++same;
            }
            out << (entry->group != 0 ? "+" : " ") << entry->kind;
            if (same > 1) {
                out << "+x" << same - 1;
            }
            i += same;
        }
        out << " redo " << undo().redoStack.count();
        return out.str();
    }

    // The groups stored since the entry was the newest (all when it is gone); the history
    // drops its oldest groups as new ones come, so their count alone does not tell.
    int GroupsAbove(const CUndoCommand* entry) const
    {
        int groups = 0;
        for (int i = doc->undoEngine.undoStack.count() - 1; i >= 0; --i) {
            const CUndoCommand* e = doc->undoEngine.undoStack.at(i);
            if (e == entry) {
                return groups;
            }
            groups += e->group == 0 ? 1 : 0;
        }
        return groups;
    }

    // The text of several pages shown at 96 dpi, full size, what `setup` adds with the
    // history emptied after it, then the command.
    std::string objectProblems_;

    void RoundTrip(int32_t kind, const std::function<void(int length)>& command,
                   const std::function<void()>& setup = nullptr);
    // A new drawing object of the code placed through the command's default (a box 5, an
    // ellipse 7) at the screen point; it is selected.
    CFrame* Created(int code, const BPoint& at)
    {
        EXPECT_EQ(e().directCreateObject(code, -1, &at), 1);
        return doc->frameSet.getFirstFrame();
    }
    BPoint Corner(const CFrame* frame, bool rightBottom)
    {
        BPoint p(rightBottom ? frame->m_rcFrame.right : frame->m_rcFrame.left,
                 rightBottom ? frame->m_rcFrame.bottom : frame->m_rcFrame.top);
        e().page2Logical(frame->m_pPage, p);
        return p;
    }
    // The frame's bottom-right corner handle (8) dragged by the pixels, as the pen's press,
    // move and release do it; with `rotate` the turning handle above its middle (4).
    void Handle(CFrame* frame, const BPoint& by, bool rotate)
    {
        CMouse& m = e().mouse;
        m.frame = frame;
        m.page = frame->m_pPage;
        m.ctrlPoint = rotate ? 4 : 8;
        m.point = Corner(frame, true);
        if (rotate) {
            m.point.x = (Corner(frame, false).x + m.point.x) / 2;
            m.point.y = Corner(frame, false).y;
        }
        m.message = CMouse::kMessagePress;
        EXPECT_EQ(
            rotate ? e().eventRotateObject(&painter, painter.dc, m) : e().eventResizeObject(&painter, painter.dc, m),
            1);
        m.point = BPoint(m.point.x + by.x, m.point.y + by.y);
        for (const int message : {CMouse::kMessageMove, CMouse::kMessageRelease}) {
            m.message = message;
            rotate ? e().eventDuringRotateObject(&painter, painter.dc, m)
                   : e().eventDuringResizeObject(&painter, painter.dc, m);
        }
    }
    BPoint Centre(const CFrame* frame)
    {
        const BPoint a = Corner(frame, false);
        const BPoint b = Corner(frame, true);
        return BPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    // The selected frame pressed at its centre and dragged by the pixels, as the pen moves it.
    void PenMove(const CFrame* frame, const BPoint& by)
    {
        e().editMode = CCmdEngine::kArrowMode;
        const BPoint from = Centre(frame);
        auto px = [](int32_t v) { return static_cast<int16_t>(v); };
        e().OnLButtonDown(&painter, painter.dc, 0, 0, px(from.x), px(from.y));
        EXPECT_EQ(e().penOp, 6) << "a press on the selected frame starts a move";
        e().OnMouseMove(&painter, painter.dc, 0, px(from.x + by.x / 2), px(from.y + by.y / 2));
        e().OnMouseMove(&painter, painter.dc, 0, px(from.x + by.x), px(from.y + by.y));
        e().OnLButtonUp(&painter, painter.dc, 0, px(from.x + by.x), px(from.y + by.y));
    }
    // The selection [from, to) dropped at the offset, as the pen's release over the drop
    // caret does it.
    void DropAt(int from, int to, int at)
    {
        Choose(from, to);
        const CLocation drop = At(at);
        e().dropLine = drop.line;
        e().dropPos = drop.index;
        e().dropBidiPos = -1;
        e().dropCaretShown = 1;
        EXPECT_EQ(e().procDragDrop(nullptr, 0, 1, nullptr), 1);
    }

    // What a run of a script's first steps gives: its lines for the model, the state after
    // each step, the fonts of the viewer pages at the end, and what went wrong with the
    // history.
    struct Run {
        std::string lines;
        std::vector<size_t> lineEnds;  // after each step, the model's lines so far
        std::vector<std::string> states;
        std::string fonts;
        std::string objects;  // rectangles that do not carry what their command set
        std::string history;
    };

    // The characters with their attributes, the layout and the text export: what an undo
    // must give back.
    // The page stream comes last, so that what differs before it shows as text.
    std::string Snapshot() { return ExportedText() + "\n" + Dump() + LayoutDump() + Frames() + kStreamMark + Stream(); }
    // Every floating frame's id, kind, page, rectangle and turn.
    std::string Frames()
    {
        std::ostringstream out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            out << "frame " << f->m_nID << " kind " << int(f->m_nType) << " page "
                << (f->m_pPage != nullptr ? f->m_pPage->m_nPageNum : 0) << " at " << f->m_rcFrame.left << ','
                << f->m_rcFrame.top << ',' << f->m_rcFrame.right << ',' << f->m_rcFrame.bottom << " turned "
                << f->m_nRotation << '\n';
        }
        return out.str();
    }
    static constexpr const char* kStreamMark = "\nthe page stream:\n";
    // Where a snapshot parts from the one wanted, or empty.
    static std::string Unlike(const std::string& now, const std::string& wanted)
    {
        if (now == wanted) {
            return "";
        }
        const size_t stream = wanted.find(kStreamMark);
        if (now.compare(0, now.find(kStreamMark), wanted, 0, stream) == 0) {
            return "only the page stream differs";
        }
        return Parting(now.substr(0, now.find(kStreamMark)), wanted.substr(0, stream), "now", "wanted");
    }

    Run RunPrefix(unsigned seed, const std::vector<Step>& steps, size_t count, bool history)
    {
        Run run;
        std::mt19937 rng(seed ^ 0x5eedu);
        std::vector<std::u16string> paragraphs;
        for (int p = 0; p < 12; ++p) {
            paragraphs.push_back(Words(rng, 20 + static_cast<int>(rng() % 60)));
        }
        static const int32_t zooms[] = {50, 100, 200};
        Show(paragraphs, 96, zooms[seed % 3]);
        AppStatic().clipboard.reset();
        objectProblems_.clear();
        run.lines = Hex(BodyText()) + "\nstart 0 240 150 0\n";
        // The snapshot each undo group gives back (empty where a command of several groups
        // passed through it unseen), and each redo.
        std::vector<std::string> undone;
        std::vector<std::string> redone;
        std::string before = history ? Snapshot() : std::string();
        for (size_t i = 0; i < count; ++i) {
            const CUndoCommand* top = undo().undoStack.peek();
            const int redos = undo().redoStack.count();
            const std::string lines = Apply(steps[i]);
            if (std::getenv("VANTOR_EDIT_SCRIPT_TRACE") != nullptr) {
                std::fprintf(stderr, "%zu %s| history%s\n", i, lines.substr(0, 60).c_str(), History().c_str());
            }
            run.lines += lines;
            run.lineEnds.push_back((run.lineEnds.empty() ? 0 : run.lineEnds.back()) +
                                   static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')));
            run.states.push_back(State());
            // The first step that leaves a frame's anchor line stale, before a later one reads it.
            if (const std::string stale = AnchorLineProblems(doc); !stale.empty() && objectProblems_.empty()) {
                objectProblems_ = "after step " + std::to_string(i) + " (" + Name(steps[i].command) + "): " + stale;
            }
            if (!history) {
                continue;
            }
            const std::string after = Snapshot();
            const int added = GroupsAbove(top);
            if (steps[i].command == Command::kUndo && undo().redoStack.count() > redos && !undone.empty()) {
                undone.pop_back();
                redone.push_back(before);
            } else if (steps[i].command == Command::kRedo && undo().redoStack.count() < redos && !redone.empty()) {
                redone.pop_back();
                undone.push_back(before);
            } else if (added > 0) {
                undone.push_back(before);
                undone.resize(undone.size() + static_cast<size_t>(added - 1));
                redone.clear();
            }
            // The history keeps its newest groups only.
            while (undone.size() > static_cast<size_t>(GroupCount())) {
                undone.erase(undone.begin());
            }
            before = after;
        }
        run.objects = objectProblems_;
        // The viewer pages read every frame's anchor line.
        run.fonts = run.objects.empty() ? ExportedFonts() : std::string();
        if (history) {
            run.history = WholeHistory(undone, redone);
        }
        return run;
    }
    // Undo of the whole history gives back, group after group, each snapshot before it (the
    // text export and page stream byte for byte), and redo of it each snapshot after it.
    // What differs first, or empty.
    std::string WholeHistory(std::vector<std::string> undone, std::vector<std::string> redone)
    {
        // Steps the script undid are redone first: redo of the whole history goes that far.
        std::string failure = Walk(false, redone, undone);
        if (failure.empty()) {
            failure = Walk(true, undone, redone);
        }
        if (failure.empty()) {
            failure = Walk(false, redone, undone);
        }
        return failure;
    }
    // Every group of one stack run, each snapshot checked against the one it must give back.
    std::string Walk(bool back, std::vector<std::string>& from, std::vector<std::string>& to)
    {
        std::string now = Snapshot();
        for (int n = 1; (back ? undo().isUndoAvailable() : undo().isRedoAvailable()) != 0; ++n) {
            const CStack& stack = back ? undo().undoStack : undo().redoStack;
            const int kind = stack.count() > 0 ? stack.at(stack.count() - 1)->kind : 0;
            const std::string what = std::string(back ? "undo " : "redo ") + std::to_string(n) +
                                     " of the whole history (kind " + std::to_string(kind) + ")";
            if ((back ? engine().OnUndo(nullptr) : engine().OnRedo(nullptr)) != 1) {
                return what + " failed";
            }
            if (from.empty()) {
                return what + " ran where the harness counted no group";
            }
            const std::string wanted = from.back();
            from.pop_back();
            to.push_back(now);
            now = Snapshot();
            if (!wanted.empty() && now != wanted) {
                return what + ": " + Unlike(now, wanted);
            }
        }
        return "";
    }

    // The model's state after each command line of a script.
    static std::vector<std::string> RunModel(const std::string& lines)
    {
        char path[] = "/tmp/wordproc-commands-XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        struct Removed {
            const char* path;
            ~Removed() { std::remove(path); }
        } removed{path};
        {
            std::unique_ptr<FILE, int (*)(FILE*)> file(fdopen(fd, "w"), std::fclose);
            std::fputs(lines.c_str(), file.get());
        }
        std::istringstream out(RunPython("import sys\nsys.argv = ['model', '--commands', '" + std::string(path) +
                                         "']\nexec(open('" WORDPROC_TESTS_DIR "/keystroke_model.py').read())"));
        std::vector<std::string> states;
        for (std::string line; std::getline(out, line);) {
            states.push_back(line);
        }
        return states;
    }
    // The model's state after each step: after its last line.
    static std::vector<std::string> StepStates(const Run& run, const std::vector<std::string>& model)
    {
        std::vector<std::string> perStep;
        for (size_t end : run.lineEnds) {
            if (end == 0 || end > model.size()) {
                break;
            }
            perStep.push_back(model[end - 1]);
        }
        return perStep;
    }
    // The first difference of a run from the model's states, or empty.
    static std::string Difference(const Run& run, const std::vector<Step>& steps, const std::vector<std::string>& model)
    {
        for (size_t i = 0; i < run.states.size(); ++i) {
            if (i >= model.size()) {
                return "the model has no state after step " + std::to_string(i);
            }
            if (run.states[i] != model[i]) {
                return "after step " + std::to_string(i) + " (" + Name(steps[i].command) + "), " +
                       Parting(run.states[i], model[i]);
            }
        }
        if (!run.objects.empty()) {
            return "drawing objects: " + run.objects;
        }
        if (!run.states.empty()) {
            const std::string wanted = ModelFonts(model[run.states.size() - 1]);
            if (run.fonts != wanted) {
                return "the viewer pages' fonts, " + Parting(run.fonts, wanted);
            }
        }
        return run.history;
    }

    // The script against the model; on a difference, its seed and shortest failing prefix.
    void RunScript(unsigned seed, int length, Mix mix)
    {
        const bool history = mix.history;
        const std::vector<Step> steps = Script(seed, length, mix);
        const Run whole = RunPrefix(seed, steps, steps.size(), history);
        const std::vector<std::string> model = StepStates(whole, RunModel(whole.lines));
        if (model.size() != steps.size()) {
            ADD_FAILURE() << "seed " << seed << ": the model judged " << model.size() << " of " << steps.size()
                          << " steps";
            return;
        }
        const std::string failure = Difference(whole, steps, model);
        if (failure.empty()) {
            return;
        }
        for (size_t n = 1; n <= steps.size(); ++n) {
            Renew();
            const std::string why = Difference(RunPrefix(seed, steps, n, history), steps, model);
            if (!why.empty()) {
                std::ostringstream names;
                for (size_t i = 0; i < n; ++i) {
                    names << (i ? ", " : "") << Name(steps[i].command);
                }
                ADD_FAILURE() << "seed " << seed << ": the shortest failing prefix is " << n << " steps ("
                              << names.str() << ")\n"
                              << why;
                return;
            }
        }
        ADD_FAILURE() << "seed " << seed << " fails only whole: " << failure;
    }
};

// The seeds a test runs: VANTOR_EDIT_EVERY_SCRIPT=1 every seed of the sweep,
// VANTOR_EDIT_SCRIPT_SEED=n seed n alone, otherwise a spread sample of the sweep.
std::vector<unsigned> Seeds()
{
    constexpr unsigned kSeeds = 40;
    std::vector<unsigned> seeds;
    if (const char* one = std::getenv("VANTOR_EDIT_SCRIPT_SEED"); one != nullptr) {
        seeds.push_back(static_cast<unsigned>(std::atoi(one)));
    } else if (std::getenv("VANTOR_EDIT_EVERY_SCRIPT") != nullptr) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            seeds.push_back(seed);
        }
    } else {
        seeds = {3, 17, 31};
    }
    return seeds;
}

constexpr int kScriptLength = 24;

TEST_F(CommandScripts, TheTextAndItsSettingsFollowTheModel)
{
    for (unsigned seed : Seeds()) {
        RunScript(seed, kScriptLength, {false, false});
        Renew();
    }
}

// The same with undo and redo steps among the commands, and at the end each undo of the
// whole history gives back the state before its group, the page stream and text export
// byte for byte, each redo the state after it.
TEST_F(CommandScripts, UndoAndRedoOfTheWholeHistoryGiveEveryStateBack)
{
    for (unsigned seed : Seeds()) {
        RunScript(seed, kScriptLength, {true, false});
        Renew();
    }
}

// A text of several pages, each paragraph holding "ab" ten times.
std::vector<std::u16string> PagesOfText()
{
    std::mt19937 rng(2009);
    std::vector<std::u16string> paragraphs;
    for (int p = 0; p < 40; ++p) {
        paragraphs.push_back(Words(rng, 4) + u"ab ab ab ab ab abab ab ab ab " + Words(rng, 6));
    }
    return paragraphs;
}

// The command run over the text: a record of the kind stored; undo of the whole history
// gives back the first page stream and text export byte for byte, redo of it the edited
// ones, twice over.
void CommandScripts::RoundTrip(int32_t kind, const std::function<void(int length)>& command,
                               const std::function<void()>& setup)
{
    Show(PagesOfText(), 96, 100);
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    if (setup) {
        setup();
        undo().resetUndoData();
    }
    const std::string first = Snapshot();
    command(Length());
    bool recorded = false;
    for (int i = 0; i < undo().undoStack.count(); ++i) {
        recorded = recorded || undo().undoStack.at(i)->kind == kind;
    }
    EXPECT_TRUE(recorded) << "no record of kind " << kind << ":" << History();
    const std::string last = Snapshot();
    ASSERT_NE(last, first);
    for (int round = 0; round < 2; ++round) {
        const int groups = GroupCount();
        ASSERT_LE(groups, CUndoEngine::kMaxGroups - 1);
        for (int g = 0; g < groups; ++g) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1) << "undo " << g;
        }
        EXPECT_EQ(Unlike(Snapshot(), first), "") << "undo all, round " << round << ":" << History();
        for (int g = 0; g < groups; ++g) {
            ASSERT_EQ(engine().OnRedo(nullptr), 1) << "redo " << g;
        }
        EXPECT_EQ(Unlike(Snapshot(), last), "") << "redo all, round " << round;
    }
}

// The text commands mixed with boxes drawn by pen drags at 50, 100 and 200 %, their corners
// dragged, turned and deleted: the text and its settings still follow the model (a box's
// anchor entry a space where the export writes it), each box measures the pixels dragged at
// the zoom (d x 144000 / (dpi x zoom) twips, a twip either way where a pixel is not a whole
// number of twips), and after every step each frame's anchor line is a live line holding its
// entry.
TEST_F(CommandScripts, DrawingObjectsLeaveTheTextAndMeasureTheirDrags)
{
    for (unsigned seed : Seeds()) {
        RunScript(seed, kScriptLength, {false, true});
        Renew();
    }
}

// Each kind of undo record made by its command a few times, one place across a page end.
TEST_F(CommandScripts, EachCommandKindUndoesAndRedoesWhole)
{
    // Places as fractions of the text, so that each row reaches the second page.
    auto at = [](int length, int percent) { return length * percent / 100; };
    struct Row {
        const char* name;
        int32_t kind;
        std::function<void(int length)> command;
    };
    const Row rows[] = {
        {"marked text deleted", kUndoDeleteMark,
         [&](int n) {
             Choose(at(n, 10), at(n, 14));
             engine().OnEditClear(nullptr);
             Choose(at(n, 60), at(n, 40));  // over the page end, anchor last
             engine().OnEditClear(nullptr);
         }},
        {"text pasted", kUndoPasteText,
         [&](int n) {
             Choose(at(n, 5), at(n, 12));
             engine().OnEditCopy();
             Choose(at(n, 70), at(n, 70));
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
             Choose(at(n, 30), at(n, 33));
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
         }},
        {"character attributes", kUndoTextAttr,
         [&](int n) {
             Choose(at(n, 20), at(n, 65));
             CDlgSetFont dialog;
             dialog.att.styleBits = CTextAtt::kBold;
             dialog.mask = 0x20;
             engine().doTypeSpecNew(&dialog, 0, 1);
             Choose(at(n, 45), at(n, 30));
             engine().setFSize(0, 0, 1);
         }},
        {"paragraph attributes", kUndoParaAttr,
         [&](int n) {
             CDlgSetupPara dialog;
             Choose(at(n, 35), at(n, 62));
             dialog.att.lineSpaceKind = CParaAtt::kPercent;
             dialog.att.lineSpace = 250;
             dialog.mask = CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue;
             engine().doParagraphNew(&dialog, 0, 0);
             Choose(at(n, 5), at(n, 8));
             dialog.att.leftIndent = 1440;
             dialog.mask = CDlgSetupPara::kLeftIndent;
             engine().doParagraphNew(&dialog, 0, 0);
         }},
        {"found text replaced", kUndoReplaceString,
         [&](int) { EXPECT_EQ(ReplaceEvery(u"abab", u"Q", 1), 1) << "40 replaced in one request"; }},
        {"text moved by drag and drop", kUndoMoveDragDrop,
         [&](int n) {
             DropAt(at(n, 10), at(n, 13), at(n, 75));
             DropAt(at(n, 80), at(n, 70), at(n, 2));
         }},
        {"frames created", kUndoCreateFrame,
         [&](int) {
             Created(5, BPoint(60, 80));
             Created(7, BPoint(200, 300));
         }},
        {"bullets and outline numbers", kUndoInsertBullet,
         [&](int n) {
             Choose(at(n, 5), at(n, 20));
             EXPECT_EQ(e().OnInsertBullet(1), 1);
             Choose(at(n, 50), at(n, 45));
             EXPECT_EQ(e().OnInsertOutline(2, 0), 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RoundTrip(row.kind, row.command);
        Renew();
    }
}

// The same for the commands on frames and on bulleted paragraphs, what they act on made
// first.
TEST_F(CommandScripts, EachFrameAndBulletCommandKindUndoesAndRedoesWhole)
{
    CFrame* frame = nullptr;
    auto place = [&] { frame = Created(5, BPoint(60, 80)); };
    auto bullets = [&] {
        Choose(Length() / 10, Length() / 3);
        EXPECT_EQ(e().OnInsertBullet(1), 1);
    };
    // A copied box pasted at a caret stands in the line there.
    CFrame* inLine = nullptr;
    auto standing = [&] {
        place();
        EXPECT_EQ(e().OnEditCopy(), 1);
        const int offset = Length() / 5;
        Choose(offset, offset);
        EXPECT_EQ(e().OnEditPaste(nullptr, nullptr, 0, 0), 1);
        const CLocation at = At(offset);
        inLine = CTextProc::findObjectWithID(doc, at.line->getCharSet(at.index)->code);
        ASSERT_NE(inLine, nullptr) << "the pasted box's anchor stands at the caret";
    };
    struct Row {
        const char* name;
        int32_t kind;
        std::function<void()> setup;
        std::function<void(int length)> command;
    };
    const Row rows[] = {
        {"frames deleted", kUndoClearFrame, place, [&](int) { EXPECT_EQ(e().clearSelFrame(&painter, 1), 1); }},
        {"a frame standing in a line deleted", kUndoDeleteAnchorFrame, standing,
         [&](int) {
             e().selFrames->removeAll(0);
             ASSERT_EQ(e().selFrames->insertAtTail(inLine), 1);
             e().caret.setCaretStatus(CCaret::kNoInput);
             EXPECT_EQ(e().clearSelFrame(&painter, 1), 1);
         }},
        {"frames moved", kUndoMoveFrames, place,
         [&](int) {
             PenMove(frame, BPoint(35, 22));
             // Onto the next page.
             BPoint next(1500, 1500);
             e().page2Logical(doc->getEditingPage(2), next);
             const BPoint centre = Centre(frame);
             PenMove(frame, BPoint(next.x - centre.x, next.y - centre.y));
             EXPECT_EQ(frame->m_pPage, doc->getEditingPage(2)) << "the second move crosses the page end";
         }},
        {"frames resized", kUndoResizeFrame, place, [&](int) { Handle(frame, BPoint(30, 18), false); }},
        {"frames rotated", kUndoRotateFrames, place, [&](int) { Handle(frame, BPoint(40, -25), true); }},
        {"frames pasted", kUndoPasteFrames, place,
         [&](int) {
             EXPECT_EQ(e().OnEditCopy(), 1);
             EXPECT_EQ(e().OnEditPaste(nullptr, nullptr, 0, 0), 1);
         }},
        {"bullet depth", kUndoBulletDepth, bullets,
         [&](int) {
             EXPECT_EQ(e().increaseBulletDepth(0, 1, 1, nullptr), 1);
             EXPECT_EQ(e().increaseBulletDepth(0, 1, 1, nullptr), 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RoundTrip(row.kind, row.command, row.setup);
        Renew();
    }
}

// Replace-all of 400 occurrences (four full requests) undone and redone whole, though the
// history keeps 300 records a stack.
TEST_F(CommandScripts, FourHundredReplacementsUndoWhole)
{
    RoundTrip(kUndoReplaceString, [&](int) { EXPECT_EQ(ReplaceEvery(u"ab", u"Q", 1), 5) << "four full requests"; });
}

}  // namespace
}  // namespace wordproc_testing
