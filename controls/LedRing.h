#pragma once

#include <QWidget>

// A ring of lamps around a knob, one per whole step from Min to Max over the knob's 270-degree
// sweep; the lamps up to the value are lit.
class TLedRing final : public QWidget
{
public:
    explicit TLedRing(QWidget* parent = nullptr);

    void SetRange(int min, int max);
    int Value() const { return m_value; }
    void SetValue(int value);
    int LampCount() const { return m_max - m_min + 1; }
    bool IsLit(int lamp) const { return m_min + lamp <= m_value; } // lamp 0 stands for Min
    // The centre of a lamp in the widget's coordinates.
    QPointF LampCentre(int lamp) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 1;
    int m_max = 9;
    int m_value = 1;
};
