#include "common/pl_net.h"

#include "common/pl_results.h"

extern "C" {

tqResult pl_INetUtil_InetAddr(const char*, uint32_t*) { return pl::kFailed; }
tqResult pl_INetUtil_NtoA(const uint8_t*, char*, int32_t) { return pl::kNotProvided; }
tqResult pl_INetUtil_NtoHS(uint16_t) { return pl::kOk; }
tqResult pl_INetUtil_HtoNS(uint16_t) { return pl::kOk; }
tqResult pl_INetUtil_NtoHL(uint32_t) { return pl::kOk; }
tqResult pl_INetUtil_HtoNL(uint32_t) { return pl::kOk; }

}  // extern "C"
