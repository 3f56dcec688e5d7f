#pragma once
// Everything the generator writes, by content path.
#include "tools/levelgen/doc.h"

namespace levelgen {

Files generate();

}  // namespace levelgen
