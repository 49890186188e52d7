// zan: depth-averaged coastal flow model and spectral wave model, alone or coupled.
#include "run/program.h"

int main(int argc, char** argv) {
    zan::run_program(argc, argv);
}
