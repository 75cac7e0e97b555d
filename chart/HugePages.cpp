// Transparent huge pages for large blocks of points.
#include "chart/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

void PreferHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down, so the advice never reaches memory outside the
  // block; one holding no whole page is left alone.
  const std::uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = (begin + bytes) & ~(kHugePage - 1);
  if (to <= from) return;
  (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
