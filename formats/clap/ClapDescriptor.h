// Who the CLAP plug-in is, as the factory describes it to hosts: the identity header's names and
// version, the site address of the build, and the features a host files it under.
#pragma once

#include "bindings/clap/ClapAbi.h"

/// [any] The one descriptor, alive as long as the module.
const clap::PluginDescriptor& veltranClapDescriptor();
