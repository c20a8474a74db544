// The archive commands of tolvane-pack: create, list, extract and test one
// multi-file archive.
#include <algorithm>
#include <iostream>

#include "compress/Compress.h"
#include "compress/archive_writer.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/string_list.h"
#include "tools/pack/archive_entries.h"
#include "tools/pack/command_line.h"
#include "tools/pack/host_environment.h"
#include "tools/pack/method_names.h"
#include "tools/pack/output_folder.h"
#include "tools/pack/progress_meter.h"

namespace pack {
namespace {

using compress::TCompressionMethod;

// An absent --key gives 0, which RunCreate treats as no key at all.
int32_t KeyOption(const Arguments& args) {
  auto key = args.Option("key");
  return key ? ParseInt32(*key, "key") : 0;
}

// The absolute system path of a path given on the command line.
std::string SystemPath(const std::string& hostPath) {
  std::string path = platform::FullPath(platform::PathFromHost(hostPath));
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// ---- create ----

struct SourceFile {
  std::string name;  // entry name, folders joined by backslashes
  std::string path;
  int64_t size;
};

// Recurses depth first, with each folder's entries sorted by name so that the archive order is
// fixed. The prefix grows by one folder name and a backslash per level, giving names such as
// "docs\img\a.png".
void AddFolder(const std::string& folder, const std::string& prefix, std::vector<SourceFile>& out) {
  auto entries = platform::ListFolder(folder + "\\*");
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& entry : entries) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      AddFolder(path, prefix + entry.name + "\\", out);
    } else {
      out.push_back({prefix + entry.name, path, entry.size});
    }
  }
}

// Files are stored under their file name, folders under their own name with
// everything below them. The archive is never one of its own inputs: named
// among them it is refused; inside a packed folder (an earlier archive of
// the same name) it is left out.
std::vector<SourceFile> GatherSources(const std::vector<std::string>& hostPaths,
                                      const std::string& archivePath) {
  std::vector<SourceFile> sources;
  for (const auto& hostPath : hostPaths) {
    const std::string path = SystemPath(hostPath);
    if (platform::FolderExists(path)) {
      // A root folder such as "C:\" has an empty name part, so its contents are stored with no
      // prefix.
      AddFolder(path, platform::FileNamePart(path).empty() ? "" : platform::FileNamePart(path) + "\\", sources);
    } else if (platform::FileExists(path)) {
      if (platform::SameFile(path, archivePath))
        throw platform::Exception("The archive " + hostPath + " is also one of the files to pack");
      platform::File file = platform::File::Open(path, platform::OpenMode::ReadDenyWrite);
      // The size only feeds the progress total and the per-item meter; a file that cannot be
      // opened counts as 0 here.
      sources.push_back({platform::FileNamePart(path), path, file.IsOpen() ? file.Size() : 0});
    } else {
      throw platform::Exception("No such file or folder: " + hostPath);
    }
  }
  // An earlier archive at the same path, met inside a packed folder, is dropped here rather than
  // refused.
  std::erase_if(sources, [&](const SourceFile& s) { return platform::SameFile(s.path, archivePath); });
  return sources;
}

int RunCreate(const Arguments& args) {
  args.ExpectPositionals(2);
  const TCompressionMethod method = WritableMethodNamed(args.Option("method").value_or("lh5"));
  const int32_t key = KeyOption(args);
  const auto lockOption = args.Option("lock");
  // Without --lock, a key implies lock 2 and no key implies 0; so --key 7 alone gives lock 2. An
  // explicit --lock must be 1 or 2, and any lock needs a non-zero key.
  const int32_t lock = lockOption ? ParseInt32(*lockOption, "lock") : (key != 0 ? 2 : 0);
  if (lockOption && lock != 1 && lock != 2) throw UsageError("--lock is 1 or 2");
  if (lock != 0 && key == 0) throw UsageError("--lock needs a non-zero --key");

  const std::string archivePath = SystemPath(args.Positionals()[0]);
  const std::vector<std::string> hostPaths(args.Positionals().begin() + 1, args.Positionals().end());
  // Sources are gathered before the output stream is created, so a missing input throws without
  // touching an existing file at the archive path.
  const std::vector<SourceFile> sources = GatherSources(hostPaths, archivePath);
  int64_t total = 0;
  for (const auto& s : sources) total += s.size;

  // Empty when SOURCE_DATE_EPOCH is unset, as the command's help text describes.
  const std::optional<uint32_t> fileDate = SourceDateEpochStamp();
  // Refused over a protected file, the archive is not ours to delete.
  platform::TFileStream out(archivePath, platform::OpenMode::Create);
  try {
    compress::TArchiveWriter writer(out, method, key, lock);
    ProgressMeter meter(total);
    writer.SetProgress(meter.Handler());
    for (const auto& source : sources) {
      meter.StartItem(source.name, source.size);
      writer.AddFile(source.name, source.path, fileDate);
    }
    writer.Finish();
  } catch (...) {
    // The handle is closed before the file is removed, and the original exception is then rethrown
    // unchanged.
    out.Handle().Close();
    platform::RemoveFile(archivePath);  // no half-written archive stays behind
    throw;
  }
  return 0;
}

