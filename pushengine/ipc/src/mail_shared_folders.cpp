// The folders the engine shares with every application: what a client attaches is read from
// them, and what it asks to have copied is written into them, never elsewhere.
#include "confined_paths.h"
#include "mail_adapter_access.h"

namespace yx::ipc::mail {

bool liesInSharedFolder(const YxString& path) { return liesWithin(path, {u"/Media", u"/Storagecard"}, false); }

}  // namespace yx::ipc::mail
