// A library that is no adapter library: it loads, but exports no factory.
extern "C" __attribute__((visibility("default"))) int NerixFakeUnrelated() {
    return 0;
}
