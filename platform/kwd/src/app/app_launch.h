#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kwd/result.h"

// Other apps of the device, each run by a child apphost over the same device folder: the
// apps installed on it are the profile's [apps] section ("app id = its shared object").
namespace Kwd::Internal {

struct AppLaunch {
    std::string appId;
    std::string appControlId;  // empty for a plain launch
    std::string operationId;
    std::vector<std::string> data;       // the app control's "key:value" arguments
    std::vector<std::string> arguments;  // a plain launch's arguments
};

using Results = std::optional<std::vector<std::string>>;

std::optional<std::string> InstalledApp(const std::string& appId);

// Starts the app. For an app control, `answered` runs once the child has ended, with the
// results the app sent or nothing when it sent none (it died, say), on a thread of its own.
// E_OBJ_NOT_FOUND for an app not installed, E_INVALID_STATE when no host program is known,
// E_SYSTEM when the child does not start.
result StartApp(const AppLaunch& launch, std::function<void(const Results&)> answered);

// Whether a child started for the app still runs.
bool IsChildRunning(const std::string& appId);

// The serving side: where an app launched for an app control sends its results, once.
void SetResultChannel(int fd);
result SendResults(const std::vector<std::string>& results);

}  // namespace Kwd::Internal
