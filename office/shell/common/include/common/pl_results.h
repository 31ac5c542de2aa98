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
// Answered by the network and sound-player entries the platform does not provide.
constexpr uint32_t kNotProvided = 0xC0300000u;

}  // namespace pl
