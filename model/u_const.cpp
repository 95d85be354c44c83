#include "u_const.h"

#include "app_paths.h"
#include "u_curl_library.h"
#include "u_root_folder.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// What other systems' editors put at the start of UTF-8 text.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

int HexDigitValue(char c)
{
    if (IsAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The volume's mount folders below one parent: the label itself first, then the numbered names
// this system gives a second mount of the same label ("QV NYXA RGB1", ...), in name order. Found
// from the parent's list alone, so that nothing at a name is called into, and only where listed:
// where nothing is mounted no check needs to look. Where the list cannot be read, the label is
// looked at all the same.
std::vector<std::string> VolumeCandidates(const std::string& parent)
{
    const std::string label = VDriveLabel;
    std::vector<std::string> numbered;
    bool listed = false;
    std::error_code error;
    fs::directory_iterator it(parent, error);
    const bool unreadable = error && error != std::errc::no_such_file_or_directory;
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == label)
            listed = true;
        else if (name.size() > label.size() && name.compare(0, label.size(), label) == 0 &&
                 std::all_of(name.begin() + static_cast<std::ptrdiff_t>(label.size()), name.end(),
                             IsAsciiDigit))
            numbered.push_back(parent + name + "/");
    }
    std::sort(numbered.begin(), numbered.end());
    if (listed || unreadable)
        numbered.insert(numbered.begin(), parent + label + "/");
    return numbered;
}

struct TReplyBuffer
{
    std::string Body;
    std::size_t MaxBytes = 0;
    bool Oversized = false;
    std::size_t HeaderBytes = 0;
    std::size_t MaxHeaderBytes = 0;
    bool HeaderOversized = false;
};

// How long one wait for the connection may last before a cancel is looked at again.
constexpr int CancelPollMs = 50;
// libcurl 8.6 and later refuse a header line over their own limit with CURLE_TOO_LARGE; the
// headers this file is built against may predate the name.
constexpr int CurlTooLarge = 100;

// Returning less than was given ends the transfer: a reply over the cap is never kept whole.
size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    auto* reply = static_cast<TReplyBuffer*>(target);
    const size_t bytes = size * count;
    if (reply->Body.size() + bytes > reply->MaxBytes) {
        reply->Oversized = true;
        return 0;
    }
    reply->Body.append(data, bytes);
    return bytes;
}

size_t CountHeader(char*, size_t size, size_t count, void* target)
{
    auto* reply = static_cast<TReplyBuffer*>(target);
    const size_t bytes = size * count;
    reply->HeaderBytes += bytes;
    if (reply->HeaderBytes > reply->MaxHeaderBytes) {
        reply->HeaderOversized = true;
        return 0;
    }
    return bytes;
}

// Sets a request's options one after another; after the first the library refuses, the rest are
// left alone and Refused() names it: a request without all of them is not made.
class TCurlOptions
{
public:
    TCurlOptions(const TCurlLibrary& library, CURL* curl) : m_library(library), m_curl(curl) {}

    template <typename TValue>
    void Set(CURLoption option, const char* name, TValue value)
    {
        if (!m_refused.empty())
            return;
        const CURLcode result = m_library.EasySetOpt(m_curl, option, value);
        if (result != CURLE_OK)
            m_refused = std::string("the HTTP client library refused the option ") + name + ": " +
                        m_library.EasyStrError(result);
    }
    const std::string& Refused() const { return m_refused; }

private:
    const TCurlLibrary& m_library;
    CURL* m_curl;
    std::string m_refused;
};

// Sets the option under the name it is written with, so that a refusal names it.
#define SETOPT(options, option, value) (options).Set(option, #option, value)

// Runs the request through the multi interface, looking at cancel between waits of at most
// CancelPollMs; curl_easy_perform would only hear of a cancel once a second.
CURLcode Perform(const TCurlLibrary& library, CURL* curl, const std::atomic<bool>* cancel, bool& cancelled)
{
    cancelled = false;
    CURLM* multi = library.MultiInit();
    if (!multi)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    if (library.MultiAddHandle(multi, curl) == CURLM_OK) {
        int running = 1;
        CURLMcode code = CURLM_OK;
        while (code == CURLM_OK && running != 0) {
            if (cancel && cancel->load()) {
                cancelled = true;
                break;
            }
            code = library.MultiPerform(multi, &running);
            if (code == CURLM_OK && running != 0)
                code = library.MultiPoll(multi, nullptr, 0, CancelPollMs, nullptr);
        }
        int left = 0;
        while (const CURLMsg* message = library.MultiInfoRead(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                result = message->data.result;
        library.MultiRemoveHandle(multi, curl);
    }
    library.MultiCleanup(multi);
    return result;
}

// A part written as a number too large to hold: it must still compare above every other part, or a
// far newer version would read as 0 and offer no update. A text as long as StrToIntDefault refuses
// for its length alone is no number and keeps the default, like any other text that is not one.
bool IsTooLargeVersionPart(const std::string& piece)
{
    if (piece.size() >= 256)
        return false;
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    if (i < piece.size() && piece[i] == '+')
        ++i;
    while (i + 1 < piece.size() && piece[i] == '0')
        ++i;
    const std::string_view digits = std::string_view(piece).substr(i);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit))
        return false;
    const std::string_view largest = "2147483647";
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

bool IsHttpsUrl(const std::string& url)
{
    return LowerCase(url.substr(0, 8)) == "https://";
}

} // namespace

