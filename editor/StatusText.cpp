#include "editor/StatusText.h"

#include <cstdint>

#include "parameters/CVeltranParameterTable.h"

void formatStatusText(float value, char* text, void* userData) {
  const int index = userData ? *static_cast<const std::int32_t*>(userData) : 0;
  formatParameterStatus(index, value, text);
}
