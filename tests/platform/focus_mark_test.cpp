// The style's focus mark on the controls that paint themselves.
#include "ec_slider.h"
#include "ec_switch.h"
#include "u_const.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The accent of the windows' highlighted captions (red in the lowest byte).
constexpr QRgb MarkColor =
    qRgb(HighlightColor & 0xFF, (HighlightColor >> 8) & 0xFF, (HighlightColor >> 16) & 0xFF) & 0xFFFFFF;

// The top row of the control holds the mark from end to end.
bool ShowsMark(QWidget& control)
{
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < shown.width(); ++x)
        if ((shown.pixel(x, 0) & 0xFFFFFF) != MarkColor)
            return false;
    return true;
}

// A window with an edit before the control, the control unticked so nothing of it is in the mark's
// colour.
template <class TControl>
void ExpectMarkOnlyAfterTab()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* control = new TControl(&window);
    control->setFocusPolicy(Qt::StrongFocus);
    control->setFixedSize(120, 30);
    layout->addWidget(edit);
    layout->addWidget(control);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));

    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_FALSE(ShowsMark(*control)) << "a click needs no mark";

    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_TRUE(ShowsMark(*control)) << "reached by Tab";
    edit->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ShowsMark(*control)) << "without the focus";
}

TEST(FocusMark, TheSwitchShowsTheMarkOnlyWhenReachedByTheKeyboard)
{
    ExpectMarkOnlyAfterTab<TECSwitch>();
}

TEST(FocusMark, TheSliderShowsTheMarkOnlyWhenReachedByTheKeyboard)
{
    ExpectMarkOnlyAfterTab<TECSlider>();
}

} // namespace
