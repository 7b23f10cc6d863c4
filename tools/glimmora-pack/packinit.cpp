/*
 * Creates a starter project document for `build`. It checks the source folder and the product
 * name, then picks the project path, NAME.json unless one is given. It refuses to replace an
 * existing file. It writes a JSON project whose single list "Common" installs the whole folder
 * under the program files folder, then prints the build command to run next.
 */
#include "packinit.h"

#include <nlohmann/json.hpp>

#include "build/packageformat.h"
#include "hostfs.h"
#include "packconsole.h"
#include "platform/file.h"
#include "platform/text.h"

namespace glimmora_pack {

namespace fs = std::filesystem;

int InitCommand(const InitRequest& request, Console& console) {
  if (hostfs::KindOf(request.folder) != hostfs::Kind::kFolder) {
    console.err << "glimmora-pack: init: " << Printable(request.folder.string()) << " is not a folder\n";
    return 1;
  }
  // The name becomes a folder on the target machine, so it must be one.
  if (request.name.empty() || !IsSafeEntryName(platform::FromUtf8(request.name))) {
    console.err << "glimmora-pack: init: --name \"" << Printable(request.name)
                << "\" cannot be a folder name on the target machine\n";
    // Returns 2, as for a command line that cannot be understood, rather than the 1 used by the
    // failures around it.
    return 2;
  }
  const fs::path project =
      hostfs::Absolute(request.project.empty() ? fs::u8path(request.name + ".json") : request.project);
  if (hostfs::NameTaken(project)) {
    console.err << "glimmora-pack: init: " << Printable(project.string())
                << " exists already; it is left as it is (choose another with -o)\n";
    return 1;
  }
  // The source folder is stored relative to the project file's folder, so /w/app with project
  // /w/app.json gives "app". When no relative path exists, the absolute one is kept.
  fs::path source = hostfs::Absolute(request.folder).lexically_normal().lexically_relative(project.parent_path());
  if (source.empty()) source = hostfs::Absolute(request.folder).lexically_normal();
  // A path ending in a separator has an empty filename; its parent is the same folder without that
  // separator.
  if (source.filename().empty()) source = source.parent_path();

  const nlohmann::json document = {
      {"title", request.name + " setup"},
      {"product",
       {{"name", request.name},
        {"version", request.version},
        {"company", request.company},
        {"installFolderToken", "[ProgramFilesFolder]"}}},
      {"lists",
       {{{"name", "Common"},
         {"entries",
          {{{"predefined", "[ProgramFilesFolder]"},
            {"entries", {{{"dir", source.generic_string()}, {"name", request.name}, {"destinationRoot", true}}}}}}}}}},
  };
  // The result is not checked; a folder that cannot be made shows up as the open failure below.
  hostfs::MakeFolders(project.parent_path());
  // Invalid UTF-8 in any value is replaced instead of throwing.
  const std::string json = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::optional<std::u16string> path = hostfs::CorePath(project);
  platform::File out = path ? platform::File::Open(*path, platform::OpenMode::kCreateTruncate) : platform::File();
  if (!out.IsOpen() || !out.Write(json.data(), json.size())) {
    console.err << "glimmora-pack: init: " << Printable(project.string()) << " cannot be written\n";
    return 1;
  }
  // The next step, as a line to paste into a shell: a POSIX shell's quotes,
  // or on Windows the double quotes cmd and PowerShell both take (a Windows
  // name holds no double quote).
  const auto quoted = [](const std::string& text) {
#ifdef _WIN32
    // The text is quoted only when it holds a character the shell would treat specially.
    return text.find_first_of(" &()^;,=%!'`$") == std::string::npos ? Printable(text) : "\"" + Printable(text) + "\"";
#else
    return text.find_first_of(" '\"$`\\") == std::string::npos ? Printable(text) : "'" + Printable(text) + "'";
#endif
  };
  console.out << "wrote " << Printable(project.string()) << ": " << Printable(request.name) << " from "
              << Printable(request.folder.string()) << "\n"
              << "next: glimmora-pack build " << quoted(project.string()) << " -o "
              << quoted(request.name + "Setup.exe") << "\n";
  return 0;
}

}  // namespace glimmora_pack
