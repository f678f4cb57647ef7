#include "support/file_output.hpp"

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

std::string read_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw FileNotFoundError("No such file or directory: '" + path + "'");
        }
        throw Error(errno_text(err) + ": '" + path + "'");
    }
    if (S_ISDIR(info.st_mode)) {
        throw Error("Is a directory: '" + path + "'");
    }
    auto too_large = [&] {
        return Error("'" + path + "' is larger than " + std::to_string(MAX_INPUT_BYTES >> 20) +
                     " MB, the most a description may hold");
    };
    if (S_ISREG(info.st_mode) && info.st_size > static_cast<off_t>(MAX_INPUT_BYTES)) {
        throw too_large();
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw Error(errno_text(errno) + ": '" + path + "'");
    }
    // Devices and pipes have no size to check first: read them in pieces up to the limit,
    // and join the pieces once at the end, so that growing never holds two copies.
    std::vector<std::string> pieces;
    std::size_t total = 0;
    bool over = false;
    while (true) {
        std::string piece(std::size_t{1} << 20, '\0');
        std::size_t n = std::fread(piece.data(), 1, piece.size(), file);
        piece.resize(n);
        total += n;
        if (total > MAX_INPUT_BYTES) {
            over = true;
            break;
        }
        if (n > 0)
            pieces.push_back(std::move(piece));
        if (n == 0 || std::feof(file) || std::ferror(file))
            break;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (over)
        throw too_large();
    if (failed) {
        throw Error("cannot read '" + path + "'");
    }
    std::string data;
    data.reserve(total);
    for (std::string& piece : pieces) {
        data += piece;
        std::string().swap(piece);
    }
    return data;
}

}  // namespace quorvane::support
