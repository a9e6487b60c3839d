#pragma once

#include <functional>

// A uniform random integer from 0 to n - 1 (0 when n is 0 or less). Generators take one so that the
// program can hand them its own dice and tests a fixed sequence.
using RandomSource = std::function<int(int n)>;
