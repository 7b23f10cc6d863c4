/*
 * Command-line front of the packer. RunPackTool wraps the output and error streams in escaping
 * streams, and RunCommand answers help, parses the arguments with ParseCommandLine and dispatches
 * to init, build, list, verify or extract. BuildCommand loads a project into a plan under a
 * private root and runs PortableBuilder, whose progress callbacks drive BuildProgress. It removes
 * the output when the build fails, then hashes the written file and prints a summary or JSON. Exit
 * code 2 means a command line that cannot be understood, 1 a failed command, 0 success. The
 * progress line's cursor controls go to Console::controls, which RunPackTool points at the
 * unescaped error stream.
 */
#include "packcommands.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "build/mybuild.h"
#include "hostfs.h"
#include "packconsole.h"
#include "packinit.h"
#include "packjson.h"
#include "packdigest.h"
#include "packportable.h"
#include "packinspect.h"
#include "packproject.h"
#include "packroot.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

namespace fs = std::filesystem;

// For example, 1023 gives "1023 B", 1536 gives "1.5 KiB" and 3145728 gives "3.0 MiB".
std::string Bytes(uint64_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return text;
}

// Follows the builder's progress calls. The builder names each file by its
// source path; the plan knows the same files in the same order, with their
// sizes and the entries that receive the packed size.
class BuildProgress {
 public:
  BuildProgress(const PackProject& project, Console& console) : project_(project), console_(console) {}

  // A plain callback: `self` is the BuildProgress handed to BuildPackage. For PROGRESS_FILE_BEGIN
  // the `percent` pointer carries the file's UTF-16 source path instead of a number. PROGRESS_STEP
  // carries the percent done, and any other code is ignored.
  static void Report(int32_t code, int32_t* percent, void* self) {
    auto* progress = static_cast<BuildProgress*>(self);
    switch (code) {
      case PROGRESS_FILE_BEGIN:
        progress->Begin(reinterpret_cast<const char16_t*>(percent));
        break;
      case PROGRESS_STEP:
        if (percent != nullptr) progress->Step(*percent);
        break;
      case PROGRESS_FILE_END:
        progress->End();
        break;
      default:
        break;
    }
  }

  // Ends the progress line, so that what follows starts on a line of its own.
  void Finish() {
    // drawn_ is reset, so a second Finish writes nothing.
    if (drawn_) console_.err << "\n";
    drawn_ = false;
  }

 private:
  void Begin(const char16_t* path) {
    current_ = nullptr;
    percent_ = 0;
    if (path == nullptr) return;
    const std::u16string source = path;
    // After the files, the builder packs its copy of the index, which is
    // not in the plan.
    for (size_t i = next_; i < project_.files.size(); ++i) {
      if (project_.files[i].entry->GetSourcePath() == source) {
        current_ = &project_.files[i];
        next_ = i + 1;
        break;
      }
    }
    Draw();
  }

  void Step(int32_t percent) {
    // Values the builder reports outside 0 to 100 are held to that range, so the bar never
    // overfills.
    percent_ = std::clamp(percent, 0, 100);
    Draw();
  }

  void End() {
    // The whole source size counts once the file ends. Off a terminal, each file gets one log line
    // with its original size and packed size, in place of the bar.
    if (current_ == nullptr) return;
    ++files_done_;
    bytes_done_ += current_->size;
    if (!console_.terminal) {
      console_.err << "packed " << Printable(current_->display) << " (" << current_->size << " -> "
                   << current_->entry->GetPackedSize() << ")\n";
    }
    current_ = nullptr;
    percent_ = 0;
    Draw();
  }

