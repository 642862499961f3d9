#include "formats/clap/ClapVeltranPlugin.h"

// The placeholder: no instance yet (see the header).
const clap::Plugin* createVeltranClapPlugin(const clap::Host*) {
  return nullptr;
}
