#pragma once

#include <QLabel>

#include <memory>
#include <string>

class QBuffer;
class QMovie;

// An animated picture over other controls: it loads a GIF of the application's named resources,
// plays it from its first frame in an endless loop on a transparent ground, and lets every mouse
// event through to what lies below it.
class TGIFViewer final : public QLabel
{
public:
    explicit TGIFViewer(QWidget* parent = nullptr);
    ~TGIFViewer() override;

    // Loads the named resource of type "gif" (both names without regard to letter case). False,
    // and the picture held so far stays, when there is no such resource or it is no readable GIF.
    bool LoadFromResource(const std::string& name);
    // Plays the loaded picture from its first frame; nothing when none is loaded.
    void Start();
    void Stop();
    bool IsPlaying() const;
    // The number of the frame on show, 0 for the first; -1 when nothing is loaded.
    int CurrentFrame() const;

private:
    std::unique_ptr<QMovie> m_movie;
    std::unique_ptr<QBuffer> m_buffer;
};