  void Draw() {
    if (!console_.terminal) return;
    const uint64_t total = project_.totalBytes;
    // The current file counts in proportion to its percent. A 400-byte file at 50% adds 200.
    const uint64_t done = bytes_done_ + (current_ ? current_->size * static_cast<uint64_t>(percent_) / 100 : 0);
    constexpr int kWidth = 24;
    // For example, a total of 1000 with 250 done fills 6 of the 24 cells. An empty plan shows a
    // full bar, avoiding a division by zero.
    const int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
    std::ostringstream line;
    line << "[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kWidth - filled), '.')
         << "] " << files_done_ << "/" << project_.files.size() << " files, " << Bytes(done) << " of "
         << Bytes(total);
    // A large file reports every block; the terminal is written only when
    // the line changes.
    if (drawn_ && line.str() == last_line_) return;
    last_line_ = line.str();
    // The line's own cursor controls go past the escaping of what it shows.
    std::ostream& controls = console_.controls != nullptr ? *console_.controls : console_.err;
    // "\r" returns to the start of the line so the new text overwrites the old. ESC [ K then
    // erases what a longer earlier line left behind.
    controls << "\r";
    console_.err << last_line_;
    controls << "\x1b[K" << std::flush;
    drawn_ = true;
  }

  const PackProject& project_;
  Console& console_;
  // Index in project_.files where the next search for a source path begins.
  size_t next_ = 0;
  const PlannedFile* current_ = nullptr;
  int32_t percent_ = 0;
  size_t files_done_ = 0;
  uint64_t bytes_done_ = 0;
  bool drawn_ = false;
  std::string last_line_;
};

