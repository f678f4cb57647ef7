// The failures of the library. Every failure carries one message, fit to be shown on one line,
// and what failed.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// What a failure stopped: reading a plan, rendering an output, writing the file, or (for the
// command) reading its own arguments.
enum class ErrorKind { reading, rendering, writing, usage };

// Every failure of the library.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& what, ErrorKind kind = ErrorKind::rendering)
        : std::runtime_error(what), kind_(kind) {}
    explicit Error(const char* what, ErrorKind kind = ErrorKind::rendering)
        : std::runtime_error(what), kind_(kind) {}
    // The same failure, place included, as one of another kind.
    Error(const Error& other, ErrorKind kind) : Error(other) { kind_ = kind; }
    ErrorKind kind() const noexcept { return kind_; }

    // Where a failure to read a plan stands, when the reader knows (the message says what
    // failed, in the words the command prints): the JSON path of the object that holds the
    // value ("tasks[3].children[1]", "arrows[0]", "calendar"; empty at the top level), the
    // name of its task (empty outside tasks) and the key whose value failed ("start").
    bool located() const noexcept { return located_; }
    const std::string& where() const noexcept { return where_; }
    const std::string& task() const noexcept { return task_; }
    const std::string& key() const noexcept { return key_; }
    // Places the failure, unless a reader nearer to the value has placed it already.
    Error& at(std::string where, std::string task, std::string key) {
        if (!located_) {
            located_ = true;
            where_ = std::move(where);
            task_ = std::move(task);
            key_ = std::move(key);
        }
        return *this;
    }

  private:
    ErrorKind kind_;
    bool located_ = false;
    std::string where_{};
    std::string task_{};
    std::string key_{};
};

// load_chart on a path at which no file exists.
class FileNotFoundError : public Error {
  public:
    explicit FileNotFoundError(const std::string& what) : Error(what, ErrorKind::reading) {}
};

}  // namespace quorvane
