#include "platform/ModuleHandle.h"

void* hInstance = nullptr;