// One thread per processor on both systems; on Windows the builder's own
// default is one thread, kept for the tests of the setup program's side
// (see DefaultPackWorkers).
unsigned PackWorkers() {
  // hardware_concurrency may return 0 when the count is unknown; one thread is used then.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

// Printed alone to the error stream when no arguments are given at all.
const char kUsage[] =
    "usage: glimmora-pack build PROJECT.json -o OUT [--engine IMAGE] [--level N | --best] [-j N] [--json]\n"
    "       glimmora-pack init FOLDER --name NAME [--version V] [--company C] [-o PROJECT.json]\n"
    "       glimmora-pack list PKG [--dest FOLDER] [--json]\n"
    "       glimmora-pack verify PKG [--json]\n"
    "       glimmora-pack extract PKG --list NAME --dest DIR [--install-folder X:\\FOLDER]\n";

struct OptionHelp {
  const char* name;
  std::string text;
};

struct CommandHelp {
  const char* command;
  const char* what;
  std::vector<OptionHelp> options;
  const char* example;
};

// Each command: what it does, its options and one example to copy.
std::vector<CommandHelp> CommandHelps() {
  // Rebuilt at each call, because some texts carry numbers worked out at run time: the default
  // level, the maximum level and this machine's thread count.
  return {
      {"init", "writes a starter project for a folder of files, ready to build",
       {{"--name NAME", "the product's name, also its folder below Program Files (required)"},
        {"--version V", "the product's version; default 1.0"},
        {"--company C", "the company shown by the setup program"},
        {"-o PROJECT.json", "where the project goes; default NAME.json here, never over an existing file"}},
       "glimmora-pack init dist/ --name \"Lumen Viewer\" --version 2.1 --company Tavrin"},
      {"build", "packs a project into a setup program and prints its SHA-256",
       {{"-o OUT", "the package to write (required)"},
        {"--engine IMAGE", "the setup program to put in front; default: the project's, else the installed one"},
        {"--level N", "deflate level of every stream, 1 (fastest) to 12 (smallest); default " +
                          std::to_string(kDefaultPackLevel) + "; every level writes zlib streams every setup program reads"},
        {"--best", "the smallest package: level " + std::to_string(kMaxPackLevel) + ", about ten times slower"},
        {"-j N", "compress on N threads; default one per processor (" + std::to_string(PackWorkers()) +
                     " here); the package is the same bytes for any N"},
        {"--json", "print what was packed as one JSON document (files, sizes, SHA-256)"}},
       "glimmora-pack build glimmora.json -o GlimmoraSetup.exe --best"},
      {"list", "shows a package's trailer, records and lists, with each file's target",
       {{"--dest FOLDER", "the install folder the targets are shown for; default C:\\Program Files\\<product>"},
        {"--json", "one JSON document instead (see docs/pack-json.md)"}},
       "glimmora-pack list GlimmoraSetup.exe --dest \"D:\\Apps\\Glimmora\""},
      {"verify", "inflates every stream of a package; exit 0 only when all are sound",
       {{"--json", "one JSON document with each stream's state instead"}},
       "glimmora-pack verify --json GlimmoraSetup.exe"},
      {"extract", "unpacks one list below DIR as the setup program would, drives as DIR/C, DIR/D, ...",
       {{"--list NAME", "the list to unpack, such as Common (required)"},
        {"--dest DIR", "where the stand-in drives are (required)"},
        {"--install-folder X:\\FOLDER", "what the destination root stands for; default C:\\Program Files\\<product>"}},
       "glimmora-pack extract GlimmoraSetup.exe --list Common --dest unpacked"},
  };
}

// The indent and option name are padded to 30 columns, and a space comes before the text. For
// example, "  -o OUT" becomes 30 characters and then the text. A longer name just gets the single
// space.
std::string DescribeCommand(const CommandHelp& help) {
  std::string text = std::string(help.command) + ": " + help.what + "\n";
  for (const OptionHelp& option : help.options) {
    std::string name = std::string("  ") + option.name;
    if (name.size() < 30) name.resize(30, ' ');
    text += name + " " + option.text + "\n";
  }
  text += std::string("  example: ") + help.example + "\n";
  return text;
}

// What a user of this build may need to know of the other.
#ifdef _WIN32
const char kBuildNote[] =
    ", as in the Linux packer, so both write the\n"
    "same bytes at the same level. This Windows build takes plain (C:\\dist), share\n"
    "(\\\\server\\share\\dist) and long (\\\\?\\C:\\dist) paths of any length; its default engine is\n"
    "GlimmoraInstall.exe beside it.\n";
#else
// Continues the sentence that Help starts with the deflate library's name.
const char kBuildNote[] =
    "; the Windows build of the builder's library\n"
    "(not this program) deflates with zlib, whose levels stop at 9, on one thread.\n";
#endif

std::string Help() {
  std::string text = std::string(kUsage) + "\n";
  for (const CommandHelp& help : CommandHelps()) text += DescribeCommand(help) + "\n";
  text += std::string("Streams are deflated with ") + ZlibStreamEncoder::Library() + kBuildNote +
          "The same project and sources give the same package.\n"
          "Exit codes: 0 success, 1 a fault in the project, the package or the build, 2 a command line\n"
          "that cannot be understood.\n";
  return text;
}

// "build --help": that command alone.
std::string HelpFor(const std::string& command) {
  for (const CommandHelp& help : CommandHelps()) {
    if (command == help.command) return DescribeCommand(help);
  }
  return Help();
}

// The edit distance of two words, to name the option or command a typo meant.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "; did you mean --level?" when one known word is close enough, else empty.
std::string Closest(const std::string& word, const std::set<std::string>& known) {
  std::string best;
  size_t best_distance = std::string::npos;
  for (const std::string& candidate : known) {
    const size_t d = Distance(word, candidate);
    if (d < best_distance) {
      best_distance = d;
      best = candidate;
    }
  }
  if (best.empty() || best_distance > std::max<size_t>(2, word.size() / 3)) return {};
  return "; did you mean " + best + "?";
}

// Options are keyed by their canonical name ("-o", "-j"). A flag maps to an empty value.
struct CommandLine {
  std::string command;
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

// Options that stand alone, without a value.
const std::set<std::string> kFlags = {"--best", "--json"};

// Why the command line cannot be understood; empty when it can.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
  // Each command's accepted options, long and short aliases both.
  static const std::map<std::string, std::set<std::string>> kOptions = {
      {"build", {"-o", "--output", "--engine", "--level", "--best", "-j", "--jobs", "--json"}},
      {"init", {"--name", "--version", "--company", "-o", "--output"}},
      {"list", {"--dest", "--json"}},
      {"verify", {"--json"}},
      {"extract", {"--list", "--dest", "--install-folder"}},
  };
  // Needs a non-empty `args`; RunCommand makes sure of that.
  line.command = args[0];
  const auto known = kOptions.find(line.command);
  if (known == kOptions.end()) {
    std::set<std::string> commands;
    for (const auto& command : kOptions) commands.insert(command.first);
    return "unknown command \"" + line.command + "\"" + Closest(line.command, commands);
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Any word not starting with '-', and a lone "-", is positional.
    if (arg.size() < 2 || arg[0] != '-') {
      line.positional.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::string value;
    const size_t equals = arg.find('=');
    // A flag is matched only as the whole word. It must belong to the command and may appear once.
    if (kFlags.count(arg) != 0) {
      if (known->second.count(arg) == 0) return line.command + ": unknown option " + arg + Closest(arg, known->second);
      if (!line.options.emplace(name, "").second) return line.command + ": " + name + " given twice";
      continue;
    }
    // An unknown word is named as such, not as an option missing its value.
    const std::string bare = equals != std::string::npos && arg.rfind("--", 0) == 0 ? arg.substr(0, equals) : arg;
    // Words starting with "-j" skip this check so that "-j8" can be split below. The check after
    // the split still rejects -j for commands without it.
    if (arg.rfind("-j", 0) != 0 && known->second.count(bare) == 0) {
      return line.command + ": unknown option " + bare + Closest(bare, known->second);
    }
    // "-j8" gives name -j and value 8. A bare "-j" takes the next word as its value.
    if (arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
      name = "-j";  // -jN, as make takes it
      value = arg.substr(2);
    } else if (equals != std::string::npos && arg.rfind("--", 0) == 0) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it is, so "--level --best" gives the level "--best", which
      // ParseBuildOptions then refuses.
      value = args[++i];
    } else {
      return line.command + ": " + name + " needs a value";
    }
    if (known->second.count(name) == 0) return line.command + ": unknown option " + name + Closest(name, known->second);
    // Aliases become one name, so "-o a --output b" counts as given twice.
    if (name == "--output") name = "-o";
    if (name == "--jobs") name = "-j";
    // Refuses, for example, "--name=", so an empty Option later always means an option that was
    // not given.
    if (value.empty()) return line.command + ": " + name + " needs a value";
    if (!line.options.emplace(name, value).second) return line.command + ": " + name + " given twice";
  }
  // Each command takes exactly one positional word; `what` names it for the message.
  const char* what = line.command == "build" ? "PROJECT.json" : line.command == "init" ? "FOLDER" : "PKG";
  if (line.positional.empty()) return line.command + ": missing " + what;
  if (line.positional.size() > 1) return line.command + ": one " + what + " only, not \"" + line.positional[1] + "\"";
  return {};
}

std::string Option(const CommandLine& line, const std::string& name) {
  const auto it = line.options.find(name);
  return it == line.options.end() ? std::string() : it->second;
}

// A whole decimal number from `low` to `high`, or nothing.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
  // At most 9 digits, so stol cannot overflow even a 32-bit long. "08" reads as 8. Signs, spaces
  // and an empty text are refused.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stol(text);
  return value >= low && value <= high;
}

