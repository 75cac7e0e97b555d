// Large blocks of points backed by pages of 2 MB where the kernel offers them (transparent huge
// pages, in "madvise" mode on many systems). Millions of points fill their room page by page as
// a long log is read, and each 4 kB page is a fault of its own: 40,000 of them for ten million
// points, which costs more than reading the log. A 2 MB page is one fault for 512 of those.
#pragma once

#include <cstddef>

// Asks that the whole 2 MB pages inside `bytes` bytes from `data` be huge pages when they are
// first touched. Only a hint: nothing changes where the kernel declines it, and the block's
// contents are never affected. Call it before the block is written.
void PreferHugePages(const void* data, std::size_t bytes);
