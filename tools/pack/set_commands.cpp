// The segment-set commands of tolvane-pack. "build" gathers the payload of a
// setup folder (every file named by finstall.cfg, the licence, and the logo,
// background picture and launch programs named by install.cfg), packs it into
// a set disk.001, disk.002, ... and copies the configuration beside it.
// Every payload file is stored under its bare name, since the setup program
// unpacks the payload flat.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

#include "app/Global.h"
#include "bundle/setup_writer.h"
#include "app/command_lines.h"
#include "app/Routines.h"
#include "config/install_list.h"
#include "config/profile_view.h"
#include "config/setup_sources.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "segment/Segment.h"
#include "segment/set_writer.h"
#include "tools/pack/host_environment.h"
#include "tools/pack/command_line.h"
#include "tools/pack/method_names.h"
#include "tools/pack/output_folder.h"

namespace pack {
namespace {

using compress::TCompressionMethod;

// A new archive starts when the next file would push its expanded total above this many bytes,
// 1073741824. A file larger than the limit still goes alone into an archive of its own.
constexpr int64_t kArchiveLimit = int64_t{1} << 30;  // expanded bytes per archive, well below 2 GB
const char kInstallConfig[] = "install.cfg";
const char kInstallList[] = "finstall.cfg";
const char kLicence[] = "license.txt";
// The set's files are named from this base. The build writes under it, and set-list and
// set-extract configure their reader with it, so one constant keeps both sides on the same names.
const char kSetBaseName[] = "disk";

// The trailing backslash lets callers append a bare file name directly, as in setupDir_ + name.
std::string FolderArgument(const std::string& hostPath) {
  return setup::WithTrailingBackslash(platform::PathFromHost(hostPath));
}

// Sizes at or below segment::kSegIdHeaderSize are refused. The value is parsed as int32_t, so the
// largest size accepted is the int32 maximum, widened to int64_t.
int64_t SegmentSizeOf(const std::string& text) {
  int32_t size = ParseInt32(text, "segment size");
  if (size <= static_cast<int32_t>(segment::kSegIdHeaderSize)) throw UsageError("--segment-size must be above 8 bytes");
  return size;
}

// --threads N: files encoded side by side; every core when not given.
int ThreadCountOf(const std::optional<std::string>& text) {
  // 0 stands for no --threads option and is passed on in options_.threads. Explicit values must be
  // 1 or more.
  if (!text) return 0;
  int32_t threads = ParseInt32(*text, "thread count");
  if (threads < 1) throw UsageError("--threads must be 1 or more");
  return threads;
}

// A Windows code page number that this machine can convert to.
unsigned CodePageOf(const std::optional<std::string>& text) {
  // from_chars must consume the whole text, so "1252x" is refused. A leading minus fails to parse
  // into the unsigned value. A number that parses is still refused unless
  // platform::IsKnownCodePage accepts it.
  if (!text) return platform::kWesternCodePage;
  unsigned codePage = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), codePage);
  if (error != std::errc() || end != text->data() + text->size() || !platform::IsKnownCodePage(codePage))
    throw UsageError("--code-page must be a Windows code page number, such as 1252");
  return codePage;
}

// --- gathering the payload of a setup folder ---

struct PayloadFile {
  // The candidate path that was found to exist, kept for packing and for name-clash messages.
  std::string source;
  std::string name;  // the bare name it is stored and unpacked under
  int64_t size = 0;
};

// Records problems instead of throwing at the first one, so one run reports every missing,
// clashing, unrepresentable or unreadable file. Its sources_ list is shared across both payload
// groups, so a bare name is unique over the whole payload.
class PayloadGatherer {
 public:
  PayloadGatherer(std::string setupDir, unsigned codePage) : setupDir_(std::move(setupDir)), codePage_(codePage) {}

