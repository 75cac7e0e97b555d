// The client id a running copy of the logger gives the broker. A broker keeps one connection
// per id and closes the older when a second comes, so two loggers on one host, or two copies of
// one, must never share one: the id joins a readable name to the process id and a random part.
#pragma once

#include <cstdint>
#include <string>

// "<prefix>-<meter>-<pid>-<random>" with every character that is not a letter, digit, '-' or
// '_' made '-', at most 64 characters (the readable part is cut short to fit): what brokers
// accept in practice.
std::string ClientId(const std::string& prefix, const std::string& meter, long pid,
                     uint32_t random);
// The same copy's id in the 23 letters and digits every MQTT 3.1.1 broker must accept, for a
// broker that rejects the longer one: "templogger", then the process id and the random part.
std::string ShortClientId(long pid, uint32_t random);
