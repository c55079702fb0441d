/*
 * Checks the console extension from finding the browser's folder to unpacking and removal, along
 * with the two parts it rests on: the reader of stored zip archives and the deletion of directory
 * trees. Record builds archives byte by byte, so a test can hold entries that no ordinary zip tool
 * would write. Many scenes put a link, a second file name or a misleading path in the way, then
 * look both at the target and at the place that must stay untouched. Swapped imports bring about
 * failures that cannot be had otherwise under Wine.
 */
#include "registration/legacy/console_extension.h"

#include <gmock/gmock.h>

#include <cstring>

#include "common/file_checks.h"
#include "common/process.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/files.h"
#include "platform/text_buffer.h"
#include "registration/legacy/directory_tree.h"
#include "registration/legacy/zip_extraction.h"
#include "tests/registration/legacy/scene.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using namespace std::string_literals;
using std::nullopt;
using testing::ElementsAre;
using testing::IsEmpty;

// A stored file's record, whose header may lie about the size.
std::string Record(const std::string& name, const std::string& data,
                   std::optional<uint32_t> size = nullopt) {
  // A local file header is 30 bytes: the signature of four and 26 more. Left at zero, the method
  // field means stored. The uncompressed size is at offset 22 and the length of the name at 26,
  // both little-endian as in memory here. Record("next", "x") is thus 30 + 4 + 1 = 35 bytes.
  std::string header = "PK\3\4" + std::string(26, '\0');
  const uint32_t dataSize = size.value_or(data.size());
  const auto nameLength = static_cast<uint16_t>(name.size());
  std::memcpy(&header[22], &dataSize, sizeof dataSize);
  std::memcpy(&header[26], &nameLength, sizeof nameLength);
  return header + name + data;
}

std::string BuiltBytes(std::wstring_view name) {
  return ReadFileBytes(BuiltFile(name)).value();
}

TEST(ConsoleExtension, UnpacksToTheSameBytesAndGoesAgain) {
  const std::wstring extension = Concat(L"C:\\fox\\extensions\\", kExtensionId);
  const std::wstring large = extension + L"\\chrome\\content\\large.bin";
  const auto currentDirectory = [] {
    return QueryText(MAX_PATH,
                     [](wchar_t* to, DWORD size) { return GetCurrentDirectoryW(size, to); });
  };
  // Unpacking must leave the process's current directory as it was.
  const auto startedIn = currentDirectory();
  PutFile(L"C:\\lre\\lib\\deploy\\ffcon.zip", BuiltBytes(L"console_stored.zip"));
  PutBrowser(kFirefoxKey, L"3.6 (en-US)", L"C:\\fox");
  PutDirectory(L"C:\\fox");

  InstallConsoleExtension(L"C:\\lre");
  EXPECT_THAT(ListTree(extension), ElementsAre(L"chrome.manifest", L"chrome/", L"chrome/content/",
                                               L"chrome/content/large.bin", L"defaults/"));
  // Compared inside EXPECT_TRUE, so that a failure does not print the whole file.
  EXPECT_TRUE(ReadFileBytes(large) == BuiltBytes(L"npdeployLumo1.dll"));
  EXPECT_EQ(currentDirectory(), startedIn);

  // The archive's manifest is empty, so any byte left after the second install would be from this
  // text. The home ends in a backslash this time, which must make no difference.
  PutFile(extension + L"\\chrome.manifest", "longer than the archive's");
  InstallConsoleExtension(L"C:\\lre\\");
  EXPECT_EQ(ReadFileBytes(extension + L"\\chrome.manifest"), "");

  PutFile(L"C:\\fox\\extensions\\another.xpi");
  RemoveConsoleExtension();
  EXPECT_THAT(ListTree(L"C:\\fox\\extensions"), ElementsAre(L"another.xpi"));
}

