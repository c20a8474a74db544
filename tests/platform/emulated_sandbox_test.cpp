// Controls that only the emulated platform has: fixed free space, host paths
// and the default mapping of the host file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/scratch_folder.h"
#include "tests/support/test_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

// Each fixed value set for drive c must come back unchanged from FreeBytes on "C:\\", so the drive
// letter's case does not matter. 5 << 32 is 21474836480, which needs more than 32 bits, and -1
// must pass through as set.
TEST(EmulatedSandbox, FixedFreeBytesAreReportedIn64Bits) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  support::TestFolder folder;
  for (int64_t fixed : {int64_t{0}, int64_t{12345}, int64_t{5} << 32, int64_t{-1}}) {
    platform::emulated::SetFreeBytes('c', fixed);
    EXPECT_EQ(platform::FreeBytes("C:\\"), fixed);
  }
  // After ClearFreeBytes, here given the letter in upper case, the drive reports its real free
  // space again, which is never negative. A letter with no mapping, Q here, gives -1.
  platform::emulated::ClearFreeBytes('C');
  EXPECT_GE(platform::FreeBytes("C:\\"), 0);
  EXPECT_EQ(platform::FreeBytes("Q:\\"), -1);  // not mapped
#endif
}

TEST(EmulatedSandbox, HostPathsMapIntoDriveZ) {
#ifdef _WIN32
  EXPECT_EQ(platform::PathFromHost("C:\\x\\y.txt"), "C:\\x\\y.txt");
#else
  // An absolute host path lands under Z: with each slash turned into a backslash, and the host
  // root becomes "Z:\\". A relative path only has its separators turned.
  EXPECT_EQ(platform::PathFromHost("/tmp/x/y.txt"), "Z:\\tmp\\x\\y.txt");
  EXPECT_EQ(platform::PathFromHost("/"), "Z:\\");
  EXPECT_EQ(platform::PathFromHost("rel/a.txt"), "rel\\a.txt");

  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "Seen.txt", "host");
  // HostPath is asked with the name in upper case and must answer with the spelling on disk, so
  // the last nine characters are "/Seen.txt". Reading through PathFromHost of that host path then
  // reaches the same file.
  std::string host = *platform::emulated::HostPath(folder.Path() + "SEEN.TXT");
  EXPECT_EQ(host.substr(host.size() - 9), "/Seen.txt");
  EXPECT_EQ(support::ReadWholeFile(platform::PathFromHost(host)), "host");
  // No host path exists for an unmapped drive, nor for a name holding a colon.
  EXPECT_FALSE(platform::emulated::HostPath("Q:\\x").has_value());
  EXPECT_FALSE(platform::emulated::HostPath(folder.Path() + "a:b").has_value());
#endif
}

// Windows keeps exactly the bits set; wine adds the archive bit, so this is
// checked on the emulation only.
TEST(EmulatedSandbox, AttributesKeepExactlyTheBitsSet) {
#ifdef _WIN32
  GTEST_SKIP() << "wine adds the archive bit";
#else
  support::TestFolder folder;
  const std::string file = folder.Path() + "f.txt";
  support::WriteWholeFile(file, "");
  // One bit alone and a combination of two. Each must read back as exactly the value written, with
  // no archive bit added.
  for (uint32_t value : {platform::kAttrHidden, platform::kAttrReadOnly | platform::kAttrSystem}) {
    ASSERT_TRUE(platform::WriteAttributes(file, value));
    EXPECT_EQ(platform::ReadAttributes(file), value);
  }
  // Writing zero reads back as kAttrNormal rather than as zero.
  ASSERT_TRUE(platform::WriteAttributes(file, 0));
  EXPECT_EQ(platform::ReadAttributes(file), platform::kAttrNormal);
#endif
}

