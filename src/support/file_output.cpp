#include "support/file_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "quorvane/error.hpp"
#include "support/message_text.hpp"

namespace quorvane::support {
namespace {

std::string errno_text(int err) {
    return std::strerror(err);
}

std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The mode a plain new file would get under the process's umask.
mode_t default_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Temporary files being written now, for remove_pending_outputs. Plain arrays and atomics
// only, so that a signal handler may read them.
constexpr int PENDING_SLOTS = 16;
constexpr std::size_t PENDING_PATH_BYTES = 4096;
std::atomic<bool> pending_used[PENDING_SLOTS];
char pending_paths[PENDING_SLOTS][PENDING_PATH_BYTES];

// Takes a slot for a temporary file and copies `pattern` into it; -1 when the pattern is too
// long or every slot is taken (the file is then only left behind by a signal, as before). The
// file is named in the slot itself by mkstemp, so that a signal that comes as soon as the
// file exists finds its name. (While mkstemp retries a name some other file has, a signal
// would remove that file: only a file named like ours, with the same six random letters.)
int reserve_pending(const std::string& pattern) {
    if (pattern.size() >= PENDING_PATH_BYTES)
        return -1;
    for (int i = 0; i < PENDING_SLOTS; ++i) {
        bool expected = false;
        if (pending_used[i].compare_exchange_strong(expected, true)) {
            std::memcpy(pending_paths[i], pattern.c_str(), pattern.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            return i;
        }
    }
    return -1;
}

void release_pending(int slot) {
    if (slot >= 0)
        pending_used[slot].store(false);
}

}  // namespace

Error cannot_write(const std::string& path, const std::string& reason) {
    return Error("cannot write " + path + ": " + reason, ErrorKind::writing);
}

Error cannot_write(const std::string& path, int err) {
    return cannot_write(path, errno_text(err));
}

void remove_pending_outputs() noexcept {
    for (int i = 0; i < PENDING_SLOTS; ++i) {
        if (pending_used[i].load())
            unlink(pending_paths[i]);
    }
}

void write_atomically(const std::string& path,
                      const std::function<void(const std::string& temp_path)>& write) {
    std::string pattern = folder_of(path) + "/.quorvane-XXXXXX";
    struct Pending {
        int slot;
        ~Pending() { release_pending(slot); }
    } pending{reserve_pending(pattern)};
    std::vector<char> own(pattern.begin(), pattern.end());
    own.push_back('\0');
    char* name = pending.slot >= 0 ? pending_paths[pending.slot] : own.data();
    int fd = mkstemp(name);
    if (fd < 0) {
        throw cannot_write(path, errno);
    }
    struct stat existing {};
    mode_t mode =
        stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : default_file_mode();
    fchmod(fd, mode);
    close(fd);
    std::string temp(name);
    try {
        write(temp);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::remove(temp.c_str());
        throw cannot_write(path, err);
    }
}

std::string_view output_extension(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos ||
        name.substr(0, dot).find_first_not_of('.') == std::string_view::npos)
        return {};
    return name.substr(dot);
}

void write_text_atomically(const std::string& path, std::string_view data) {
    write_atomically(path, [&](const std::string& temp) {
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (file == nullptr) {
            throw cannot_write(path, errno);
        }
        bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
        ok = (std::fclose(file) == 0) && ok;
        if (!ok) {
            throw cannot_write(path, errno);
        }
    });
}

std::string parent_folder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

Error too_large(const std::string& path) {
    return Error(in_quotes(path) + " is larger than " + std::to_string(MAX_INPUT_BYTES >> 20) +
                 " MB, the most a description may hold");
}

// Throws the failure to open `path` for the system error `err`: FileNotFoundError when
// nothing is there.
[[noreturn]] void fail_to_open(const std::string& path, int err) {
    if (err == ENOENT || err == ENOTDIR)
        throw FileNotFoundError("No such file or directory: " + in_quotes(path));
    throw Error(errno_text(err) + ": " + in_quotes(path));
}

// Reads an open file to its end, up to MAX_INPUT_BYTES, and closes it. Devices and pipes have
// no size to check first: they are read in pieces up to the limit, joined once at the end, so
// that growing never holds two copies.
std::string read_to_end(int fd, const std::string& path) {
    std::vector<std::string> pieces;
    std::size_t total = 0;
    bool over = false;
    bool failed = false;
    while (true) {
        std::string piece(std::size_t{1} << 20, '\0');
        std::size_t n = 0;
        while (n < piece.size()) {
            ssize_t got = read(fd, piece.data() + n, piece.size() - n);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            n += static_cast<std::size_t>(got);
        }
        piece.resize(n);
        total += n;
        if (total > MAX_INPUT_BYTES) {
            over = true;
            break;
        }
        if (n > 0)
            pieces.push_back(std::move(piece));
        if (n < (std::size_t{1} << 20))
            break;
    }
    close(fd);
    if (over)
        throw too_large(path);
    if (failed)
        throw Error("cannot read " + in_quotes(path));
    std::string data;
    data.reserve(total);
    for (std::string& piece : pieces) {
        data += piece;
        std::string().swap(piece);
    }
    return data;
}

}  // namespace

std::string read_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        fail_to_open(path, errno);
    if (S_ISDIR(info.st_mode))
        throw Error("Is a directory: " + in_quotes(path));
    if (S_ISREG(info.st_mode) && info.st_size > static_cast<off_t>(MAX_INPUT_BYTES))
        throw too_large(path);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail_to_open(path, errno);
    return read_to_end(fd, path);
}

std::string read_regular_file(const std::string& path) {
    // Opening a FIFO for reading waits for a writer, and a device may never end: neither
    // blocks here, and both fail before a byte is read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail_to_open(path, errno);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        int err = errno;
        close(fd);
        fail_to_open(path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        throw Error(in_quotes(path) + " is not a regular file");
    }
    if (info.st_size > static_cast<off_t>(MAX_INPUT_BYTES)) {
        close(fd);
        throw too_large(path);
    }
    return read_to_end(fd, path);
}

}  // namespace quorvane::support
