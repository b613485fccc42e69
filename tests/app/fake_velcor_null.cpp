// An adapter library whose factory makes no object.
extern "C" __attribute__((visibility("default"))) void* CVelcor_CreateInstance() {
    return nullptr;
}
