#pragma once

#include <QDialog>

class QLabel;
class THSSpeedButton;
class TLineObj;

// The frame of every secondary window: borderless and dark, a grey line along each side, a centred
// bold title and a close button in the top-right corner.
class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget* parent = nullptr);

    THSSpeedButton* btnClose = nullptr;
    QLabel* lblTitle = nullptr;
    TLineObj* lineBorderTop = nullptr;
    TLineObj* lineBorderBottom = nullptr;
    TLineObj* lineBorderLeft = nullptr;
    TLineObj* lineBorderRight = nullptr;

    // Escape and the window manager's close end a modal run with mrCancel.
    void reject() override;

protected:
    virtual void btnCloseClick();
    // Centres the title between the close button and a margin of the same width.
    virtual void FormResize();
    void resizeEvent(QResizeEvent* event) override;
};
