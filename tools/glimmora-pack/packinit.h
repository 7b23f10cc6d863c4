// `init`: a starter project for a folder of files, ready to build.
#pragma once

#include <filesystem>
#include <string>

#include "packcommands.h"

namespace glimmora_pack {

struct InitRequest {
  std::filesystem::path folder;   // the files to install
  std::filesystem::path project;  // the project file to write; empty: "<name>.json" here
  std::string name;               // the product's name, also its folder below Program Files
  std::string version = "1.0";
  std::string company;
};

// Writes the project: the product record from the request, and one list,
// "Common", that installs the folder's files into "[ProgramFilesFolder]\<name>"
// (the destination root, so the user may choose another folder). The source
// folder is named relative to the project file. An existing file is never
// overwritten. Returns the exit code.
int InitCommand(const InitRequest& request, Console& console);

}  // namespace glimmora_pack
