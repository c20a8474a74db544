// The setup files the builder writes around a segment set: the folder
// form's setup.exe, which records the SHA-256 of the files beside it, and
// the one-file setup, which carries them all after its program. Both end
// in the index of bundle/part_index.h and are the same bytes for the same
// inputs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bundle/part_index.h"
#include "bundle/program_layout.h"

namespace bundle {

// A setup program's bytes with their layout.
struct ProgramImage {
  std::string bytes;
  ProgramLayout layout;
};

// The program in the file at path as it was built: without anything
// appended to it (an older index or payload) and without a signature, whose
// header fields are then cleared. nullopt when the file is no PE program;
// throws platform::Exception when it cannot be read.
std::optional<ProgramImage> ReadBareProgram(const std::string& path);
// The program in the file at path exactly as it is (such as just signed).
ProgramImage ReadWholeProgram(const std::string& path);

// Writes target: program, then the index recording the files of folder
// (ending in "\") named, which lie beside it.
void WriteFolderProgram(const ProgramImage& program, const std::string& folder, const std::vector<std::string>& names,
                        const std::string& target);

// Writes the one-file setup target: program, then each (name, path) file in
// order, then the index. A signed program's header fields are recorded and
// cleared in target, so that a signing tool sees an unsigned file and the
// setup program can give the program its signature back when it unpacks it.
void WriteOneFile(const ProgramImage& program, const std::vector<std::pair<std::string, std::string>>& parts,
                  const std::string& target);

}  // namespace bundle
