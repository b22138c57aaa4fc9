#pragma once

#include <cstdio>

#include "app/CommandLine.h"

class QTextStream;

// `vexa-rds --decode FILE|- --format NAME --rate HZ`: decodes a recording without a
// window. One JSON line on `out` each time what a receiver shows changes, then a summary
// line; exit status 0, or 1 when nothing was decoded or the input could not be read
// (the reason on `err`).
[[nodiscard]] int RunDecodeCommand(const DecodeRequest& request, std::FILE* in, std::FILE* out,
                                   QTextStream& err);
