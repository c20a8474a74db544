// Every method through the archive writer and back, at the sizes where the
// buffers and windows turn over; the stored fallback; the key lock; two
// components at work in two threads at once; entries encoded in a pool of
// threads ahead of the writer.
#include <gtest/gtest.h>

#include <thread>

#include "compress/Compress.h"
#include "compress/archive_writer.h"
#include "compress/encoding_pool.h"
#include "tests/compress/archive_bytes.h"
#include "tests/compress/scratch_folder.h"
#include "tests/support/sample_data.h"

namespace compress::testing {
namespace {

// Each test loops over these four methods; coNone is included so that the stored path goes through
// the same writer and listing checks as the packing methods.
constexpr TCompressionMethod kMethods[] = {TCompressionMethod::coNone, TCompressionMethod::coRLE,
                                           TCompressionMethod::coLZH, TCompressionMethod::coLZH5};

using sample_data::RandomBytes;
using sample_data::WordText;

// The archive bytes, together with the listing that a fresh TCompress reads back from them, so
// tests can check entries without parsing headers themselves.
struct Written {
  Bytes archive;
  platform::TStringList listing;
};

// Adds every file as a memory stream with the same two trailing arguments, so archives made from
// equal inputs can be compared. After Finish, it lists the result, and key and lockState pass
// straight to the writer.
Written WriteArchive(const std::vector<std::pair<std::string, Bytes>>& files,
                     TCompressionMethod method, int32_t key = 0, int32_t lockState = 0) {
  platform::TMemoryStream out;
  TArchiveWriter writer(out, method, key, lockState);
  for (const auto& [name, data] : files) {
    platform::TMemoryStream in(data);
    writer.AddStream(name, in, 0x5A214C20, platform::kAttrArchive);
  }
  writer.Finish();
  // After Finish, the stream position must sit at the end of the written bytes; otherwise a later
  // write would land inside or beyond the archive.
  EXPECT_EQ(out.Position(), static_cast<int64_t>(out.Bytes().size()));
  Written w{out.Bytes(), {}};
  platform::TMemoryStream stream(w.archive);
  TCompress().ListArchiveStream(stream, w.listing);
  return w;
}

// The listing keeps one TCompressedFileInfo as the object of each line, and this returns the one
// at index.
const TCompressedFileInfo& InfoAt(const platform::TStringList& list, int index) {
  return *dynamic_cast<const TCompressedFileInfo*>(list.Objects(index));
}

// Expands every entry of archive into memory with ExpandEntry.
std::vector<Bytes> ExpandAll(TCompress& engine, const Bytes& archive) {
  platform::TMemoryStream stream(archive);
  platform::TStringList listing;
  engine.ListArchiveStream(stream, listing);
  std::vector<Bytes> out;
  for (int i = 0; i < listing.Count(); ++i) {
    const auto& info = InfoAt(listing, i);
    // ExpandEntry reads from the stream's current position, so each entry's record is found again
    // from the position the listing recorded for it rather than read in sequence.
    stream.SetPosition(info.RecordPosition);
    EntryRecord record;
    std::string name;
    EXPECT_TRUE(engine.ReadEntryRecord(stream, record, name));
    platform::TMemoryStream expanded;
    engine.ExpandEntry(expanded, stream, record, "LH5");
    out.push_back(expanded.Bytes());
  }
  return out;
}

TEST(RoundTrip, EveryMethodAtBufferAndWindowEdges) {
  // Zero, the tiny sizes and each of 4096, 8192, 16384 and 65536 with one less and one more, plus
  // 100000.
  const size_t sizes[] = {0, 1, 2, 3, 4095, 4096, 4097, 8191, 8192, 8193, 16384, 16385, 65535, 65536, 65537, 100000};
  for (TCompressionMethod method : kMethods) {
    for (size_t size : sizes) {
      SCOPED_TRACE(std::string(MethodID(method)) + " " + std::to_string(size));
      const Bytes data(size, 'e');
      Written w = WriteArchive({{"equal.bin", data}}, method);
      ASSERT_EQ(w.listing.Count(), 1);
      const auto& info = InfoAt(w.listing, 0);
      // Only the 100000-byte case is held to a size bound. There, a packing method must get under
      // a tenth (10000 bytes) and keep its own method instead of falling back to storing.
      if (size >= 100000 && method != TCompressionMethod::coNone) {
        EXPECT_LT(info.CompressedSize, static_cast<int32_t>(size / 10));
        EXPECT_EQ(info.Method, method);
      }
      // With no key, the stored checksum is the plain SumOf of the data.
      EXPECT_EQ(info.Checksum, static_cast<int32_t>(SumOf(data)));
      TCompress engine;
      EXPECT_EQ(ExpandAll(engine, w.archive), std::vector<Bytes>{data});
    }
  }
}

// Text of every size up to a few hundred bytes and around the buffer edges
// ends the packed data on every bit of its last byte: each archive expands.
TEST(RoundTrip, TextOfEverySizeInEveryMethod) {
  std::vector<size_t> sizes;
  for (size_t size = 0; size <= 300; ++size) sizes.push_back(size);
  // Seventeen sizes around each edge (edge-8 to edge+8) are added to the 301 sizes from 0 to 300,
  // giving 369 sizes per method.
  for (size_t edge : {4096, 8192, 16384, 65536}) {
    for (size_t size = edge - 8; size <= edge + 8; ++size) sizes.push_back(size);
  }
  for (TCompressionMethod method : kMethods) {
    for (size_t size : sizes) {
      SCOPED_TRACE(std::string(MethodID(method)) + " " + std::to_string(size));
      const Bytes data = WordText(size, static_cast<uint32_t>(size));
      TCompress engine;
      EXPECT_EQ(ExpandAll(engine, WriteArchive({{"text.txt", data}}, method).archive), std::vector<Bytes>{data});
    }
  }
}

TEST(RoundTrip, MixedDataInEveryMethod) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"text.txt", WordText(50000, 1)}, {"noise.bin", RandomBytes(3000, 2)},
      {"empty", {}}, {"short.txt", BytesOf("abcabcabcabc")}};
  for (TCompressionMethod method : kMethods) {
    SCOPED_TRACE(MethodID(method));
    Written w = WriteArchive(files, method);
    const uint8_t* header = w.archive.data();
    // Bytes 5 to 7 of the archive header hold the method ID. HeaderTotalSize must be the sum of
    // the original sizes, here 50000+3000+0+12 = 50012.
    EXPECT_EQ(std::string(header + 5, header + 8), MethodID(method));
    EXPECT_EQ(HeaderTotalSize(header), 50000 + 3000 + 0 + 12);
    TCompress engine;
    std::vector<Bytes> expanded = ExpandAll(engine, w.archive);
    ASSERT_EQ(expanded.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(expanded[i], files[i].second) << i;
  }
}

