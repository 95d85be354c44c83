// The compiled-in previews of the Spectrum and Wave effects: their names, their lookup and what
// each one shows, decoded the way the player decodes them.
#include "gif_viewer.h"
#include "named_resources.h"
#include "u_const.h"
#include "u_key_caps.h"
#include "u_preview_animations.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QTest>

#include <array>
#include <string>

namespace {

// Offsets subtracted from every cap's Left and Top in KeyCentre, turning cap coordinates into
// coordinates inside the 1095 x 357 preview frame that pixelColor is asked about.
constexpr int PlayerLeft = 400;
constexpr int PlayerTop = 225;

// Eighteen RGB entries, as many as the frames of each preview; the pattern functions below yield a
// number that Hue turns into one of these entries.
const std::array<std::array<int, 3>, 18> HueCircle = {{
    {255, 0, 0},
    {255, 0, 100},
    {255, 0, 200},
    {255, 0, 255},
    {200, 0, 255},
    {100, 0, 255},
    {0, 0, 255},
    {0, 100, 255},
    {0, 200, 255},
    {0, 255, 255},
    {0, 255, 200},
    {0, 255, 100},
    {0, 255, 0},
    {100, 255, 0},
    {200, 255, 0},
    {255, 255, 0},
    {255, 200, 0},
    {255, 100, 0},
}};

// The double modulo keeps C++'s negative remainder in range, so any integer lands on an entry:
// Hue(-1) gives entry 17 (-1 % 18 is -1, plus 18 is 17) and Hue(20) gives entry 2.
QColor Hue(int number)
{
    const auto& rgb = HueCircle[static_cast<size_t>(((number % 18) + 18) % 18)];
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Searches keycaps::KeyCaps linearly for the cap with this Index and returns the middle of its
// rectangle; the height comes from the shared KeyCapHeight, not from the row. An unknown index
// records a non-fatal failure and returns QPoint(0, 0).
QPoint KeyCentre(int index)
{
    for (const keycaps::TKeyCapRow& cap : keycaps::KeyCaps)
        if (cap.Index == index)
            return {cap.Left - PlayerLeft + cap.Width / 2, cap.Top - PlayerTop + keycaps::KeyCapHeight / 2};
    ADD_FAILURE() << "no cap " << index;
    return {};
}

// A missing record fails the test without stopping it and gives an empty array, which the reader
// then cannot decode, so the later expectations still name the preview.
QByteArray Bytes(const std::string& name)
{
    const platform::TNamedResource* record = platform::ApplicationResources().Find(name, "gif");
    EXPECT_NE(record, nullptr) << name;
    return record ? record->Data() : QByteArray();
}

class PreviewAnimationsTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterPreviewAnimations(); }
};

// One lookup case: the name asked, the exact Name the found record must hold, and the delay of its
// first frame in milliseconds.
struct TDelayCase
{
    const char* Asked;
    const char* Registered;
    int DelayMs;
};

// Both the name and the type are matched without regard to letter case: "gif" finds records whose
// Type is "GIF", and "wavedown-spd9" finds "WaveDown-Spd9". The delay falls as the speed rises,
// from 3000 ms at speed 1 to 300 ms at speed 9.
TEST_F(PreviewAnimationsTest, UpperCaseNamesFindTheRegisteredPreviewsWithTheirDelays)
{
    const TDelayCase cases[] = {
        {"WAVERIGHT-SPD4", "WaveRight-Spd4", 700}, {"WAVELEFT-SPD4", "WaveLeft-Spd4", 600},
        {"SPECTRUM-SPD1", "Spectrum-spd1", 3000},  {"SPECTRUM-SPD9", "Spectrum-spd9", 300},
        {"WAVEDOWN-SPD1", "WaveDown-Spd1", 3000},  {"WAVEUP-SPD3", "WaveUp-Spd3", 2300},
        {"wavedown-spd9", "WaveDown-Spd9", 300},
    };
    for (const TDelayCase& c : cases) {
        const platform::TNamedResource* record = platform::ApplicationResources().Find(c.Asked, "gif");
        ASSERT_NE(record, nullptr) << c.Asked;
        EXPECT_EQ(record->Name, c.Registered);
        EXPECT_EQ(record->Type, "GIF");
        QBuffer buffer;
        buffer.setData(record->Data());
        QImageReader reader(&buffer, "gif");
        // A frame is read first, and only after that is the delay taken from the reader.
        ASSERT_TRUE(reader.read().isNull() == false) << c.Asked;
        EXPECT_EQ(reader.nextImageDelay(), c.DelayMs) << c.Asked;
    }
}

