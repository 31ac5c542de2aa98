// The tests' one judge interpreter (testing/judge_host.h), under the push engine tests' names.
#pragma once

#include "testing/judge_host.h"

namespace yx::test {

using judge_host::JudgeRun;
using judge_host::runJudge;
using judge_host::splitPlainWords;

}  // namespace yx::test