TEST(RoundTrip, IncompressibleDataIsStoredInstead) {
  const Bytes noise = RandomBytes(1000, 3);
  for (TCompressionMethod method : kMethods) {
    SCOPED_TRACE(MethodID(method));
    // Run directly with a limit equal to the 1000-byte source, each packing method raises
    // EUnableToCompress. The writer below must catch that for this entry alone.
    if (method != TCompressionMethod::coNone) {
      TCompress engine;
      platform::TMemoryStream in(noise), out;
      uint32_t sum = 0;
      EXPECT_THROW(engine.RunCodec(out, in, false, CodecDirection::Compress, method, 0, 1000, sum),
                   EUnableToCompress);
    }
    Written w = WriteArchive({{"noise", noise}, {"after", WordText(2000, 4)}}, method);
    // The noise entry is stored with its 1000 bytes unchanged, while the text after it still uses
    // the chosen method, so the fallback is per entry.
    EXPECT_EQ(InfoAt(w.listing, 0).Method, TCompressionMethod::coNone);
    EXPECT_EQ(InfoAt(w.listing, 0).CompressedSize, 1000);
    EXPECT_EQ(InfoAt(w.listing, 1).Method, method);
    TCompress engine;
    EXPECT_EQ(ExpandAll(engine, w.archive), (std::vector<Bytes>{noise, WordText(2000, 4)}));
  }
}

TEST(RoundTrip, LockedArchivesNeedTheirKey) {
  const int32_t key = 0x1234567;
  const Bytes data = WordText(20000, 5);
  for (int32_t lockState : {1, 2}) {
    for (TCompressionMethod method : kMethods) {
      SCOPED_TRACE(std::string(MethodID(method)) + " lock " + std::to_string(lockState));
      Written w = WriteArchive({{"a", data}, {"noise", RandomBytes(500, 6)}}, method, key,
                               lockState);
      // Both requested lock states, 1 and 2, produce the same byte here.
      EXPECT_EQ(w.archive[17], 2) << "the header's LockState follows the key";
      const auto& info = InfoAt(w.listing, 0);
      EXPECT_TRUE(info.Locked);
      // A locked entry stores the data sum plus the key, compared as uint32_t so that the addition
      // wraps the same way on both sides.
      EXPECT_EQ(static_cast<uint32_t>(info.Checksum), SumOf(data) + key);

      TCompress right;
      right.Key = key;
      EXPECT_EQ(ExpandAll(right, w.archive)[0], data);
      // A component with no key set, and one whose key is off by one, must both be refused rather
      // than expand wrong bytes.
      TCompress none;
      EXPECT_THROW(ExpandAll(none, w.archive), EInvalidKey);
      TCompress wrong;
      wrong.Key = key + 1;
      EXPECT_THROW(ExpandAll(wrong, w.archive), EInvalidKey);
    }
  }
}

