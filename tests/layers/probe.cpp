// Compiled once per case with PROBE_HEADER set: builds only where the library may use that header.
#include PROBE_HEADER