// ---- list ----

int RunList(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  compress::TCompress engine;
  platform::TStringList list;
  engine.ListArchiveFile(SystemPath(args.Positionals()[0]), list);
  for (int i = 0; i < list.Count(); ++i) {
    const auto& info = InfoAt(list, i);
    std::cout << list[i] << '\t' << info.ExpandedSize << '\t' << info.CompressedSize << '\t'
              << MethodName(info.Method) << '\t' << (info.Locked ? "locked" : "-") << '\n';
  }
  return 0;
}

// ---- extract ----

int RunExtract(const Arguments& args) {
  args.ExpectPositionals(2);
  const std::string archivePath = SystemPath(args.Positionals()[0]);
  platform::TStringList filter;
  // Every positional after the archive and the target folder is an entry name to extract. Each one
  // is checked against the listing before anything is written.
  for (auto it = args.Positionals().begin() + 2; it != args.Positionals().end(); ++it) filter.Add(*it);
  const bool filtered = filter.Count() > 0;

  compress::TCompress engine;
  engine.Key = KeyOption(args);
  platform::TStringList listing;
  engine.ListArchiveFile(archivePath, listing);
  for (const auto& name : filter.Lines())
    if (listing.IndexOf(name) < 0) throw platform::Exception("Not in the archive: " + name);

  int64_t total = 0;
  for (int i = 0; i < listing.Count(); ++i)
    if (!filtered || filter.IndexOf(listing[i]) >= 0) total += InfoAt(listing, i).ExpandedSize;
  OutputFolder target(SystemPath(args.Positionals()[1]), false);
  {
    ProgressMeter meter(total);
    engine.OnShowProgress = meter.Handler();
    // A null filter means that every entry is expanded.
    target.ExpandArchive(engine, archivePath, filtered ? &filter : nullptr, &meter);
  }
  // Failures gathered during expansion are raised only after the meter has been destroyed at the
  // end of the block.
  target.ThrowIfFailures();
  return 0;
}

// ---- test ----

int RunTest(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  compress::TCompress engine;
  engine.Key = KeyOption(args);
  ListedArchive archive(engine, SystemPath(args.Positionals()[0]));
  const platform::TStringList& listing = archive.Listing();
  int64_t total = 0;
  for (int i = 0; i < listing.Count(); ++i) total += InfoAt(listing, i).ExpandedSize;
  int failures = 0;
  {
    ProgressMeter meter(total);
    engine.OnShowProgress = meter.Handler();
    // Each entry is decoded in its own try, so a broken one is reported on stderr and counted
    // while the loop goes on to the next.
    for (int i = 0; i < listing.Count(); ++i) {
      meter.StartItem(listing[i], InfoAt(listing, i).ExpandedSize);
      try {
        // Nothing is kept; ExpandEntry's size check reads this sink's position before and after
        // decoding.
        platform::TCountingStream sink;
        archive.ExpandEntry(engine, i, sink);
      } catch (const std::exception& e) {
        std::cerr << listing[i] << ": " << e.what() << "\n";
        ++failures;
      }
    }
  }
  std::cout << listing.Count() << " entries tested, " << failures << " failed\n";
  // For example, 5 entries with 1 failure print "5 entries tested, 1 failed" and return exit code
  // 1.
  return failures == 0 ? 0 : 1;
}

// Each registration gives the command name, its usage, its help text, its handler and the option
// names it takes. For example, list takes no options at all.
const CommandRegistration create({"create", "[--method none|rle|lzh|lh5] [--key N] [--lock 1|2] ARCHIVE PATH...",
                                  "packs files and folders (folders recursively, in name order) into a new archive; default method "
                                  "lh5; the entries are dated SOURCE_DATE_EPOCH when it is set",
                                  RunCreate, {"method", "key", "lock"}});
const CommandRegistration list({"list", "ARCHIVE",
                                "one line per entry: name, size, compressed size, method, locked or -",
                                RunList, {}});
const CommandRegistration extract({"extract", "[--key N] ARCHIVE DIR [NAME...]",
                                   "expands the archive (or only the named entries) below DIR",
                                   RunExtract, {"key"}});
const CommandRegistration test({"test", "[--key N] ARCHIVE",
                                "decodes every entry and checks its checksum, writing nothing",
                                RunTest, {"key"}});

}  // namespace
}  // namespace pack
