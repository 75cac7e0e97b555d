// A message for a wrapping label in which an address ("mqtt://host:port") is never parted
// across lines: the layout would break it after "//", a '-' or a ':', and read in two halves
// it is copied wrong.
#pragma once

#include <QString>
#include <string>

// `message` with a word joiner (U+2060, drawn as nothing) between the characters of each word
// that holds "://", so that lines break only at the spaces around it.
QString WithUnbrokenAddresses(const std::string& message);
