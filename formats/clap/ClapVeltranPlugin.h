// The CLAP plug-in object on the effect core. Until the core-based adapter fills it in, create
// makes no instance, and the factory's create_plugin answers null as for an id it does not know.
#pragma once

#include "bindings/clap/ClapAbi.h"

/// [main] A new instance for host, or null. The host frees it with its destroy.
const clap::Plugin* createVeltranClapPlugin(const clap::Host* host);
