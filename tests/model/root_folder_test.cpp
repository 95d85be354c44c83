// The v-drive's folder as the one way to its files: links are followed only beneath it, a folder
// swapped for a link while the files are read or saved leads nowhere outside, nothing is reached
// through a mount below it, and a folder reached through another mount of the v-drive is known as the
// v-drive.
#include "old_kernel.h"
#include "own_mount_namespace.h"
#include "u_file_io.h"
#include "u_root_folder.h"
#include "vdrive_test.h"
#include "without_dac_override.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string Private = "private token of the user\n";

class RootFolder : public VDriveTest
{
protected:
    TempDir home; // the user's own files, outside the v-drive

    void SetUp() override { copyFixture(); }

    std::string at(const std::string& relative) const { return tmp.dir() + relative; }
};

// Exchanges a folder of the v-drive with a link to a folder outside, over and over, as a second
// program or a share that is not what it seems could, until the object ends.
class FolderSwapper
{
public:
    FolderSwapper(const std::string& folder, const std::string& outside)
        : m_folder(folder), m_link(folder + ".swap")
    {
        fs::create_directory_symlink(outside, m_link);
        m_thread = std::thread([this] {
            while (!m_stop) {
                if (::renameat2(AT_FDCWD, m_folder.c_str(), AT_FDCWD, m_link.c_str(), RENAME_EXCHANGE) == 0)
                    ++m_swaps;
            }
        });
    }
    ~FolderSwapper()
    {
        m_stop = true;
        m_thread.join();
        // Back to the folder it was.
        if (fs::is_symlink(m_folder))
            ::renameat2(AT_FDCWD, m_folder.c_str(), AT_FDCWD, m_link.c_str(), RENAME_EXCHANGE);
        fs::remove(m_link);
    }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    int swaps() const { return m_swaps; }

private:
    std::string m_folder;
    std::string m_link;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_swaps = 0;
    std::thread m_thread;
};

TEST_F(RootFolder, SavesWhileAFolderIsSwappedForALinkNeverWriteOutside)
{
    home.write("layout3.txt", Private);
    int saved = 0;
    {
        const FolderSwapper swapper(at("layouts"), home.path());
        const TStringList lines = {"[a]>[b]"};
        for (int i = 0; i < 500; ++i) {
            std::string error;
            saved += service.SaveTextFile(at("layouts/layout3.txt"), &lines, true, error);
        }
        EXPECT_GT(swapper.swaps(), 100);
    }
    EXPECT_GT(saved, 0);
    EXPECT_EQ(folderNames(home.path()), std::vector<std::string>{"layout3.txt"});
    EXPECT_EQ(readBytes(home.path() / "layout3.txt"), Private);
    EXPECT_EQ(readBytes(at("layouts/layout3.txt")), "[a]>[b]\n");
}

TEST_F(RootFolder, DiagnosticsWhileAFolderIsSwappedForALinkNeverReadOutside)
{
    home.write("app_settings.txt", Private);
    home.write("kbd_settings.txt", Private);
    int read = 0;
    {
        const FolderSwapper swapper(at("settings"), home.path());
        for (int i = 0; i < 200; ++i) {
            for (const std::string& line : service.BuildDiagnostics()) {
                ASSERT_EQ(line.find("private token"), std::string::npos) << "round " << i;
                read += line.starts_with("startup_file=");
            }
        }
        EXPECT_GT(swapper.swaps(), 100);
    }
    EXPECT_GT(read, 0);
}

