// Records that travel through a host event by handle. A host event carries two 32-bit
// parameters, which cannot hold a pointer on this host: the sender holds the record here,
// posts its handle, and takes it back (or the receiver does) once it is no longer needed.
#pragma once

#include <cstdint>

namespace porting {

// What a held record is. A handle names its record only to a taker asking for the same kind:
// an event carrying another kind's live handle reads nothing and leaves that record held.
enum class RecordKind : uint8_t {
    CallBack,       // a shell call-back record {function, user data}
    CallBackEvent,  // the call-back's copy of its event's four words
    WindowEvent,    // a complete pal event of four words
    Text,           // a NUL-ended text
    UnicodeText,    // a zero-ended UTF-16 text in an inline-heap buffer, the taker's to free
    PicturePath,    // a picture's path in an inline-heap buffer, the taker's to free
    NameAnswer,     // a resolved host name's record, the taker's to free
    Control,        // a live control, named in its notifications; held while it lives
    KeypadRequest,  // a UI text field's keypad request, held while it is being sent
    InputEdit,      // a live UI text field, named in posted focus requests; held while it lives
};

// Records held at once. A call-back holds two until its turn comes, so 2,048 call-backs can
// wait for the loop's next turn.
constexpr uint32_t kHeldRecordsAtMost = 4096;

// The record's handle (never 0); 0 for a null record and when every slot is taken.
uint32_t HoldRecord(RecordKind kind, void* record);
// The record held under `handle`; null for 0, a handle given back, one never given, or one
// of another kind.
void* HeldRecord(RecordKind kind, uint32_t handle);
// The record, no longer held; null (and nothing released) as HeldRecord answers it.
void* ReleaseRecord(RecordKind kind, uint32_t handle);
// Releases every record of `kind` still held and hands each to `dispose`: what no taker
// came for before the end.
void ReleaseAllRecords(RecordKind kind, void (*dispose)(void* record));

// The table of held records, one for each copy of this layer. A component library carries its
// own copy: following the app's table, which the app hands it when it loads, the handles the
// app's adapters post name the same records in the library's windows.
struct HeldRecordTable;
HeldRecordTable* HeldRecordsInUse();
// This copy holds its records in `table` from now on; null returns to the copy's own.
void FollowHeldRecords(HeldRecordTable* table);

}  // namespace porting
