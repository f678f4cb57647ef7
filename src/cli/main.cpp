#include <iostream>

#include "cli/driver.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return quorvane::cli::main(args, std::cout, std::cerr);
}