// Only letter case is forgiven: another separator, a speed outside 1 to 9, a missing direction or
// the empty name find no record.
TEST_F(PreviewAnimationsTest, NamesThatDifferInMoreThanLetterCaseFindNothing)
{
    for (const char* name :
         {"SPECTRUM SPD1", "SPECTRUM_SPD1", "SPECTRUM-SPD0", "SPECTRUM-SPD10", "WAVE-SPD3", ""})
        EXPECT_EQ(platform::ApplicationResources().Find(name, "gif"), nullptr) << name;
}

// As the expectations show, direction 0 is down, 1 left, 2 up and 3 right; a direction outside
// that range drops the direction from the name ("WAVESPD4"), and a mode with no previews gives "".
// The loop then checks that a record exists for each of the 36 wave names.
TEST_F(PreviewAnimationsTest, EditorNamesForEveryDirectionAndSpeed)
{
    EXPECT_EQ(PreviewName(lmWave, 3, 2), "WAVEUP-SPD3");
    EXPECT_EQ(PreviewName(lmWave, 1, 0), "WAVEDOWN-SPD1");
    EXPECT_EQ(PreviewName(lmWave, 4, 1), "WAVELEFT-SPD4");
    EXPECT_EQ(PreviewName(lmWave, 4, 3), "WAVERIGHT-SPD4");
    EXPECT_EQ(PreviewName(lmWave, 4, 7), "WAVESPD4");
    EXPECT_EQ(PreviewName(lmSpectrum, 5, 2), "SPECTRUM-SPD5");
    EXPECT_EQ(PreviewName(lmRebound, 5, 2), "");
    for (int direction = 0; direction < 4; ++direction)
        for (int speed = 1; speed <= 9; ++speed)
            EXPECT_NE(platform::ApplicationResources().Find(PreviewName(lmWave, speed, direction), "gif"),
                      nullptr);
}

// After a second registration there are still 45 preview records, five patterns times nine speeds.
// Every neighbouring pair compares strictly less under CompareNames, so the list is ordered and
// holds no name twice, whatever the letter case.
TEST_F(PreviewAnimationsTest, RegisteringTwiceKeepsFortyFiveRecordsSortedCaseBlind)
{
    RegisterPreviewAnimations();
    const auto& records = platform::ApplicationResources().Records();
    int previews = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Type == "GIF" && records[i].Path.startsWith(":/previews/"))
            ++previews;
        if (i > 0) {
            EXPECT_LT(platform::TResourceList::CompareNames(records[i - 1].Name, records[i].Name), 0);
        }
    }
    EXPECT_EQ(previews, 45);
}

