// Writes temperature logs in the exact format the logger writes, for benchmarks: a header,
// the empty line, then records every two seconds from midnight on, across as many midnights
// as the count needs.
#pragma once

#include <string>

// Writes `records` records to `path`, readings on a slow wave. The records are numbered from
// 1 to 999,999 and then from 1 again: a replay reads numbers of up to six digits, so a log
// of ten million records is read as ten logs of the logger's joined one after another.
void WriteBenchmarkLog(const std::string& path, int records);
