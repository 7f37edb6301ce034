// The cyclic garbage collector held off while a call makes many objects that
// cannot form a cycle (the lists and matches of many texts): each of them
// would otherwise count towards a collection that finds nothing to free.
#pragma once

#include "ref.hpp"

namespace tempiro::python::prose {

class PausedCollector {
public:
    PausedCollector() noexcept {
#if PY_VERSION_HEX >= 0x030A0000
        was_enabled_ = PyGC_Disable() == 1;
#endif
    }
    ~PausedCollector() {
#if PY_VERSION_HEX >= 0x030A0000
        if (was_enabled_) PyGC_Enable();
#endif
    }
    PausedCollector(const PausedCollector&) = delete;
    PausedCollector& operator=(const PausedCollector&) = delete;

private:
    bool was_enabled_ = false;
};

}  // namespace tempiro::python::prose
