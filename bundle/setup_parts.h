// The parts of a setup as the setup program reads them: from the files
// beside it (the folder form), checked against the SHA-256 sums its
// setup.exe records when it records them, or from inside its own program
// file (a one-file setup), always checked. Every part is checked before any
// of its bytes is used; the same open file is read afterwards.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bundle/part_index.h"
#include "bundle/program_layout.h"
#include "platform/stream.h"
#include "segment/segment_store.h"

namespace bundle {

// A part that differs from its record, is missing from a one-file setup or
// from the index, or an index that is damaged itself (named by the file
// that carries it). what(): "The setup files are damaged: disk.003".
class EDamagedSetup : public std::runtime_error {
 public:
  explicit EDamagedSetup(const std::string& part);
  const std::string& Part() const { return part_; }

 private:
  std::string part_;
};

// The index appended to the program in file, with the program's layout;
// nullopt when file is no program or nothing is appended to it. Throws
// EDamagedSetup naming displayName when what is appended is no intact index
// (cut short, a tail after it or after the signature, a wrong sum).
struct AppendedIndex {
  ProgramLayout layout;
  PartIndex index;
};
std::optional<AppendedIndex> ReadAppendedIndex(platform::TStream& file, const std::string& displayName);

// The same for the file at path; nullopt also when it cannot be opened.
std::optional<AppendedIndex> ReadAppendedIndexOf(const std::string& path);

// True when the program at path carries a one-file setup's parts, or
// something appended that is damaged (its run is to refuse it).
bool CarriesOneFileSetup(const std::string& programPath);

class SetupParts : public segment::SegmentStore {
 public:
  // The parts of the setup whose program file is programPath (empty when
  // unknown), started in sourceDir (ending in "\"): the program's own when
  // it is a one-file setup, else the files in sourceDir, checked when
  // sourceDir's setup.exe records their sums. Throws EDamagedSetup.
  static std::unique_ptr<SetupParts> Find(const std::string& programPath, const std::string& sourceDir);
  // The parts carried in the one-file setup at programPath, all checked.
  // Throws EDamagedSetup; platform::Exception when it cannot be read.
  static std::unique_ptr<SetupParts> OfOneFile(const std::string& programPath);
  ~SetupParts() override;

  bool OneFile() const { return oneFile_; }
  bool Checked() const { return index_.has_value(); }
  const std::optional<PartIndex>& Index() const { return index_; }

  // Writes setup.exe into target: the program as it was before its parts
  // were appended (one-file), or sourceDir's setup.exe as it is.
  void PlaceProgram(const std::string& target);
  // Writes the part named (install.cfg, finstall.cfg) into target.
  void Place(const std::string& name, const std::string& target);
  // Every recorded part that no one has read yet, checked now; a segment
  // the set did not need is still one of the setup's files.
  void CheckUnread();
  // The names of the recorded parts that differ from their records or are
  // missing, all of them checked now; empty when every one matches.
  std::vector<std::string> DamagedParts();

  // The segment store: segments named by their file name.
  std::unique_ptr<platform::TStream> OpenSegment(const std::string& path) override;
  void AcceptSegment(const std::string& path, platform::TStream& segment) override;

 private:
  SetupParts(std::string sourceDir, std::optional<AppendedIndex> found, std::string programPath);

  const PartRecord& RecordOf(const std::string& name) const;
  void CheckPart(const PartRecord& part);
  std::unique_ptr<platform::TStream> OpenPart(const PartRecord& part);
  // Copies source into target (nothing when target is empty), checking it
  // against part when given; patches laid over the bytes first.
  void CopyChecked(platform::TStream& source, const std::string& target, const PartRecord* part,
                   const std::vector<FilePatch>& patches = {});

  std::string sourceDir_;
  std::optional<PartIndex> index_;
  std::optional<ProgramLayout> layout_;
  bool oneFile_ = false;
  std::shared_ptr<platform::TFileStream> program_;  // a one-file setup's, open once
  std::map<std::string, bool> checked_;  // upper-case names of the parts checked so far
};

}  // namespace bundle
