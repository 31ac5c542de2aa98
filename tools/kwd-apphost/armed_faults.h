#pragma once

#include <string>

namespace apphost {

// The write-fault seam of an app that another app launches, out of a test's reach: the file
// "DEVICE/write-faults/APP-ID" holds "fail N" or "cut N", the Nth step from the app's start.
// It is read and removed before the app runs, so the app started again runs clean. Steps
// are counted from that start whether armed or not; on a normal end their number goes to
// "DEVICE/write-faults/APP-ID.steps", from which a test learns how many a run takes.
void ArmWriteFaults(const std::string& device, const std::string& appId);
void NoteWriteSteps(const std::string& device, const std::string& appId);

}  // namespace apphost