// Each kind of change passes the fault-injection gate once, and the change
// chosen fails without effect while the ones after it succeed.
TEST(EmulatedSandbox, TheChosenChangeFailsOnceAndNestedWorkCountsAsOne) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  namespace emulated = platform::emulated;
  support::TestFolder folder;
  const std::string& f = folder.Path();
  support::WriteWholeFile(f + "old.txt", "old");
  // The key takes its last part from the folder path, the eight characters before its final one,
  // so each run's key follows its own test folder.
  const std::string key = "Software\\TolvaneFault\\" + f.substr(f.size() - 9, 8);
  struct Change {
    const char* name;
    std::function<bool()> make;
    std::function<bool()> madeIt;
  };
  // Order matters because each change works on what earlier successful ones left behind. The move
  // needs old.txt, the attributes and the restart removal need moved.txt, and the deletes need
  // what create, folder, profile and registry key made. This holds only because a failed attempt
  // has no effect.
  const std::vector<Change> changes = {
      {"create", [&] { return platform::File::Open(f + "new.txt", platform::OpenMode::Create).IsOpen(); },
       [&] { return platform::FileExists(f + "new.txt"); }},
      {"folder", [&] { return platform::CreateFolder(f + "dir"); }, [&] { return platform::FolderExists(f + "dir"); }},
      {"move", [&] { return platform::RenameFile(f + "old.txt", f + "moved.txt"); },
       [&] { return platform::FileExists(f + "moved.txt"); }},
      {"attributes", [&] { return platform::WriteAttributes(f + "moved.txt", platform::kAttrHidden); },
       [&] { return platform::ReadAttributes(f + "moved.txt") == platform::kAttrHidden; }},
      {"profile", [&] { return platform::WriteProfileEntry(f + "a.ini", "s", "k", "v"); },
       [&] { return platform::ReadProfileString(f + "a.ini", "s", "k", "") == "v"; }},
      {"profile delete", [&] { return platform::DeleteProfileKey(f + "a.ini", "s", "k"); },
       [&] { return platform::ReadProfileString(f + "a.ini", "s", "k", "gone") == "gone"; }},
      {"registry key", [&] { return platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::CurrentUser, key).IsOpen(); },
       [&] { return platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, key); }},
      {"registry value",
       [&] {
         // WriteString reports failure by throwing ERegistryException. Catching it turns the
         // outcome into the bool that every make returns.
         try {
           platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, key).WriteString("v", "x");
           return true;
         } catch (const platform::ERegistryException&) {
           return false;
         }
       },
       [&] { return platform::ReadRegistryString(platform::RegistryRoot::CurrentUser, key, "v") == "x"; }},
      {"registry delete", [&] { return platform::DeleteRegistryKey(platform::RegistryRoot::CurrentUser, key); },
       [&] { return !platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, key); }},
      {"delete", [&] { return platform::RemoveFile(f + "new.txt"); }, [&] { return !platform::FileExists(f + "new.txt"); }},
      {"folder delete", [&] { return platform::RemoveFolder(f + "dir"); }, [&] { return !platform::FolderExists(f + "dir"); }},
      {"restart", [&] { return platform::RemoveAtRestart(f + "moved.txt"); },
       [&] { return !emulated::RemovalsAtRestart().empty(); }},
  };
  // Clears earlier requests so that counting and failing start fresh.
  emulated::ClearRequests();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // The first change is chosen to fail. The first make must fail without trace and leave the
    // counter at 1, and the retry must succeed and bring it to 2. So each make, however much it
    // does inside, passes the gate once.
    emulated::FailChange(1);
    EXPECT_FALSE(change.make());
    EXPECT_FALSE(change.madeIt());
    EXPECT_EQ(emulated::ChangesCounted(), 1u);
    EXPECT_TRUE(change.make()) << "only the one change fails";
    EXPECT_TRUE(change.madeIt());
    EXPECT_EQ(emulated::ChangesCounted(), 2u);
  }
  // With no change chosen to fail, the write must succeed. The counter is read after it and again
  // after a read, which must leave it unchanged.
  emulated::FailChange(0);
  EXPECT_TRUE(platform::WriteFileBytes(f + "two.txt", "x"));
  EXPECT_EQ(emulated::ChangesCounted(), 2u) << "a file made and written";
  EXPECT_TRUE(platform::ReadFileBytes(f + "two.txt").has_value());
  EXPECT_EQ(emulated::ChangesCounted(), 2u) << "reading changes nothing";
  // Clears the requests again so later tests start with no failure chosen.
  emulated::ClearRequests();
