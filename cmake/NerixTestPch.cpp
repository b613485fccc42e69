// Carries the tests' precompiled headers (see NerixTesting.cmake); its main is GoogleTest's.
