#pragma once

// The toolkit's file dialogs keep one look: the name field of a light dialog and the pop-ups it opens
// are light too.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <cmath>
#include <map>

namespace filedialogs {

// The colour most pixels of rect show in image.
inline QRgb CommonColour(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb common = 0;
    int most = 0;
    for (auto [colour, count] : counts)
        if (count > most)
            std::tie(common, most) = std::pair(colour, count);
    return common;
}

// The device pixels of a band width wide along the inside of rect's edges that differ between two
// images.
inline int DifferencesInBand(const QImage& one, const QImage& other, const QRect& rect, int width)
{
    int differences = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const bool inBand = x < rect.left() + width || x > rect.right() - width ||
                                y < rect.top() + width || y > rect.bottom() - width;
            differences += inBand && one.pixel(x, y) != other.pixel(x, y);
        }
    return differences;
}

// The dialog's name field, as shown, is as light as the dialog's ground round it, and its frame is the
// one the toolkit's own style draws round it; the dialog is closed.
inline void ExpectNameFieldInTheDialogsLook(QWidget& modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    const auto closeDialog = qScopeGuard([dialog] { static_cast<QDialog*>(dialog)->reject(); });
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->isVisible(); }));
    const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    const QRect field(name->mapTo(dialog, QPoint(0, 0)) * ratio, name->size() * ratio);
    const int ground = qGray(CommonColour(shown, shown.rect()));
    const int inField = qGray(CommonColour(shown, field.adjusted(2, 2, -2, -2)));
    ASSERT_GT(ground, 0x80) << "the dialog is not light";
    EXPECT_GT(inField, 0x80) << "a dark name field in a light dialog: grey " << inField;

    // The same field drawn by the style the application's style stands on, which draws the rest of
    // the dialog: the band of its frame, two logical pixels wide, is the same.
    const auto* style = qobject_cast<const QProxyStyle*>(name->style());
    ASSERT_NE(style, nullptr);
    name->setStyle(style->baseStyle());
    const QImage toolkit = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    name->setStyle(nullptr);
    const int frameWidth = static_cast<int>(std::ceil(2 * ratio));
    EXPECT_EQ(DifferencesInBand(shown, toolkit, field, frameWidth), 0)
        << "device pixels of the name field's frame differ from the toolkit's frame";
}

// A pop-up of the dialog, as shown, has the dialog's look: its ground is one of the dialog's own
// grounds (the window's, a list's, or the highlight of a list's one item), text on it has the
// dialog's colour for text on that ground, and its edge is the toolkit's.
inline void ExpectDialogsLook(QWidget& popup, const QFileDialog& dialog, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&popup] { return popup.isVisible(); })) << "the pop-up never opens";
    const QImage shown = popup.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/file_dialogs";
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shown.save(folder + "/" + dialog.windowTitle().remove(' ') + "_" + name + ".png"));
    const auto colour = [&dialog](QPalette::ColorRole role) {
        return dialog.palette().color(role).rgb() & 0xFFFFFF;
    };
    const auto hex = [](QRgb rgb) { return QString::number(rgb, 16).toStdString(); };
    const QRgb ground = CommonColour(shown, shown.rect());
    const bool highlighted = ground == colour(QPalette::Highlight);
    ASSERT_TRUE(highlighted || ground == colour(QPalette::Window) || ground == colour(QPalette::Base))
        << "a ground of " << hex(ground) << " in a dialog of " << hex(colour(QPalette::Window))
        << " with lists of " << hex(colour(QPalette::Base)) << " and a highlight of "
        << hex(colour(QPalette::Highlight));
    const QRgb text = colour(highlighted ? QPalette::HighlightedText : QPalette::Text);
    int textPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            textPixels += (shown.pixel(x, y) & 0xFFFFFF) == text;
    EXPECT_GT(textPixels, 0) << "no text in the dialog's " << hex(text) << " on its ground of "
                             << hex(ground);
    // Its edge is the toolkit's, not the line round the application's menus.
    constexpr QRgb MenusLine = 0x5A5A5A;
    const QRect edge = shown.rect();
    const std::pair<const char*, QPoint> sides[] = {{"top", {edge.center().x(), edge.top()}},
                                                    {"bottom", {edge.center().x(), edge.bottom()}},
                                                    {"left", {edge.left(), edge.center().y()}},
                                                    {"right", {edge.right(), edge.center().y()}}};
    for (const auto& [side, at] : sides)
        EXPECT_NE(shown.pixel(at) & 0xFFFFFF, MenusLine) << side << ": the line of the application's menus";
}

// The highlighted row of the list the dialog's combo box opens, as shown, is the row the toolkit's own
// style draws (the style the application's style stands on, which draws the rest of the dialog).
inline void ExpectHighlightedRowAsTheToolkitDrawsIt(QComboBox& combo, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    QAbstractItemView* list = combo.view();
    const QModelIndex row = list->currentIndex();
    ASSERT_TRUE(row.isValid() && list->selectionModel()->isSelected(row)) << "no row is highlighted";
    QWidget* popup = list->window();
    const QImage shown = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The combo box's style draws the rows of its list.
    const auto* style = qobject_cast<const QProxyStyle*>(combo.style());
    ASSERT_NE(style, nullptr);
    combo.setStyle(style->baseStyle());
    const QImage toolkit = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    combo.setStyle(nullptr);
    const qreal ratio = shown.devicePixelRatio();
    const QRect onRow = list->visualRect(row);
    const QRect pixels(list->viewport()->mapTo(popup, onRow.topLeft()) * ratio, onRow.size() * ratio);
    int differences = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            differences += shown.pixel(x, y) != toolkit.pixel(x, y);
    EXPECT_EQ(differences, 0) << "device pixels of the highlighted row differ from the toolkit's row";
}

// The dialog's own pop-ups, opened as a user opens them, have the dialog's look: the "Look in"
// list, the "Files of type" list where the dialog shows it, each with its highlighted row as the
// toolkit draws it, and the file list's context menu. The dialog is closed.
inline void ExpectPopUpsInTheDialogsLook(QWidget& modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    const auto closeDialog = qScopeGuard([dialog] { static_cast<QDialog*>(dialog)->reject(); });
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
    int lists = 0;
    for (const char* name : {"lookInCombo", "fileTypeCombo"}) {
        auto* combo = dialog->findChild<QComboBox*>(name);
        ASSERT_NE(combo, nullptr) << name;
        if (!combo->isVisible() || !combo->isEnabled())
            continue;
        ++lists;
        QTest::mouseClick(combo, Qt::LeftButton);
        ExpectDialogsLook(*combo->view()->window(), *dialog, name);
        ExpectHighlightedRowAsTheToolkitDrawsIt(*combo, name);
        combo->hidePopup();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); })) << name;
    }
    EXPECT_GT(lists, 0) << "no list to open";

    // The dialog runs the file list's menu in a loop of its own, until it closes: the menu is looked
    // at from within that loop.
    auto* files = dialog->findChild<QAbstractItemView*>(
        dialog->viewMode() == QFileDialog::Detail ? "treeView" : "listView");
    ASSERT_NE(files, nullptr);
    bool menuSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        menuSeen = true;
        ExpectDialogsLook(*menu, *dialog, "file_list_menu");
        menu->close();
    });
    watch.start(10);
    QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {},
                      files->viewport()->mapTo(dialog, QPoint(4, 4)));
    EXPECT_TRUE(menuSeen) << "no menu opens on the file list";
}

} // namespace filedialogs
