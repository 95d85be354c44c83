#pragma once

#include <QImage>

#include <functional>

class QLabel;

// Shows a rendered picture on a label at the pixel density of the screen the label is on, and
// renders it again when the label is next painted on a screen of another density. Setting another
// pixmap on the label ends this.
void SetLabelPicture(QLabel* label, std::function<QImage(qreal devicePixelRatio)> render);
