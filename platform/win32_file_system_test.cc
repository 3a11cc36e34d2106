// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_file_system.h"

#include <aclapi.h>

#include <gtest/gtest.h>

#include "platform/win32_text.h"
#include "tests/e2e/e2e.h"

namespace {

// Expects the open to fail: a null handle, and a failure whose system error equals its DOS code.
// Each caller therefore checks both fields with one comparison. It suits just those paths whose
// error has the same number in both.
int CodeOfOpen(Win32FileSystem& files, const std::string& path) {
  FileFailure failure;
  EXPECT_EQ(files.OpenForReading(path, &failure), nullptr) << path;
  EXPECT_EQ(failure.error, failure.dos_code) << "the system's code is the DOS code";
  return failure.dos_code;
}

TEST(Win32FileSystemTest, FailedOpensGiveTheSystemsOwnCodes) {
  ScratchDir dir;
  dir.Write("file", "x");
  dir.MakeDirectory("sub");
  Win32FileSystem files;
  EXPECT_EQ(CodeOfOpen(files, dir / "missing"), 2);
  // Here the parent directory is missing, not the file, so the answer is 3 (path not found) where
  // the line above gets 2 (file not found).
  EXPECT_EQ(CodeOfOpen(files, dir / "nodir\\missing"), 3);
  EXPECT_EQ(CodeOfOpen(files, dir / "sub"), 5) << "a directory is refused at open";
  EXPECT_EQ(CodeOfOpen(files, "relative-missing-file"), 2);
  FileFailure failure;
  EXPECT_EQ(files.CreateOutput(dir / "nodir\\new", "t.", &failure), nullptr);
  EXPECT_EQ(failure.dos_code, 3);
  // The parent is passed with its trailing backslash, since the prefix is joined straight onto it,
  // as the test of the work directory's path shows.
  std::unique_ptr<WorkDirectory> work = files.MakeWorkDirectory(dir.path() + "\\", "t.", &failure);
  ASSERT_TRUE(work);
  ASSERT_TRUE(work->CreateFile("work", &failure));
  // The handle from the line above was a temporary and is already gone, but the file it made
  // remains, so the second creation meets an existing name and must not truncate it.
  EXPECT_EQ(work->CreateFile("work", &failure), nullptr);
  EXPECT_EQ(failure.dos_code, 80) << "a new file finds the name taken";
  EXPECT_EQ(work->OpenFile("none", &failure), nullptr);
  EXPECT_EQ(failure.dos_code, 2);
  // The file has to go first, because Remove refuses a directory that still holds one.
  EXPECT_TRUE(work->EraseFile("work", &failure));
  EXPECT_TRUE(work->Remove(&failure));
}

TEST(Win32FileSystemTest, IdentityIsTheVolumeAndTheFileIndexWhateverTheLetters) {
  ScratchDir dir;
  dir.Write("MSGAREA.CTL", "a");
  dir.Write("SQUISH.CFG", "b");
  Win32FileSystem files;
  std::optional<FileIdentity> control = files.Identify(dir / "MSGAREA.CTL");
  ASSERT_TRUE(control);
  EXPECT_EQ(files.Identify(dir / "msgarea.ctl"), control);
  // Mixes a forward slash, a "." component and other letter case. Identities are compared, not
  // path strings, so the three spellings must come out equal.
  EXPECT_EQ(files.Identify(dir.path() + "/./MsgArea.Ctl"), control);
  EXPECT_NE(files.Identify(dir / "SQUISH.CFG"), control);
  EXPECT_FALSE(files.Identify(dir / "missing"));
  std::optional<FileIdentity> directory = files.Identify(dir.path());
  ASSERT_TRUE(directory);
  EXPECT_NE(directory, control);
  // NUL can be opened, so it yields an identity, unlike the missing file above, which yields none.
  // Callers must tell "no identity" from "identity with device 0".
  std::optional<FileIdentity> device = files.Identify("NUL");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->device, 0u) << "a device is on no volume";
}

