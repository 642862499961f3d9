// What one instance of the plug-in costs a host that loads a session: 200 instances in one process,
// each created through the library's exported entry (VSTPluginMain), opened, set to 48 kHz and
// block 256 and resumed, as hosts do. Reported per instance: the resident memory it adds (KiB) and
// the time it takes (µs). Goals: at most 64 KiB and 100 µs per instance.
//
// Every run is a fresh child process (fork), so that the library's one-time work and the heap start
// cold as in a host: the first instance, which also decodes what every later one shares, is
// reported apart (first_KiB, first_us) from the other 199 (KiB_per_instance, us_per_instance). The
// editor's open time is the off-screen effEditOpen up to its first full frame (the first effEditIdle):
// in the child for the first editor of the process (editor_open_cold_us), and again and again in
// this process (BM_EditorOpen).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bindings/vst2/VstAbi.h"

namespace {

constexpr int kInstances = 200;
constexpr float kSampleRate = 48000.0f;
constexpr VstIntPtr kBlockSize = 256;

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

using Entry = AEffect* (*)(audioMasterCallback);

Entry loadEntry() {
  void* library = dlopen(VELTRAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  return library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
}

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
  return e->dispatcher(e, opcode, 0, value, ptr, opt);
}

AEffect* createAndResume(Entry entry) {
  AEffect* e = entry(host);
  if (!e) return nullptr;
  dispatch(e, effOpen);
  dispatch(e, effSetSampleRate, 0, nullptr, kSampleRate);
  dispatch(e, effSetBlockSize, kBlockSize);
  dispatch(e, effMainsChanged, 1);
  return e;
}

long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double microsecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  double firstKiB = 0, firstUs = 0, restKiB = 0, restUs = 0, editorOpenUs = 0;
  bool ok = false;
};

// The child's side: the library loaded (not counted), then the instances, then the first editor.
Figures measureInstances() {
  Figures f;
  const Entry entry = loadEntry();
  if (!entry) return f;
  std::vector<AEffect*> effects;
  effects.reserve(kInstances);
  const long before = residentKiB();
  auto start = std::chrono::steady_clock::now();
  effects.push_back(createAndResume(entry));
  f.firstUs = microsecondsSince(start);
  const long afterFirst = residentKiB();
  start = std::chrono::steady_clock::now();
  for (int i = 1; i < kInstances; ++i) effects.push_back(createAndResume(entry));
  f.restUs = microsecondsSince(start) / (kInstances - 1);
  const long afterAll = residentKiB();
  f.firstKiB = static_cast<double>(afterFirst - before);
  f.restKiB = static_cast<double>(afterAll - afterFirst) / (kInstances - 1);
  f.ok = effects.front() && effects.back();
  if (f.ok && (effects.front()->flags & effFlagsHasEditor)) {
    start = std::chrono::steady_clock::now();
    dispatch(effects.front(), effEditOpen, 0, nullptr);
    dispatch(effects.front(), effEditIdle);
    f.editorOpenUs = microsecondsSince(start);
    dispatch(effects.front(), effEditClose);
  }
  for (AEffect* e : effects) {
    if (!e) continue;
    dispatch(e, effMainsChanged, 0);
    dispatch(e, effClose);
  }
  return f;
}

// Runs measureInstances in a fresh child process and reads its figures back through a pipe.
bool measureInChild(Figures& figures) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    const Figures f = measureInstances();
    const ssize_t written = write(fds[1], &f, sizeof f);
    _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  const ssize_t got = read(fds[0], &figures, sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         figures.ok;
}

void BM_TwoHundredInstances(benchmark::State& state) {
  Figures sum;
  int runs = 0;
  for (auto _ : state) {
    Figures f;
    if (!measureInChild(f)) {
      state.SkipWithError("the library could not be loaded or an instance not created");
      return;
    }
    // The iteration's time: one instance, as the goal counts it.
    state.SetIterationTime((f.firstUs + f.restUs * (kInstances - 1)) / kInstances / 1e6);
    sum.firstKiB += f.firstKiB;
    sum.firstUs += f.firstUs;
    sum.restKiB += f.restKiB;
    sum.restUs += f.restUs;
    sum.editorOpenUs += f.editorOpenUs;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["KiB_per_instance"] = sum.restKiB / runs;
  state.counters["us_per_instance"] = sum.restUs / runs;
  state.counters["first_KiB"] = sum.firstKiB / runs;
  state.counters["first_us"] = sum.firstUs / runs;
  state.counters["all_KiB_per_instance"] =
      (sum.firstKiB + sum.restKiB * (kInstances - 1)) / kInstances / runs;
  state.counters["editor_open_cold_us"] = sum.editorOpenUs / runs;
}
BENCHMARK(BM_TwoHundredInstances)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The editor of an instance opened off-screen up to its first full frame, again and again.
void BM_EditorOpen(benchmark::State& state) {
  const Entry entry = loadEntry();
  AEffect* e = entry ? createAndResume(entry) : nullptr;
  if (!e || !(e->flags & effFlagsHasEditor)) {
    state.SkipWithError("no instance with an editor");
    return;
  }
  for (auto _ : state) {
    dispatch(e, effEditOpen, 0, nullptr);
    dispatch(e, effEditIdle);
    state.PauseTiming();
    dispatch(e, effEditClose);
    state.ResumeTiming();
  }
  dispatch(e, effMainsChanged, 0);
  dispatch(e, effClose);
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