// The build options of the command line; why they cannot be used, or empty.
std::string ParseBuildOptions(const CommandLine& line, BuildOptions& options) {
  // With neither option given, options.level keeps the value it was created with.
  const bool best = line.options.count("--best") != 0;
  const std::string level = Option(line, "--level");
  if (best && !level.empty()) return "build: --best and --level exclude each other";
  long value = 0;
  if (!level.empty()) {
    if (!ParseNumber(level, kMinPackLevel, kMaxPackLevel, value)) {
      return "build: --level takes a number from " + std::to_string(kMinPackLevel) + " to " +
             std::to_string(kMaxPackLevel) + ", not \"" + level + "\"";
    }
    options.level = static_cast<int>(value);
  }
  if (best) options.level = kMaxPackLevel;
  options.json = line.options.count("--json") != 0;
  const std::string jobs = Option(line, "-j");
  if (!jobs.empty()) {
    if (!ParseNumber(jobs, 1, 256, value)) return "build: -j takes a number of threads from 1 to 256, not \"" + jobs + "\"";
    options.workers = static_cast<unsigned>(value);
  }
  return {};
}

// What `build --json` prints: the package, its digest and every file packed,
// in the order they were packed.
nlohmann::json BuildJson(const PackProject& plan, const std::string& output, uintmax_t size,
                         const std::string& digest) {
  nlohmann::json files = nlohmann::json::array();
  for (const PlannedFile& file : plan.files) {
    files.push_back({{"list", file.list},
                     {"source", file.display},
                     {"entry", platform::ToUtf8(file.entry->GetName())},
                     {"size", file.size},
                     {"offset", file.entry->GetOffset()},
                     {"packed", file.entry->GetPackedSize()}});
  }
  return {{"package", output},
          {"size", size},
          {"sha256", digest},
          {"buildLog", plan.buildLog.string()},
          {"lists", plan.project->GetExtractLists().size()},
          {"totalBytes", plan.totalBytes},
          {"files", std::move(files)}};
}

}  // namespace

