// The message of a failure, so that tests pin exact wording.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "quorvane/error.hpp"

namespace quorvane::testing {

// The message of the Error thrown by `call`, or "(no error)" when it returns.
template <class F>
std::string error_of(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The kind of the Error thrown by `call`, or nothing when it returns.
template <class F>
std::optional<ErrorKind> kind_of(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.kind();
    }
    return std::nullopt;
}

// Runs `call`, expecting it to throw quorvane::Error with exactly `message`.
template <class F>
void expect_error(F&& call, const std::string& message) {
    EXPECT_EQ(error_of(call), message);
}

}  // namespace quorvane::testing
