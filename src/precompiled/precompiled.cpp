// The target that parses precompiled.h once; every other target of the build reuses its result.
