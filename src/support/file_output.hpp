// Output files appear whole or not at all.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <string_view>
#include "quorvane/error.hpp"

namespace quorvane::support {

// The failure to write `path`, for `reason` (a system error's text, or a library's).
Error cannot_write(const std::string& path, const std::string& reason);
// The same for the system error `err` (an errno value).
Error cannot_write(const std::string& path, int err);

// Creates a temporary file beside `path`, lets `write` fill it through its path, then
// renames it onto `path`. When `write` throws, the temporary file is removed and an
// existing file at `path` stays untouched. Failures throw quorvane::Error.
void write_atomically(const std::string& path,
                      const std::function<void(const std::string& temp_path)>& write);

// Removes the temporary files of the writes under way. Safe to call from a signal handler:
// a program that ends on a signal calls it so that no half-written file stays behind.
void remove_pending_outputs() noexcept;

// The extension of the file name at the end of `path` as written, with its dot (".PNG"), or
// empty when the name has none; points that open a name (".png", "..csv") are part of it.
std::string_view output_extension(std::string_view path);

// Writes `data` as the whole content of `path`, atomically.
void write_text_atomically(const std::string& path, std::string_view data);

// The largest description read: far above any plan (a million tasks take about 100 MB), low
// enough that endless input (/dev/zero, a pipe) ends in a clear failure, not in exhausted memory.
inline constexpr std::size_t MAX_INPUT_BYTES = std::size_t{256} << 20;

// Reads a whole file of at most MAX_INPUT_BYTES (devices and pipes up to that many); throws
// quorvane::FileNotFoundError when nothing exists at `path` and quorvane::Error when it cannot be
// read (a directory, no permission).
std::string read_file(const std::string& path);

// The same for a file that must be a regular one: it is opened without waiting, and a FIFO, a
// device or a folder fails at once with quorvane::Error ("'x' is not a regular file").
std::string read_regular_file(const std::string& path);

// The folder of a file path: "plans" for "plans/a.json", "/" for "/a.json", "" for "a.json".
std::string parent_folder(const std::string& path);

}  // namespace quorvane::support
