// The build command on one thread and on every core: `tolvane-pack build`
// of a setup folder whose payload is files of this machine (texts from
// /usr/share/doc, programs and libraries from /usr/bin and
// /usr/lib/x86_64-linux-gnu, in name order, alternately) up to about 100
// MB. Times `build --threads 1` and `build` (every core) in turn, best of
// several rounds, checks that both write the same bytes, and prints both
// wall times and their ratio.
//   build_bench [megabytes] [rounds]   (default 100 3)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Files larger than 8 MiB are skipped, so the payload is made of many files and no single file
// takes up most of it.
constexpr uintmax_t kLargestFile = uintmax_t{8} << 20;

// Walks each folder recursively, skipping folders it may not read. An error while advancing ends
// the walk of that folder only, and the next folder is still read. It keeps regular files of 1
// byte up to kLargestFile that are not .gz.
std::vector<fs::path> FilesUnder(const std::vector<std::string>& folders) {
  std::vector<fs::path> paths;
  for (const std::string& folder : folders) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
      if (error) break;
      // is_regular_file follows links, so the is_symlink test is what keeps links to regular files
      // out.
      if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
      const uintmax_t size = it->file_size(error);
      // A size that cannot be read leaves error set, and the file is skipped.
      if (!error && size > 0 && size <= kLargestFile && it->path().extension() != ".gz") paths.push_back(it->path());
    }
  }
  // Sorting by full path across all the folders gives the same order on every run on the same
  // machine.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Payload {
  int files = 0;
  uintmax_t bytes = 0;
};

// Copies texts and binaries alternately into setupDir as file1.ext, file2.ext,
// ... and lists them in finstall.cfg beside a plain install.cfg.
Payload WriteSetup(const fs::path& setupDir, uintmax_t limit) {
  const std::vector<fs::path> texts = FilesUnder({"/usr/share/doc", "/usr/share/common-licenses"});
  const std::vector<fs::path> binaries = FilesUnder({"/usr/bin", "/usr/lib/x86_64-linux-gnu"});
  fs::create_directories(setupDir);
  std::string finstall;
  Payload payload;
  // The index steps through both lists together, so files alternate text, binary, text, and so on.
  // Once one list runs out, the other goes on alone. The payload stops once the byte count reaches
  // the limit, so the last file can carry it past the limit by up to 8 MiB.
  for (size_t i = 0; payload.bytes < limit && (i < texts.size() || i < binaries.size()); ++i) {
    for (const std::vector<fs::path>* list : {&texts, &binaries}) {
      // Checking the limit again here keeps a binary from being added after the text before it has
      // already reached the limit.
      if (i >= list->size() || payload.bytes >= limit) continue;
      const fs::path& source = (*list)[i];
      // Files are numbered from 1 in copy order and keep their source extension, so names do not
      // clash across folders.
      const std::string name = "file" + std::to_string(++payload.files) + source.extension().string();
      fs::copy_file(source, setupDir / name, fs::copy_options::overwrite_existing);
      payload.bytes += fs::file_size(setupDir / name);
      finstall += "Installation Directory," + name + "\r\n";
    }
  }
  WriteHostFile(setupDir / "finstall.cfg", finstall);
  WriteHostFile(setupDir / "install.cfg", "[Setup Screen]\r\nText Line 1=Build Bench\r\n");
  return payload;
}

// Clears outDir first, so each round writes into an empty folder. The time is wall clock and
// includes starting the process. Any nonzero exit status ends the whole bench with exit code 1.
double Build(const std::string& options, const fs::path& setupDir, const fs::path& outDir) {
  fs::remove_all(outDir);
  const std::string command = std::string(TOLVANE_PACK) + " build " + options + " '" + setupDir.string() + "' '" +
                              outDir.string() + "' >/dev/null";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s failed\n", command.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Compares only the top-level entries. If the counts match, each name in a is read from both
// folders and compared byte for byte. A name missing from b reads as empty, so it matches only an
// empty file.
bool SameFolders(const fs::path& a, const fs::path& b) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(a)) names.push_back(entry.path().filename().string());
  if (static_cast<size_t>(std::distance(fs::directory_iterator(b), fs::directory_iterator())) != names.size()) {
    return false;
  }
  return std::all_of(names.begin(), names.end(),
                     [&](const std::string& name) { return ReadHostFile(a / name) == ReadHostFile(b / name); });
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument gives 0, which leaves the payload empty.
  const uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
  // At least one round is run, even when 0 or a negative number is given.
  const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 3, 1);
  // The clock reading in the name keeps runs of the bench in separate folders.
  const fs::path root = fs::temp_directory_path() /
                        ("tolvane-build-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path setupDir = root / "setup", oneThread = root / "one", everyCore = root / "all";
  const Payload payload = WriteSetup(setupDir, megabytes << 20);

  // Each figure is the best of the rounds, so both start far above any real time.
  double one = 1e30, all = 1e30;
  for (int round = 0; round < rounds; ++round) {
    one = std::min(one, Build("--threads 1", setupDir, oneThread));
    all = std::min(all, Build("", setupDir, everyCore));
  }
  // Only the outputs of the last round are compared, since each build clears its own folder first.
  const bool same = SameFolders(oneThread, everyCore);
  std::printf("payload: %d files of this machine, %.1f MB; -lh5-, 1.44 MB segments; best of %d rounds\n", payload.files,
              static_cast<double>(payload.bytes) / (1 << 20), rounds);
  std::printf("tolvane-pack build --threads 1       %.2f s\n", one);
  std::printf("tolvane-pack build (every core: %u)   %.2f s\n", std::thread::hardware_concurrency(), all);
  std::printf("every core / one thread: %.3f (target on 2 cores: at most 0.600); outputs %s\n", all / one,
              same ? "identical" : "DIFFER");
  fs::remove_all(root);
  // The exit code tells only whether the outputs match, not whether the speed target was met.
  return same ? 0 : 1;
}
