#pragma once

// The simulated camera set is one shared library used by both plug-ins and by tests.
#define YDSIM_EXPORT __attribute__((visibility("default")))
