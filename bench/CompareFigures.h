// Figures of comparing logs: a ten-million-record log drawn over the chart costs what opening
// it costs, and a reading presented while one is shown stays within the live cycle's target.
#pragma once

#include <string>
#include <vector>

#include "bench/Figures.h"

// Writes a 10,000,000-record log in `work`, compares with it and opens it in fresh processes in
// turn, and presents readings over a chart with it compared.
std::vector<Figure> CompareFigures(const std::string& work);

// The child's side: compares the log in a fresh window and prints the rise of the process's
// peak resident memory in kB and the time from the file's name to the chart drawn in ms.
int ChildCompare(const std::string& log, int records);
