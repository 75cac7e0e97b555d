// Writes temperature logs in the exact format the logger writes, for benchmarks: a header,
// the empty line, then records every two seconds from midnight on, across as many midnights
// as the count needs.
#pragma once

#include <string>

// Writes `records` records to `path`, numbered from 1 as the logger numbers them, readings on a
// slow wave.
void WriteBenchmarkLog(const std::string& path, int records);