TEST(ConsoleExtension, NeedsAFirefoxAndAHome) {
  // From here "fox" and "\fox" would both lead to the C:\fox made below, so it is their form that
  // gets them refused and not a missing folder.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(GetFirefoxExtensionsDir(), nullopt);
  // A folder that is not a full path would be found from wherever the installer runs.
  PutDirectory(L"C:\\fox");
  for (const wchar_t* directory : {L"", L"fox", L"\\fox"}) {
    PutBrowser(kFirefoxKey, L"3.6", directory);
    EXPECT_EQ(GetFirefoxExtensionsDir(), nullopt) << directory;
  }
  EXPECT_FALSE(PathExists(L"C:\\extensions"));
  EXPECT_FALSE(PathExists(L"C:\\fox\\extensions"));

  PutBrowser(kFirefoxKey, L"3.6", L"C:\\fox\\");
  // A file in the place of the extensions folder is refused. Once it is gone, the folder is made
  // and its path returned without a doubled backslash.
  PutFile(L"C:\\fox\\extensions");
  EXPECT_EQ(GetFirefoxExtensionsDir(), nullopt);
  DeleteFileW(L"C:\\fox\\extensions");
  EXPECT_EQ(GetFirefoxExtensionsDir(), L"C:\\fox\\extensions");

  // An empty home plus "\lib\deploy\ffcon.zip" would find this archive from the current drive.
  // Nothing of it may be unpacked.
  PutFile(L"C:\\lib\\deploy\\ffcon.zip", Record("planted", "x"));
  EXPECT_FALSE(InstallConsoleExtension(L""));
  EXPECT_THAT(ListTree(L"C:\\fox\\extensions"), IsEmpty());
}

TEST(StoredZip, StopsAtABadEntryAndKeepsWhatCameBefore) {
  // A good entry behind the bad one. If it turned up in the target, the reader would have skipped
  // the bad entry instead of stopping. Its 35 bytes also serve the cut cases: 32 end within the
  // name, 29 within the header.
  const std::string next = Record("next", "x");
  // What follows a good entry "kept" in each archive. The name with a hidden end has nine
  // characters, but read as a C string it is "kept" and would overwrite the first file. The long
  // name has 130 + 1 + 129 = 260 characters, which is MAX_PATH. The huge size and the cut data
  // both promise more bytes than the archive has left.
  const std::pair<const char*, std::string> cases[] = {
      {"parent", Record("../evil", "x") + next},
      {"parent, further in", Record("a/..\\../evil", "x") + next},
      {"parent directory entry", Record("../evil/", "") + next},
      {"parent with a blank", Record(".. /evil", "x") + next},
      {"root", Record("/evil", "x") + next},
      {"backslash root", Record("\\evil", "x") + next},
      {"drive", Record("C:\\scene\\evil", "x") + next},
      {"stream", Record("evil:stream", "x") + next},
      {"hidden end", Record("kept\0.txt"s, "x") + next},
      {"device", Record("NUL", "x") + next},
      {"no name", Record("", "x") + next},
      {"long name", Record(std::string(130, 'a') + "/" + std::string(129, 'b'), "x") + next},
      {"huge size", Record("kept", "x", 0xFFFFFFFF) + next},
      {"cut data", Record("kept", "x", 2)},
      {"cut name", next.substr(0, 32)},
      {"cut header", next.substr(0, 29)},
      {"no signature", "Q" + next.substr(1)},
      {"compressed", BuiltBytes(L"console_compressed.zip")},
  };
  for (const auto& [name, rest] : cases) {
    SCOPED_TRACE(name);
    // Each case starts from an empty scene, so nothing of the one before can pass for its result.
    ASSERT_TRUE(DeleteDirectoryTree(L"C:\\scene"));
    PutDirectory(L"C:\\scene\\target");
    PutFile(L"C:\\test.zip", Record("kept", "first") + rest);
    ExtractStoredZip(L"C:\\test.zip", L"C:\\scene\\target");
    // Lists the folder above the target, so that a file which got out through ".." would be seen
    // as well.
    EXPECT_THAT(ListTree(L"C:\\scene"), ElementsAre(L"target/", L"target/kept"));
    EXPECT_EQ(ReadFileBytes(L"C:\\scene\\target\\kept"), "first");
  }
}

