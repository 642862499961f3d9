#include "formats/clap/ClapDescriptor.h"

#include "parameters/EffectIdentity.h"

namespace {

const char* const kFeatures[] = {clap::feature::kAudioEffect, clap::feature::kCompressor,
                                 clap::feature::kStereo, nullptr};

const clap::PluginDescriptor kDescriptor = {
    clap::kVersion,
    identity::kClapPluginId,
    identity::kEffectName,
    identity::kVendorName,
    VELTRAN_SITE_URL,
    "",  // no manual address
    "",  // no support address
    identity::kVersionText,
    "A stereo-linked soft-knee compressor",
    kFeatures,
};

}  // namespace

const clap::PluginDescriptor& veltranClapDescriptor() {
  return kDescriptor;
}
