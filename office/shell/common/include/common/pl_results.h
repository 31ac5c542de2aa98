// The result words of the porting API.
#pragma once

#include <cstdint>

namespace pl {

constexpr uint32_t kOk = 0x40300000u;
constexpr uint32_t kFailed = 0x80300000u;
constexpr uint32_t kNotSupported = 0x80320100u;
constexpr uint32_t kBadArgument = 0x80320101u;
constexpr uint32_t kFileOk = 0x40361900u;
constexpr uint32_t kFileFailed = 0x80361901u;
// A folder listing's end when it left entries out (their paths too long for the platform's,
// or unreadable): whoever must see every entry (a copy, a move, a delete) fails on it.
constexpr uint32_t kListingShort = 0x80361902u;
// Answered by the network and sound-player entries the platform does not provide.
constexpr uint32_t kNotProvided = 0xC0300000u;

}  // namespace pl
