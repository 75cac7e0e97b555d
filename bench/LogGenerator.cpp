// The benchmark log generator.
#include "bench/LogGenerator.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

// Streams the header lines and then one tab-separated line per record, throwing if the file cannot
// be opened or closed.
void WriteBenchmarkLog(const std::string& path, int records) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + path);
  std::fputs("VELMO - Temperature saving:  12/11/26\r\n\r\n", out);
  for (int i = 1; i <= records; ++i) {
    // The clock starts at 00:00:02 and wraps at midnight: record 43200 gets 86400 % 86400, so
    // 00:00:00.
    const int seconds = (i * 2) % 86400;
    const double value = 21.5 + 3.0 * std::sin(i / 300.0);
    std::fprintf(out, "%d\t%02d:%02d:%02d\t%c%06.1f\r\n", i, seconds / 3600,
                 seconds / 60 % 60, seconds % 60, value < 0 ? '-' : '+', std::fabs(value));
  }
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
}
