// The engine's rename on the app platform. The engine writes a file whole beside the old one
// and renames it over it, as a rename does on the host; the platform's rename refuses a name
// that is taken (so that a user's file is never replaced by one the user renamed), so the
// engine's calls step the old file aside for the while instead.
#pragma once

namespace porting {

// `from` takes the name `to`, replacing the file there: 0 once it did, -1 when it could not,
// the old file then whole under its name and `from` under its own. Folders, and a file over a
// folder, are renamed only onto a free name, as the platform's rename does.
int ReplaceByRename(const char* from, const char* to);

// A cut between the replacement's two renames leaves the name free and the old file aside:
// the engine's look-ups at `path` (open, exists, information) first give it its name back,
// so that the last whole copy is what they find rather than no file.
void TakeBackReplaced(const char* path);

}  // namespace porting