std::string ColorToToken(TColor color, bool zeroIfNone)
{
    if (color == clNone)
        return zeroIfNone ? "[0][0][0]" : "";
    return "[" + std::to_string(color & 0xFF) + "][" + std::to_string((color >> 8) & 0xFF) + "][" +
           std::to_string((color >> 16) & 0xFF) + "]";
}

TColor TokenToColor(std::string& text, TColor defaultColor)
{
    int values[3];
    for (int& value : values) {
        const int open = TextPos("[", text);
        const int close = TextPos("]", text);
        const std::string number = TextCopy(text, open + 1, close - 2);
        TextDelete(text, 1, close);
        value = StrToIntDefault(number, -1);
    }
    if (values[0] < 0 || values[1] < 0 || values[2] < 0)
        return defaultColor;
    return static_cast<TColor>(values[0] % 256) + static_cast<TColor>(values[1] % 256) * 256 +
           static_cast<TColor>(values[2] % 256) * 65536;
}

std::string SpeedToken(int speed)
{
    if (speed < 1 || speed > 9)
        speed = 5;
    return "[spd" + std::to_string(speed) + "]";
}

std::string DirectionToken(int direction)
{
    static const char* const words[] = {"down", "left", "up", "right"};
    const char* word = direction >= 0 && direction <= 3 ? words[direction] : "left";
    return std::string("[dir") + word + "]";
}

std::string ColorToHtml(TColor color)
{
    if (color == clNone)
        color = 0xFFFFFF;
    static const char digits[] = "0123456789ABCDEF";
    std::string html = "#";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (color >> shift) & 0xFF;
        html += digits[byte >> 4];
        html += digits[byte & 0xF];
    }
    return html;
}

TColor HtmlToColor(const std::string& text)
{
    if (text.size() != 6)
        return 0xFFFFFF;
    TColor color = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const int high = HexDigitValue(text[pair * 2]);
        const int low = HexDigitValue(text[pair * 2 + 1]);
        if (high < 0 || low < 0)
            return 0xFFFFFF;
        color |= static_cast<TColor>(high * 16 + low) << (pair * 8);
    }
    return color;
}

std::int32_t StrToIntDefault(const std::string& text, std::int32_t defaultValue)
{
    if (text.size() >= 256)
        return defaultValue;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Unsigned: a second sign is refused.
    std::uint32_t magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + i, end, magnitude);
    const std::uint32_t limit = negative ? std::uint32_t{INT32_MAX} + 1 : std::uint32_t{INT32_MAX};
    if (error != std::errc() || stop != end || magnitude > limit)
        return defaultValue;
    return static_cast<std::int32_t>(negative ? -std::int64_t{magnitude} : std::int64_t{magnitude});
}

void ParseVersion(const std::string& text, int& major, int& minor, int& patch)
{
    std::string rest = text;
    for (int* part : {&major, &minor, &patch}) {
        const int dot = TextPos(".", rest);
        const std::string piece = dot > 0 ? TextCopy(rest, 1, dot - 1) : rest;
        TextDelete(rest, 1, dot > 0 ? dot : static_cast<int>(rest.size()));
        *part = IsTooLargeVersionPart(piece) ? INT32_MAX : StrToIntDefault(piece, 0);
    }
}

bool VersionAtLeast(int major, int minor, int patch, int reqMajor, int reqMinor, int reqPatch)
{
    if (major != reqMajor)
        return major > reqMajor;
    if (minor != reqMinor)
        return minor > reqMinor;
    return patch >= reqPatch;
}

bool VersionBelow(int major, int minor, int patch, int otherMajor, int otherMinor, int otherPatch)
{
    return !VersionAtLeast(major, minor, patch, otherMajor, otherMinor, otherPatch);
}

std::string ModifierToken(int keyCode)
{
    switch (static_cast<TKeyCode>(keyCode)) {
    case 16:
        return "S ";
    case 17:
        return "C ";
    case 18:
        return "A ";
    case 91:
        return "LW";
    case 92:
        return "RW";
    case 160:
        return "LS";
    case 161:
        return "RS";
    case 162:
        return "LC";
    case 163:
        return "RC";
    case 164:
        return "LA";
    case 165:
        return "RA";
    default:
        return "";
    }
}

