#pragma once

#include <QAbstractButton>
#include <QString>

// A two-state switch: a rounded track with a knob at the right (Checked) or at the left, and the
// caption of the state on the free side. Clicking it toggles the state. Round the track is room for
// the style's focus mark.
class TECSwitch final : public QAbstractButton
{
public:
    explicit TECSwitch(QWidget* parent = nullptr);

    // The captions shown while checked and while unchecked.
    void SetCaptions(const QString& checkedText, const QString& uncheckedText);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_checkedText;
    QString m_uncheckedText;
};
