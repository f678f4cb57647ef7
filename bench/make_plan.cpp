// Writes a benchmark plan: make_plan N OUT.json [CHAIN_LENGTH]
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "plan_gen.hpp"

int main(int argc, char** argv) {
    // atoi gives 0 for non-numeric text, so an unreadable N is rejected just like zero or a
    // negative count.
    if ((argc != 3 && argc != 4) || std::atoi(argv[1]) <= 0) {
        std::cerr << "usage: make_plan N OUT.json [CHAIN_LENGTH]\n";
        return 2;
    }
    std::ofstream out(argv[2]);
    // With no third argument the chain length is 0, so the phases never restart.
    out << quorvane::bench::make_plan_json(std::atoi(argv[1]), argc == 4 ? std::atoi(argv[3]) : 0)
               .dump(1)
        << '\n';
    // The stream's state covers both opening and writing, so either failure exits with 1.
    return out ? 0 : 1;
}
