// A tiny shared library for the module-loading tests.
extern "C" int PlatformProbeAnswer() { return 42; }
