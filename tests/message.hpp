// The message of the quorvane::Error that a call throws, so that tests pin exact wording.
#pragma once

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

}  // namespace quorvane::testing
