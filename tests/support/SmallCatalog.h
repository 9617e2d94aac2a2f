#pragma once

#include "core/Catalogs.h"

namespace lakeside::test {

// A small hand-made catalog whose numbers the tests can state exactly.
Catalogs SmallCatalog();

}  // namespace lakeside::test