TEST(RoundTrip, WriterRefusesALockWithoutKeyAndCustomMethods) {
  platform::TMemoryStream out;
  // Lock state 2 with key 0 is refused with EInvalidKey, and coCustom is refused at construction
  // with the base platform::Exception.
  EXPECT_THROW(TArchiveWriter(out, TCompressionMethod::coLZH5, 0, 2), EInvalidKey);
  EXPECT_THROW(TArchiveWriter(out, TCompressionMethod::coCustom), platform::Exception);
}

TEST(RoundTrip, TwoComponentsWorkInTwoThreadsAtOnce) {
  struct Job {
    TCompressionMethod method;
    Bytes data;
    Bytes archive;
    std::vector<Bytes> expanded;
  };
  Job jobs[] = {{TCompressionMethod::coLZH5, WordText(300000, 7), {}, {}},
                {TCompressionMethod::coLZH, WordText(300000, 8), {}, {}}};
  // Each thread writes and expands three times with its own TCompress and writer. Any state shared
  // between components would show up as a mismatch after the joins.
  auto work = [](Job& job) {
    for (int round = 0; round < 3; ++round) {
      // Key 99 with lock state 2, so the key path also runs in both threads.
      job.archive = WriteArchive({{"data", job.data}}, job.method, 99, 2).archive;
      TCompress engine;
      engine.Key = 99;
      job.expanded = ExpandAll(engine, job.archive);
    }
  };
  std::thread first(work, std::ref(jobs[0]));
  std::thread second(work, std::ref(jobs[1]));
  first.join();
  second.join();
  for (const auto& job : jobs) {
    SCOPED_TRACE(MethodID(job.method));
    EXPECT_EQ(job.expanded, std::vector<Bytes>{job.data});
  }
}

// Files added with their data encoded in the pool give the archive that the
// writer makes encoding them itself, byte for byte: compressed, stored where
// the method does not shrink them, empty, and locked.
TEST(RoundTrip, EntriesEncodedInAPoolAreTheWritersOwn) {
  ScratchFolder folder;
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"text.txt", WordText(70000, 11)}, {"noise.bin", RandomBytes(5000, 12)},
      {"empty", {}}, {"equal.bin", Bytes(20000, 'q')}};
  for (const auto& [name, data] : files) WriteWholeFile(folder / name, std::string(data.begin(), data.end()));
  struct Lock {
    int32_t key;
    int32_t lockState;
  };
  for (TCompressionMethod method : kMethods) {
    // No lock, then the same nonzero key with lock states 1 and 2.
    for (const Lock lock : {Lock{0, 0}, Lock{0x5A5A0101, 1}, Lock{0x5A5A0101, 2}}) {
      SCOPED_TRACE(std::string(MethodID(method)) + " lock " + std::to_string(lock.lockState));
      platform::TMemoryStream itself, pooled;
      TArchiveWriter writer(itself, method, lock.key, lock.lockState);
      for (const auto& [name, data] : files) writer.AddFile(name, folder / name);
      writer.Finish();

      // Three workers encode with the same method, key and lock state as the writer. The futures
      // are kept in submit order, and get() is called in file order, so entries reach fromPool in
      // the same order as in the writer's own archive.
      EncodingPool pool(3, method, lock.key, lock.lockState);
      std::vector<std::future<EncodedEntry>> encoded;
      for (const auto& file : files) encoded.push_back(pool.Submit(file.second));
      TArchiveWriter fromPool(pooled, method, lock.key, lock.lockState);
      for (size_t i = 0; i < files.size(); ++i) {
        const EncodedEntry entry = encoded[i].get();
        // Passing the pooled entry makes the writer use that encoding instead of packing the file
        // itself; the file path is still given.
        fromPool.AddFile(files[i].first, folder / files[i].first, std::nullopt, &entry);
      }
      fromPool.Finish();
      // Stored fallback, empty entries and locking must all come out identical, so the whole
      // archives are compared byte for byte.
      EXPECT_TRUE(pooled.Bytes() == itself.Bytes());
    }
  }
}

}  // namespace
}  // namespace compress::testing
