// Product settings of secure boot, made by the build from its settings file.
#pragma once

#include "core/SecCrypto.h"

#include <cstdint>

// The trusted keys; a key without a modulus converts to no key object and opens nothing.
extern tagSecRSAPublicKey stMassProductionPublicKey;
extern tagSecRSAPublicKey stDevelopmentPublicKey;
extern tagSecRSAPublicKey stFuturePublicKey;

constexpr uint32_t SECBOOT_VERSION_PREFIX_SIZE = 8;
constexpr uint32_t SECBOOT_PRODUCTION_MARKER_SIZE = 3;
constexpr uint32_t SECDATA_KEY_TEXT_LENGTH = 101;

extern const char gSecBootVersionPrefix[SECBOOT_VERSION_PREFIX_SIZE + 1];
extern const uint8_t gSecBootProductionMarker[SECBOOT_PRODUCTION_MARKER_SIZE];
extern const char gSecDataKeyText[SECDATA_KEY_TEXT_LENGTH + 1];
extern const uint8_t gSecDataKeyFiller;
extern const uint32_t gSecDataRecordMagic;