  // The first existing candidate from config::SourceCandidates wins. A path named twice (equal
  // ignoring ASCII case) is kept once and silently skipped. Two different paths with the same bare
  // name are a problem, because the payload is unpacked flat and one would replace the other. The
  // source is recorded before the code page check, so a name that check refuses is reported only
  // once, however often it is named.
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
    if (!platform::TextInCodePage(name, codePage_)) {
      problems_.push_back("the file name " + name + " has characters that code page " + std::to_string(codePage_) +
                          " cannot hold; setup.exe reads payload names in that code page (rename the file, or "
                          "choose the code page of the machines it is for with --code-page)");
      return;
    }
    // Opening with ReadDenyWrite reads the size used later to split archives, and shows the file
    // can be opened. A platform::Exception becomes a problem, not an abort.
    try {
      platform::TFileStream file(source, platform::OpenMode::ReadDenyWrite);
      group.push_back({source, name, file.Size()});
    } catch (const platform::Exception& error) {
      problems_.push_back(error.what());
    }
  }

  // Raises one error listing every problem found.
  void ThrowIfProblems() const {
    // Called after every Add, so the message lists all problems together and nothing is written
    // while any remain.
    if (problems_.empty()) return;
    std::string message = "nothing was written:";
    for (const std::string& problem : problems_) message += "\n  " + problem;
    throw std::runtime_error(message);
  }

 private:
  std::string setupDir_;
  unsigned codePage_;
  std::vector<std::string> sources_;  // one per bare name
  std::vector<std::string> problems_;
};

// The two groups become separate archive series: setup files under "setup", install files under
// "files".
struct Payload {
  std::vector<PayloadFile> setupFiles;  // licence, pictures, launch programs
  std::vector<PayloadFile> installFiles;
};