#endif
}

TEST(EmulatedSandbox, UnconfiguredProgramSeesTheHostFileSystem) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  // After UseHostFileSystem the current folder lies under Z:, the host's /tmp is visible as
  // Z:\tmp, and no C: drive exists.
  platform::emulated::UseHostFileSystem();
  const std::string current = platform::CurrentFolder();
  EXPECT_EQ(current.substr(0, 3), "Z:\\");
  EXPECT_TRUE(platform::FolderExists(current));
  EXPECT_TRUE(platform::FolderExists("Z:\\tmp"));
  EXPECT_FALSE(platform::FolderExists("C:\\"));
#endif
}

// A host symbolic link to a file stands for a Windows symbolic link: its own
// attributes carry the reparse bit, and removing it leaves the target. (wine
// shows one as a plain file and deletes its target, so this is the
// emulation's alone.)
TEST(EmulatedSandbox, AFileLinkIsRemovedAsALinkAndItsTargetKept) {
#ifdef _WIN32
  GTEST_SKIP() << "wine follows a host link to a file";
#else
  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "target.txt", "someone's");
  ASSERT_TRUE(platform::WriteAttributes(folder.Path() + "target.txt", platform::kAttrReadOnly));
  const std::string tree = folder.Path() + "tree\\";
  ASSERT_TRUE(platform::CreateFolder(tree));
  for (const char* name : {"link.txt", "nowhere.txt"}) {
    // One link leads to an existing file and one to nothing. Both must show only the reparse and
    // archive bits, never the read-only bit of the target.
    const std::string target = std::string(name) == "link.txt" ? "../target.txt" : "../missing.txt";
    std::filesystem::create_symlink(target, *platform::emulated::HostPath(tree) + "/" + name);
    EXPECT_EQ(platform::ReadAttributes(tree + name), platform::kAttrReparsePoint | platform::kAttrArchive) << name;
  }
  EXPECT_EQ(platform::ListFolder(tree + "*.*").size(), 2u) << "a link that leads nowhere is listed too";
  // A link has no attributes of its own to write, and RemoveFolder refuses it because it is no
  // folder.
  EXPECT_FALSE(platform::WriteAttributes(tree + "link.txt", platform::kAttrNormal)) << "no attributes of its own";
  EXPECT_FALSE(platform::RemoveFolder(tree + "link.txt"));

  // Removing the tree takes the links and the folder, but must leave the target's contents and its
  // read-only bit.
  platform::RemoveTree(tree);
  EXPECT_FALSE(platform::FolderExists(tree));
  EXPECT_EQ(support::ReadWholeFile(folder.Path() + "target.txt"), "someone's");
  EXPECT_EQ(platform::ReadAttributes(folder.Path() + "target.txt"), platform::kAttrReadOnly);
  // Clearing read-only lets the folder's own cleanup delete the target, since a read-only file
  // refuses deletion.
  platform::WriteAttributes(folder.Path() + "target.txt", platform::kAttrNormal);
#endif
}

// Removing a tree given by a junction's own name removes the junction only.
TEST(EmulatedSandbox, ATreeThatIsAJunctionGoesAsALink) {
#ifdef _WIN32
  GTEST_SKIP() << "wine removes a link's target instead";
#else
  support::TestFolder folder;
  ASSERT_TRUE(platform::CreateFolder(folder.Path() + "target"));
  support::WriteWholeFile(folder.Path() + "target\\keep.txt", "someone's");
  ASSERT_TRUE(support::MakeFolderLink(folder.Path() + "link", "target"));
  // The tree is named by the link itself, with a trailing backslash. Afterwards the link's name
  // has no attributes at all, while the file in the target remains.
  platform::RemoveTree(folder.Path() + "link\\");
  EXPECT_EQ(platform::ReadAttributes(folder.Path() + "link"), platform::kInvalidAttributes);
  EXPECT_EQ(support::ReadWholeFile(folder.Path() + "target\\keep.txt"), "someone's");
#endif
}

}  // namespace
