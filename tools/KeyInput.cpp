#include "tools/KeyInput.h"

#include <algorithm>

bool KeyInput::open(const std::string& keyPath, int mainRate, long long inputFrames, int channels,
                    std::string& error) {
  path = keyPath;
  keyChannels = channels;
  mainFrames = inputFrames;
  position = 0;
  ended = false;
  std::string reason;
  if (!reader.open(path, reason)) {
    error = "--key: " + reason;
    return false;
  }
  if (reader.sampleRate() != mainRate) {
    error = "--key: '" + path + "' is at " + std::to_string(reader.sampleRate()) + " Hz, the input at " +
            std::to_string(mainRate) + " Hz; the key must be at the input's rate";
    return false;
  }
  if (reader.channels() > 2) {
    error = "--key: '" + path + "' has " + std::to_string(reader.channels()) +
            " channels; a key is mono or stereo";
    return false;
  }
  if (reader.frames() < 1) {
    error = "--key: '" + path + "' holds no frames";
    return false;
  }
  return true;
}

void KeyInput::read(const std::vector<float*>& channels, int frames) {
  const int fileChannels = reader.channels();
  block.assign(static_cast<size_t>(frames) * fileChannels, 0.0f);
  long long got = 0;
  if (!ended) {
    got = reader.read(block.data(), frames);
    if (got < frames) ended = true;
  }
  position += frames;
  for (int k = 0; k < keyChannels; ++k) {
    float* out = channels[k];
    for (int f = 0; f < frames; ++f) {
      const float* frame = block.data() + static_cast<size_t>(f) * fileChannels;
      if (f >= got)
        out[f] = 0.0f;
      else if (fileChannels == 1)
        out[f] = frame[0];
      else if (keyChannels == 1)
        out[f] = 0.5f * (frame[0] + frame[1]);
      else
        out[f] = k < fileChannels ? frame[k] : 0.0f;
    }
  }
}

std::string KeyInput::mapping() const {
  const int fileChannels = reader.channels();
  if (fileChannels == 1)
    return keyChannels == 1 ? "the mono key feeds the key's channel"
                            : "the mono key feeds all " + std::to_string(keyChannels) + " key channels";
  if (keyChannels == 1) return "the mean of the key's two channels feeds the key's one channel";
  std::string text = "the key's channels 1 and 2 feed key channels 1 and 2";
  if (keyChannels > 2) text += "; the other key channels get silence";
  return text;
}

std::string KeyInput::lengthNote() const {
  if (reader.frames() < mainFrames)
    return "the key holds " + std::to_string(reader.frames()) + " frames, the input " +
           std::to_string(mainFrames) + "; the key is silent after its end";
  if (reader.frames() > mainFrames)
    return "the key holds " + std::to_string(reader.frames()) + " frames, the input " +
           std::to_string(mainFrames) + "; the key's last " + std::to_string(reader.frames() - mainFrames) +
           " go unheard";
  return std::string();
}
