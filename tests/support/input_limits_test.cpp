// Input that is large, endless or hostile: objects with very many keys, the size limit of a
// description, and values echoed in messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "quorvane/error.hpp"
#include "quorvane/quorvane.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "temp_dir.hpp"

namespace quorvane::support {
namespace {

namespace fs = std::filesystem;

// 200 000 keys took 24 s when every insertion searched the keys before it.
TEST(InputLimits, ObjectsWithManyKeysKeepOrderAndTheLastOfRepeatedKeys) {
    constexpr int KEYS = 200000;
    std::string text = "{";
    for (int i = 0; i < KEYS; ++i)
        text += "\"k" + std::to_string(KEYS - i) + "\": " + std::to_string(i) + ",";
    text += R"("k7": "again", "nested": {"b": 1, "a": 2, "b": 3}})";
    Json value = parse_json_text(text);
    ASSERT_EQ(value.size(), static_cast<std::size_t>(KEYS) + 1);
    auto it = value.begin();
    EXPECT_EQ(it.key(), "k200000");
    EXPECT_EQ(value["k200000"], 0);
    // A repeated key keeps its first place and takes the last value.
    EXPECT_EQ(value["k7"], "again");
    EXPECT_EQ(std::next(value.begin(), KEYS - 7).key(), "k7");
    EXPECT_EQ(compact_json(value["nested"]), R"({"b": 3, "a": 2})");

    // The same many keys as the extra fields of one task, in input order.
    std::string task = R"({"tasks": [{"name": "A")";
    for (int i = 0; i < KEYS; ++i)
        task += ", \"f" + std::to_string(i) + "\": " + std::to_string(i);
    task += "}]}";
    ChartConfig config = parse_chart(parse_json_text(task));
    const Json& fields = config.tasks.at(0).fields;
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(KEYS));
    EXPECT_EQ(fields.begin().key(), "f0");
    EXPECT_EQ(std::prev(fields.end()).key(), "f199999");
}

class InputFiles : public ::testing::Test {
  protected:
    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

TEST_F(InputFiles, ADescriptionLargerThanTheLimitFailsBeforeItIsRead) {
    // A sparse file: its size says enough, nothing is read.
    fs::path big = dir_ / "big.json";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_INPUT_BYTES) + 1), 0);
    close(fd);
    try {
        read_file(big.string());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + big.string() + "' is larger than 256 MB, the most a description may hold");
    }
}

TEST_F(InputFiles, AFifoIsReadToItsEnd) {
    fs::path fifo = dir_ / "plan.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // More than one read's worth, written by another thread as the reader takes it.
    std::string text = R"({"title": ")" + std::string(3 << 20, 'x') + R"("})";
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        std::size_t done = 0;
        while (fd >= 0 && done < text.size()) {
            ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    });
    std::string read = read_file(fifo.string());
    writer.join();
    EXPECT_EQ(read, text);
}

// A path in a read failure is echoed like any value: escaped and cut.
TEST_F(InputFiles, ReadFailuresEchoThePathCut) {
    const std::string long_name(1 << 20, 'x');
    const std::string cut = "'" + std::string(200, 'x') + "\xE2\x80\xA6'";
    for (auto read : {read_file, read_regular_file}) {
        try {
            read(long_name);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "File name too long: " + cut);
        }
    }
    try {
        read_file(dir_.string() + "/a\nb");
        FAIL();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No such file or directory: '" + dir_.string() + "/a\\nb'");
    }
}

TEST(Echo, ControlCharactersAreEscapedAndLongValuesCut) {
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "'plain'"},
        {"two\nlines", "'two\\nlines'"},
        {"tab\tand\rreturn", "'tab\\tand\\rreturn'"},
        {"esc\x1b[0m", "'esc\\x1b[0m'"},
        {"del\x7f", "'del\\x7f'"},
        {"next\xC2\x85line", "'next\\x85line'"},
        {"sep\xE2\x80\xA8", "'sep\\u2028'"},
        {"caf\xC3\xA9", "'caf\xC3\xA9'"},
        {std::string(200, 'a'), "'" + std::string(200, 'a') + "'"},
        {std::string(201, 'a'), "'" + std::string(200, 'a') + "\xE2\x80\xA6'"},
        // characters, not bytes, are counted
        {std::string(300, 'a').replace(0, 0, "\xC3\xA9"),
         "'\xC3\xA9" + std::string(199, 'a') + "\xE2\x80\xA6'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(in_quotes(c.value), c.shown);
    EXPECT_EQ(quoted_form(Json::array({"a\nb"})), R"(["a\nb"])");
    EXPECT_EQ(one_line(std::string(1000, 'z') + "\n"), std::string(1000, 'z') + "\\n");
}

}  // namespace
}  // namespace quorvane::support
