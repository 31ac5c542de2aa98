#pragma once

#include <string>

#include "kwdhost/host.h"

// What a test of the download agent needs besides the stand-in: a free loopback UDP port for
// the link, and the independent judge of an installed package's bytes.

// A UDP port of the loopback interface that nothing holds now.
int FreeUdpPort();

// What Python's hashlib makes of the fixture's package of `size` bytes (byte i is
// (i + seed) % 251): the SHA-256 in hex.
std::string FixturePackageDigest(int size, int seed = 0);

// The device profile lines of a phone with the download agent (the module at `agentModule`)
// installed, its link on two free ports.
std::string AgentAppProfile(const std::string& agentModule);

// The SHA-256 the platform logged for the app's install; empty when it was not installed.
std::string InstalledDigest(const kwdhost::Host& host, const std::string& appId);
