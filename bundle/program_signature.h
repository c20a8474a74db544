// A Windows program's Authenticode signature as the file carries it: the
// certificate table that the security directory points to, whose first
// entry (a WIN_CERTIFICATE) holds the signature:
//
//   [0, 4)         dwLength          the entry's length, these 8 bytes included
//   [4, 6)         wRevision
//   [6, 8)         wCertificateType  2: a PKCS #7 SignedData
//   [8, dwLength)  bCertificate      the SignedData, DER (entries are padded to 8 bytes)
//
// Every offset and size the file declares is checked against the file's own
// size before anything is allocated or read. Nothing here says whether the
// signature holds: that is for a verifier (tolvane-pack's, with libcrypto,
// or the system's); this finds the signature and the bytes it signs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bundle/program_layout.h"
#include "platform/stream.h"

namespace bundle {

struct ProgramSignature {
  enum class Kind {
    NoProgram,     // the file is no PE program
    Unsigned,      // its security directory names no table
    DamagedTable,  // the table it names cannot hold a signature: see damage
    Found,
  };
  Kind kind = Kind::NoProgram;
  ProgramLayout layout;             // unless NoProgram
  std::string damage;               // DamagedTable: why, with the sizes declared
  std::vector<uint8_t> signedData;  // Found: the first entry's SignedData (DER, with any padding)
  int64_t bytesAfterTable = 0;      // Found: bytes after the table, which no signature covers
};

// The signature of the program in file (read from its start); the position
// of file is left anywhere.
ProgramSignature ReadProgramSignature(platform::TStream& file);

// Gives sink, in the file's order, every byte of the program that its
// signature signs: all of file before the certificate table but the
// checksum field and the security directory entry (as signing tools hash a
// program whose sections follow one another). layout is one that
// ReadProgramSignature found a signature with. False when the file ends
// before the table.
using ByteSink = std::function<void(const uint8_t* bytes, size_t count)>;
bool FeedSignedBytes(platform::TStream& file, const ProgramLayout& layout, const ByteSink& sink);

}  // namespace bundle
