// Nothing to run: including the headers checks their layouts on the target being built.
#include "bindings/clap/ClapAbi.h"
#include "bindings/clap/ClapExtensions.h"