int BuildCommand(const fs::path& project_file, const fs::path& output, const fs::path& engine, Console& console,
                 const BuildOptions& options) {
  // The loader asks where predefined folders are.
  PrivateRoot root;
  // `root` lives until the function returns, so the predefined folders stay available through the
  // loading and the build.
  if (!root.ok()) {
    console.err << "glimmora-pack: " << root.error() << "\n";
    return 1;
  }
  BuildRequest request{project_file, output, engine};
  PackProject plan;
  std::string error;
  if (!LoadPackProject(request, plan, error)) {
    console.err << "glimmora-pack: " << error << "\n";
    return 1;
  }
  // Warnings do not stop the build.
  for (const std::string& warning : plan.warnings) console.err << "glimmora-pack: warning: " << warning << "\n";

  PortableBuilder builder;
  builder.SetProject(plan.project.get());
  // A level of 0 means none was chosen, and the builder keeps its own default.
  if (options.level != 0) builder.SetLevel(options.level);
  builder.SetWorkers(options.workers != 0 ? options.workers : PackWorkers());
  BuildProgress progress(plan, console);
  // The loader made sure the output has a name the platform layer takes.
  const int32_t result = builder.BuildPackage(*hostfs::CorePath(plan.output), &BuildProgress::Report, &progress);
  // Ends the progress line before any message below is written.
  progress.Finish();
  if (result != EXTRACT_OK) {
    // The checks above made sure the output is no input, so what is there
    // now is this build's unfinished package.
    if (hostfs::KindOf(plan.output) == hostfs::Kind::kFile) hostfs::RemoveFile(plan.output);
    console.err << "glimmora-pack: " << Printable(output.string()) << ": build failed: " << ResultCodeName(result)
                << ", " << ResultCodeMeaning(result) << "; see the build log " << Printable(plan.buildLog.string())
                << "\n";
    return 1;
  }
  const PackageTable& table = builder.GetTable();
  // Off a terminal, row 0 of the builder's table is logged as the index, matching the per-file
  // lines that End writes.
  if (!console.terminal && table.count > 0) {
    console.err << "packed index (" << table.rows[0].unpackedSize << " -> " << table.rows[0].packedSize << ")\n";
  }
  std::error_code ec;
  // A size that cannot be read becomes 0 in the output, since `ec` is checked again where the size
  // is printed.
  const uint64_t size = hostfs::FileSize(plan.output, ec).value_or(0);
  // Hashed from the file as written: what a reader of the package gets.
  std::string digest_error;
  const std::string digest = FileSha256(plan.output, digest_error);
  // An empty digest is how FileSha256 reports failure.
  if (digest.empty()) {
    console.err << "glimmora-pack: " << Printable(output.string()) << ": " << Printable(digest_error) << "\n";
    return 1;
  }
  if (options.json) {
    // The JSON document replaces the text summary; nothing else goes to the output stream.
    console.out << DumpJson(BuildJson(plan, output.string(), ec ? 0 : size, digest));
    return 0;
  }
  console.out << "wrote " << Printable(output.string()) << ": " << (ec ? 0 : size) << " bytes, " << plan.files.size()
              << (plan.files.size() == 1 ? " file" : " files") << " (" << plan.totalBytes << " bytes) in "
              << plan.project->GetExtractLists().size()
              << (plan.project->GetExtractLists().size() == 1 ? " list" : " lists") << "; build log "
              << Printable(plan.buildLog.string()) << "\n";
  console.out << "SHA-256 " << digest << "  " << Printable(output.string()) << "\n";
  return 0;
}