// Takes the writer out of the output, so the output itself stays usable for Commit or Discard
// afterwards. A short write makes the comparison false and skips the explicit Close. True means
// that every byte was accepted and that Close reported 0.
bool WriteAndClose(NewOutput& output, const std::string& bytes) {
  std::unique_ptr<WriteHandle> writer = output.TakeWriter();
  return writer->Write(bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
         writer->Close() == 0;
}

TEST(Win32FileSystemTest, ANewOutputTakesTheNameOnlyWhenPutInPlace) {
  ScratchDir dir;
  dir.Write("out", "old contents");
  Win32FileSystem files;
  FileFailure failure;
  // Asked for as OUT while the directory holds out: the names match without regard to case, so the
  // commit below must replace the old file and not add a second one.
  auto output = files.CreateOutput(dir / "OUT", "test.", &failure);
  ASSERT_TRUE(output) << failure.error;
  EXPECT_FALSE(output->Direct());
  ASSERT_EQ(dir.List().size(), 2u);
  // rfind with position 0 matches at the start alone, so this is a prefix test: the temporary file
  // lies in the output's own directory and its name begins with the given prefix.
  EXPECT_EQ(output->TemporaryPath().rfind(dir / "test.", 0), 0u) << output->TemporaryPath();
  ASSERT_TRUE(WriteAndClose(*output, "new"));
  EXPECT_EQ(dir.Read("out"), "old contents") << "nothing under the name before";
  EXPECT_TRUE(output->Commit(std::nullopt, &failure)) << failure.error;
  EXPECT_EQ(dir.Read("out"), "new");
  EXPECT_EQ(dir.List().size(), 1u);

  // Discarded, or dropped, it leaves the name as it was.
  output = files.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(output && WriteAndClose(*output, "newer"));
  EXPECT_TRUE(output->Discard(&failure));
  output = files.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(output);
  // Neither Commit nor Discard was called and the writer was never taken, so the destructor has to
  // remove the temporary file by itself.
  output.reset();
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});
  EXPECT_EQ(dir.Read("out"), "new");
  // An old one of the running user's goes when asked.
  output = files.CreateOutput(dir / "out", "test.", &failure);
  // Discard clears the temporary file first. RemoveOld then acts on the file under the final name,
  // which is why the directory ends up empty.
  ASSERT_TRUE(output && output->Discard(&failure));
  EXPECT_TRUE(output->RemoveOld(&failure)) << failure.error;
  EXPECT_TRUE(dir.List().empty()) << testing::PrintToString(dir.List());
}

TEST(Win32FileSystemTest, ANewOutputMovedAndReplacedNeverPutsAnotherFileInPlace) {
  // Someone renames the new file away and puts one of theirs under its
  // name: nothing is put in place, and theirs is left alone.
  ScratchDir dir;
  Win32FileSystem files;
  FileFailure failure;
  auto output = files.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(output && WriteAndClose(*output, "mine"));
  // The rename goes round the output object, which still believes its file has the temporary name.
  // It must succeed for the rest of the test to mean anything.
  ASSERT_TRUE(MoveFileW(WideFromText(output->TemporaryPath()).c_str(),
                        WideFromText(dir / "moved").c_str()));
  // Copied now because the path is still needed after the output is destroyed.
  std::string temporary = output->TemporaryPath();
  // Write takes a name relative to the directory, so the directory and one separator are cut off:
  // with a directory path of 10 characters, the name starts at index 11.
  dir.Write(temporary.substr(dir.path().size() + 1), "theirs");
  EXPECT_FALSE(output->Commit(std::nullopt, &failure));
  EXPECT_EQ(failure.error, kFileReplacedError);
  // The destructor must not erase by name: that name now belongs to the other file, which is
  // checked below.
  output.reset();
  EXPECT_FALSE(dir.Exists("out"));
  EXPECT_EQ(ReadFileBytes(temporary), "theirs");
  EXPECT_EQ(dir.Read("moved"), "mine") << "moved away, it is no longer the run's to remove";
}

TEST(Win32FileSystemTest, ADeviceIsWrittenDirectlyAndADirectoryRefused) {
  ScratchDir dir;
  dir.MakeDirectory("sub");
  Win32FileSystem files;
  FileFailure failure;
  auto device = files.CreateOutput("NUL", "test.", &failure);
  ASSERT_TRUE(device) << failure.error;
  EXPECT_TRUE(device->Direct());
  EXPECT_TRUE(WriteAndClose(*device, "gone"));
  // Nothing waits under a temporary name for a direct output, so Commit has no file to put in
  // place and still reports success.
  EXPECT_TRUE(device->Commit(std::nullopt, &failure));
  EXPECT_FALSE(files.CreateOutput(dir / "sub", "test.", &failure));
  EXPECT_EQ(failure.dos_code, 5);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"sub"});
}

