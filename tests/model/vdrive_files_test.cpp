/*
 * Checks that TFileService refuses v-drive files which are not small text files and never follows
 * a link out of the v-drive's folder. A table of strange files, each made in place of a real
 * v-drive file, is crossed with the four readers of those files. Each pair runs on a fresh copy of
 * the fixture and must give one exact error, also shown once as a dialog, or, for links that stay
 * inside, no error at all. Diagnostics must report the same error without quoting the private
 * file. Saves through any outward link must fail and leave the home folder untouched, and paths
 * outside the v-drive are refused for both reading and writing.
 */
#include "not_text.h"
#include "u_file_io.h"
#include "vdrive_test.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

// Files of the v-drive that are not the small text files they seem: each is refused with an error
// at once, the same way whichever file it is, and nothing outside the v-drive's folder is read or
// written through a link.

namespace {

namespace fs = std::filesystem;

// Finding "private token" in any output would show the private file was read through a link.
const std::string Private = "private token of the user\n";
// The message expected for every link or path that leaves the v-drive's folder.
const std::string LinkOut = "A link leads outside the v-drive's folder";

struct TStrangeFile
{
    const char* name;
    std::function<void(const std::string& file)> make;
    std::string message; // after the path and ", "; empty when the file reads
};

class StrangeVDriveFiles : public VDriveTest
{
protected:
    TempDir home; // the user's own files, outside the v-drive
    // Made when the fixture is constructed, before SetUp, so every test has a real file outside
    // the v-drive to aim links at.
    const std::string secret = home.write("private.txt", Private).string();

    void SetUp() override { copyFixture(); }

    // Relies on dir() ending in a separator, since the relative path is appended directly.
    std::string at(const std::string& relative) const { return tmp.dir() + relative; }

    // Replaces the file of the v-drive with a link to target.
    void linkTo(const std::string& relative, const std::string& target) const
    {
        // create_symlink fails if the path already exists, so the real file goes first.
        fs::remove(at(relative));
        fs::create_symlink(target, at(relative));
    }

    // A relative link from the v-drive's file to the user's private file, through "..".
    std::string upAndOut(const std::string& relative) const
    {
        // Computed from the file's own folder, so the link climbs out through "..".
        return fs::relative(secret, fs::path(at(relative)).parent_path()).string();
    }

    // The kinds of file, each made in place of a file of the v-drive.
    std::vector<TStrangeFile> strangeFiles()
    {
        std::vector<TStrangeFile> files = {
            {"fifo",
             [this](const std::string& file) {
                 fs::remove(at(file));
                 // A fatal assertion here returns only from this lambda: the test is marked failed
                 // but the loop goes on.
                 ASSERT_EQ(::mkfifo(at(file).c_str(), 0644), 0);
             },
             "Not a regular file"},
            {"link to an endless device", [this](const std::string& file) { linkTo(file, "/dev/zero"); },
             LinkOut},
            {"larger than any real file",
             [this](const std::string& file) { tmp.write(file, std::string(MaxFileSize + 1, '\n')); },
             "File too large"},
            {"absolute link out", [this](const std::string& file) { linkTo(file, secret); }, LinkOut},
            {"relative link out through ..",
             [this](const std::string& file) { linkTo(file, upAndOut(file)); }, LinkOut},
            {"chain that leaves on its second link",
             [this](const std::string& file) {
                 // Every reader's file lies one folder below the v-drive root, so "../hop" always
                 // reaches this root-level link, and from there the private file.
                 fs::create_symlink(secret, at("hop"));
                 linkTo(file, "../hop");
             },
             LinkOut},
            {"absolute link inside",
             [this](const std::string& file) {
                 // The file's own bytes are moved to another place inside the v-drive, so
                 // following this link must succeed with no error.
                 const std::string bytes = readBytes(at(file));
                 tmp.write("elsewhere/kept.txt", bytes);
                 linkTo(file, at("elsewhere/kept.txt"));
             },
             ""},
            {"chain of relative links inside",
             [this](const std::string& file) {
                 const std::string bytes = readBytes(at(file));
                 tmp.write("elsewhere/kept.txt", bytes);
                 // A relative link resolves from its own folder, the root, so this hop stays
                 // inside.
                 fs::create_symlink("elsewhere/kept.txt", at("hop"));
                 linkTo(file, "../hop");
             },
             ""},
        };
        // Each non-text form re-encodes the real file's bytes, so only the encoding differs from a
        // file that reads.
        for (const TNotText& form : NotTextForms())
            files.push_back({form.Name,
                             [this, encode = form.Encode](const std::string& file) {
                                 tmp.write(file, encode(readBytes(at(file))));
                             },
                             "Not a text file"});
        return files;
    }
};

struct TReader
{
    const char* file;
    std::function<void(TFileService&, const std::string& path, std::string& error)> read;
};

// Only LoadTextFile is given the path; the other readers find their file themselves, so these
// names must be the files they load.
const TReader Readers[] = {
    {"layouts/layout3.txt",
     [](TFileService& s, const std::string& path, std::string& error) {
         TStringList lines;
         s.LoadTextFile(error, path, lines);
     }},
    {"firmware/version.txt",
     [](TFileService& s, const std::string&, std::string& error) { s.LoadVersionInfo(error); }},
    {"settings/kbd_settings.txt",
     [](TFileService& s, const std::string&, std::string& error) { s.LoadKbdSettings(error); }},
    {"settings/app_settings.txt",
     [](TFileService& s, const std::string&, std::string& error) { s.LoadAppSettings(error); }},
};

TEST_F(StrangeVDriveFiles, EveryReadRefusesThemAtOnce)
{
    for (const TStrangeFile& kind : strangeFiles()) {
        for (const TReader& reader : Readers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + reader.file);
            // Each pair starts from a fresh copy, because make replaces the file and may leave a
            // "hop" link that would make the next create_symlink fail.
            fs::remove_all(tmp.path());
            fs::create_directory(tmp.path());
            copyFixture();
            kind.make(reader.file);
            dialogs.clear();
            // A new service for each read, so nothing from earlier reads carries over.
            TFileService fresh;
            std::string error;
            reader.read(fresh, at(reader.file), error);
            if (kind.message.empty()) {
                EXPECT_EQ(error, "");
                EXPECT_TRUE(dialogs.empty());
            } else {
                // The error is "Error loading file: ", the path, ", " and the message, and it must
                // be the only dialog shown.
                EXPECT_EQ(error, "Error loading file: " + at(reader.file) + ", " + kind.message);
                EXPECT_EQ(dialogs, std::vector<std::string>{error});
            }
        }
    }
    // No read, whether refused or followed, may have changed the private file.
    EXPECT_EQ(readBytes(secret), Private);
}

