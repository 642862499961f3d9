// The subcommands of vsthost. Each takes the whole command line (argv[1] is the subcommand's
// name), prints its report on stdout and its errors on stderr, and returns the exit status:
// 0 success, 1 failure, 2 a usage error.
#pragma once

int runInfo(int argc, char** argv);
int runRender(int argc, char** argv);
int runGenerateDemo(int argc, char** argv);
int runBench(int argc, char** argv);
int runCurve(int argc, char** argv);
int runResponse(int argc, char** argv);
int runBenchWorker(int argc, char** argv);

/// Prints "vsthost: error: message" on stderr and returns status.
int fail(const char* message, int status = 1);
