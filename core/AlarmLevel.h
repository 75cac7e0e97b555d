// The alarm's one vocabulary: which threshold a sample has reached. The window shows it, the
// alarm's watch tells of its changes, and the publisher sends it with each reading.
#pragma once

enum class AlarmLevel { None, High, Low };