TEST_F(StrangeVDriveFiles, DiagnosticsNameThemWithoutCopyingThem)
{
    for (const TStrangeFile& kind : strangeFiles()) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(tmp.path());
        fs::create_directory(tmp.path());
        copyFixture();
        const std::string layout = readBytes(at("layouts/layout3.txt"));
        kind.make("layouts/layout3.txt");
        const TStringList text = service.BuildDiagnostics();

        // The section starts at the file's name: two lines on, the file's first line or the error
        // appears, then a blank line, then the next file's name.
        const auto section = std::find(text.begin(), text.end(), "layout3.txt");
        ASSERT_NE(section, text.end());
        ASSERT_GT(text.end() - section, 3);
        if (kind.message.empty()) {
            // Diagnostics lines carry no newline, so one is added back before comparing with the
            // file's first line.
            EXPECT_EQ(section[2] + "\n", layout.substr(0, layout.find('\n') + 1));
        } else {
            EXPECT_EQ(section[2], "Error loading file: " + at("layouts/layout3.txt") + ", " + kind.message);
            EXPECT_EQ(section[3], "");
            EXPECT_EQ(section[4], "layout4.txt");
        }
        // No line of the diagnostics may quote the private file.
        for (const std::string& line : text)
            ASSERT_EQ(line.find("private token"), std::string::npos);
    }
}

TEST_F(StrangeVDriveFiles, ASaveNeverWritesThroughALinkOut)
{
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const std::string layout = "layouts/layout3.txt";
    const Case cases[] = {
        {"absolute", [&] { linkTo(layout, secret); }},
        {"relative through ..", [&] { linkTo(layout, upAndOut(layout)); }},
        {"chain",
         [&] {
             fs::create_symlink(secret, at("hop"));
             linkTo(layout, "../hop");
         }},
        {"dangling", [&] { linkTo(layout, home.dir() + "new.txt"); }},
        {"the folder itself",
         [&] {
             fs::remove_all(at("layouts"));
             fs::create_symlink(home.path(), at("layouts"));
             home.write("layout3.txt", Private);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp.path());
        fs::create_directory(tmp.path());
        copyFixture();
        c.make();
        // The listing taken before the save shows the save created nothing in home, not even the
        // dangling link's target new.txt.
        const std::vector<std::string> before = folderNames(home.path());
        dialogs.clear();

        const TStringList lines = {"[a]>[b]"};
        std::string error;
        EXPECT_FALSE(service.SaveTextFile(at(layout), &lines, true, error));
        EXPECT_EQ(error, "Error saving file: " + at(layout) + ", " + LinkOut);
        EXPECT_EQ(dialogs, std::vector<std::string>{error});
        EXPECT_EQ(readBytes(secret), Private);
        EXPECT_EQ(folderNames(home.path()), before);
        // The link is still a link, so the save did not replace it with a regular file.
        EXPECT_TRUE(fs::is_symlink(at(layout)) || fs::is_symlink(at("layouts")));
    }
}

// A path outside the v-drive's folder is no file of the v-drive, whatever it is: reading and writing
// it are refused alike, and nothing there is read, written or created.
TEST_F(StrangeVDriveFiles, APathOutsideTheVDriveIsRefused)
{
    // The paths tried are the private file, a fifo, a link pointing into the v-drive and a file
    // that does not exist.
    const std::string fifo = home.dir() + "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string into = home.dir() + "into.txt";
    fs::create_symlink(at("layouts/layout5.txt"), into);
    const std::string layout5 = readBytes(at("layouts/layout5.txt"));
    for (const std::string& path : {secret, fifo, into, home.dir() + "missing.txt"}) {
        SCOPED_TRACE(path);
        TStringList lines = {"kept"};
        std::string error;
        // symlink_status tests the link itself, not its target, so only the missing path skips the
        // load and is only saved.
        if (fs::exists(fs::symlink_status(path))) {
            service.LoadTextFile(error, path, lines);
            EXPECT_EQ(error, "Error loading file: " + path + ", " + LinkOut);
            // A refused load empties lines, so the earlier "kept" is gone.
            EXPECT_EQ(lines, TStringList{});
        }
        const TStringList written = {"[a]>[b]"};
        EXPECT_FALSE(service.SaveTextFile(path, &written, true, error));
        EXPECT_EQ(error, "Error saving file: " + path + ", " + LinkOut);
    }
    EXPECT_EQ(readBytes(secret), Private);
    EXPECT_EQ(readBytes(at("layouts/layout5.txt")), layout5);
    // The home folder must end with exactly the three files made here: no missing.txt was created.
    EXPECT_EQ(folderNames(home.path()), (std::vector<std::string>{"fifo.txt", "into.txt", "private.txt"}));
}

} // namespace
