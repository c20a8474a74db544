// The segment-set commands of tolvane-pack. "build" gathers the payload of a
// setup folder (every file named by finstall.cfg, the licence, and the logo,
// background picture and launch programs named by install.cfg), packs it into
// a set disk.001, disk.002, ... and copies the configuration beside it.
// Every payload file is stored under its bare name, since the setup program
// unpacks the payload flat.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

#include "app/Global.h"
#include "app/command_lines.h"
#include "app/Routines.h"
#include "config/install_list.h"
#include "config/profile_view.h"
#include "config/setup_sources.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "segment/Segment.h"
#include "segment/set_writer.h"
#include "tools/pack/command_line.h"
#include "tools/pack/method_names.h"
#include "tools/pack/output_folder.h"

namespace pack {
namespace {

using compress::TCompressionMethod;

constexpr int64_t kArchiveLimit = int64_t{1} << 30;  // expanded bytes per archive, well below 2 GB
const char kInstallConfig[] = "install.cfg";
const char kInstallList[] = "finstall.cfg";
const char kLicence[] = "license.txt";
const char kSetBaseName[] = "disk";

std::string FolderArgument(const std::string& hostPath) {
  return setup::WithTrailingBackslash(platform::PathFromHost(hostPath));
}

int64_t SegmentSizeOf(const std::string& text) {
  int32_t size = ParseInt32(text, "segment size");
  if (size <= static_cast<int32_t>(segment::kSegIdHeaderSize)) throw UsageError("--segment-size must be above 8 bytes");
  return size;
}

// --threads N: files encoded side by side; every core when not given.
int ThreadCountOf(const std::optional<std::string>& text) {
  if (!text) return 0;
  int32_t threads = ParseInt32(*text, "thread count");
  if (threads < 1) throw UsageError("--threads must be 1 or more");
  return threads;
}

// The host's folder for temporary files.
std::string TempFolder() {
  const char* host = nullptr;
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    if ((host = std::getenv(name)) != nullptr) break;
  }
  return FolderArgument(host ? host : "/tmp");
}

// --- gathering the payload of a setup folder ---

struct PayloadFile {
  std::string source;
  std::string name;  // the bare name it is stored and unpacked under
  int64_t size = 0;
};

class PayloadGatherer {
 public:
  explicit PayloadGatherer(std::string setupDir) : setupDir_(std::move(setupDir)) {}

  void Add(const std::string& named, std::vector<PayloadFile>& group) {
    const std::vector<std::string> candidates = config::SourceCandidates(setupDir_, named);
    auto found = std::find_if(candidates.begin(), candidates.end(), platform::FileExists);
    if (found == candidates.end()) {
      problems_.push_back("missing source file " + named + ": " +
                          (candidates.size() > 1 ? "neither " + candidates[0] + " nor " + candidates[1] + " exists"
                                                 : candidates[0] + " does not exist"));
      return;
    }
    const std::string& source = *found;
    const std::string name = platform::FileNamePart(source);
    auto known = std::find_if(sources_.begin(), sources_.end(), [&](const std::string& other) {
      return platform::SameTextAscii(platform::FileNamePart(other), name);
    });
    if (known != sources_.end()) {
      if (!platform::SameTextAscii(*known, source)) {
        problems_.push_back("two different files are named " + name + ": " + *known + " and " + source);
      }
      return;
    }
    sources_.push_back(source);
    try {
      platform::TFileStream file(source, platform::OpenMode::ReadDenyWrite);
      group.push_back({source, name, file.Size()});
    } catch (const platform::Exception& error) {
      problems_.push_back(error.what());
    }
  }

  // Raises one error listing every problem found.
  void ThrowIfProblems() const {
    if (problems_.empty()) return;
    std::string message = "nothing was written:";
    for (const std::string& problem : problems_) message += "\n  " + problem;
    throw std::runtime_error(message);
  }

