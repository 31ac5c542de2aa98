// What the undo records share: a record's place from a line and index, the document of a
// command engine, and the entries a record keeps for the frames of a selection.
#pragma once

#include "ebase/bgarray.h"
#include "wordproc/char_pos.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

inline int PositionOf(FennikDoc* doc, CLine* line, int index, CCharPos& position)
{
    return line != nullptr ? position.setCharPos(doc, line->getFrame(), line, index) : 0;
}

// A text frame's width-follows-text bit (a resize or a turn clears it): what a record keeps,
// and the exchange of the kept bit with the frame's on each run.
constexpr uint8_t kWidthFollowsTextBit = 0x20;
inline uint8_t WidthBitOf(const CFrame* frame)
{
    return static_cast<uint8_t>(frame->m_flags[1] & kWidthFollowsTextBit);
}
inline void ExchangeWidthBit(CFrame* frame, uint8_t& kept)
{
    const uint8_t now = WidthBitOf(frame);
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kWidthFollowsTextBit) | kept);
    kept = now;
}

inline FennikDoc* DocumentOf(const CCmdEngine* engine) { return engine != nullptr ? engine->document : nullptr; }

// The engine back in arrow mode with its frame selection emptied, for a record's frames to
// be selected anew. The caller has checked that the engine has a selection.
inline CFrameSet* EmptiedSelection(CCmdEngine* engine)
{
    engine->setArrowMode();
    engine->selFrames->removeAll(0);
    return engine->selFrames;
}

// Replaces the record's entries with those `addEntries` (kept, frame) adds for each frame of
// the selection (1 when it added them). The new entries are gathered first, so a refused
// allocation while gathering leaves the record's entries as they were. 0 on a refused
// allocation.
template <typename Entry, typename AddEntries>
int KeepGatheredEntries(BArray<Entry>& frames, CFrameSet* selection, AddEntries addEntries)
{
    BArray<Entry> kept;
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        if (addEntries(kept, e->frame) == 0) {
            return 0;
        }
    }
    if (frames.resize(0) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < kept.count(); ++i) {
        if (frames.Add(kept[i]) == nullptr) {
            return 0;
        }
    }
    return 1;
}

// The same with one entry made by `entryOf` for each frame.
template <typename Entry, typename EntryOf>
int KeepFrameEntries(BArray<Entry>& frames, CFrameSet* selection, EntryOf entryOf)
{
    return KeepGatheredEntries(frames, selection, [&entryOf](BArray<Entry>& kept, CFrame* frame) {
        return kept.Add(entryOf(frame)) != nullptr ? 1 : 0;
    });
}

// Adds an entry for each frame of the set through `saveOne` (1 when it added one). When one
// fails, the entries this call added are freed and taken off again, so the record is as it
// was. 1 when at least one entry was added.
template <typename Entry, typename SaveOne>
int SaveFrameSetEntries(BArray<Entry*>& frames, CFrameSet* set, SaveOne saveOne)
{
    const uint32_t before = frames.count();
    for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
        if (saveOne(e->frame) == 0) {
            while (frames.count() > before) {
                delete frames[frames.count() - 1];
                frames.RemoveAt(frames.count() - 1);
            }
            return 0;
        }
    }
    return frames.count() > before ? 1 : 0;
}