TEST(StoredZip, MakesDirectoriesOnlyBelowAnExistingTarget) {
  // The last file's size is in a data descriptor, which is not read.
  PutFile(L"C:\\test.zip", Record("a\\b/..c", "1") + Record("caf\xE9", "2") +
                               Record("streamed", "data, then its descriptor", 0) +
                               Record("next", "3"));
  // The target itself is not created, so a missing one leaves nothing behind.
  ExtractStoredZip(L"C:\\test.zip", L"C:\\target");
  EXPECT_FALSE(PathExists(L"C:\\target"));

  PutDirectory(L"C:\\target");
  ExtractStoredZip(L"C:\\test.zip", L"C:\\target");
  // Both kinds of slash separate folders, and "..c" is an ordinary name. The size of 0 makes
  // "streamed" an empty file, and the reader then finds its data where the next signature should
  // be. It stops there, so "next" is missing.
  EXPECT_THAT(ListTree(L"C:\\target"),
              ElementsAre(L"a/", L"a/b/", L"a/b/..c", L"caf\u00E9", L"streamed"));
  EXPECT_EQ(ReadFileBytes(L"C:\\target\\streamed"), "");
}

// Takes a link away as Windows would. Wine cannot, so its host does.
BOOL RemoveLinkOnHost(LPCWSTR path) {
  const std::wstring link = path;
  const size_t slash = link.rfind(L'\\');
  const std::wstring folder = link.substr(0, slash);
  // The folder becomes the working directory of rm, so its path need not be translated for the
  // host: for C:\top-goes\target\top the command is "rm top".
  if (!CreateProcessChecked(L"Z:\\bin\\rm", Concat(L"rm ", link.substr(slash + 1)),
                            {.directory = folder.c_str()})) {
    return FALSE;
  }
  while (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) Sleep(10);
  return TRUE;
}

// Anyone who may write in the extensions folder may put a link where the archive's folders go.
TEST(StoredZip, NeverUnpacksThroughALink) {
  // "kept" comes before the link is met and "next" after it, which shows how far the unpack got.
  const std::string archive = Record("kept", "1") + Record("top/", "") +
                              Record("top/below/deeper/file", "2") + Record("next", "3");
  struct Case {
    const wchar_t* scene;
    const wchar_t* folder;  // where the link goes, below the target
    bool removable;
  };
  // The link stands either for the archive's first folder or for one inside it, and each can or
  // cannot be removed.
  for (const auto& [scene, folder, removable] : {
           Case{L"C:\\top-stays", L"", false},
           Case{L"C:\\below-stays", L"\\top", false},
           Case{L"C:\\top-goes", L"", true},
           Case{L"C:\\below-goes", L"\\top", true},
       }) {
    SCOPED_TRACE(testing::PrintToString(scene));
    const std::wstring target = Concat(scene, L"\\target");
    PutDirectory(Concat(scene, L"\\elsewhere"));
    PutDirectory(target + folder);
    // The destination counts from the link's own folder: target\top needs ../elsewhere, while
    // target\top\below is one deeper and needs ../../elsewhere.
    PutLink(target + folder, folder[0] ? L"below" : L"top",
            Concat(folder[0] ? L"../" : L"", L"../elsewhere"));
    PutFile(L"C:\\test.zip", archive);

    {
      const auto refuse = [](LPCWSTR) -> BOOL {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      };
      // The plus turns the lambda into a function pointer, which gives both branches the same
      // type. The swap ends with this block, before the next round clears or builds anything.
      const ImportSwap removal(ThisModule(), "RemoveDirectoryW",
                               removable ? RemoveLinkOnHost : +refuse);
      // A link that goes is replaced by a real folder and the unpack runs to its end. One that
      // stays makes it fail.
      EXPECT_EQ(ExtractStoredZip(L"C:\\test.zip", target), removable);
    }

    EXPECT_THAT(ListTree(Concat(scene, L"\\elsewhere")), IsEmpty());
    EXPECT_EQ(ReadFileBytes(target + L"\\kept"), "1");
    if (removable) {
      EXPECT_THAT(ListTree(target), ElementsAre(L"kept", L"next", L"top/", L"top/below/",
                                                L"top/below/deeper/", L"top/below/deeper/file"));
      // The listing alone would not tell a real folder from a link to one, so the attribute is
      // checked as well.
      EXPECT_FALSE(GetFileAttributesW((target + L"\\top\\below").c_str()) &
                   FILE_ATTRIBUTE_REPARSE_POINT);
    } else {
      EXPECT_FALSE(PathExists(target + L"\\next"));
    }
  }
}

