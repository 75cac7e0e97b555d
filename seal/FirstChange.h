// What kind of change the first line that differs from its seal is: found by comparing the
// check sums of the lines the seal holds with those of the lines in the file from there on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ChangeKind { Changed, Removed, Inserted, Swapped, CutOff };

// `sealed`: every line's check sum as sealed. `found`: the check sums of the file's lines from
// the line `at` (the first that differs, from 0) on, as many as there are up to three.
ChangeKind KindOfChange(const std::vector<uint32_t>& sealed, uint64_t at,
                        const std::vector<uint32_t>& found);

// "a record changed", "an events line removed"... `what` names the line: "record", "events line".
std::string ChangeWords(ChangeKind kind, const std::string& what);
