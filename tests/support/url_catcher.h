#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the browser: collects the addresses the windows ask to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    TUrlCatcher() { QDesktopServices::setUrlHandler("https", this, "Open"); }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler("https"); }

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};