// A name that is already there may be another name of any file on the drive, so what the archive
// holds never goes into it: the name goes, and a new file takes its place.
TEST(StoredZip, NeverWritesIntoAFileThatIsThere) {
  PutFile(L"C:\\secret\\system.dll", "system");
  PutFile(L"C:\\test.zip", Record("kept", "new") + Record("next", "2"));
  PutDirectory(L"C:\\target");
  // Both names now stand for the same file, so writing into "kept" would change system.dll.
  PutHardLink(L"C:\\target\\kept", L"C:\\secret\\system.dll");

  EXPECT_TRUE(ExtractStoredZip(L"C:\\test.zip", L"C:\\target"));
  EXPECT_EQ(ReadFileBytes(L"C:\\secret\\system.dll"), "system");
  EXPECT_EQ(ReadFileBytes(L"C:\\target\\kept"), "new");
  EXPECT_EQ(ReadFileBytes(L"C:\\target\\next"), "2");

  // A name that cannot go stops the unpack.
  PutHardLink(L"C:\\target\\kept2", L"C:\\secret\\system.dll");
  PutFile(L"C:\\test.zip", Record("kept2", "new") + Record("next2", "2"));
  {
    SWAP_IMPORT(DeleteFileW, [](LPCWSTR) -> BOOL {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    });
    EXPECT_FALSE(ExtractStoredZip(L"C:\\test.zip", L"C:\\target"));
  }
  EXPECT_EQ(ReadFileBytes(L"C:\\secret\\system.dll"), "system");
  // The unpack stopped at "kept2", so the entry after it was not reached.
  EXPECT_FALSE(PathExists(L"C:\\target\\next2"));
}

// Whoever may write beside the extensions folder may make it a link to somewhere else.
TEST(ConsoleExtension, RefusesAnExtensionsFolderThatIsALink) {
  PutBrowser(kFirefoxKey, L"3.6", L"C:\\fox");
  // Lies where the extension would be if the link were followed, so a removal through it would
  // delete "precious".
  PutFile(L"C:\\elsewhere\\{1ACECAFE-0018-0000-0000-ABCDEFFEDCBA}\\precious");
  PutDirectory(L"C:\\fox");
  PutLink(L"C:\\fox", L"extensions", L"../elsewhere");
  PutFile(L"C:\\lre\\lib\\deploy\\ffcon.zip", Record("planted", "x"));
  EnableDeployRegLog();

  EXPECT_FALSE(InstallConsoleExtension(L"C:\\lre"));
  EXPECT_FALSE(RemoveConsoleExtension());

  EXPECT_THAT(ListTree(L"C:\\elsewhere"),
              ElementsAre(Concat(kExtensionId, L"/"), Concat(kExtensionId, L"/precious")));
  const std::string refusal = "Not used, since it is a junction or link: C:\\fox\\extensions";
  // One line each from the install and the removal. Neither unpacks or deletes anything first.
  EXPECT_THAT(TakeRegistrationLog(), ElementsAre(refusal, refusal));
}

