#pragma once

#include "u_base_form.h"

#include <atomic>
#include <functional>
#include <future>
#include <string>

class QLabel;
class QTimer;
class TClickLabel;

// Asks the maker's web service for the current versions of the keyboard firmware, the lighting
// firmware and the application, and shows on one panel each whether an update is available; a
// panel that offers one opens the matching section of the support page.
class TFormFirmware final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormFirmware(QWidget* parent = nullptr);
    ~TFormFirmware() override;

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    TClickLabel* pnlKBFirware = nullptr;
    TClickLabel* pnlLightningFirmware = nullptr;
    TClickLabel* pnlApp = nullptr;
    QTimer* tmrCheck = nullptr;

    bool Checking() const { return FChecking; }
    bool KbdUpdate() const { return FKbdUpdate; }
    bool LedUpdate() const { return FLedUpdate; }
    bool AppUpdate() const { return FAppUpdate; }

    // Gives up a running request before the window ends.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TReply
    {
        std::string Body;
        std::string Error;
    };

    void CreateComponents();
    void ConnectComponents();
    void tmrCheckTimer();
    // Starts the request off the GUI thread; VersionsFetched takes its reply.
    void CheckVersions();
    void PollReply();
    void VersionsFetched(const TReply& reply);
    void ShowVersions(const std::string& kbdVersion, const std::string& ledVersion,
                      const std::string& appVersion);
    void ShowConnectionFailure(const std::string& message);
    void CancelCheck();
    void EndCheck();

    bool FKbdUpdate = false;
    bool FLedUpdate = false;
    bool FAppUpdate = false;
    bool FChecking = false;
    bool FCursorBusy = false;
    std::atomic<bool> FCancel = false;
    std::future<TReply> FReply;
    QTimer* FReplyPoll = nullptr;
};

// The window while ShowFirmware runs it; null otherwise.
extern TFormFirmware* FormFirmware;

// Runs the window modally, DialogOpen set meanwhile.
void ShowFirmware();

// True while a window waits for the web service's reply.
bool UpdateCheckRunning();

// Fetches the versions' reply: the body, or the empty text with the failure in error. It runs off
// the GUI thread and must return soon once cancel is set. Tests put a fake in place of the web
// service; an empty function restores it.
using TVersionFetch = std::function<std::string(std::string& error, const std::atomic<bool>& cancel)>;
void SetVersionFetch(TVersionFetch fetch);