std::string KeyboardLayoutName()
{
    return "00000409";
}

std::string TextCopy(const std::string& text, int index, int count)
{
    if (index < 1)
        index = 1;
    const int size = static_cast<int>(text.size());
    if (count <= 0 || index > size)
        return {};
    return text.substr(static_cast<size_t>(index - 1),
                       static_cast<size_t>(std::min(count, size - index + 1)));
}

void TextDelete(std::string& text, int index, int count)
{
    const int size = static_cast<int>(text.size());
    if (index < 1 || index > size || count <= 0)
        return;
    text.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, size - index + 1)));
}

int TextPos(const std::string& sub, const std::string& text)
{
    if (sub.empty())
        return 0;
    const size_t found = text.find(sub);
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text)
{
    const std::string right = TrimRight(text);
    const auto first = std::find_if_not(right.begin(), right.end(), IsBlankOrControl);
    return std::string(first, right.end());
}

std::string TrimRight(const std::string& text)
{
    return std::string(TrimRightView(text));
}

std::string_view TrimRightView(std::string_view text)
{
    size_t last = text.size();
    while (last > 0 && IsBlankOrControl(text[last - 1]))
        --last;
    return text.substr(0, last);
}

int UTF16Length(const std::string& text)
{
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

TStringList SplitTextLines(std::string_view text)
{
    // Every mark an editor left there goes, so that lines written back read back the same.
    while (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());
    TStringList lines;
    if (text.empty()) {
        lines.emplace_back();
        return lines;
    }
    // A plain scan: find_first_of looks each character up in the set of line ends with a call.
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    auto start = text.begin();
    while (start != text.end()) {
        const auto end = std::find_if(start, text.end(), isLineEnd);
        lines.emplace_back(start, end);
        if (end == text.end())
            break;
        start = end + 1;
        if (*end == '\r' && start != text.end() && *start == '\n')
            ++start;
    }
    return lines;
}

int FirstDigitPos(const std::string& text)
{
    const auto found = std::find_if(text.begin(), text.end(), IsAsciiDigit);
    return found == text.end() ? -1 : static_cast<int>(found - text.begin()) + 1;
}

std::string GetUrlText(const std::string& url, std::string* error, const TUrlLimits& limits,
                       const std::atomic<bool>* cancel)
{
    return GetUrlText(TCurlLibrary::Shared(), url, error, limits, cancel);
}

std::string GetUrlText(const TCurlLibrary& library, const std::string& url, std::string* error,
                       const TUrlLimits& limits, const std::atomic<bool>* cancel)
{
    const auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return std::string();
    };
    if (error)
        error->clear();
    if (!IsHttpsUrl(url))
        return fail("only https addresses are fetched");
    if (!library.Loaded())
        return fail(library.Error());
    CURL* curl = library.EasyInit();
    if (!curl)
        return fail("the HTTP client could not be initialised");
    TReplyBuffer reply;
    reply.MaxBytes = limits.MaxBytes;
    reply.MaxHeaderBytes = limits.MaxHeaderBytes;
    char curlError[CURL_ERROR_SIZE] = {};
    TCurlOptions options(library, curl);
    SETOPT(options, CURLOPT_URL, url.c_str());
    SETOPT(options, CURLOPT_HTTPGET, 1L);
    SETOPT(options, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.Timeout.count()));
    SETOPT(options, CURLOPT_NOSIGNAL, 1L);
    // A cancelled request whose name lookup has not returned leaves libcurl's resolver thread to
    // end by itself instead of waiting for it: the lookup cannot be broken off and may take
    // seconds. The thread touches only its own data.
    SETOPT(options, CURLOPT_QUICK_EXIT, 1L);
    SETOPT(options, CURLOPT_FOLLOWLOCATION, 1L);
    SETOPT(options, CURLOPT_MAXREDIRS, 5L);
    SETOPT(options, CURLOPT_PROTOCOLS_STR, "https");
    SETOPT(options, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    SETOPT(options, CURLOPT_SSL_VERIFYPEER, 1L);
    SETOPT(options, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.CaFile.empty())
        SETOPT(options, CURLOPT_CAINFO, limits.CaFile.c_str());
    SETOPT(options, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    SETOPT(options, CURLOPT_ERRORBUFFER, curlError);
    SETOPT(options, CURLOPT_WRITEFUNCTION, AppendBody);
    SETOPT(options, CURLOPT_WRITEDATA, &reply);
    SETOPT(options, CURLOPT_HEADERFUNCTION, CountHeader);
    SETOPT(options, CURLOPT_HEADERDATA, &reply);
#undef SETOPT
    if (!options.Refused().empty()) {
        library.EasyCleanup(curl);
        return fail(options.Refused());
    }
    bool cancelled = false;
    const CURLcode result = Perform(library, curl, cancel, cancelled);
    library.EasyCleanup(curl);
    if (cancelled)
        return fail("the request was cancelled");
    if (reply.Oversized || result == CURLE_FILESIZE_EXCEEDED)
        return fail("the reply is larger than " + std::to_string(limits.MaxBytes / 1024) + " KB");
    // libcurl holds one header line whole and gives up on a giant one before this side sees it,
    // reporting it as running out of memory.
    if (reply.HeaderOversized || result == CURLE_OUT_OF_MEMORY || static_cast<int>(result) == CurlTooLarge)
        return fail("the reply is too large: its header is over " +
                    std::to_string(limits.MaxHeaderBytes / 1024) + " KB");
    if (result != CURLE_OK)
        return fail(*curlError ? curlError : library.EasyStrError(result));
    return reply.Body;
}

std::string GetDesktopDir()
{
    return WithTrailingSlash(platform::HomeDir()) + "Desktop/";
}

TConfig& Config()
{
    static TConfig config;
    return config;
}

void InitializeModule()
{
    InitializeModule(platform::ExecutableDir(), platform::VolumeMountParents());
}

void InitializeModule(const std::string& appDir, const std::vector<std::string>& volumeParents)
{
    TConfig& config = Config();
    config = TConfig{};
    config.AppDir = WithTrailingSlash(appDir);
    config.VDriveRoot = config.AppDir;
    for (const std::string& parent : volumeParents)
        config.VolumeParents.push_back(WithTrailingSlash(parent));
    // Without the volume the paths lie below the application's folder.
    if (!DetectVDrive())
        SetVDrivePaths();
}

std::vector<std::string> VDriveCandidates()
{
    std::vector<std::string> candidates;
    for (const std::string& parent : Config().VolumeParents)
        for (std::string& candidate : VolumeCandidates(parent))
            candidates.push_back(std::move(candidate));
    return candidates;
}

bool VDriveAt(const std::string& Path)
{
    const TFileDescriptor folder(::open(Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder.get() >= 0 && VDriveAt(folder.get()) == TPlace::On;
}

bool KnownVDriveAt(const std::string& Path)
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool told = false;
    for (const TKnownDrive& known : Config().KnownDrives) {
        if (known.Path != Path)
            continue;
        if (!told && IdentityAt(Path, device, inode) != 0)
            return false;
        told = true;
        if (known.Identity.FileSystem.Device == device && known.Identity.Inode == inode)
            return true;
    }
    return false;
}

bool DetectVDrive()
{
    TConfig& config = Config();
    if (IsFolder(config.AppDir + "firmware/"))
        return false;
    config.NotOnVDrive = true;
    // The first drive found is the one: a drive further on is not called into, in case it stopped
    // answering.
    for (const std::string& parent : config.VolumeParents) {
        for (const std::string& candidate : VolumeCandidates(parent)) {
            if (VDriveAt(candidate)) {
                config.VDriveRoot = candidate;
                SetVDrivePaths();
                return true;
            }
        }
    }
    return false;
}

void RememberVDrive(const TRootFolder& Root, const std::string& Path)
{
    TConfig& config = Config();
    const TFolderIdentity identity = Root.Identity();
    if (!identity.Known || Root.ShowsVDrive() != TPlace::On)
        return;
    for (TKnownDrive& known : config.KnownDrives) {
        if (SameFolder(known.Identity, identity)) {
            // Where it is now, which a check looks at first.
            known.Path = Path;
            return;
        }
    }
    config.KnownDrives.push_back({Path, identity});
}

void RememberVDrive(const std::string& Path)
{
    RememberVDrive(TRootFolder(Path), Path);
}

void RememberVDrive()
{
    RememberVDrive(Config().VDriveRoot);
}

void SetVDrivePaths()
{
    TConfig& config = Config();
    config.LayoutsDir = config.VDriveRoot + "layouts/";
    config.LightingDir = config.VDriveRoot + "lighting/";
    config.SettingsDir = config.VDriveRoot + "settings/";
    config.FirmwareDir = config.VDriveRoot + "firmware/";
    const TRootFolder root(config.VDriveRoot);
    config.DebugOn = root.HasEntry("debug.on");
    config.DebugFirmOn = root.HasEntry("debug_firm.on");
    config.DevModeOn = root.HasEntry("devmode.on");
    RememberVDrive(root, config.VDriveRoot);
}

void AddCustomButton(TCustomButtons& buttons, const std::string& caption, std::int32_t width,
                     std::function<void()> onClick, TBitBtnKind kind)
{
    buttons.push_back({caption, width, std::move(onClick), kind});
}
