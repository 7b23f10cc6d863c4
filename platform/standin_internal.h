// Shared by the two backends that lay a stand-in machine's drives below a
// root folder: the POSIX one, and the one the Windows packer links
// (*_standin_win32.cpp). Not part of the interface.
#pragma once

#include <string>

namespace platform::standin {

// mkdir -p of a drive path ("C:\x\y" below the root), walking without
// links while confined. True when the folder exists afterwards.
bool MakeDriveFolders(const std::u16string& path);

}  // namespace platform::standin
