// A benchmark figure: repeated samples, their median and spread, the target it is held to.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

struct Figure {
  std::string name;
  std::string unit;
  std::vector<double> samples;
  double target = 0;  // the figure must not exceed it; 0 when it is only reported

  double Median() const { return Quantile(0.5); }
  // Relative run-to-run spread: the interquartile range over the median, at least 5 %.
  double Noise() const {
    const double m = Median();
    return m > 0 ? std::max(0.05, (Quantile(0.75) - Quantile(0.25)) / m) : 0.05;
  }
  bool Missed() const { return target > 0 && Median() > target * (1.0 + Noise()); }

  double Quantile(double q) const {
    if (samples.empty()) return 0;
    std::vector<double> s = samples;
    std::sort(s.begin(), s.end());
    const double pos = q * (s.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const auto hi = static_cast<std::size_t>(std::ceil(pos));
    return s[lo] + (s[hi] - s[lo]) * (pos - lo);
  }
};

inline void PrintFigure(const Figure& f) {
  if (f.target > 0) {
    std::printf("%-58s %10.2f %-3s target %8.2f  ratio %5.2f  noise %4.1f%%  %s\n", f.name.c_str(),
                f.Median(), f.unit.c_str(), f.target, f.Median() / f.target, f.Noise() * 100,
                f.Missed() ? "MISSED" : "ok");
  } else {
    std::printf("%-58s %10.2f %-3s (reported, n=%zu)\n", f.name.c_str(), f.Median(), f.unit.c_str(),
                f.samples.size());
  }
  std::fflush(stdout);
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}