TEST_F(RootFolder, LinksThatStayBeneathTheFolderAreFollowed)
{
    const std::string layout = readBytes(at("layouts/layout3.txt"));
    fs::create_directories(at("store"));
    fs::rename(at("layouts"), at("store/layouts"));
    // The root opened by another name: an absolute link may name it either way.
    const std::string alias = home.dir() + "alias/";
    fs::create_directory_symlink(tmp.path(), home.path() / "alias");
    struct Case
    {
        const char* name;
        std::string root;
        std::string target; // of the link "layouts"
    };
    const Case cases[] = {
        {"relative", tmp.dir(), "store/layouts"},
        {"through .. and back", tmp.dir(), "store/../store/./layouts"},
        {"absolute by the root's path", tmp.dir(), at("store/layouts")},
        {"absolute by the root's path as given", alias, alias + "store/layouts"},
        {"absolute by the root's resolved path", alias, at("store/layouts")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(at("layouts"));
        fs::create_directory_symlink(c.target, at("layouts"));
        const TRootFolder root(c.root);
        std::string data;
        EXPECT_EQ(root.ReadFile("layouts/layout3.txt", data), 0);
        EXPECT_EQ(data, layout);
        EXPECT_EQ(root.ReplaceFile(c.root + "layouts/layout3.txt", "[c]>[d]\n"), 0);
        EXPECT_EQ(readBytes(at("store/layouts/layout3.txt")), "[c]>[d]\n");
        EXPECT_TRUE(fs::is_symlink(at("layouts")));
        tmp.write("store/layouts/layout3.txt", layout);
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(RootFolder, PathsAndLinksThatLeaveTheFolderAreRefused)
{
    home.write("layout3.txt", Private);
    const std::string rootName = tmp.path().filename().string();
    struct Case
    {
        const char* name;
        std::string link; // target of the link "layouts"; none when empty
        std::string path; // the path asked for
        int error;
    };
    const Case cases[] = {
        {"above the root", "", "../" + rootName + "/layouts/layout3.txt", feLinkLeavesFolder},
        {"absolute elsewhere", "", home.dir() + "layout3.txt", feLinkLeavesFolder},
        {"a link out and back in", "../" + rootName + "/store", "layouts/layout3.txt", feLinkLeavesFolder},
        {"a loop", "layouts", "layouts/layout3.txt", ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.link.empty()) {
            fs::remove_all(at("layouts"));
            fs::create_symlink(c.link, at("layouts"));
        }
        const TRootFolder root(tmp.dir());
        std::string data;
        EXPECT_EQ(root.ReadFile(c.path, data), c.error);
        EXPECT_EQ(data, "");
        EXPECT_EQ(root.ReplaceFile(c.path, "x"), c.error);
    }
    EXPECT_EQ(folderNames(home.path()), std::vector<std::string>{"layout3.txt"});
    EXPECT_EQ(readBytes(home.path() / "layout3.txt"), Private);
}

using mounts::ChildReport;
using mounts::InOwnMountNamespace;

std::string BindMount(const std::string& from, const std::string& to)
{
    return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0
               ? ""
               : "cannot bind " + from + " at " + to + "\n";
}

// A second mount of the v-drive's folder is the v-drive too.
TEST_F(RootFolder, AnotherMountOfTheFolderIsKnownAsTheVDrive)
{
    const std::string mountPoint = home.dir() + "mounted";
    fs::create_directory(mountPoint);
    const ChildReport report = InOwnMountNamespace([&]() -> std::string {
        if (const std::string error = BindMount(tmp.dir(), mountPoint); !error.empty())
            return error;
        const bool lands = LandsOnVDrive(mountPoint + "/layouts/layout3.txt") &&
                           LandsOnVDrive(mountPoint + "/new.txt") && LandsOnVDrive(mountPoint + "/") &&
                           !LandsOnVDrive(home.dir() + "new.txt");
        return lands ? "" : "not told apart";
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}

// Any mount of a folder of the v-drive's file system that shows the v-drive or a folder below it is
// on the v-drive, however the v-drive itself is mounted: a bind of one of its subfolders is the
// v-drive, a bind of a folder beside it or above it is not (though the v-drive below it is).
TEST_F(RootFolder, EveryMountOfAFolderOfTheVDriveIsKnownAsTheVDrive)
{
    fs::create_directories(at("layouts/sub"));
    const std::string mounted = home.dir() + "mounted";
    const std::string blanks = home.dir() + "QV NYXA RGB";
    const std::string other = home.dir() + "other";
    const std::string tmpName = tmp.path().filename().string();
    for (const std::string& folder :
         {mounted, blanks + "/layouts", blanks + "/firmware", other, home.dir() + "drive"})
        fs::create_directories(folder);
    std::ofstream(blanks + "/firmware/version.txt") << "KBD Firmware: 1.0.1\n";
    struct Case
    {
        const char* name;
        std::string root;                                  // the v-drive's folder; the test's own when empty
        std::vector<std::string> mounts;                   // pairs: what is mounted, where, in order
        std::vector<std::pair<std::string, bool>> folders; // and whether each is on the v-drive
    };
    const std::string drive = home.dir() + "drive/";
    const Case cases[] = {
        {"a bind of a subfolder",
         "",
         {at("layouts"), mounted},
         {{mounted, true}, {mounted + "/sub", true}, {home.dir(), false}}},
        {"a bind of a folder beside it", "", {other, mounted}, {{mounted, false}}},
        {"a bind of the folder above it",
         "",
         {tmp.path().parent_path().string(), mounted},
         {{mounted, false},
          {mounted + "/" + tmpName + "/layouts", true},
          {mounted + "/" + home.path().filename().string(), false}}},
        // As the keyboard's drive is: the v-drive a file system of its own.
        {"a bind of a subfolder of a v-drive that is a file system of its own",
         drive,
         {"tmpfs", drive, drive + "layouts", mounted},
         {{mounted, true}, {drive, true}, {tmp.dir(), false}, {home.dir(), false}}},
        {"a bind of a subfolder of a v-drive whose name has blanks",
         blanks + "/",
         {blanks + "/layouts", mounted},
         {{mounted, true}, {other, false}}},
        {"a bind of a subfolder of a v-drive mounted where the name has blanks",
         blanks + "/",
         {tmp.dir(), blanks, at("layouts"), mounted},
         {{mounted, true}, {other, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildReport report = InOwnMountNamespace([&]() -> std::string {
            std::string failures;
            for (size_t i = 0; i + 1 < c.mounts.size(); i += 2) {
                if (c.mounts[i] == "tmpfs") {
                    if (::mount("tmpfs", c.mounts[i + 1].c_str(), "tmpfs", 0, nullptr) != 0)
                        return "cannot mount a tmpfs\n";
                    fs::create_directories(c.mounts[i + 1] + "layouts");
                    fs::create_directories(c.mounts[i + 1] + "firmware");
                    std::ofstream(c.mounts[i + 1] + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
                    continue;
                }
                failures += BindMount(c.mounts[i], c.mounts[i + 1]);
            }
            if (!c.root.empty())
                InitializeModule(c.root, {});
            for (const auto& [folder, onVDrive] : c.folders) {
                const TFileDescriptor open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (open.get() < 0)
                    failures += "cannot open " + folder + "\n";
                else if (TFileService::FolderOnVDrive(open.get()) != (onVDrive ? TPlace::On : TPlace::Off) ||
                         LandsOnVDrive(folder + "/new.txt") != onVDrive)
                    failures += folder + (onVDrive ? " not" : "") + " taken for the v-drive\n";
            }
            return failures;
        });
        if (!report.permitted)
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        EXPECT_EQ(report.failures, "");
    }
}

// Every name of the folder and below it, a file with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string& bytes = files[entry.path().lexically_relative(folder).string()];
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// The kernels the application meets: this machine's, and, by the stand-in of old_kernel.h, older
// ones and sandboxes whose filters refuse the newer calls.
class RootFolderOnEveryKernel : public RootFolder, public ::testing::WithParamInterface<oldkernel::TKernel>
{};

const oldkernel::TKernel Kernels[] = {
    oldkernel::ThisMachine, oldkernel::NoOpenat2,        oldkernel::Openat2Refused, oldkernel::Linux5_4,
    oldkernel::Linux5_6,    oldkernel::Linux5_6Filtered, oldkernel::NoStatx,
};

INSTANTIATE_TEST_SUITE_P(Kernels, RootFolderOnEveryKernel, ::testing::ValuesIn(Kernels),
                         [](const ::testing::TestParamInfo<oldkernel::TKernel>& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.Name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                                 else if (!name.ends_with('_'))
                                     name += '_';
                             }
                             return name;
                         });

// A folder or file of the user's mounted over one of the v-drive is not the v-drive's: a save, a
// read, the log and its pruning all stop at it, and none of the user's files is read, written or
// removed. The kernel refuses it where it has openat2, else the mount ids tell, from statx or from
// /proc.
TEST_P(RootFolderOnEveryKernel, NothingIsReadWrittenOrRemovedThroughAMountBelowTheRoot)
{
    if (GetParam().Openat2Error == 0 && !oldkernel::HasOpenat2())
        GTEST_SKIP() << "this machine's kernel has no openat2: the passes without it check the mount ids";
    // More files named as logs than the log keeps: a log written there would prune the oldest.
    for (int i = 0; i < 120; ++i)
        home.write("logs/20200101000000" + std::to_string(100 + i) + ".txt", Private);
    home.write("layouts/layout3.txt", Private);
    home.write("file.txt", Private);
    fs::create_directories(at("Logs"));
    const TStringList lines = {"[a]>[b]"};
    struct Case
    {
        const char* name;
        std::string source;               // of the user's
        std::string target;               // of the v-drive
        std::function<std::string()> act; // gives what went wrong
    };
    const Case cases[] = {
        {"a save into a folder mounted over layouts", home.dir() + "layouts", at("layouts"),
         [&]() -> std::string {
             std::string error;
             if (service.SaveTextFile(at("layouts/layout3.txt"), &lines, true, error))
                 return "saved\n";
             return error.ends_with("The folder or one on its way is mounted from elsewhere") ? ""
                                                                                              : error + "\n";
         }},
        {"a read from a folder mounted over layouts", home.dir() + "layouts", at("layouts"),
         [&]() -> std::string {
             std::string data;
             const int error = TFileService::ReadTextFile(at("layouts/layout3.txt"), data);
             return error == feFolderOtherMount && data.empty() ? "" : "read: " + data + "\n";
         }},
        {"a read of a file mounted over layout3.txt", home.dir() + "file.txt", at("layouts/layout3.txt"),
         [&]() -> std::string {
             std::string data;
             const int error = TFileService::ReadTextFile(at("layouts/layout3.txt"), data);
             return error == feOtherMount && data.empty() ? "" : "read: " + data + "\n";
         }},
        {"a log into a folder mounted over Logs", home.dir() + "logs", at("Logs"),
         [&]() -> std::string {
             LogException(std::runtime_error("x"), true, "logged");
             return "";
         }},
    };
    const std::map<std::string, std::string> users = FilesBelow(home.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildReport report = InOwnMountNamespace([&]() -> std::string {
            const oldkernel::TKernelAs kernel(GetParam());
            const mounts::TBind bound(c.source, c.target);
            if (bound.Error())
                return "cannot bind " + c.source + "\n";
            std::string failures = c.act();
            if (FilesBelow(home.dir()) != users)
                failures += "the user's files changed\n";
            return failures;
        });
        if (!report.permitted)
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        EXPECT_EQ(report.failures, "");
    }
}

// On every kernel the application meets, the keyboard's drive is used as on this machine's: its
// files load and save, the settings change their line, an export into a folder of the user's beside
// a v-drive that is a plain folder on the same file system is written (and one into the v-drive is
// not), and a log is written.
TEST_P(RootFolderOnEveryKernel, TheVDriveIsReadAndWritten)
{
    const oldkernel::TKernelAs kernel(GetParam());
    const std::string layout = at("layouts/layout3.txt");
    const std::string fixture = readBytes(layout);
    TStringList lines;
    std::string error;
    service.LoadTextFile(error, layout, lines);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lines, SplitTextLines(fixture));
    lines.push_back("[c]>[d]");
    EXPECT_TRUE(service.SaveTextFile(layout, &lines, true, error)) << error;
    EXPECT_EQ(readBytes(layout), fixture + "[c]>[d]\n");

    const std::string settings = at("settings/kbd_settings.txt");
    std::string changed = readBytes(settings);
    changed.replace(changed.find("game_mode=OFF"), 13, "game_mode=ON");
    service.LoadKbdSettings(error);
    EXPECT_EQ(error, "");
    service.SetGameMode(true);
    service.SaveKbdSettings(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(readBytes(settings), changed);

    std::vector<TExportFile> files = {{"layout3.txt", lines, {}}};
    EXPECT_EQ(service.ExportFiles(home.dir(), files, nullptr, error), TExportResult::erWritten);
    EXPECT_EQ(files[0].Error, "");
    EXPECT_EQ(readBytes(home.path() / "layout3.txt"), readBytes(layout));
    EXPECT_EQ(service.ExportFiles(at("lighting"), files, nullptr, error), TExportResult::erOnVDrive);

    LogException(std::runtime_error("disk full"), true, "Error saving file");
    EXPECT_EQ(onlyLogLines().size(), 7u);
    EXPECT_TRUE(dialogs.empty());
}

// What a case mounts or changes in its own mount namespace, holding whatever undoes it until the
// case ends; gives what failed.
using THeld = std::vector<std::shared_ptr<void>>;
using TStep = std::function<std::string(THeld&)>;

TStep Tmpfs(const std::string& at, const std::vector<std::string>& folders = {})
{
    return [=](THeld& held) -> std::string {
        const auto tmpfs = std::make_shared<mounts::TTmpfs>(at);
        if (tmpfs->Error())
            return "cannot mount a tmpfs at " + at + "\n";
        held.push_back(tmpfs);
        for (const std::string& folder : folders)
            fs::create_directories(at + folder);
        return "";
    };
}

TStep Bind(const std::string& from, const std::string& to)
{
    return [=](THeld& held) -> std::string {
        fs::create_directories(to);
        const auto bind = std::make_shared<mounts::TBind>(from, to);
        held.push_back(bind);
        return bind->Error() ? "cannot bind " + from + " at " + to + "\n" : "";
    };
}

TStep Crowd(const std::string& at)
{
    return [=](THeld& held) -> std::string {
        fs::create_directories(at);
        const auto crowd = std::make_shared<mounts::TCrowd>(at, 2600, 250);
        held.push_back(crowd);
        if (crowd->Error())
            return "cannot mount the crowd\n";
        return mounts::MountTableSize() > MaxFileSize ? "" : "the mount table is no larger than a file\n";
    };
}

TStep Rename(const std::string& from, const std::string& to)
{
    return [=](THeld&) -> std::string {
        return ::rename(from.c_str(), to.c_str()) == 0 ? "" : "cannot rename " + from + "\n";
    };
}

// Whether a folder is on the root folder is told by the mount table however long it is, by the
// device alone where the root is the top of a file system of its own, and where neither tells, the
// answer says so: never "off" for a folder that is on it. A table hidden by a tmpfs over /proc, a
// root covered by a mount after it was opened, and mount paths with escaped characters.
TEST_F(RootFolder, HoldsTellsOnOffOrCannotTellWhateverTheMountTable)
{
    // Everything on a tmpfs of the case's own, so that no case leaves a trace on the disk.
    const std::string space = home.dir() + "space/";
    fs::create_directories(space);
    const std::vector<std::string> folders = {"vdrive/layouts", "other", "drive"};
    const std::string vdrive = space + "vdrive/";
    const std::string mounted = space + "mounted";
    const std::string beside = space + "beside";
    const std::string odd = space + "a b\tc\nd\\e\\040f/";
    const TStep coverProc = Tmpfs("/proc");
    struct Case
    {
        const char* name;
        std::string root;
        std::vector<TStep> before; // the root opened after these
        std::vector<TStep> after;
        std::vector<std::pair<std::string, TPlace>> folders;
    };
    const Case cases[] = {
        {"2,600 more mounts with long names",
         vdrive,
         {Tmpfs(space, folders), Crowd(space + std::string(200, 'c')), Bind(vdrive + "layouts", mounted),
          Bind(space + "other", beside)},
         {},
         {{mounted, TPlace::On}, {beside, TPlace::Off}, {space + "other", TPlace::Off}}},
        {"no mount table",
         vdrive,
         {Tmpfs(space, folders), Bind(vdrive + "layouts", mounted), Bind(space + "other", beside), coverProc},
         {},
         {{mounted, TPlace::CannotTell},
          {beside, TPlace::CannotTell},
          {vdrive + "layouts", TPlace::On},
          {space + "other", TPlace::Off},
          {home.dir(), TPlace::Off}}},
        {"no mount table, the root a file system of its own",
         space + "drive/",
         {Tmpfs(space, folders), Tmpfs(space + "drive/", {"layouts"}), Bind(space + "drive/layouts", mounted),
          coverProc},
         {},
         {{mounted, TPlace::On},
          {space + "drive/layouts", TPlace::On},
          {space + "other", TPlace::Off},
          {home.dir(), TPlace::Off}}},
        {"the root's path with blanks, tabs, line ends, backslashes and a literal \\040",
         odd,
         {Tmpfs(space, {"a b\tc\nd\\e\\040f/layouts", "other"}), Bind(odd + "layouts", mounted),
          Bind(space + "other", beside)},
         {},
         {{mounted, TPlace::On}, {beside, TPlace::Off}}},
        {"the root mounted at such a path",
         odd,
         {Tmpfs(space, folders), Bind(vdrive, odd), Bind(vdrive + "layouts", mounted),
          Bind(space + "other", beside)},
         {},
         {{mounted, TPlace::On}, {beside, TPlace::Off}}},
        {"the root covered by a mount after it was opened",
         vdrive,
         {Tmpfs(space, folders), Bind(vdrive + "layouts", mounted)},
         {Tmpfs(vdrive)},
         {{mounted, TPlace::CannotTell}}},
        {"the root moved after it was opened",
         vdrive,
         {Tmpfs(space, folders), Bind(vdrive + "layouts", mounted)},
         {Rename(vdrive, space + "moved")},
         {{mounted, TPlace::On}}},
        {"nothing at the root's path", space + "none/", {Tmpfs(space, folders)}, {}, {{vdrive, TPlace::Off}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildReport report = InOwnMountNamespace([&]() -> std::string {
            THeld held;
            std::string failures;
            for (const TStep& step : c.before)
                failures += step(held);
            const TRootFolder root(c.root);
            for (const TStep& step : c.after)
                failures += step(held);
            for (const auto& [folder, place] : c.folders) {
                const TFileDescriptor open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                const TPlace told = open.get() < 0 ? TPlace::CannotTell : root.Holds(open.get());
                if (open.get() < 0)
                    failures += "cannot open " + folder + "\n";
                else if (told != place)
                    failures += folder + ": " + PlaceName(told) + ", not " + PlaceName(place) + "\n";
            }
            return failures;
        });
        if (!report.permitted)
            GTEST_SKIP() << "a mount namespace of its own is not permitted here";
        EXPECT_EQ(report.failures, "");
    }
}

// Every drive a scan finds counts, each with its own answer: with the detected drive a file system of
// its own that knows nothing of the folder, a second keyboard's drive found at the next name decides,
// and where it cannot tell (no mount table to tell a bind of one of its folders), neither can the
// check.
TEST_F(RootFolder, EveryDriveAScanFindsAnswersForItself)
{
    const std::string space = home.dir() + "scan/";
    const std::string media = space + "media/";
    const std::string detected = media + "QV NYXA RGB/";
    const std::string second = media + "QV NYXA RGB1/";
    const std::string bound = space + "bound";
    for (const std::string& folder : {detected, second + "layouts/", bound, space + "user", space + "app"})
        fs::create_directories(folder);
    home.write("scan/media/QV NYXA RGB1/firmware/version.txt", "KBD Firmware: 1.0.1\n");
    const ChildReport report = InOwnMountNamespace([&]() -> std::string {
        THeld held;
        std::string failures = Tmpfs(detected, {"firmware"})(held);
        std::ofstream(detected + "firmware/version.txt") << "KBD Firmware: 1.0.1\n";
        InitializeModule(space + "app/", {media});
        if (Config().VDriveRoot != detected)
            return "the drive is not detected\n";
        failures += Bind(second + "layouts", bound)(held) + Tmpfs("/proc")(held);
        const std::pair<std::string, TPlace> folders[] = {
            {second + "layouts", TPlace::On},
            {bound, TPlace::CannotTell},
            {space + "user", TPlace::Off},
        };
        for (const auto& [folder, place] : folders) {
            const TFileDescriptor open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            const TPlace told = TFileService::FolderOnVDrive(open.get());
            if (told != place)
                failures += folder + ": " + PlaceName(told) + ", not " + PlaceName(place) + "\n";
        }
        return failures;
    });
    if (!report.permitted)
        GTEST_SKIP() << "a mount namespace of its own is not permitted here";
    EXPECT_EQ(report.failures, "");
}

std::string PlaceOf(const TRootFolder& root, const std::string& folder)
{
    const TFileDescriptor open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return open.get() < 0 ? "cannot open " + folder : PlaceName(root.Holds(open.get()));
}

std::string ErrorText(int error)
{
    return error ? FileErrorCode(error).message() : "done";
}

// Whether this thread may create a file in a read-only folder, made at Probe: then a check that
// cannot read what it needs for want of permission cannot be made to fail so.
bool MayCreateInAReadOnlyFolder(const std::string& Probe)
{
    fs::create_directories(Probe);
    fs::permissions(Probe, fs::perms::owner_read | fs::perms::owner_exec);
    const int fd = ::open((Probe + "/x").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

constexpr const char* MayCreate =
    "this process may create files in a read-only folder, so the test cannot tell";

// Every step of the check of whether a folder is on the root that cannot read what it needs says
// so: never "off". In each case the folder asked about lies beside the root, on its device, so that
// an answer that passes over what could not be read comes out as "off".
TEST_F(RootFolder, EveryCheckThatCannotReadWhatItNeedsCannotTell)
{
    const TWithoutDacOverride unprivileged;
    if (MayCreateInAReadOnlyFolder(home.dir() + "probe"))
        GTEST_SKIP() << MayCreate;
    const auto lock = [](const std::string& folder) { fs::permissions(folder, fs::perms::none); };
    const std::string tellNot = "cannot tell";
    struct Case
    {
        const char* name;
        // Given a folder holding "root/layouts/layout1.txt" and "beside"; gives the answer.
        std::function<std::string(const std::string& base)> ask;
        std::string answer;
    };
    const Case cases[] = {
        {"a root that does not open",
         [&](const std::string& base) {
             lock(base + "root");
             return PlaceOf(TRootFolder(base + "root"), base + "beside");
         },
         tellNot},
        {"a climb from the folder that fails",
         [&](const std::string& base) {
             const TRootFolder root(base + "root");
             const TFileDescriptor beside(
                 ::open((base + "beside").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
             lock(base + "beside");
             return PlaceName(root.Holds(beside.get()));
         },
         tellNot},
        {"a check of the root's parent that fails",
         [&](const std::string& base) {
             const TRootFolder root(base + "root");
             lock(base + "root");
             return PlaceOf(root, base + "beside");
         },
         tellNot},
        {"the root moved, and a climb from the folder that fails",
         [&](const std::string& base) {
             const TFolderIdentity identity = TRootFolder(base + "root").Identity();
             fs::rename(base + "root", base + "moved");
             const TFileDescriptor beside(
                 ::open((base + "beside").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
             lock(base + "beside");
             return PlaceName(HoldsByIdentity(identity, base + "root", beside.get()));
         },
         tellNot},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = home.dir() + std::to_string(++number) + "/";
        fs::create_directories(base + "beside");
        home.write(std::to_string(number) + "/root/layouts/layout1.txt", "[a]>[b]\n");
        EXPECT_EQ(c.ask(base), c.answer);
    }
}

// A mount id is asked of statx and, where statx gives none (before Linux 5.8, or refused by a
// sandbox), of /proc; only where neither tells, and no openat2 checks the step, can nothing be
// told. Then the check of place cannot tell, and a read and a write in place are refused naming the
// cause. The folder asked about lies beside the root, on its device, and the files below the root
// are on the root's mount, so that a check that passes over what it could not read comes out as
// "off" or as a file read or written.
TEST_F(RootFolder, OnlyWhereNeitherStatxNorProcGivesAMountIdNothingCanBeTold)
{
    const TWithoutDacOverride unprivileged;
    if (MayCreateInAReadOnlyFolder(home.dir() + "probe"))
        GTEST_SKIP() << MayCreate;
    const oldkernel::TKernel kernels[] = {
        oldkernel::Linux5_4,
        {"statx refused by a filter", ENOSYS, EPERM, false},
        oldkernel::NoStatx,
    };
    const std::string told = "off\n" + FileErrorCode(EISDIR).message() + "\ndone\n[a]>[b]\ndone\n[c]>[d]\n";
    const std::string folderUntold = FileErrorCode(feFolderMountUnknown).message() + "\n";
    const std::string untold = "mount unknown\n" + folderUntold + folderUntold +
                               FileErrorCode(feMountUnknown).message() + "\n[a]>[b]\n";
    int number = 0;
    for (const oldkernel::TKernel& kernel : kernels) {
        for (const bool proc : {true, false}) {
            SCOPED_TRACE(std::string(kernel.Name) + (proc ? "" : ", /proc covered"));
            const std::string base = home.dir() + std::to_string(++number) + "/";
            fs::create_directories(base + "beside");
            home.write(std::to_string(number) + "/root/layouts/layout1.txt", "[a]>[b]\n");
            home.write(std::to_string(number) + "/root/locked/layout1.txt", "[a]>[b]\n");
            fs::permissions(base + "root/locked", fs::perms::owner_read | fs::perms::owner_exec);
            const ChildReport report = InOwnMountNamespace([&]() -> std::string {
                THeld held;
                if (!proc) {
                    if (const std::string error = Tmpfs("/proc")(held); !error.empty())
                        return error;
                }
                const oldkernel::TKernelAs as(kernel);
                const TRootFolder root(base + "root");
                std::string answers = PlaceOf(root, base + "beside") + "\n";
                std::string data;
                // A path that names a folder fails as a folder's.
                answers += ErrorText(root.ReadFile("layouts/", data)) + "\n";
                answers += ErrorText(root.ReadFile("layouts/layout1.txt", data)) + "\n" + data;
                // A folder that takes no new file: the file is written in place, once its mount is known.
                const std::string locked = base + "root/locked";
                const TFileDescriptor folder(::open(locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                answers += ErrorText(ReplaceInFolder(folder.get(), "layout1.txt", "[c]>[d]\n")) + "\n";
                return answers + VDriveTest::readBytes(locked + "/layout1.txt");
            });
            if (!report.permitted)
                GTEST_SKIP() << "a mount namespace of its own is not permitted here";
            EXPECT_EQ(report.failures, proc ? told : untold);
        }
    }
}

} // namespace
