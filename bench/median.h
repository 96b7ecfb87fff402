/*
 * Sorts its own copy of the samples and returns the middle one.
 */
#pragma once
#include <algorithm>
#include <vector>

namespace pw::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Four samples give index 2, the upper middle; v must not be empty.
  return v[v.size() / 2];
}

}  // namespace pw::bench
