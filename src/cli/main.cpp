/*
 * Starts the command: it prepares the heap and the signal handling, then passes the arguments
 * after the program name to the driver.
 */
#include <iostream>

#include "cli/driver.hpp"
#include "cli/memory.hpp"
#include "cli/signals.hpp"

int main(int argc, char** argv) {
    quorvane::cli::set_up_heap();
    quorvane::cli::remove_outputs_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return quorvane::cli::main(args, std::cout, std::cerr);
}
