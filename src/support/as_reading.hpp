// Marking failures as failures to read a plan.
#pragma once

#include "quorvane/error.hpp"

namespace quorvane::support {

// Runs `read`; whichever module fails in it, the failure is one of reading the plan.
template <class Read>
auto as_reading(const Read& read) -> decltype(read()) {
    try {
        return read();
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::reading)
            throw;
        throw Error(e, ErrorKind::reading);
    }
}

}  // namespace quorvane::support