// The one access-control entry of a directory's list, if it has just one.
std::optional<std::pair<ACCESS_ALLOWED_ACE, bool>> OnlyEntry(const std::string& path) {
  // The owner and the list point into the one block that the descriptor holds. Just the descriptor
  // is freed, and nothing may be read through the other two after that.
  PSID owner = nullptr;
  ACL* dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(WideFromText(path).c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return std::nullopt;
  // The copied entry holds no more than the first part of its SID, which has variable length. The
  // comparison with the owner is therefore made while the original is in memory, and its result
  // travels as the bool.
  std::optional<std::pair<ACCESS_ALLOWED_ACE, bool>> entry;
  ACCESS_ALLOWED_ACE* ace = nullptr;
  // A null list means that access is not restricted at all, not that the list is empty, so it is
  // tested before the count is read.
  if (dacl != nullptr && dacl->AceCount == 1 && GetAce(dacl, 0, reinterpret_cast<void**>(&ace)))
    entry = std::make_pair(*ace, EqualSid(reinterpret_cast<PSID>(&ace->SidStart), owner) != 0);
  LocalFree(descriptor);
  return entry;
}

// Whether directories keep the security descriptor they are made with
// (Wine, for one, gives back one of its own).
bool DirectoriesKeepTheirSecurity(const ScratchDir& parent) {
  // Makes a probe directory with a one-entry list and reads it back through OnlyEntry. A system
  // that substitutes its own descriptor is expected to show some other number of entries.
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  // Ample room: the list's header takes 8 bytes and the one entry 20 (8 for its header and mask,
  // 12 for the SID), 28 in all.
  alignas(ACL) unsigned char buffer[256];
  ACL* acl = reinterpret_cast<ACL*>(buffer);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  InitializeAcl(acl, sizeof buffer, ACL_REVISION);
  // The SID is copied into the list, so it can be freed later on its own. The read rights include
  // reading the descriptor, which OnlyEntry needs.
  AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, everyone);
  SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
  // Protection shuts out entries inherited from the parent; one of those would raise the count
  // above one and make the probe fail.
  SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  CreateDirectoryW(WideFromText(parent / "probe").c_str(), &attributes);
  bool kept = OnlyEntry(parent / "probe").has_value();
  FreeSid(everyone);
  RemoveDirectoryW(WideFromText(parent / "probe").c_str());
  return kept;
}