// Both configuration files are checked for existence before anything else. The licence is
// optional. Empty Setup Screen values are skipped. Each entry ReadSection returns for Launch
// Applications is added. Install-list lines whose source has an empty SourceFileName add nothing.
// Every problem is raised together only at the end.
Payload GatherPayload(const std::string& setupDir, unsigned codePage) {
  for (const char* name : {kInstallConfig, kInstallList}) {
    if (!platform::FileExists(setupDir + name)) throw std::runtime_error("no " + std::string(name) + " in " + setupDir);
  }
  Payload payload;
  PayloadGatherer gatherer(setupDir, codePage);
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
// templateName2, ...; every file dated fileDate when it is given.
void AddArchives(const std::string& templateName, const std::vector<PayloadFile>& files,
                 std::optional<uint32_t> fileDate, std::vector<segment::SetArchive>& archives) {
  // parts and filled are local, so each series numbers its archives from 1. Example with the
  // 1073741824-byte limit and files of 700000000, 500000000 and 100000000 bytes: the first opens
  // "setup". The second would reach 1200000000, so it opens "setup2". The third brings setup2 to
  // 600000000 and stays there. An empty file list adds no archive at all.
  int parts = 0;
  int64_t filled = 0;
  for (const PayloadFile& file : files) {
    // The filled > 0 test stops an oversized first file from opening a new archive after an empty
    // one.
    if (parts == 0 || (filled > 0 && filled + file.size > kArchiveLimit)) {
      ++parts;
      archives.push_back({parts == 1 ? templateName : templateName + std::to_string(parts), 0, {}});
      filled = 0;
    }
    archives.back().files.push_back({file.source, file.name, fileDate});
    filled += file.size;
  }
}

// Deletes the segments an earlier, longer set left after the new last one.
void RemoveStaleSegments(const std::string& outDir, size_t written) {
  // Counting starts just past the new last segment and stops at the first number with no file, or
  // whose removal fails. Example: an old set of 5 segments and a new one of 3 removes segments 4
  // and 5. A gap in the old numbering ends the sweep there.
  for (uint32_t n = static_cast<uint32_t>(written) + 1;; ++n) {
    std::string path = outDir + segment::SegmentFileName(kSetBaseName, "", n);
    if (!platform::FileExists(path) || !platform::RemoveFile(path)) break;
  }
}

// Files the build writes on its way, deleted when it ends, however it ends.
class PassingFiles {
 public:
  PassingFiles() = default;
  PassingFiles(const PassingFiles&) = delete;
  PassingFiles& operator=(const PassingFiles&) = delete;
  // Runs on both normal return and exception unwinding. RemoveFile's result is ignored.
  ~PassingFiles() {
    for (const std::string& path : paths_) platform::RemoveFile(path);
  }
  // The system path of hostPath, deleted at the end.
  std::string Add(const std::string& hostPath) {
    paths_.push_back(platform::PathFromHost(hostPath));
    return paths_.back();
  }

 private:
  std::vector<std::string> paths_;
};

// One build: the setup folder's payload packed into a set, and the files
// around it. Host paths are kept where osslsigncode needs them.
class SetupBuild {
 public:
  // Every option check and the whole payload gathering happen here, before WriteFolder or
  // WriteOneFile touch the output. A bad option or missing source therefore leaves OUT untouched.
  // The defaults are 1440000-byte segments and lh5.
  explicit SetupBuild(const Arguments& args) {
    args.ExpectPositionals(2, 2);
    options_.segmentSize = SegmentSizeOf(args.Option("segment-size").value_or("1440000"));
    options_.method = WritableMethodNamed(args.Option("method").value_or("lh5"));
    options_.threads = ThreadCountOf(args.Option("threads"));
    options_.baseName = kSetBaseName;
    options_.nameCodePage = CodePageOf(args.Option("code-page"));
    const std::string setupExe = args.Option("setup-exe").value_or("");
    setupDir_ = FolderArgument(args.Positionals()[0]);
    hostOut_ = args.Positionals()[1];
    signing_ = SigningOptionsOf(args);
    setupExePath_ = setupExe.empty() ? "" : platform::PathFromHost(setupExe);
    if (!setupExePath_.empty() && !platform::FileExists(setupExePath_)) {
      throw std::runtime_error("nothing was written: missing setup program " + setupExePath_);
    }
    if (args.Flag("one-file") && setupExePath_.empty()) throw UsageError("--one-file needs --setup-exe");
    if (signing_ && setupExePath_.empty()) throw UsageError("signing needs --setup-exe");

    // One optional date for every archived file. Without SOURCE_DATE_EPOCH, no date is passed.
    const std::optional<uint32_t> fileDate = SourceDateEpochStamp();
    const Payload payload = GatherPayload(setupDir_, options_.nameCodePage);
    AddArchives("setup", payload.setupFiles, fileDate, archives_);
    AddArchives("files", payload.installFiles, fileDate, archives_);
  }

  // The set, install.cfg and finstall.cfg in OUTDIR, beside setup.exe, which
  // records their sums.
  void WriteFolder() {
    const std::string outDir = FolderArgument(hostOut_);
    if (!platform::CreateFolderChain(outDir)) throw std::runtime_error("cannot create " + outDir);
    // The set writer takes the folder without the trailing backslash that FolderArgument added.
    options_.folder = outDir.substr(0, outDir.size() - 1);
    report_ = segment::WriteSegmentSet(archives_, options_);
    // This runs after writing, with the new segment count, so only segments beyond the new set are
    // removed.
    RemoveStaleSegments(outDir, report_.segmentPaths.size());
    for (const char* name : {kInstallConfig, kInstallList}) setup::CopyFileOnto(setupDir_ + name, outDir + name);
    PrintPacked("in " + outDir);
    if (setupExePath_.empty()) {
      std::cout << "No --setup-exe given: setup.exe is not copied.\n";
      return;
    }
    // When the program cannot be read as a Windows program, it is copied unchanged without
    // recorded sums. Signing it is refused, even though the set and configuration are already in
    // place.
    const std::optional<bundle::ProgramImage> program = bundle::ReadBareProgram(setupExePath_);
    if (!program) {
      if (signing_) throw std::runtime_error("cannot sign " + setupExePath_ + ": it is no Windows program");
      setup::CopyFileOnto(setupExePath_, outDir + "setup.exe");
      std::cout << setupExePath_ << " is no Windows program: copied as it is, without the sums of the files beside it.\n";
      return;
    }
    // setup.exe records sums for both configuration files and for each segment, in the writer's
    // order, by bare name.
    std::vector<std::string> names = {kInstallConfig, kInstallList};
    for (const std::string& path : report_.segmentPaths) names.push_back(platform::FileNamePart(path));
    // Built on the host path with '/', because signing works on host paths.
    const std::string hostProgram = hostOut_ + "/setup.exe";
    if (!signing_) return bundle::WriteFolderProgram(*program, outDir, names, outDir + "setup.exe");
    PassingFiles passing;
    // The unsigned program goes to a passing file and is signed into setup.exe. The .unsigned file
    // is deleted however this returns.
    bundle::WriteFolderProgram(*program, outDir, names, passing.Add(hostProgram + ".unsigned"));
    Sign(hostProgram + ".unsigned", hostProgram);
  }

  // OUTFILE: setup.exe's program with install.cfg, finstall.cfg and the set
  // after it, then their index; signed last, so that the signature covers
  // all of it.
  void WriteOneFile() {
    // The segments are written into a scratch folder instead of OUT. The one file then carries
    // them, together with the configuration read straight from setupDir_, paired with the names
    // they are stored under.
    std::optional<bundle::ProgramImage> program = bundle::ReadBareProgram(setupExePath_);
    if (!program) throw std::runtime_error("nothing was written: " + setupExePath_ + " is no Windows program");
    const std::string outFile = platform::PathFromHost(hostOut_);
    const std::string outDir = platform::FolderPart(platform::FullPath(outFile));
    if (!platform::CreateFolderChain(outDir)) throw std::runtime_error("cannot create " + outDir);
    platform::ScratchFolder scratch(HostTempFolder());
    options_.folder = scratch.Path().substr(0, scratch.Path().size() - 1);
    report_ = segment::WriteSegmentSet(archives_, options_);
    std::vector<std::pair<std::string, std::string>> parts = {{kInstallConfig, setupDir_ + kInstallConfig},
                                                              {kInstallList, setupDir_ + kInstallList}};
    for (const std::string& path : report_.segmentPaths) parts.emplace_back(platform::FileNamePart(path), path);
    PassingFiles passing;
    // The bare program is signed on its own first and re-read from the signed copy. The program
    // carried inside the one file is then itself signed, before the whole file is signed at the
    // end.
    if (signing_) {
      // The program unpacked into the installation, and uninstalling it, is signed as well.
      const std::string bare = passing.Add(hostOut_ + ".program");
      if (!platform::WriteFileBytes(bare, program->bytes)) throw platform::EFCreateError(bare);
      const std::string signedProgram = passing.Add(hostOut_ + ".program.signed");
      Sign(hostOut_ + ".program", hostOut_ + ".program.signed");
      program = bundle::ReadWholeProgram(signedProgram);
    }
    // Written whole before it takes the name, so that a failed build leaves no half setup.
    const std::string partial = passing.Add(hostOut_ + ".partial");
    bundle::WriteOneFile(*program, parts, partial);
    if (signing_) {
      Sign(hostOut_ + ".partial", hostOut_);
    } else {
      // Any earlier outFile is removed first, so the finished partial can take its name.
      platform::RemoveFile(outFile);
      if (!platform::RenameFile(partial, outFile)) throw std::runtime_error("cannot write " + outFile);
    }
    PrintPacked("carried in the one-file setup " + hostOut_);
  }

 private:
  // The counts come from the last WriteSegmentSet report, so this only makes sense after a write.
  void PrintPacked(const std::string& where) const {
    std::cout << "Packed " << report_.files << " files in " << archives_.size() << " archives: " << report_.bytesIn
              << " bytes in, " << report_.bytesOut << " bytes out, " << report_.segmentPaths.size()
              << " segments of at most " << options_.segmentSize << " bytes " << where << "\n";
  }

  // Any existing output is removed before SignProgram writes it.
  void Sign(const std::string& hostIn, const std::string& hostOut) {
    platform::RemoveFile(platform::PathFromHost(hostOut));
    SignProgram(*signing_, hostIn, hostOut);
    std::cout << "Signed " << hostOut << " with " << signing_->certificate << "\n";
  }

  std::string setupDir_;
  std::string hostOut_;
  std::string setupExePath_;
  std::optional<SigningOptions> signing_;
  segment::SetWriteOptions options_;
  std::vector<segment::SetArchive> archives_;
  segment::SetWriteReport report_;
};

int Build(const Arguments& args) {
  SetupBuild build(args);
  if (args.Flag("one-file")) {
    build.WriteOneFile();
  } else {
    build.WriteFolder();
  }
  return 0;
}

// --- reading sets ---

// Shows the reader's prompts on the console and cancels them.
class ConsoleDialogs : public segment::SegmentDialogs {
 public:
  // Both prompts are declined. A missing segment or failed read is printed and ends reading
  // instead of waiting for input.
  bool InputDirectory(const std::string&, const std::string&, std::string&) override { return false; }
  bool AskRetry(const std::string& message) override {
    std::cerr << message << "\n";
    return false;
  }
};

void ConfigureReader(segment::TSegCompEZ& reader, const std::string& setDir, const std::string& scratch) {
  // No pop-up prompts. The base name matches the one builds use. The scratch folder is where the
  // reader copies archives.
  reader.SetSegPopUp(false);
  reader.SetSegBaseName(kSetBaseName);
  reader.SetSegDir(setDir);
  reader.SetSegTmpDir(scratch);
}

int List(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  const std::vector<std::string>& folders = args.Positionals();
  ConsoleDialogs dialogs;
  platform::ScratchFolder scratch(HostTempFolder());
  segment::TSegCompEZ reader(&dialogs);
  ConfigureReader(reader, FolderArgument(folders[0]), scratch.Path());
  // Printing happens before expansion. Clearing the list afterwards leaves ExpandSet nothing to
  // expand.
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
  platform::ScratchFolder scratch(HostTempFolder());
  segment::TSegCompEZ reader(&dialogs);
  ConfigureReader(reader, FolderArgument(folders[0]), scratch.Path());
  // Each archive's file list is saved by sequence number before the reader's own copy is cleared.
  // OnSegAfterArchive then hands that saved selection to OutputFolder, which writes the entries.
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
  // The summary is printed before ThrowIfFailures, so the count appears even when some entries
  // failed.
  std::cout << "Extracted " << target.FilesWritten() << " files from " << reader.ArcList().Count()
            << " archives into " << target.Path() << "\n";
  target.ThrowIfFailures();
  return 0;
}

// Registered at namespace scope. The option list after the handler names options that take a
// value, and the last list names flags such as one-file and flat.
const CommandRegistration kBuild(
    {"build",
     "[--segment-size N] [--method none|rle|lzh|lh5] [--threads N] [--code-page N] [--setup-exe PATH] [--one-file] "
     "[--sign-cert CERT --sign-key KEY [--sign-pass-file FILE] [--timestamp-url URL]] SETUPDIR OUT",
     "packs a setup folder's payload into the segment set disk.001, disk.002, ... in the folder OUT, with "
     "install.cfg, finstall.cfg and setup.exe beside it, setup.exe recording their SHA-256; with --one-file, "
     "OUT is one program file that carries them all. --threads: files encoded side by side (every core by "
     "default; the output is the same for any count). --code-page: the Windows code page the file names are stored "
     "in, the ANSI code page of the machines the setup is for (1252, Western European, by default); a name it "
     "cannot hold is refused. Archive dates come from SOURCE_DATE_EPOCH when it is set. "
     "The --sign options sign setup.exe (or the one file) with Authenticode through osslsigncode; "
     "the key's password is read from FILE",
     Build,
     {"segment-size", "method", "threads", "code-page", "setup-exe", "sign-cert", "sign-key", "sign-pass-file", "timestamp-url"},
     {"one-file"}});
const CommandRegistration kSetList({"set-list", "SETDIR", "lists the archives of a segment set and their files", List,
                                    {}});
const CommandRegistration kSetExtract({"set-extract", "[--flat] SETDIR OUTDIR",
                                       "expands a segment set into OUTDIR; --flat puts every file directly in OUTDIR, "
                                       "as the setup program does",
                                       Extract, {}, {"flat"}});

}  // namespace
}  // namespace pack
