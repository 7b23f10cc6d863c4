// A package is the same bytes wherever its project lies. The index stores
// the project, and the project records where things were on the author's
// machine: the project folder, every source, the engine image, the output
// and the build log. The builder needs those full paths to read the files;
// the index gets them relative to the project folder (the output and the
// build log by their names only), so that a checkout in another folder, on
// another machine, builds the same package.
#pragma once

#include <cstdint>

#include "build/mybuild.h"

namespace glimmora_pack {

// The builder glimmora-pack uses: CMyBuild, with the author's paths made
// relative while the index is stored, and put back afterwards.
class PortableBuilder : public CMyBuild {
 public:
  int32_t BuildIndex(platform::File& out, ExtractProgressProc progress, void* userData) override;
};

}  // namespace glimmora_pack