namespace {

int RunCommand(const std::vector<std::string>& args, Console& console) {
  if (args.empty()) {
    console.err << kUsage;
    return 2;
  }
  // "help build" or "--help build" shows that command's help alone.
  if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    console.out << (args.size() > 1 ? HelpFor(args[1]) : Help());
    return 0;
  }
  // A help option anywhere after the command wins over every other problem, so "build --levle
  // --help" still prints build's help.
  if (std::find(args.begin() + 1, args.end(), "--help") != args.end() ||
      std::find(args.begin() + 1, args.end(), "-h") != args.end()) {
    console.out << HelpFor(args[0]);
    return 0;
  }
  CommandLine line;
  const std::string problem = ParseCommandLine(args, line);
  if (!problem.empty()) {
    console.err << "glimmora-pack: " << Printable(problem) << " (see glimmora-pack --help)\n";
    return 2;
  }
  // Arguments arrive as UTF-8 on both systems, so u8path names any path.
  const fs::path target = fs::u8path(line.positional[0]);
  if (line.command == "init") {
    if (Option(line, "--name").empty()) {
      console.err << "glimmora-pack: init: missing --name NAME (see glimmora-pack --help)\n";
      return 2;
    }
    InitRequest request;
    request.folder = target;
    request.project = fs::u8path(Option(line, "-o"));
    request.name = Option(line, "--name");
    // The version is set only when given, so the request's own default stays otherwise.
    if (!Option(line, "--version").empty()) request.version = Option(line, "--version");
    request.company = Option(line, "--company");
    return InitCommand(request, console);
  }
  if (line.command == "build") {
    if (Option(line, "-o").empty()) {
      console.err << "glimmora-pack: build: missing -o OUT (see glimmora-pack --help)\n";
      return 2;
    }
    BuildOptions options;
    const std::string bad = ParseBuildOptions(line, options);
    if (!bad.empty()) {
      console.err << "glimmora-pack: " << Printable(bad) << " (see glimmora-pack --help)\n";
      return 2;
    }
    const std::string engine = Option(line, "--engine");
    // An empty engine path leaves the choice to the project loader.
    return BuildCommand(target, fs::u8path(Option(line, "-o")), engine.empty() ? fs::path() : fs::u8path(engine),
                        console, options);
  }
  if (line.command == "list") {
    // An empty --dest becomes an empty UTF-16 text.
    return ListPackage(target, platform::FromUtf8(Option(line, "--dest")), console.out, console.err,
                       line.options.count("--json") != 0);
  }
  if (line.command == "verify") return VerifyPackage(target, console.out, console.err, line.options.count("--json") != 0);
  // Only extract is left here, since the parser accepts no command other than the five handled
  // above.
  for (const char* required : {"--list", "--dest"}) {
    if (Option(line, required).empty()) {
      console.err << "glimmora-pack: extract: missing " << required << " (see glimmora-pack --help)\n";
      return 2;
    }
  }
  return ExtractCommand(target, Option(line, "--list"), fs::u8path(Option(line, "--dest")),
                        Option(line, "--install-folder"), console);
}

}  // namespace

int RunPackTool(const std::vector<std::string>& args, Console& console) {
  EscapingStream out(console.out);
  EscapingStream err(console.err);
  // Text passes through the escaping streams, while the progress line's cursor controls go to the
  // raw error stream, or to the caller's controls when it has some. `escaped` refers to local
  // streams and is valid only for this call.
  Console escaped{out, err, console.terminal, console.controls != nullptr ? console.controls : &console.err};
  return RunCommand(args, escaped);
}

}  // namespace glimmora_pack
