#include "gif_viewer.h"

#include "named_resources.h"

#include <QBuffer>
#include <QMovie>

TGIFViewer::TGIFViewer(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

TGIFViewer::~TGIFViewer()
{
    // The label lets go of the movie before the movie and its bytes go.
    setMovie(nullptr);
}

bool TGIFViewer::LoadFromResource(const std::string& name)
{
    const platform::TNamedResource* record = platform::ApplicationResources().Find(name, "gif");
    if (!record)
        return false;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(record->Data());
    auto movie = std::make_unique<QMovie>(buffer.get(), QByteArray("gif"));
    if (!movie->isValid())
        return false;
    setMovie(nullptr);
    m_movie = std::move(movie);
    m_buffer = std::move(buffer);
    setMovie(m_movie.get());
    return true;
}

void TGIFViewer::Start()
{
    if (!m_movie)
        return;
    // A movie cannot be trusted to rewind its reader over a buffer: a fresh one over the same bytes
    // starts at the first frame.
    auto movie = std::make_unique<QMovie>(m_buffer.get(), QByteArray("gif"));
    setMovie(nullptr);
    m_buffer->seek(0);
    m_movie = std::move(movie);
    setMovie(m_movie.get());
    m_movie->start();
}

void TGIFViewer::Stop()
{
    if (m_movie)
        m_movie->stop();
}

bool TGIFViewer::IsPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

int TGIFViewer::CurrentFrame() const
{
    return m_movie ? m_movie->currentFrameNumber() : -1;
}