TEST(Win32FileSystemTest, TheWorkDirectoryIsHeldAndItsFilesMadeThroughItUntilItIsRemoved) {
  ScratchDir parent;
  Win32FileSystem files;
  FileFailure failure;
  std::unique_ptr<WorkDirectory> work = files.MakeWorkDirectory(parent.path() + "\\", "tarnvel.", &failure);
  ASSERT_TRUE(work) << failure.error;
  const std::string made = work->Path();
  EXPECT_EQ(made.rfind(parent.path() + "\\tarnvel.", 0), 0u) << made;
  std::wstring wide = WideFromText(made);
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // No one renames it away while the run works in it.
  EXPECT_FALSE(MoveFileW(wide.c_str(), WideFromText(parent / "moved").c_str()));

  const std::string name = "SqshTmp\xFE.\xFE\xFE\xFE";
  auto writer = work->CreateFile(name, &failure);
  ASSERT_TRUE(writer) << failure.error;
  // The line is 15 bytes long, counting the carriage return and the line feed.
  EXPECT_EQ(writer->Write("EchoArea A /a\r\n", 15), 15);
  EXPECT_EQ(writer->Close(), 0);
  EXPECT_EQ(ReadFileBytes(made + "\\SqshTmp\xFE.\xFE\xFE\xFE"), "EchoArea A /a\r\n")
      << "the 0xFE bytes are the glyph code page 437 shows for them";
  auto reader = work->OpenFile(name, &failure);
  ASSERT_TRUE(reader);
  char bytes[32];
  EXPECT_EQ(reader->Read(bytes, sizeof bytes), 15);
  EXPECT_EQ(reader->Close(), 0);
  // Nothing is written through this handle, so the empty file seen below comes from the opening
  // itself.
  auto rewriter = work->RewriteFile(name, &failure);
  ASSERT_TRUE(rewriter);
  EXPECT_EQ(rewriter->Close(), 0);
  EXPECT_EQ(ReadFileBytes(made + "\\" + name), "") << "made anew, empty";
  // A refused Remove leaves the object usable: the erase and the second Remove below go through
  // it.
  EXPECT_FALSE(work->Remove(&failure)) << "not while a file is in it";
  EXPECT_TRUE(work->EraseFile(name, &failure)) << failure.error;
  EXPECT_TRUE(work->Remove(&failure)) << failure.error;
  EXPECT_TRUE(parent.List().empty());

  EXPECT_FALSE(files.MakeWorkDirectory("C:\\NOSUCH\\", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
}

TEST(Win32FileSystemTest, ThePrivateDirectoryIsTheOwnersAlone) {
  ScratchDir parent;
  if (!DirectoriesKeepTheirSecurity(parent))
    GTEST_SKIP() << "this system keeps no security descriptor of a program's making";
  Win32FileSystem files;
  FileFailure failure;
  std::unique_ptr<WorkDirectory> work = files.MakeWorkDirectory(parent.path() + "\\", "tarnvel.", &failure);
  ASSERT_TRUE(work) << failure.error;
  auto entry = OnlyEntry(work->Path());
  ASSERT_TRUE(entry) << "one entry in its access list";
  EXPECT_EQ(entry->first.Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  // Masking and comparing with the full value requires every bit of it; a test for non-zero would
  // accept partial access.
  EXPECT_EQ(entry->first.Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
  EXPECT_TRUE(entry->second) << "for its owner";
  EXPECT_TRUE(work->Remove(&failure));
}

// A symbolic link, where the system makes them.
bool PlantLink(const std::string& link, const std::string& target) {
  // The attributes are queried after a successful creation as a second proof that a link really
  // exists, because callers skip or stop on false.
  std::wstring wide = WideFromText(link);
  return CreateSymbolicLinkW(wide.c_str(), WideFromText(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
         GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Win32FileSystemTest, NoLinkIsFollowedInTheWorkDirectoryNorAsAnOutput) {
  ScratchDir parent;
  parent.Write("victim", "a sysop's file");
  Win32FileSystem files;
  FileFailure failure;
  std::unique_ptr<WorkDirectory> work = files.MakeWorkDirectory(parent.path() + "\\", "tarnvel.", &failure);
  ASSERT_TRUE(work);
  if (!PlantLink(work->Path() + "\\work", parent / "victim")) {
    // Clears the directory before the skip leaves the test; the outcome does not matter here, so
    // no failure record is passed.
    work->Remove(nullptr);
    GTEST_SKIP() << "this system makes no symbolic links";
  }
  EXPECT_EQ(work->OpenFile("work", &failure), nullptr);
  EXPECT_EQ(failure.dos_code, 5);
  EXPECT_EQ(work->RewriteFile("work", &failure), nullptr);
  EXPECT_EQ(failure.dos_code, 5);
  EXPECT_EQ(work->CreateFile("work", &failure), nullptr);
  EXPECT_EQ(parent.Read("victim"), "a sysop's file");
  // Erasing must act on the link and not on its target, which the next line confirms.
  EXPECT_TRUE(work->EraseFile("work", &failure)) << "the link itself goes";
  EXPECT_EQ(parent.Read("victim"), "a sysop's file");
  EXPECT_TRUE(work->Remove(&failure));
  // An output that is a link replaces it; an input that is one is followed.
  ASSERT_TRUE(PlantLink(parent / "alias", parent / "victim"));
  EXPECT_NE(files.OpenForReading(parent / "alias", &failure), nullptr);
  auto output = files.CreateOutput(parent / "alias", "test.", &failure);
  ASSERT_TRUE(output);
  ASSERT_TRUE(WriteAndClose(*output, "new"));
  EXPECT_TRUE(output->Commit(std::nullopt, &failure)) << failure.error;
  // The reparse flag has to be gone: had the write passed through the link, alias would still be
  // one and the victim would hold the new text.
  EXPECT_EQ((GetFileAttributesW(WideFromText(parent / "alias").c_str()) &
             FILE_ATTRIBUTE_REPARSE_POINT), 0u);
  EXPECT_EQ(parent.Read("alias"), "new");
  EXPECT_EQ(parent.Read("victim"), "a sysop's file");
}

}  // namespace
