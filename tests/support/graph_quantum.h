#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// The frames of the PipeWire graph's current cycle on the test server, as its driver runs it
// now (not as configured): what PipeWire's profiler sees over a second, the most common
// cycle. 0 when the server is not PipeWire or the profiler gets nothing. `runtimeDir` holds
// the server's socket; empty for TONEGEN_TEST_SERVER_DIR's.
std::size_t GraphQuantum(const std::string& runtimeDir = {});

}  // namespace testsupport
