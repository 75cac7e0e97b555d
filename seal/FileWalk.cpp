// Reading a file's lines and hashing its bytes in one pass.
#include "seal/FileWalk.h"

#include <algorithm>
#include <cstring>

#include "files/PosixFile.h"
#include "seal/SealCrypto.h"

// Reads the file in chunks from `offset` and does two jobs on each: it feeds the bytes to one
// running hash, noting its value at each mark, and hands whole lines to `line`. The counts in
// `walk` are added to, so they must come in as zero. The text given to `line` lies in a buffer
// used again later, so it holds only during the call.
int WalkFile(int fd, uint64_t offset, std::vector<uint64_t> marks,
             const std::function<void(uint64_t, std::string_view)>& line, FileWalk& walk) {
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  auto mark = marks.begin();
  StreamHash hash;
  if (mark != marks.end() && *mark == 0) walk.hashes[0] = hash.Digest(), ++mark;

  constexpr std::size_t kChunk = 4 << 20;
  std::string buffer(kChunk, '\0');
  std::string carry;  // a line begun in the read before
  uint64_t at = offset;
  for (;;) {
    std::size_t got = 0;
    if (const int error = ReadSomeAt(fd, buffer.data(), buffer.size(), static_cast<off_t>(at), got)) {
      return error;
    }
    if (got == 0) break;
    std::string_view chunk(buffer.data(), got);
    at += got;

    // The hash, stopping at each mark inside this read.
    std::string_view rest = chunk;
    // With marks 10 and 20, a read of 15 bytes takes 10, notes the hash and adds the other 5; the
    // next read takes 5 to reach 20. A mark past the file's end gets no hash.
    while (mark != marks.end() && *mark <= walk.bytes + rest.size()) {
      const std::size_t take = static_cast<std::size_t>(*mark - walk.bytes);
      hash.Add(rest.substr(0, take));
      walk.bytes += take;
      rest.remove_prefix(take);
      walk.hashes[*mark] = hash.Digest();
      ++mark;
    }
    hash.Add(rest);
    walk.bytes += rest.size();

    // The lines.
    std::size_t start = 0;
    if (!carry.empty()) {
      const std::size_t end = chunk.find('\n');
      // The line goes on into the next read. Its bytes are already hashed above, so skipping the
      // rest of the loop loses nothing.
      if (end == std::string_view::npos) {
        carry.append(chunk);
        continue;
      }
      carry.append(chunk.substr(0, end + 1));
      line(walk.lines++, carry);
      carry.clear();
      start = end + 1;
    }
    for (;;) {
      const char* found = static_cast<const char*>(
          std::memchr(chunk.data() + start, '\n', chunk.size() - start));
      if (!found) break;
      const std::size_t end = static_cast<std::size_t>(found - chunk.data());
      line(walk.lines++, chunk.substr(start, end + 1 - start));
      start = end + 1;
    }
    carry.append(chunk.substr(start));
  }
  walk.partTail = !carry.empty();
  return 0;
}
