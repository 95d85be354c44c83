/*
 * Tests the text file service against files placed in a temporary folder by the VDriveTest
 * fixture. A load splits bytes into lines, and a save writes them back with each line ending in
 * LF. Each test writes its input with tmp.write, calls LoadTextFile or SaveTextFile on the
 * fixture's service, then reads the bytes back with readBytes and checks the error string, dialogs
 * and log lines. Failures on an existing path show a dialog as well as setting the error, while a
 * missing file only sets the error. Static helpers for profile numbers, file existence and the
 * build version are tested without the fixture.
 */
#include "not_text.h"
#include "u_file_io.h"
#include "vdrive_test.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

namespace fs = std::filesystem;
using TextFiles = VDriveTest;

TEST_F(TextFiles, LineEndsAreReadAndWrittenBackWithLf)
{
    // Each case gives the bytes on disk, the lines LoadTextFile must produce from them, and the
    // bytes SaveTextFile must write back from those lines.
    struct Case
    {
        std::string bytes;
        TStringList lines;
        std::string written;
    };
    // CR LF, a lone CR and a lone LF each end one line, and a last line without an end still
    // counts. So "a\r\r\nb" gives three lines: the lone CR ends "a", the CR LF ends an empty line,
    // and "b" follows. An empty file reads as one empty line and is written as a single LF. A mark
    // after the first line is ordinary bytes of the second line and is kept.
    const Case cases[] = {
        {"", {""}, "\n"},
        {"\n", {""}, "\n"},
        {"a\nb", {"a", "b"}, "a\nb\n"},
        {"a\nb\n", {"a", "b"}, "a\nb\n"},
        {"a\r\nb\r\n", {"a", "b"}, "a\nb\n"},
        {"a\rb\r", {"a", "b"}, "a\nb\n"},
        {"a\n\nb\n\n", {"a", "", "b", ""}, "a\n\nb\n\n"},
        {"a\r\r\nb", {"a", "", "b"}, "a\n\nb\n"},
        {"\r\n\r\n", {"", ""}, "\n\n"},
        {"fn [a]>[b]\xc3\xa9\n", {"fn [a]>[b]\xc3\xa9"}, "fn [a]>[b]\xc3\xa9\n"},
        // A byte-order mark is no part of the first line, and none is written back.
        {"\xEF\xBB\xBF[esc]>[tilde]\r\n", {"[esc]>[tilde]"}, "[esc]>[tilde]\n"},
        {"\xEF\xBB\xBF", {""}, "\n"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         {"a"},
         "a\n"},
        {"a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}, "a\n\xEF\xBB\xBF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const std::string path = tmp.write("file.txt", c.bytes).string();
        // lines and error start non-empty so the checks prove that a load replaces the list and
        // clears the error instead of appending to or keeping them.
        TStringList lines = {"left over"};
        std::string error = "stale";
        service.LoadTextFile(error, path, lines);
        EXPECT_EQ(error, "");
        EXPECT_EQ(lines, c.lines);
        // With false as the third argument the target must already exist, which tmp.write has just
        // ensured.
        EXPECT_TRUE(service.SaveTextFile(path, &lines, false, error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(readBytes(path), c.written);
    }
    // None of the cases, empty files included, may raise a dialog.
    EXPECT_TRUE(dialogs.empty());
}

// A file holding a NUL byte is no text the keyboard writes: read as lines it would load as empty
// settings, empty versions or an empty profile, and the next save would write lines around its
// bytes. Whatever put the NULs there (UTF-16, UTF-32, the zeros a power cut leaves) and wherever
// they stand, it fails like an unreadable file and keeps nothing read. Every other byte reads, and
// what reads is written back as a file that reads the same.
TEST_F(TextFiles, AFileHoldingANulByteIsNotText)
{
    // Holds the 255 byte values 1 through 255 in order; putting a NUL in front gives the refused
    // "every byte value in turn" case.
    std::string everyByteButNul;
    for (int byte = 1; byte < 256; ++byte)
        everyByteButNul += static_cast<char>(byte);
    struct Case
    {
        std::string name;
        std::string bytes;
        bool refused;
    };
    // Strings holding NULs are built with an explicit length, because a string literal read as a C
    // string would stop at its first NUL. The MaxFileSize case is MaxFileSize - 1 letters plus one
    // NUL, exactly MaxFileSize bytes in all.
    std::vector<Case> cases = {
        {"little-endian with its mark", Utf16Text("[esc]>[tilde]\n"), true},
        {"big-endian with its mark", std::string("\xFE\xFF\0[\0e\0s\0c\0]\0\n", 14), true},
        {"little-endian without a mark", Utf16Text("game_mode=on\n", false), true},
        {"big-endian without a mark", std::string("\0m\0a\0c\0r\0o", 10), true},
        {"two characters", Utf16Text("ab", false), true},
        {"a UTF-8 mark before a UTF-16 mark", std::string("\xEF\xBB\xBF\xFE\xFF\0p\0_", 9), true},
        {"UTF-8 marks before UTF-16 without its mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + Utf16Text("ab", false),
         true},
        {"a NUL beside each character once CR LF is LF", std::string("a\0\r\n\0b\0c\0", 10), true},
        {"a NUL beside a character and the last line end", std::string("\0a\0", 3), true},
        {"a NUL beside a character and CR LF", std::string("a\0\r\n", 4), true},
        {"two characters and a stray NUL", std::string("a\0b\0\0", 5), true},
        {"a stray NUL", std::string("game_mode=on\0off\n", 17), true},
        {"a NUL after the first character", std::string("a\0b\n", 4), true},
        {"one NUL", std::string(1, '\0'), true},
        {"a NUL in the last byte a file may hold", std::string(MaxFileSize - 1, 'a') + '\0', true},
        {"every byte value in turn", '\0' + everyByteButNul, true},
        {"every byte value but NUL", everyByteButNul, false},
        // A UTF-16 mark with no character after it holds no text that could be lost.
        {"the UTF-16 mark alone", "\xFF\xFE", false},
        {"a UTF-8 mark", "\xEF\xBB\xBF[esc]>[tilde]\n", false},
        {"not UTF-8", "[e]>[r]\xc0\xaf\n\xed\xa0\x80\n", false},
    };
    // Every encoding NotTextForms lists turns the same settings text into a file that must also be
    // refused.
    for (const TNotText& form : NotTextForms())
        cases.push_back({form.Name, form.Encode("startup_file=layout3.txt\nmacro_speed=5\n"), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is overwritten for each case, so no earlier file can leak into a later
        // one.
        const std::string path = tmp.write("layouts/layout3.txt", c.bytes).string();
        // Cleared per case so a refusal's check sees only the dialog of this load.
        dialogs.clear();
        TStringList lines = {"left over"};
        std::string error;
        service.LoadTextFile(error, path, lines);
        if (c.refused) {
            EXPECT_EQ(error, "Error loading file: " + path + ", Not a text file");
            EXPECT_EQ(dialogs, std::vector<std::string>{error});
            // A refused load empties lines instead of keeping "left over".
            EXPECT_EQ(lines, TStringList{});
            // ReadTextFile gives the same refusal as the code feNotText and empties its output
            // string too.
            std::string data = "left over";
            EXPECT_EQ(TFileService::ReadTextFile(path, data), feNotText);
            EXPECT_EQ(data, "");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(dialogs.empty());
            // An accepted file loads exactly as SplitTextLines splits its bytes.
            EXPECT_EQ(lines, SplitTextLines(c.bytes));
            // What was read is never written back as a file that is refused.
            EXPECT_TRUE(service.SaveTextFile(path, &lines, false, error)) << error;
            // Loading the saved file again must succeed and give equal lines.
            TStringList again;
            service.LoadTextFile(error, path, again);
            EXPECT_EQ(error, "");
            EXPECT_EQ(again, lines);
        }
    }
}

// Byte equality after a load and a save holds only if each of these fixture files is already in
// the exact form SaveTextFile writes, every line ending in LF.
TEST_F(TextFiles, FixtureFilesComeBackByteForByte)
{
    copyFixture();
    for (const char* relative :
         {"firmware/version.txt", "settings/kbd_settings.txt", "settings/app_settings.txt"}) {
        SCOPED_TRACE(relative);
        const fs::path path = tmp.path() / relative;
        const std::string before = readBytes(path);
        TStringList lines;
        std::string error;
        service.LoadTextFile(error, path.string(), lines);
        // ASSERT stops at the first failure so a failed load is not saved over the fixture file.
        ASSERT_EQ(error, "");
        ASSERT_TRUE(service.SaveTextFile(path.string(), &lines, false, error)) << error;
        EXPECT_EQ(readBytes(path), before);
    }
}

// Folder keeps its trailing slash; FileName is the last path component alone.
TEST_F(TextFiles, LoadRemembersFolderAndName)
{
    const std::string path = tmp.write("layouts/layout4.txt", "x\n").string();
    TStringList lines;
    std::string error;
    service.LoadTextFile(error, path, lines);
    EXPECT_EQ(service.Folder(), tmp.dir() + "layouts/");
    EXPECT_EQ(service.FileName(), "layout4.txt");
}

TEST_F(TextFiles, MissingFileIsReportedWithoutLogOrDialog)
{
    // A missing file and an empty path both give "<path> not found" (for the empty path just " not
    // found"), and the lines are left untouched.
    for (const std::string& path : {tmp.dir() + "nothing.txt", std::string()}) {
        TStringList lines = {"kept"};
        std::string error;
        service.LoadTextFile(error, path, lines);
        EXPECT_EQ(error, path + " not found");
        EXPECT_EQ(lines, TStringList{"kept"});
    }
    EXPECT_TRUE(dialogs.empty());
    // No Logs folder appears, so a missing file writes nothing to the log.
    EXPECT_FALSE(fs::exists(tmp.path() / "Logs"));
}

TEST_F(TextFiles, ReadFailureIsLoggedAndShown)
{
    // Opening a folder succeeds; reading it fails.
    const std::string path = tmp.dir() + "folder.txt";
    // The directory exists so the open succeeds and the read is what fails.
    fs::create_directory(path);
    TStringList lines = {"old"};
    std::string error;
    service.LoadTextFile(error, path, lines);
    EXPECT_EQ(error, "Error loading file: " + path + ", Is a directory");
    // Unlike a missing file, a read failure empties the lines.
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(dialogs, std::vector<std::string>{error});
    const auto log = onlyLogLines();
    // Guards the indexing below: the log entry must have at least five lines.
    ASSERT_GE(log.size(), 5u);
    // The log entry starts with the shown error, then at its fourth and fifth lines names the
    // exception class and the system message of the failed read.
    EXPECT_EQ(log[0], error);
    EXPECT_EQ(log[3], "Exception class  : std::system_error");
    EXPECT_EQ(log[4], "Exception message: Cannot read " + path + ": Is a directory");
}

TEST_F(TextFiles, AbsentLinesGiveAnEmptyFile)
{
    std::string error;
    const std::string created = tmp.dir() + "layout2.txt";
    // A null lines pointer writes an empty file: with create true a new file appears.
    EXPECT_TRUE(service.SaveTextFile(created, nullptr, true, error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(fs::exists(created));
    EXPECT_EQ(fs::file_size(created), 0u);

    const std::string existing = tmp.write("led2.txt", "fn [spd5]\n").string();
    // With create false an existing file is emptied rather than left as it was.
    EXPECT_TRUE(service.SaveTextFile(existing, nullptr, false, error));
    EXPECT_EQ(fs::file_size(existing), 0u);
}

TEST_F(TextFiles, SaveWithoutCreateLeavesAMissingFileMissing)
{
    const std::string path = tmp.dir() + "kbd_settings.txt";
    const TStringList lines = {"game_mode=ON"};
    std::string error;
    // Without create a missing target fails with the same "not found" text a load gives.
    EXPECT_FALSE(service.SaveTextFile(path, &lines, false, error));
    EXPECT_EQ(error, path + " not found");
    // The folder stays empty, so no temporary file is left behind either.
    EXPECT_TRUE(folderNames(tmp.path()).empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TextFiles, SaveIntoAMissingFolderFailsAndLogs)
{
    const std::string path = tmp.dir() + "layouts/layout1.txt";
    const TStringList lines = {"[a]>[b]"};
    std::string error;
    // Create true does not make a missing parent folder; the save fails with the system message,
    // and the error is both shown and logged.
    EXPECT_FALSE(service.SaveTextFile(path, &lines, true, error));
    EXPECT_EQ(error, "Error saving file: " + path + ", No such file or directory");
    EXPECT_FALSE(fs::exists(tmp.path() / "layouts"));
    EXPECT_EQ(dialogs, std::vector<std::string>{error});
    EXPECT_EQ(onlyLogLines().at(0), error);
}

TEST_F(TextFiles, FailedReplaceKeepsTargetAndLeavesNoTemporaryFile)
{
    // A folder cannot be replaced by a file: the last step of the save fails.
    fs::create_directories(tmp.path() / "layouts/layout1.txt");
    tmp.write("layouts/layout1.txt/inside", "keep");
    const std::string path = tmp.dir() + "layouts/layout1.txt";
    const TStringList lines = {"[a]>[b]"};
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(path, &lines, true, error));
    EXPECT_TRUE(error.starts_with("Error saving file: " + path + ", ")) << error;
    // The folder still holds only layout1.txt, so the temporary file of the failed save was
    // removed, and the directory's content is untouched.
    EXPECT_EQ(folderNames(tmp.path() / "layouts"), std::vector<std::string>{"layout1.txt"});
    EXPECT_EQ(readBytes(tmp.path() / "layouts/layout1.txt/inside"), "keep");
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(TextFiles, SaveKeepsTheFilePermissions)
{
    const fs::path path = tmp.write("layout1.txt", "old\n");
    // The mode is set to 0640 before the save so the check below can tell whether the replacing
    // file kept it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const TStringList lines = {"new"};
    std::string error;
    ASSERT_TRUE(service.SaveTextFile(path.string(), &lines, false, error));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the target remains in the folder, so the save left no temporary file.
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{"layout1.txt"});
}

TEST_F(TextFiles, SaveThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        std::string target;                                     // the file the save must write
    };
    const std::string elsewhere = tmp.dir() + "elsewhere/";
    // A relative link, an absolute link, a chain of two links, and a dangling link whose
    // destination new.txt does not exist yet. The dangling case must create new.txt where the link
    // points, leaving target.txt as it was.
    const std::vector<Case> cases = {
        {"relative", {{"export.txt", "../elsewhere/target.txt"}}, elsewhere + "target.txt"},
        {"absolute", {{"export.txt", elsewhere + "target.txt"}}, elsewhere + "target.txt"},
        {"chain",
         {{"export.txt", "middle.txt"}, {"middle.txt", "../elsewhere/target.txt"}},
         elsewhere + "target.txt"},
        {"dangling", {{"export.txt", "../elsewhere/new.txt"}}, elsewhere + "new.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = tmp.path() / "links";
        // Each case starts from fresh folders, and target.txt gets mode 0600, so the permission
        // check tells whether a save through links kept the target's mode.
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directories(folder);
        const fs::path old = tmp.write("elsewhere/target.txt", "old\n");
        fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, folder / link);

        const TStringList lines = {"new"};
        std::string error;
        // The path saved is the first link, never the file, so the service must resolve every link
        // itself.
        ASSERT_TRUE(service.SaveTextFile((folder / "export.txt").string(), &lines, true, error)) << error;
        EXPECT_EQ(readBytes(c.target), "new\n");
        EXPECT_EQ(fs::status(elsewhere + "target.txt").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // Each link still exists and still holds its own text, so the save replaced the file it
        // leads to, not the link.
        for (const auto& [link, to] : c.links) {
            ASSERT_TRUE(fs::is_symlink(folder / link)) << link;
            EXPECT_EQ(fs::read_symlink(folder / link), to);
        }
        // elsewhere must hold target.txt plus, in the dangling case, new.txt, and nothing more.
        std::vector<std::string> written = {"target.txt"};
        if (c.target != elsewhere + "target.txt")
            written.push_back(fs::path(c.target).filename().string());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(folderNames(elsewhere), written) << "no temporary file stays";
    }

    // A link naming itself never resolves; the save fails with the loop message and leaves the
    // link unchanged.
    const fs::path loop = tmp.path() / "links/loop.txt";
    fs::create_symlink("loop.txt", loop);
    const TStringList lines = {"new"};
    std::string error;
    EXPECT_FALSE(service.SaveTextFile(loop.string(), &lines, true, error));
    EXPECT_EQ(error, "Error saving file: " + loop.string() + ", Too many levels of symbolic links");
    EXPECT_EQ(fs::read_symlink(loop), "loop.txt");
    // Earlier cases raised no dialog, so the loop failure accounts for the single dialog.
    EXPECT_EQ(dialogs.size(), 1u);
}

// 0 when the kernel opens the file at Path, links followed, else the error of its last refusal. The
// kernel walks a path without locks first, and walks it again with them when something changed
// meanwhile (a mount anywhere on the system, as other tests make all the time), counting the links
// of both walks against its limit: near the limit one open may fail where the next one succeeds.
int KernelOpenError(const std::string& Path)
{
    int error = 0;
    // Up to 100 attempts. Only ELOOP is retried, since only that refusal can come from the double
    // walk; any other error ends the loop at the first try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const TFileDescriptor opened(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
        if (opened.get() >= 0)
            return 0;
        error = errno;
        if (error != ELOOP)
            break;
    }
    return error;
}

// A chain of links is followed as far as the kernel follows one.
TEST_F(TextFiles, LinkChainsAreFollowedAsFarAsTheKernelFollowsThem)
{
    const std::string folder = tmp.dir() + "layouts/";
    // Exactly MaxLinkHops links must be followed and one more refused. The kernel itself is
    // checked first, so the service's limit is proved to match the kernel's.
    for (const int links : {MaxLinkHops, MaxLinkHops + 1}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder + "target.txt") << "old\n";
        // link0 leads to link1, and so on; the last link leads to the file.
        for (int i = 0; i < links; ++i)
            fs::create_symlink(i + 1 < links ? "link" + std::to_string(i + 1) : "target.txt",
                               folder + "link" + std::to_string(i));
        const std::string path = folder + "link0";
        const int openError = KernelOpenError(path);
        // Drives all later checks: load and save succeed, and the target changes, only when the
        // kernel opens the chain.
        const bool follows = openError == 0;
        EXPECT_EQ(openError, links <= MaxLinkHops ? 0 : ELOOP)
            << "the kernel's own limit: " << std::strerror(openError);
        const std::string tooMany = ", Too many levels of symbolic links";

        TStringList lines;
        std::string error;
        service.LoadTextFile(error, path, lines);
        EXPECT_EQ(error, follows ? "" : "Error loading file: " + path + tooMany);
        const TStringList written = {"new"};
        EXPECT_EQ(service.SaveTextFile(path, &written, true, error), follows);
        EXPECT_EQ(error, follows ? "" : "Error saving file: " + path + tooMany);
        EXPECT_EQ(readBytes(folder + "target.txt"), follows ? "new\n" : "old\n");
        // Whether or not the save succeeded, link0 is still a link.
        EXPECT_TRUE(fs::is_symlink(path));
    }
}

TEST_F(TextFiles, HostileContentLoadsWithoutHarm)
{
    // Every byte but NUL, which makes a file no text.
    std::string binary;
    // 64 rounds of bytes 1 through 255 make 16320 bytes of mixed control, punctuation and high
    // bytes.
    for (int repeat = 0; repeat < 64; ++repeat)
        for (int byte = 1; byte < 256; ++byte)
            binary += static_cast<char>(byte);
    // The longest line that still fits, with and without a line end making the file full.
    const std::string longLine(MaxFileSize - 1, '[');
    for (const std::string& bytes : {binary, longLine, longLine + "\r"}) {
        const std::string path = tmp.write("import.txt", bytes).string();
        TStringList lines;
        std::string error;
        service.LoadTextFile(error, path, lines);
        ASSERT_EQ(error, "");
        size_t total = 0;
        for (const std::string& line : lines) {
            // No loaded line keeps a CR or LF, and all lines together hold no more characters than
            // the file.
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            total += line.size();
        }
        EXPECT_LE(total, bytes.size());
        ASSERT_TRUE(service.SaveTextFile(path, &lines, false, error));
    }
    // The last file written was longLine + "\r". The CR ends the line, so after the save it holds
    // the long line ending in one LF.
    const std::string path = tmp.dir() + "import.txt";
    EXPECT_EQ(readBytes(path), longLine + "\n");
}

TEST_F(TextFiles, DiagnosticsCollectsEveryFile)
{
    copyFixture();
    // The profiles are this test's own, not the fixture's.
    fs::remove_all(tmp.path() / "layouts");
    fs::remove_all(tmp.path() / "lighting");
    // layout1 uses CR LF and has no final line end; led9 is empty.
    tmp.write("layouts/layout1.txt", "[a]>[b]\r\n[c]>[d]");
    tmp.write("lighting/led9.txt", "");
    const TStringList text = service.BuildDiagnostics();

    ASSERT_GT(text.size(), 2u);
    // The heading's date and time change from run to run, so only its shape is checked, and the
    // heading itself is copied into expected.
    EXPECT_TRUE(MatchesShape(text[0], "Diagnostic file, ####-##-## ##:##")) << text[0];
    EXPECT_EQ(text[1], "");

    TStringList expected = {text[0], ""};
    // Each section is the file name, a dashed rule, the file's lines, and one blank line.
    const auto section = [&](const std::string& name, const TStringList& lines) {
        expected.push_back(name);
        expected.push_back("--------------");
        expected.insert(expected.end(), lines.begin(), lines.end());
        expected.push_back("");
    };
    section("version.txt", {"Model Name: Quorvalen Nyxa RGB", "KBD Firmware: 1.0.1", "LED Firmware: 1.0.44"});
    TStringList settings;
    std::string error;
    // The settings sections are whatever LoadTextFile gives for the same files, so the test need
    // not restate their content. settings is reused because a load replaces the list.
    service.LoadTextFile(error, tmp.dir() + "settings/kbd_settings.txt", settings);
    section("kbd_settings.txt", settings);
    service.LoadTextFile(error, tmp.dir() + "settings/app_settings.txt", settings);
    section("app_settings.txt", settings);
    section("layout1.txt", {"[a]>[b]", "[c]>[d]"});
    // Each missing profile appears as one line: the same "not found" text a load gives. That is
    // layouts 2 to 9 and lighting files 1 to 8.
    for (int n = 2; n <= 9; ++n)
        section("layout" + std::to_string(n) + ".txt",
                {tmp.dir() + "layouts/layout" + std::to_string(n) + ".txt not found"});
    for (int n = 1; n <= 8; ++n)
        section("led" + std::to_string(n) + ".txt",
                {tmp.dir() + "lighting/led" + std::to_string(n) + ".txt not found"});
    // The empty led9.txt gives one empty line, as an empty file does on load.
    section("led9.txt", {""});
    EXPECT_EQ(text, expected);
    // Missing files in the report raise no dialog.
    EXPECT_TRUE(dialogs.empty());
}

TEST(FileService, ProfileFromFileName)
{
    // The number is taken from digits that end the file name, optionally followed by ".txt".
    // Digits followed by other characters, a name without digits, and a digit run as long as in
    // layout99999999999.txt all give 0. Digits in a folder name, as in dir5/layout.txt, are not
    // used.
    const std::pair<std::string, int> cases[] = {
        {"layout3.txt", 3},
        {"led3.txt", 3},
        {"layout12.txt", 12},
        {"/Volumes/QV NYXA RGB/layouts/layout7.txt", 7},
        {"layout.txt", 0},
        {"layout3a.txt", 0},
        {"layout3.txt.bak", 0},
        {"layout3", 3},
        {"layout99999999999.txt", 0},
        {"", 0},
        {"dir5/layout.txt", 0},
    };
    for (const auto& [name, profile] : cases)
        EXPECT_EQ(TFileService::ProfileFromFileName(name), profile) << name;
}

TEST(FileService, FileExists)
{
    TempDir tmp;
    EXPECT_FALSE(TFileService::FileExists(""));
    EXPECT_FALSE(TFileService::FileExists(tmp.dir() + "missing"));
    // A folder counts as existing as well as a file; an empty path does not.
    EXPECT_TRUE(TFileService::FileExists(tmp.dir()));
    EXPECT_TRUE(TFileService::FileExists(tmp.write("a.txt", "").string()));
}

TEST(FileService, AppVersionComesFromTheBuild)
{
    const TFileService service;
    EXPECT_EQ(service.AppVersion(), PLIXMODE_EXPECTED_VERSION);
    // Three dots, so the version string has four parts, of which the first three must match what
    // ParseVersion reads from the build's string.
    EXPECT_EQ(std::count(service.AppVersion().begin(), service.AppVersion().end(), '.'), 3);
    int major = 0, minor = 0, patch = 0;
    ParseVersion(PLIXMODE_EXPECTED_VERSION, major, minor, patch);
    EXPECT_EQ(service.AppMajor(), major);
    EXPECT_EQ(service.AppMinor(), minor);
    EXPECT_EQ(service.AppPatch(), patch);
    // The comparison is strict: the own version is not older than itself, but it is older than one
    // patch higher.
    EXPECT_FALSE(service.AppVersionOlderThan(major, minor, patch));
    EXPECT_TRUE(service.AppVersionOlderThan(major, minor, patch + 1));
}

} // namespace
