#include "main_window_fixture.h"

#include "label_text_geometry.h"
#include "u_form_about.h"
#include "u_form_diagnostics.h"
#include "u_form_export.h"
#include "u_form_firmware.h"
#include "u_form_intro.h"
#include "u_form_settings.h"
#include "u_form_tapandhold.h"
#include "u_form_timingdelays.h"
#include "u_form_troubleshoot.h"

#include <QDir>
#include <QFontMetricsF>

#include <cmath>

namespace {

// The room a label gives its text: its contents less its margin and indent, as QLabel lays out.
QRectF TextRoom(const QLabel& label)
{
    QRectF room =
        label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    if (label.indent() > 0) {
        if (label.alignment() & Qt::AlignLeft)
            room.adjust(label.indent(), 0, 0, 0);
        else if (label.alignment() & Qt::AlignRight)
            room.adjust(0, 0, -label.indent(), 0);
    }
    return room;
}

// What the label's text needs with its own font: one line per line break, or the lines the label
// wraps it into within its width, names kept whole as the application's style draws them.
QSizeF TextNeeds(const QLabel& label, qreal width)
{
    const QFontMetricsF metrics(label.font());
    if (label.wordWrap()) {
        const QRectF wrapped =
            metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                                 platform::TextForWrapping(label.text(), label.font()));
        return wrapped.size();
    }
    qreal widest = 0;
    const QStringList lines = label.text().split('\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, lines.size() * metrics.height()};
}

// Every label of the window whose text is cut: what it holds and what it needs.
std::vector<std::string> CutLabels(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // The windows' labels hold plain text; one kept hidden is never seen.
        if (label->text().isEmpty() || label->isHidden())
            continue;
        EXPECT_FALSE(label->textFormat() == Qt::RichText ||
                     (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            << label->objectName().toStdString() << " is measured as plain text";
        const QRectF room = TextRoom(*label);
        const QSizeF needs = TextNeeds(*label, room.width());
        // Half a pixel is antialiasing at the edge, not a lost letter. A line's height holds the
        // font's whole ascent and descent, which a single line never fills: only labels of
        // several lines are held to their height.
        const bool lines = label->wordWrap() || label->text().contains('\n');
        if (needs.width() > room.width() + 0.5 || (lines && needs.height() > room.height() + 0.5))
            cut.push_back(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                          "\" needs " + std::to_string(std::lround(needs.width())) + " x " +
                          std::to_string(std::lround(needs.height())) + " in " +
                          std::to_string(std::lround(room.width())) + " x " +
                          std::to_string(std::lround(room.height())));
    }
    return cut;
}

class LabelTextFit : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startOnDrive();
    }

    // Also keeps a picture of the window for a person to look at.
    void expectWhole(QWidget& window, const QString& state = QString())
    {
        const QString name = window.objectName() + state;
        const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/labels";
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(window.grab().save(folder + "/" + name + ".png"));
        for (const std::string& label : CutLabels(window))
            ADD_FAILURE() << name.toStdString() << ": " << label;
    }

    // Each window as it first opens.
    template <class TWindow>
    void expectWholeWindow()
    {
        TWindow window(form.get());
        expectWhole(window);
    }
    template <class... TWindows>
    void expectWholeWindows()
    {
        (expectWholeWindow<TWindows>(), ...);
    }
};

// With the fonts that stand in for the designed ones, no label of any window loses a letter:
// one-line labels are wide enough for their text, wrapped ones high enough for their lines.
TEST_F(LabelTextFit, EveryLabelOfEveryWindowShowsItsWholeText)
{
    click(capOfCode('A'));
    click("lblMacro");
    ASSERT_TRUE(form->IsMacroEditorOpen());
    expectWhole(*form, "Layout");
    click("pnlLightingBtn");
    expectWhole(*form, "Lighting");

    expectWholeWindows<TFormAbout, TFormDiagnostics, TFormExport, TFormFirmware, TFormIntro, TFormSettings,
                       TFormTapAndHold, TFormTimingDelays, TFormTroubleshoot>();

    // A message box with a long message of two paragraphs and its check box.
    modal::AnswerModal([this](QWidget& box) {
        expectWhole(box, "MessageBox");
        CloseUserDialog(mrOK);
    });
    ShowUserDialog("Alternate Layout",
                   "To which Layer would you like to apply this alternate layout?\n\nNote: Implementing this "
                   "layout may overwrite existing remaps.",
                   mtWarning, mbOK, 210, {}, "Hide this notification?");
    EXPECT_TRUE(noAnswersLeft());
}

} // namespace
