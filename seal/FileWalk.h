// Walks a file's lines from an offset in large reads, hashing its bytes on the way and keeping
// the hash at the byte counts asked for, so that a seal's signatures can be checked in the same
// pass that compares its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "seal/SealBytes.h"

struct FileWalk {
  // The hash of the first n bytes (from the offset), for each n asked for that the file holds.
  std::map<uint64_t, SealHash> hashes;
  uint64_t bytes = 0;
  uint64_t lines = 0;     // whole lines, each ending in '\n'
  bool partTail = false;  // bytes after the last '\n'
};

// Calls `line(index, text)` for each whole line (with its '\n'). Returns 0 or the errno of a
// failed read.
int WalkFile(int fd, uint64_t offset, std::vector<uint64_t> marks,
             const std::function<void(uint64_t, std::string_view)>& line, FileWalk& walk);