// Each piece of an archive is read as it is written, so the archive needn't fit in memory.
TEST(StoredZip, UnpacksAnArchiveLargerThanTheMemoryLeft) {
  static constexpr size_t kLargestBlock = 1 << 20;
  // Four times the largest block that can be had below, so reading the entry in one piece fails.
  const std::string large(4 * kLargestBlock, 'x');
  PutFile(L"C:\\test.zip", Record("large", large) + Record("next", "2"));
  PutDirectory(L"C:\\target");
  {
    SWAP_IMPORT(malloc,
                [](size_t size) { return size > kLargestBlock ? nullptr : calloc(1, size); });
    EXPECT_TRUE(ExtractStoredZip(L"C:\\test.zip", L"C:\\target"));
  }
  EXPECT_TRUE(ReadFileBytes(L"C:\\target\\large") == large);
  EXPECT_EQ(ReadFileBytes(L"C:\\target\\next"), "2");
}

TEST(DirectoryTree, GoesNowOrAtTheRestart) {
  // A tree that is not there counts as deleted.
  EXPECT_TRUE(DeleteDirectoryTree(L"C:\\never\\there"));

  PutFile(L"C:\\tree\\a\\read-only");
  SetFileAttributesW(L"C:\\tree\\a\\read-only", FILE_ATTRIBUTE_READONLY);
  PutFile(L"C:\\tree\\b\\held");
  UniqueHandle holder = HoldOpen(L"C:\\tree\\b\\held");
  EXPECT_FALSE(DeleteDirectoryTree(L"C:\\tree"));
  // The read-only file and its folder are gone although the held file stopped the rest: one
  // failure does not end the walk.
  EXPECT_THAT(ListTree(L"C:\\tree"), ElementsAre(L"b/", L"b/held"));
  // Nothing after the ">" means deletion. The file comes before its folder and that before the
  // tree, since a directory can only go once it is empty.
  EXPECT_THAT(TakeRestartMoves(),
              ElementsAre(L"C:\\tree\\b\\held>", L"C:\\tree\\b>", L"C:\\tree>"));

  holder.reset();
  EXPECT_TRUE(DeleteDirectoryTree(L"C:\\tree"));
  EXPECT_FALSE(PathExists(L"C:\\tree"));
}

// A name in the tree may be one of several that a user gave a file elsewhere. The read-only mark
// belongs to that file, so it stays, and the name waits for the restart.
TEST(DirectoryTree, LeavesTheMarkOfAFileWithOtherNames) {
  const std::wstring secret = L"C:\\secret\\system.dll";
  PutFile(secret, "system");
  ASSERT_TRUE(SetFileAttributesW(secret.c_str(), FILE_ATTRIBUTE_READONLY));
  PutDirectory(L"C:\\tree");
  PutHardLink(L"C:\\tree\\named", secret);

  // The name cannot be deleted while the mark is on, and clearing it would change the file under
  // its other name too.
  EXPECT_FALSE(DeleteDirectoryTree(L"C:\\tree"));
  EXPECT_TRUE(GetFileAttributesW(secret.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ReadFileBytes(secret), "system");
  EXPECT_THAT(TakeRestartMoves(), ElementsAre(L"C:\\tree\\named>", L"C:\\tree>"));
}

TEST(DirectoryTree, NeverFollowsALink) {
  PutFile(L"C:\\precious\\file");
  PutDirectory(L"C:\\tree");
  PutLink(L"C:\\tree", L"link", L"../precious");

  // Wine cannot remove the link, so it is enough that it is asked to.
  static Names removed;
  SWAP_IMPORT(RemoveDirectoryW, [](LPCWSTR path) {
    removed.push_back(path);
    return TRUE;
  });

  EXPECT_TRUE(DeleteDirectoryTree(L"C:\\tree\\link"));
  EXPECT_TRUE(DeleteDirectoryTree(L"C:\\tree"));
  // The swapped call removes nothing, so the link is still there for the second deletion, which
  // asks for the link first and then for the tree around it.
  EXPECT_THAT(removed, ElementsAre(L"C:\\tree\\link", L"C:\\tree\\link", L"C:\\tree"));
  EXPECT_THAT(ListTree(L"C:\\precious"), ElementsAre(L"file"));
}

}  // namespace
}  // namespace lumo
