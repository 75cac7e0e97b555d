// The cost of publishing readings to an MQTT broker: what a sample costs the window that hands
// it over, and how fast a queue of readings drains once a broker that was away is back.
#pragma once

#include <string>
#include <vector>

#include "bench/Figures.h"

// Runs a broker of its own (Debian's mosquitto) in `work`; the figures, with their targets.
std::vector<Figure> PublishFigures(const std::string& work);