 private:
  std::string setupDir_;
  std::vector<std::string> sources_;  // one per bare name
  std::vector<std::string> problems_;
};

struct Payload {
  std::vector<PayloadFile> setupFiles;  // licence, pictures, launch programs
  std::vector<PayloadFile> installFiles;
};

Payload GatherPayload(const std::string& setupDir) {
  for (const char* name : {kInstallConfig, kInstallList}) {
    if (!platform::FileExists(setupDir + name)) throw std::runtime_error("no " + std::string(name) + " in " + setupDir);
  }
  Payload payload;
  PayloadGatherer gatherer(setupDir);
  if (platform::FileExists(setupDir + kLicence)) gatherer.Add(kLicence, payload.setupFiles);
  const config::ProfileView installConfig(setupDir + kInstallConfig);
  for (const char* key : {"Logo File", "BitMap"}) {
    std::string named = installConfig.ReadString("Setup Screen", key, "");
    if (!named.empty()) gatherer.Add(named, payload.setupFiles);
  }
  for (const std::string& program : installConfig.ReadSection("Launch Applications")) {
    gatherer.Add(program, payload.setupFiles);
  }
  platform::TStringList lines;
  if (!config::ReadInstallList(setupDir + kInstallList, lines)) {
    throw std::runtime_error("cannot read " + setupDir + kInstallList);
  }
  for (const std::string& line : lines.Lines()) {
    const std::string source = setup::InstallSourceOf(line);
    if (!setup::SourceFileName(source).empty()) gatherer.Add(source, payload.installFiles);
  }
  gatherer.ThrowIfProblems();
  return payload;
}

// Archives of at most kArchiveLimit expanded bytes each, named templateName,
// templateName2, ...
void AddArchives(const std::string& templateName, const std::vector<PayloadFile>& files,
                 std::vector<segment::SetArchive>& archives) {
  int parts = 0;
  int64_t filled = 0;
  for (const PayloadFile& file : files) {
    if (parts == 0 || (filled > 0 && filled + file.size > kArchiveLimit)) {
      ++parts;
      archives.push_back({parts == 1 ? templateName : templateName + std::to_string(parts), 0, {}});
      filled = 0;
    }
    archives.back().files.push_back({file.source, file.name});
    filled += file.size;
  }
}

// Deletes the segments an earlier, longer set left after the new last one.
void RemoveStaleSegments(const std::string& outDir, size_t written) {
  for (uint32_t n = static_cast<uint32_t>(written) + 1;; ++n) {
    std::string path = outDir + segment::SegmentFileName(kSetBaseName, "", n);
    if (!platform::FileExists(path) || !platform::RemoveFile(path)) break;
  }
}

int Build(const Arguments& args) {
  args.ExpectPositionals(2, 2);
  const std::vector<std::string>& folders = args.Positionals();
  segment::SetWriteOptions options;
  options.segmentSize = SegmentSizeOf(args.Option("segment-size").value_or("1440000"));
  options.method = WritableMethodNamed(args.Option("method").value_or("lh5"));
  options.threads = ThreadCountOf(args.Option("threads"));
  const std::string setupExe = args.Option("setup-exe").value_or("");
  const std::string setupDir = FolderArgument(folders[0]);
  const std::string outDir = FolderArgument(folders[1]);
  const std::string setupExePath = setupExe.empty() ? "" : platform::PathFromHost(setupExe);
  if (!setupExePath.empty() && !platform::FileExists(setupExePath)) {
    throw std::runtime_error("nothing was written: missing setup program " + setupExePath);
  }

  Payload payload = GatherPayload(setupDir);
  std::vector<segment::SetArchive> archives;
  AddArchives("setup", payload.setupFiles, archives);
  AddArchives("files", payload.installFiles, archives);

  if (!platform::CreateFolderChain(outDir)) throw std::runtime_error("cannot create " + outDir);
  options.folder = outDir.substr(0, outDir.size() - 1);
  options.baseName = kSetBaseName;
  segment::SetWriteReport report = segment::WriteSegmentSet(archives, options);
  RemoveStaleSegments(outDir, report.segmentPaths.size());
  for (const char* name : {kInstallConfig, kInstallList}) setup::CopyFileOnto(setupDir + name, outDir + name);
  if (setupExePath.empty()) {
    std::cout << "No --setup-exe given: setup.exe is not copied.\n";
  } else {
    setup::CopyFileOnto(setupExePath, outDir + "setup.exe");
  }
  std::cout << "Packed " << report.files << " files in " << archives.size() << " archives: " << report.bytesIn
            << " bytes in, " << report.bytesOut << " bytes out, " << report.segmentPaths.size()
            << " segments of at most " << options.segmentSize << " bytes in " << outDir << "\n";
  return 0;
}

// --- reading sets ---

// Shows the reader's prompts on the console and cancels them.
class ConsoleDialogs : public segment::SegmentDialogs {
 public:
  bool InputDirectory(const std::string&, const std::string&, std::string&) override { return false; }
  bool AskRetry(const std::string& message) override {
    std::cerr << message << "\n";
    return false;
  }
};

void ConfigureReader(segment::TSegCompEZ& reader, const std::string& setDir, const std::string& scratch) {
  reader.SetSegPopUp(false);
  reader.SetSegBaseName(kSetBaseName);
  reader.SetSegDir(setDir);
  reader.SetSegTmpDir(scratch);
}

int List(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  const std::vector<std::string>& folders = args.Positionals();
  ConsoleDialogs dialogs;
  platform::ScratchFolder scratch(TempFolder());
  segment::TSegCompEZ reader(&dialogs);
  ConfigureReader(reader, FolderArgument(folders[0]), scratch.Path());
  reader.OnSegBeforeExpand = [](segment::TSegArcList& list) {
    for (int i = 0; i < list.Count(); ++i) {
      const segment::TSegArc& arc = list[i];
      std::cout << "archive " << arc.SeqNum << "  template \"" << arc.Template << "\"  " << arc.Files.Count()
                << " files\n";
      for (const std::string& name : arc.Files.Lines()) std::cout << "  " << name << "\n";
    }
    list.Clear();  // listed only: nothing is expanded
  };
  reader.ExpandSet();
  return 0;
}

// The reader copies each archive of the set into the scratch folder; its
// entries are written from there by the same rules as those of extract.
int Extract(const Arguments& args) {
  args.ExpectPositionals(2, 2);
  const std::vector<std::string>& folders = args.Positionals();
  OutputFolder target(FolderArgument(folders[1]), args.Flag("flat"));
  ConsoleDialogs dialogs;
  platform::ScratchFolder scratch(TempFolder());
  segment::TSegCompEZ reader(&dialogs);
  ConfigureReader(reader, FolderArgument(folders[0]), scratch.Path());
  std::map<uint16_t, platform::TStringList> selections;
  reader.OnSegBeforeExpand = [&](segment::TSegArcList& list) {
    for (int i = 0; i < list.Count(); ++i) {
      selections[list[i].SeqNum] = list[i].Files;
      list[i].Files.Clear();  // the reader itself writes nothing
    }
  };
  reader.OnSegAfterArchive = [&](const segment::TSegArcHeader& header, const std::string&) {
    compress::TCompress engine;
    target.ExpandArchive(engine, reader.TempArchivePath(), &selections[header.SeqNum]);
  };
  reader.ExpandSet();
  std::cout << "Extracted " << target.FilesWritten() << " files from " << reader.ArcList().Count()
            << " archives into " << target.Path() << "\n";
  target.ThrowIfFailures();
  return 0;
}

const CommandRegistration kBuild({"build", "[--segment-size N] [--method none|rle|lzh|lh5] [--threads N] [--setup-exe PATH] SETUPDIR OUTDIR",
                                  "packs a setup folder's payload into the segment set disk.001, disk.002, ... in OUTDIR, "
                                  "with install.cfg, finstall.cfg and setup.exe beside it; --threads: files encoded "
                                  "side by side (every core by default; the set is the same for any count)",
                                  Build, {"segment-size", "method", "setup-exe", "threads"}});
const CommandRegistration kSetList({"set-list", "SETDIR", "lists the archives of a segment set and their files", List,
                                    {}});
const CommandRegistration kSetExtract({"set-extract", "[--flat] SETDIR OUTDIR",
                                       "expands a segment set into OUTDIR; --flat puts every file directly in OUTDIR, "
                                       "as the setup program does",
                                       Extract, {}, {"flat"}});

}  // namespace
}  // namespace pack
