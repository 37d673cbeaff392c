#pragma once

// Types that cross a library or plug-in boundary are defined once, in YdInterfaces, with default
// visibility, so typeinfo and vtables are shared by the client and every plug-in (plug-ins build
// with hidden visibility).
#define YDIF_EXPORT __attribute__((visibility("default")))
