#include "support/file_output.hpp"

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

void write_atomically(const std::string& path,
                      const std::function<void(const std::string& temp_path)>& write) {
    std::string pattern = folder_of(path) + "/.quorvane-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        throw Error("cannot write " + path + ": " + errno_text(errno));
    }
    struct stat existing {};
    mode_t mode =
        stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : default_file_mode();
    fchmod(fd, mode);
    close(fd);
    std::string temp(name.data());
    try {
        write(temp);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::remove(temp.c_str());
        throw Error("cannot write " + path + ": " + errno_text(err));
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
            throw Error("cannot write " + path + ": " + errno_text(errno));
        }
        bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
        ok = (std::fclose(file) == 0) && ok;
        if (!ok) {
            throw Error("cannot write " + path + ": " + errno_text(errno));
        }
    });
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
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw Error(errno_text(errno) + ": '" + path + "'");
    }
    std::string data;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
        data.append(buf, n);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        throw Error("cannot read '" + path + "'");
    }
    return data;
}

}  // namespace quorvane::support
