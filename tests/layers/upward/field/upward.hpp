// A planted include against the floors (field/ reading poly/), for the test that the order check
// catches it. Never compiled.
#pragma once

#include "poly/multiply.hpp"