// Every preview: 1095 x 357, 18 frames, endless, and the keys in the colours of the hue circle.
TEST_F(PreviewAnimationsTest, EveryPreviewDecodesWithTheColoursOfItsPattern)
{
    // A key of each row (Esc's neighbour F1, the number row, Tab's row, Caps's row, Shift's row,
    // the space row) and keys of one row further right.
    const int rowKeys[] = {1, 19, 36, 53, 69, 88};
    // Index of the first cap of each row, so a key's column is its index minus its row's start:
    // key 19 in row 2 is column 2.
    const int rowStarts[] = {0, 17, 34, 51, 67, 83};
    // Pairs a name stem with the hue number that a key at frame f (1 to 18), row (1 to 6) and
    // column should show. For example, WaveDown at frame 1 gives row 6 the number 1 + 1 - 6 = -4,
    // which Hue maps to entry 14.
    struct TPatternCase
    {
        const char* Stem;
        int (*Hue)(int f, int row, int column);
    };
    const TPatternCase patterns[] = {
        {"Spectrum-spd", [](int f, int, int) { return f; }},
        {"WaveDown-Spd", [](int f, int row, int) { return f + 1 - row; }},
        {"WaveUp-Spd", [](int f, int row, int) { return 20 - f - row; }},
        {"WaveLeft-Spd", [](int f, int, int column) { return 1 - f - column; }},
        {"WaveRight-Spd", [](int f, int, int column) { return f - 1 - column; }},
    };
    for (const TPatternCase& pattern : patterns) {
        for (int speed = 1; speed <= 9; ++speed) {
            const std::string name = pattern.Stem + std::to_string(speed);
            QBuffer buffer;
            buffer.setData(Bytes(name));
            QImageReader reader(&buffer, "gif");
            EXPECT_EQ(reader.size(), QSize(1095, 357)) << name;
            EXPECT_EQ(reader.imageCount(), 18) << name;
            EXPECT_EQ(reader.loopCount(), -1) << name; // endless
            // The picture data of one row is the same at every speed: check the colours at two.
            const bool checkColours = speed == 1 || speed == 9;
            // Every frame is read so that the reader moves on, but only frames 1, 2, 10 and 18 at
            // speeds 1 and 9 have their colours checked.
            for (int f = 1; f <= 18; ++f) {
                const QImage frame = reader.read();
                ASSERT_FALSE(frame.isNull()) << name << " frame " << f;
                EXPECT_EQ(frame.size(), QSize(1095, 357));
                if (!checkColours || (f != 1 && f != 2 && f != 10 && f != 18))
                    continue;
                for (int row = 1; row <= 6; ++row) {
                    const int index = rowKeys[row - 1];
                    const QColor seen = frame.pixelColor(KeyCentre(index));
                    // Worked case: WaveLeft, frame 2, key 19 (row 2, column 2) expects 1 - 2 - 2 =
                    // -3, which is entry 15.
                    const QColor expected = Hue(pattern.Hue(f, row, index - rowStarts[row - 1]));
                    EXPECT_EQ(seen.rgb(), expected.rgb()) << name << " frame " << f << " key " << index;
                }
                // Between the keys the keyboard picture shows through.
                EXPECT_EQ(frame.pixelColor(2, 2).alpha(), 0) << name;
                // A point 35 pixels below F1's centre must also be fully transparent, so it has to
                // lie off every cap.
                EXPECT_EQ(frame.pixelColor(KeyCentre(1) + QPoint(0, 35)).alpha(), 0) << name;
            }
        }
    }
}

// A viewer starts with no movie and frame -1. Start rewinds a loaded movie to frame 0 and leaves
// it playing, and a failed load keeps the movie already loaded, which goes on playing.
TEST_F(PreviewAnimationsTest, PlayerLoadsStartsFromTheFirstFrameStopsAndKeepsItsPictureOnAFailure)
{
    TGIFViewer viewer;
    viewer.resize(1095, 357);
    EXPECT_FALSE(viewer.IsPlaying());
    EXPECT_EQ(viewer.CurrentFrame(), -1);
    viewer.Start(); // nothing loaded: nothing happens
    EXPECT_FALSE(viewer.IsPlaying());
    ASSERT_TRUE(viewer.LoadFromResource("WAVELEFT-SPD9"));
    viewer.Start();
    EXPECT_TRUE(viewer.IsPlaying());
    EXPECT_EQ(viewer.CurrentFrame(), 0);
    // Waits until the movie has moved on, so that the next Start can be seen to rewind it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.CurrentFrame() >= 2; }));
    viewer.Start();
    EXPECT_EQ(viewer.CurrentFrame(), 0);
    EXPECT_TRUE(viewer.IsPlaying());
    const QMovie* loaded = viewer.movie();
    // No record is registered under speed 10, so the load fails.
    EXPECT_FALSE(viewer.LoadFromResource("WAVELEFT-SPD10"));
    EXPECT_EQ(viewer.movie(), loaded);
    EXPECT_TRUE(viewer.IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.CurrentFrame() >= 1; })) << "it goes on playing";
    viewer.Stop();
    EXPECT_FALSE(viewer.IsPlaying());
    // The viewer lets mouse events through to whatever lies below it.
    EXPECT_TRUE(viewer.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// One GIF record whose path yields no data, and one record of another type that points at a real
// preview: neither loads, and the viewer is left without a movie.
TEST_F(PreviewAnimationsTest, PlayerRefusesAResourceThatIsNoGif)
{
    platform::ApplicationResources().Add("NotAPicture", "GIF", ":/no/such/file.gif");
    platform::ApplicationResources().Add("OtherType", "PNG", ":/previews/WaveUp-Spd1.gif");
    TGIFViewer viewer;
    EXPECT_FALSE(viewer.LoadFromResource("NOTAPICTURE"));
    EXPECT_FALSE(viewer.LoadFromResource("OTHERTYPE"));
    EXPECT_EQ(viewer.movie(), nullptr);
}

} // namespace
