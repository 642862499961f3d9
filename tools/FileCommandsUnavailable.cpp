// The commands that need libsndfile and cairo, in builds that have neither (Windows): each says
// where to find it instead.
#include <string>

#include "tools/Commands.h"

namespace {

int unavailable(const char* command) {
  return fail((std::string("'") + command +
               "' is in the Linux build of vsthost only: it reads or writes audio files and pictures")
                  .c_str(),
              2);
}

}  // namespace

int runRender(int, char**) {
  return unavailable("render");
}
int runGenerateDemo(int, char**) {
  return unavailable("generate-demo");
}
int runCurve(int, char**) {
  return unavailable("curve");
}
int runResponse(int, char**) {
  return unavailable("response");
}
