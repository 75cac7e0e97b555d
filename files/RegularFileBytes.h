// Small files of the program's own, read and replaced whole, and only as regular files: never
// through a symbolic link, never waiting on a named pipe or a device in their place, and never
// swapping a link, a pipe, a device or a folder someone put there for a file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "files/WholeFileReplace.h"

// Reads the whole of `path` into `bytes`. Returns 0; ENOENT when nothing is there; what stands
// there when it is not a regular file (EISDIR, or kIsSymbolicLink, kIsFifo, kIsDevice,
// kIsSocket, kIsNotAFile from PosixFile.h); EFBIG when it holds more than `most` bytes; or the
// errno of the failure.
int ReadRegularFile(const std::string& path, std::size_t most, std::string& bytes);

// Replaces `path` with `bytes` whole or not at all (ReplaceWhole): written, synced and closed,
// each step checked, the new file made with `mode` (narrowed by the umask) from the start.
// When anything but a regular file stands at `path`, nothing is written: the step is Refused
// and the error what stands there.
ReplaceFailure ReplaceRegularFile(const std::string& path, std::string_view bytes, mode_t mode);

// Makes the folders leading to `path` that are missing, each with `mode`. 0 or the errno.
int MakeFoldersFor(const std::string& path, mode_t mode);

// What ReadRegularFile or NotReplaceableKind found at a path, for a message that names it: "a
// symbolic link", "a named pipe (FIFO)", "a device", "a socket", "a folder" or "something other
// than a file"; empty for any other value.
std::string WhatStandsThere(int kind);

// Why a call failed with `error`, in words a user can act on ("the disk is full").
std::string ReasonOf(int error);
