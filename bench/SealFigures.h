// Figures of the seal: checking a long sealed log.
#pragma once

#include <vector>

#include "bench/Figures.h"

// Writes a 10,000,000-record log with its seal as the logger seals it (a record every two
// seconds, so about 22,000 epochs), checks it a few times and returns the figures.
std::vector<Figure> SealFigures();
