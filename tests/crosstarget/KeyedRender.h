// The keyed half of the cross-target render: Veltran.clap through its clap_entry, with the key
// input on the second input port.
#pragma once

#include <string>
#include <vector>

/// Renders the keyed cases at every rate through the CLAP module at path and appends their
/// outputs and gain-reduction read-outs to out. Returns false, with the reasons in errors, when
/// the module cannot be used or any value is not finite.
bool renderKeyedCases(const std::string& path, std::vector<float>& out, std::vector<std::string>& errors);
